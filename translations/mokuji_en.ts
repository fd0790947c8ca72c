<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>mokuji</name>
    <message>
        <source>%1: ロケールの %2 では %3 文字が読めず、%4 か所がありそうにない並びです</source>
        <translation>%1: the locale&apos;s %2 reads %3 characters as invalid and %4 runs as unlikely text</translation>
    </message>
    <message>
        <source>%1: ロケールのコードページ (ASCII のみ)</source>
        <translation>%1: the locale&apos;s code page (ASCII only)</translation>
    </message>
    <message>
        <source>%1: ロケールのコードページで読めます</source>
        <translation>%1: the locale&apos;s code page reads it</translation>
    </message>
    <message>
        <source>65001: すべて UTF-8 として読めます</source>
        <translation>65001: the bytes are UTF-8 throughout</translation>
    </message>
    <message>
        <source>%1: ロケールのコードページ (ほかのコードページでも読めません)</source>
        <translation>%1: the locale&apos;s code page (no other reads it better)</translation>
    </message>
    <message>
        <source>%1 はフォルダです。</source>
        <translation>%1 is a folder</translation>
    </message>
    <message>
        <source>%1 はファイルではありません。</source>
        <translation>%1 is not a file</translation>
    </message>
    <message>
        <source>%1 は 64 MB を超えているため開けません。</source>
        <translation>%1 is larger than 64 MB and is not opened</translation>
    </message>
    <message>
        <source>%1 を開けません (%2)。</source>
        <translation>cannot open %1: %2</translation>
    </message>
    <message>
        <source>%1 を読めません (%2)。</source>
        <translation>cannot read %1: %2</translation>
    </message>
    <message>
        <source>%1 に書き込めません。</source>
        <translation>cannot write %1</translation>
    </message>
    <message>
        <source>%1 に書き込めません (%2)。</source>
        <translation>cannot write %1: %2</translation>
    </message>
    <message>
        <source>%1 は読み取り専用です。</source>
        <translation>%1 is read-only</translation>
    </message>
    <message>
        <source>%1 は 64 MiB を超えるので読みません。</source>
        <translation>%1 is larger than 64 MiB and is not read</translation>
    </message>
    <message>
        <source>%1 が見つかりません。</source>
        <translation>%1 not found</translation>
    </message>
    <message>
        <source>%1 を読むメモリが足りません。</source>
        <translation>not enough memory to read %1</translation>
    </message>
    <message>
        <source>%1 の名前はタグファイルに書けません。</source>
        <translation>the name of %1 cannot be written in a tags file</translation>
    </message>
    <message>
        <source>%1 の名前はコードページ %2 で書けません。</source>
        <translation>the name of %1 cannot be written in code page %2</translation>
    </message>
</context>
<context>
    <name>mokuji-index</name>
    <message>
        <source>不明なオプションです: %1 (- で始まるファイルの名前は -- の後に書きます)</source>
        <translation>unknown option: %1 (a file name starting with - goes after --)</translation>
    </message>
    <message>
        <source>%1 の値がありません。</source>
        <translation>missing value after %1</translation>
    </message>
    <message>
        <source>%1 は値をとりません。</source>
        <translation>unexpected value after %1</translation>
    </message>
    <message>
        <source>不明な形式です: %1</source>
        <translation>unknown format: %1</translation>
    </message>
    <message>
        <source>不明なエンコーディングです: %1</source>
        <translation>unknown encoding: %1</translation>
    </message>
    <message>
        <source>プロジェクトファイルがありません。</source>
        <translation>no project file</translation>
    </message>
    <message>
        <source>%1 にはプロジェクトがありません。</source>
        <translation>%1 lists no project</translation>
    </message>
    <message>
        <source>%1 の %2 はプロジェクトファイル (*.vbp) ではありません。</source>
        <translation>%2 in %1 is not a project file (*.vbp)</translation>
    </message>
    <message>
        <source>%1 の下にプロジェクトファイル (*.vbp) がありません。</source>
        <translation>no project file (*.vbp) below %1</translation>
    </message>
    <message>
        <source>%1 はプロジェクト (*.vbp)、グループ (*.vbg)、フォルダのどれでもありません。</source>
        <translation>%1 is not a project (*.vbp), a group (*.vbg) or a folder</translation>
    </message>
    <message>
        <source>出力ファイルの名前が空です。</source>
        <translation>empty output file name</translation>
    </message>
    <message>
        <source>読めるプロジェクトがないため、何も書きません。</source>
        <translation>no project could be read; nothing written</translation>
    </message>
    <message>
        <source>読めるプロジェクトがないため、%1 は書き換えません。</source>
        <translation>no project could be read; %1 left as it was</translation>
    </message>
    <message>
        <source>標準出力に書き込めません (%1)。</source>
        <translation>cannot write to standard output: %1</translation>
    </message>
    <message>
        <source>%1元のファイルはそのままです。</source>
        <translation>%1; the old file is left as it was</translation>
    </message>
    <message>
        <source>使い方: mokuji-index [-o FILE] [-e | --format ctags|json] [--encoding utf-8|ansi] [--code-page N] PROJECT.vbp|GROUP.vbg|FOLDER...
  -o FILE              タグを FILE に書く (既定: tags、-e では TAGS、- で標準出力)
  -e                   Emacs の etags 形式 (TAGS) で書く
  --format ctags|json  ctags のタグファイル (既定) か JSON lines
  --encoding utf-8|ansi  UTF-8 (既定) か ANSI コードページ (最初のプロジェクトのもの)
  --code-page N        ソースをコードページ N で読む (既定: ロケールのコードページ、それで読めないプロジェクトはそのバイト列から決める)
</source>
        <translation>usage: mokuji-index [-o FILE] [-e | --format ctags|json] [--encoding utf-8|ansi] [--code-page N] PROJECT.vbp|GROUP.vbg|FOLDER...
  -o FILE              write the tags to FILE (default: tags, TAGS with -e; - for standard output)
  -e                   write Emacs&apos; etags format (TAGS)
  --format ctags|json  ctags tags file (default) or JSON lines
  --encoding utf-8|ansi  UTF-8 (default) or the ANSI code page (the first project&apos;s)
  --code-page N        read the sources in code page N (default: the locale&apos;s; a project it reads badly is decided from its bytes)
</translation>
    </message>
    <message>
        <source>コードページ %1 は読めません。</source>
        <translation>code page %1 cannot be read</translation>
    </message>
    <message>
        <source>-e と --format は一緒に使えません。</source>
        <translation>-e and --format cannot be used together</translation>
    </message>
</context>
<context>
    <name>mokuji-lsp</name>
    <message>
        <source>codePage %1 は読めないコードページです。既定で読みます。</source>
        <translation>codePage %1 is not a code page that can be read; the default is used</translation>
    </message>
    <message numerus="yes">
        <source>プロジェクトに書かれた %n 個のファイルを読めません。</source>
        <translation>
            <numerusform>%n file listed in projects cannot be read</numerusform>
            <numerusform>%n files listed in projects cannot be read</numerusform>
        </translation>
    </message>
</context>
</TS>
