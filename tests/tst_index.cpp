// mokuji-index from outside: the tags file it writes for generated projects
// (Japanese names byte for byte in both encodings, line numbers, sort order,
// paths), its errors and exit statuses, and the atomic replacement of the
// output. Runs the real executable. QtCore only.
#include "core/platform/version.h"
#include "core/platform/work_pool.h"
#include "core/text/code_page.h"
#include "core/text/line_decoder.h"
#include "core/text/text_file.h"
#include "core/vb/project_index.h"
#include "core/vb/project_sources.h"
#include "core/vb/tags_writer.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#ifndef Q_OS_WIN
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/time.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace mokuji;

namespace {

// QStringLiteral puts a UTF-16 prefix in front of its argument, so the build has to define the
// macro as a quoted string literal.
const QString program = QStringLiteral(MOKUJI_INDEX_PROGRAM);

// One finished run of the program. The defaults also serve as the answer when there was no
// finished run: a timeout or a failed start leaves status at -1, which matches none of the 0, 1
// and 2 the tests expect, while crashed stays false.
struct Result {
    int status = -1;
    QByteArray out;
    QByteArray err;
    bool crashed = false;
};

Result run(const QStringList &args, const QString &folder,
           const std::function<void()> &in_child = {}, const QString &executable = program,
           const QString &locale = QStringLiteral("ja_JP.UTF-8"))
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), locale);
    env.insert(QStringLiteral("LANG"), locale);
    env.remove(QStringLiteral("LANGUAGE"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(folder);
#ifndef Q_OS_WIN
    if (in_child)
        p.setChildProcessModifier(in_child);
#else
    Q_UNUSED(in_child);
#endif
    p.start(executable, args);
    Result r;
    // Under Wine, a run over ten thousand projects takes more than a minute.
    if (!p.waitForFinished(240000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.crashed = p.exitStatus() != QProcess::NormalExit;
    r.status = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

void write_bytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Permissions bind root only as another user: a run as root drops to
// "nobody" in the child, in a folder every user may enter.
#ifndef Q_OS_WIN
void run_unprivileged()
{
    if (geteuid() != 0)
        return;
    setgroups(0, nullptr);
    if (setgid(65534) != 0 || setuid(65534) != 0)
        _exit(99);
}

void open_to_all(const QString &folder)
{
    // QTemporaryDir makes its folder for the owner alone. The group gets nothing here, which is
    // enough: run_unprivileged sheds the groups, so "nobody" is judged by the bits for others.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                      | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                      | QFileDevice::WriteOther | QFileDevice::ExeOther);
}

// Runs the program as "nobody" when run as root. The build folder may lie in
// a checkout only its owner can enter (mode 0700), so that user runs a copy
// of the program in a folder every user may enter.
Result run_as_nobody(const QStringList &args, const QString &folder)
{
    QTemporaryDir copy;
    open_to_all(copy.path());
    const QString executable = copy.filePath(QFileInfo(program).fileName());
    if (!QFile::copy(program, executable))
        return {};
    QFile::setPermissions(executable, QFileDevice::ReadOwner | QFileDevice::ExeOwner
                                          | QFileDevice::ReadOther | QFileDevice::ExeOther);
    return run(args, folder, run_unprivileged, executable);
}
#endif

// A file that cannot be opened gives a text instead of an empty array, so a missing file is never
// taken for an empty one and the text shows up in the failed comparison.
QByteArray read_bytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "(cannot read)";
    return f.readAll();
}

QByteArray cp932(const QString &text)
{
    // The test sources are encoded with the project's own encoder. The byte literals in
    // japanese_names_ansi are the independent check on what comes out.
    return encode_ansi(text, 932);
}

// Lines in CP932, each followed by `end`.
QByteArray cp932_lines(const QStringList &lines, const QByteArray &end = "\r\n")
{
    QByteArray out;
    for (const QString &l : lines)
        out += cp932(l) + end;
    return out;
}

// The header expected for a file that can be searched as sorted, hence the 1 after
// !_TAG_FILE_SORTED. Its lines are in byte order themselves, and "!" (0x21) sorts before letters,
// digits and underscore, so the header stays on top of a sorted file.
QByteArray header(const QByteArray &encoding)
{
    // Taken from the constants the program is built with, so raising the version does not break
    // the byte comparisons.
    const QByteArray version = QByteArray::number(version_major) + '.'
                               + QByteArray::number(version_minor) + '.'
                               + QByteArray::number(version_revision);
    return "!_TAG_FILE_ENCODING\t" + encoding
           + "\t//\n"
             "!_TAG_FILE_FORMAT\t2\t/extended format; --format=1 will not append ;\" to lines/\n"
             "!_TAG_FILE_SORTED\t1\t/0=unsorted, 1=sorted, 2=foldcase/\n"
             "!_TAG_OUTPUT_EXCMD\tnumber\t/number, pattern, mixed, or combineV2/\n"
             "!_TAG_OUTPUT_FILESEP\tslash\t/slash or backslash/\n"
             "!_TAG_OUTPUT_MODE\tu-ctags\t/u-ctags or e-ctags/\n"
             "!_TAG_PROGRAM_NAME\tmokuji-index\t/tags of VB5 and VB6 projects/\n"
             "!_TAG_PROGRAM_VERSION\t"
           + version + "\t//\n";
}

// The tag lines without the !_TAG_ header.
QList<QByteArray> tag_lines(const QByteArray &tags)
{
    QList<QByteArray> out;
    for (const QByteArray &l : tags.split('\n')) {
        // The output ends in a line feed, so split() yields a last empty piece, which must not
        // count as a tag. A file with only a header gives an empty list.
        if (!l.isEmpty() && !l.startsWith("!_TAG_"))
            out.append(l);
    }
    return out;
}

// name<TAB>path<TAB>line of each tag line.
QByteArray names_paths_lines(const QByteArray &tags)
{
    // The fields are joined by single spaces, and the third keeps the mark that ends an address:
    // A, m.bas and 3;" become `A m.bas 3;"`. value() gives an empty array for an absent field, so
    // a malformed line shows up as a difference and does not crash. No tags give an empty array.
    QList<QByteArray> out;
    for (const QByteArray &l : tag_lines(tags)) {
        const QList<QByteArray> f = l.split('\t');
        out.append(f.value(0) + ' ' + f.value(1) + ' ' + f.value(2));
    }
    return out.join('\n');
}

QStringList entries_of(const QString &folder)
{
    // Hidden brings in the temporary files, whose names begin with a dot, and System brings in
    // FIFOs and devices, which a plain listing leaves out. The order is by character code, so
    // "R.vbp" comes before "m.bas".
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Gives an empty string when the program is not on the PATH; the tests that need it check for that
// first and fail with a hint.
QString tool(const char *name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

// A shell word that gives these bytes, whatever they are: QProcess passes
// its arguments as UTF-8, which CP932 bytes are not.
QByteArray shell_bytes(const QByteArray &bytes)
{
    // Each byte becomes a three-digit octal escape for printf: 83 5C turns into \203\134. Always
    // writing three digits keeps a digit that follows from being read as part of the escape, and
    // the cast to uchar keeps bytes from 0x80 up from going negative. The double quotes stop the
    // shell from splitting the result at blanks.
    QByteArray out = "\"$(printf '";
    for (const char c : bytes)
        out += '\\' + QByteArray::number(uchar(c), 8).rightJustified(3, '0');
    return out + "')\"";
}

// The lines readtags prints for a name looked up as the user types it.
QList<QByteArray> readtags_lookup(const QString &folder, const QByteArray &name)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    // The shell is needed only to rebuild the raw bytes of the name; exec then puts readtags in
    // its place, so the process waited for is readtags itself.
    p.start(QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"),
             QString::fromLatin1("exec readtags -t tags -e -n - " + shell_bytes(name))});
    // The marker line matches no tag, so a lookup that hangs or does not start counts as not
    // found.
    if (!p.waitForFinished(10000))
        return {"(readtags did not end)"};
    return p.readAllStandardOutput().split('\n');
}

// What Vim's :tag NAME reaches for each name, as "NAME FILE:LINE": Vim run
// headless with its default encoding, UTF-8.
QStringList vim_lookups(const QString &folder, const QStringList &names)
{
    // The names go into a Vim list as single-quoted strings, where a backslash is an ordinary
    // character. A name holding a single quote would end its string early, so none may be passed.
    QStringList quoted;
    for (const QString &n : names)
        quoted << QLatin1Char('\'') + n + QLatin1Char('\'');
    // Each name has its own try block, so a tag that is not found puts Vim's exception in its
    // place and the next names are still tried; the result keeps one line for each name, in the
    // order given. Only %1 is filled in by arg(): the '%:t' has no digit after the percent sign
    // and reaches Vim unchanged.
    const QString script =
        QStringLiteral("set nomore tags=tags\n"
                       "let s:out = []\n"
                       "for s:n in [%1]\n"
                       "  try\n"
                       "    execute 'tag ' . s:n\n"
                       "    call add(s:out, s:n . ' ' . expand('%:t') . ':' . line('.'))\n"
                       "  catch\n"
                       "    call add(s:out, s:n . ' ' . v:exception)\n"
                       "  endtry\n"
                       "endfor\n"
                       "call writefile(s:out, 'vim-found.txt')\n"
                       "qall!\n")
            .arg(quoted.join(QLatin1Char(',')));
    write_bytes(folder + "/lookup.vim", script.toUtf8());
    QProcess p;
    p.setWorkingDirectory(folder);
    // No vimrc and no viminfo are read, so the user's own settings cannot change the result. The
    // encoding is set with --cmd, which Vim carries out before it reads the script, so the UTF-8
    // names in the script are understood.
    p.start(tool("vim"), {"-N", "-u", "NONE", "-i", "NONE", "-es", "--cmd", "set encoding=utf-8",
                          "-S", "lookup.vim"});
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return {"(vim did not end)"};
    }
    // If Vim wrote nothing, read_bytes gives its marker text, and the list then differs from what
    // the caller expects.
    const QStringList found =
        QString::fromUtf8(read_bytes(folder + "/vim-found.txt")).split('\n', Qt::SkipEmptyParts);
    // Both helper files go again, so the folder holds just the project and its tags for the
    // lookups that follow.
    QFile::remove(folder + "/lookup.vim");
    QFile::remove(folder + "/vim-found.txt");
    return found;
}

// The generated project with CP932 names whose trail byte is 0x5C:
// 表 (95 5C), ソ (83 5C), 予 (97 5C).
void write_japanese_project(const QString &folder)
{
    // 0x5C is the backslash in ASCII, the folder separator in project files and the escape sign in
    // tags. Code working on single bytes would cut 表示.bas (95 5C 8E A6 ...) after its first byte
    // or double the 5C.
    write_bytes(folder + "/P.vbp",
                cp932_lines({"Type=Exe", "Module=表示; 表示.bas", "Name=\"P\""}));
    // The line numbers expected elsewhere follow from this list: ソート表 on 2, 予定表 on 4, alpha on 5,
    // Zeta on 7. Zeta has no access keyword, and the tests expect it as public.
    write_bytes(
        folder + QStringLiteral("/表示.bas"),
        cp932_lines({"Attribute VB_Name = \"表示\"", "Public Sub ソート表(ByVal 表 As String)",
                     "End Sub", "Public Const 予定表 = 1", "Private Function alpha() As Long",
                     "End Function", "Sub Zeta()", "End Sub"}));
}

} // namespace

class tst_index : public QObject {
    Q_OBJECT

private slots:
    void japanese_names_utf8();
    void japanese_names_ansi();
    void json_lines();
    void line_numbers_data();
    void line_numbers();
    void sort_order();
    void field_values_escaped();
    void paths_as_on_disk();
    void paths_relative_to_output();
    void several_projects();
    void errors_data();
    void errors();
    void messages_in_the_users_language_data();
    void messages_in_the_users_language();
    void language_from_the_environment_data();
    void language_from_the_environment();
    void unreadable_files();
    void huge_file_refused();
    void failed_write_keeps_old_file();
    void read_only_folder_keeps_old_file();
    void output_written_never_replaced_data();
    void output_written_never_replaced();
    void killed_run_leftover_removed();
    void killed_runs_leave_old_or_new_file();
    void read_project_sources_collects_failures();
    void threads_give_the_one_thread_output_data();
    void threads_give_the_one_thread_output();
    void threads_read_the_same_sources();
    void file_listed_twice_read_once();
    void readtags_round_trip();
    void editors_find_every_name_data();
    void editors_find_every_name();
    void decode_lines_same_as_line_by_line();

    // Read-only and shared outputs, files that would block, what messages say.
    void read_only_output_refused_data();
    void read_only_output_refused();
    void hard_linked_output_written_in_place();
    void blocking_files_not_waited_for_data();
    void blocking_files_not_waited_for();
    void write_messages_say_why_data();
    void write_messages_say_why();
    void unknown_argument_said_once();
    // (end of the read-only, blocking and message tests)

    void file_listed_many_times_read_once_data();
    void file_listed_many_times_read_once();
    void projects_share_the_files_read();

    void etags_file_data();
    void etags_file();
    void emacs_finds_japanese_names_data();
    void emacs_finds_japanese_names();
    void etags_keeps_what_emacs_can_read();

    void json_escapes_paths_ctags_cannot_hold_data();
    void json_escapes_paths_ctags_cannot_hold();

    void folders_and_groups_data();
    void folders_and_groups();
    void folder_walk_survives_bad_trees();
    void ten_thousand_projects_in_a_tree();
    void ansi_paths_as_on_disk();

    void names_in_any_bytes_data();
    void names_in_any_bytes();
    void names_in_the_code_page_found();
    void code_page_in_any_locale_data();
    void code_page_in_any_locale();
    void code_page_refused_data();
    void code_page_refused();

    void pooled_run_gives_the_one_thread_output_data();
    void pooled_run_gives_the_one_thread_output();
    void work_pool_runs_each_item_once_data();
    void work_pool_runs_each_item_once();
    void sorted_on_threads_as_on_one_data();
    void sorted_on_threads_as_on_one();
    void tags_file_size_is_what_it_writes_data();
    void tags_file_size_is_what_it_writes();
};

void tst_index::japanese_names_utf8()
{
    QTemporaryDir dir;
    write_japanese_project(dir.path());
    // Without -o the program writes "tags" into its working folder. Comparing the error text
    // before the status makes a failed run show its message.
    const Result r = run({"P.vbp"}, dir.path());
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.status, 0);
    const QByteArray h = QStringLiteral("表示").toUtf8();
    // The order is that of the UTF-8 bytes: Z is 5A, a is 61, ソ begins with E3 and 予 with E4. A
    // constant has no parameters, so its line has no signature field at all.
    const QByteArray expected =
        header("utf-8") + "Zeta\t" + h + ".bas\t7;\"\tkind:sub\tline:7\tscope:module:" + h
        + "\taccess:public\tsignature:()\n" + "alpha\t" + h
        + ".bas\t5;\"\tkind:function\tline:5\tscope:module:" + h
        + "\taccess:private\tsignature:()\n" + QStringLiteral("ソート表").toUtf8() + "\t" + h
        + ".bas\t2;\"\tkind:sub\tline:2" + "\tscope:module:" + h
        + "\taccess:public\tsignature:(ByVal " + QStringLiteral("表").toUtf8() + " As String)\n"
        + QStringLiteral("予定表").toUtf8() + "\t" + h + ".bas\t4;\"\tkind:constant\tline:4"
        + "\tscope:module:" + h + "\taccess:public\n";
    QCOMPARE(read_bytes(dir.filePath("tags")), expected);
    // UTF-8 of the names, spelled out: no byte doubled or escaped.
    QVERIFY(expected.contains("\xE3\x82\xBD\xE3\x83\xBC\xE3\x83\x88\xE8\xA1\xA8\t"));
}

void tst_index::japanese_names_ansi()
{
    QTemporaryDir dir;
    write_japanese_project(dir.path());
    const Result r = run({"--encoding", "ansi", "P.vbp"}, dir.path());
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.status, 0);
    const QByteArray h("\x95\x5C\x8E\xA6");                    // 表示
    const QByteArray sort("\x83\x5C\x81\x5B\x83\x67\x95\x5C"); // ソート表
    const QByteArray yotei("\x97\x5C\x92\xE8\x95\x5C");        // 予定表
    const QByteArray hyou("\x95\x5C");                         // 表
    // Each line with the path in the code page, then (where the disk's
    // bytes differ) as it is on disk.
    const auto lines = [&](const QByteArray &name, const QByteArray &rest) {
        QByteArray out = name + '\t' + h + ".bas\t" + rest;
#ifndef Q_OS_WIN
        out += name + '\t' + QStringLiteral("表示").toUtf8() + ".bas\t" + rest;
#endif
        return out;
    };
    const QByteArray expected =
        header("cp932")
        + lines("Zeta",
                "7;\"\tkind:sub\tline:7\tscope:module:" + h + "\taccess:public\tsignature:()\n")
        + lines("alpha", "5;\"\tkind:function\tline:5\tscope:module:" + h
                             + "\taccess:private\tsignature:()\n")
        + lines(sort, "2;\"\tkind:sub\tline:2\tscope:module:" + h
                          + "\taccess:public\tsignature:(ByVal " + hyou + " As String)\n")
        + lines(yotei, "4;\"\tkind:constant\tline:4\tscope:module:" + h + "\taccess:public\n");
    const QByteArray tags = read_bytes(dir.filePath("tags"));
    QCOMPARE(tags, expected);
    QVERIFY(!tags.contains("\\\\"));
}

void tst_index::json_lines()
{
    QTemporaryDir dir;
    write_japanese_project(dir.path());
    const Result r = run({"--format", "json", "-o", "-", "P.vbp"}, dir.path());
    QCOMPARE(r.status, 0);
    const QList<QByteArray> lines = r.out.split('\n');
    // Four definitions, each line ended by a line feed, make five pieces with an empty last one.
    // The JSON form has no header lines.
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines.last(), QByteArray());
    QStringList names;
    for (int i = 0; i < 4; ++i) {
        QJsonParseError error;
        const QJsonObject o = QJsonDocument::fromJson(lines[i], &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(o.value("_type").toString(), QStringLiteral("tag"));
        QCOMPARE(o.value("path").toString(), QStringLiteral("表示.bas"));
        QCOMPARE(o.value("scope").toString(), QStringLiteral("表示"));
        QCOMPARE(o.value("scopeKind").toString(), QStringLiteral("module"));
        // Qt holds JSON numbers as doubles, so this tells a number from a string with digits in
        // it; toInt() alone would give 0 for a string.
        QVERIFY(o.value("line").isDouble());
        names << o.value("name").toString() + ':' + QString::number(o.value("line").toInt()) + ':'
                     + o.value("kind").toString() + ':' + o.value("access").toString() + ':'
                     + o.value("signature").toString();
    }
    // The constant has no signature member, toString() gives an empty string for it, and so the
    // last entry ends in a colon.
    QCOMPARE(
        names.join(' '),
        QStringLiteral("Zeta:7:sub:public:() alpha:5:function:private:() "
                       "ソート表:2:sub:public:(ByVal 表 As String) 予定表:4:constant:public:"));
    // Parsing hides spacing and the order of the members, so one line is also compared byte for
    // byte.
    QCOMPARE(lines[0], QByteArray("{\"_type\": \"tag\", \"name\": \"Zeta\", \"path\": \"")
                           + QStringLiteral("表示").toUtf8()
                           + ".bas\", \"line\": 7, \"kind\": \"sub\", "
                             "\"scope\": \""
                           + QStringLiteral("表示").toUtf8()
                           + "\", \"scopeKind\": \"module\", \"access\": \"public\", "
                             "\"signature\": \"()\"}");
}

void tst_index::line_numbers_data()
{
    QTest::addColumn<QByteArray>("line_end");
    QTest::newRow("CR LF") << QByteArray("\r\n");
    QTest::newRow("LF only") << QByteArray("\n");
    QTest::newRow("CR only") << QByteArray("\r");
}

void tst_index::line_numbers()
{
    QFETCH(QByteArray, line_end);
    QTemporaryDir dir;
    write_bytes(dir.filePath("L.vbp"), "Module=M; m.bas" + line_end);
    write_bytes(
        dir.filePath("m.bas"),
        cp932_lines({"Attribute VB_Name = \"M\"", "", "Sub A()", "\t' 表示", "End Sub", "", "",
                     "Function B() _", "  As Long", "End Function", "Sub C()", "End Sub"},
                    line_end));
    const Result r = run({"-o", "-", "L.vbp"}, dir.path());
    QCOMPARE(r.status, 0);
    QCOMPARE(names_paths_lines(r.out), QByteArray("A m.bas 3;\"\nB m.bas 8;\"\nC m.bas 11;\""));
}

void tst_index::sort_order()
{
    // tags_file_bytes is called directly with made-up definitions, so neither path has to exist on
    // disk.
    QList<Source_File> files(2);
    files[0].path = QStringLiteral("/p/b.bas");
    files[1].path = QStringLiteral("/p/a.bas");
    const auto def = [](const char *name, int line) {
        Definition d;
        d.name = QString::fromUtf8(name);
        d.line = line;
        return d;
    };
    // Equal names are ordered by path and then by line as a number: "a" in a.bas at 20 comes
    // before "a" in b.bas, and there 9 comes before 10, which a comparison as text would turn
    // round. A shorter name comes before a longer one that begins with it, and "_" (5F) falls
    // between the capitals and the small letters.
    files[0].definitions = {def("b", 1),  def("B", 2),  def("a", 10), def("aa", 3), def("a", 9),
                            def("表", 4), def("_x", 5), def("A1", 6), def("A", 7)};
    files[1].definitions = {def("a", 20), def("ソ", 1)};
    Tags_Options o;
    const QByteArray utf8 = names_paths_lines(tags_file_bytes(files, "/p", o));
    QCOMPARE(utf8, QByteArray("A b.bas 7;\"\nA1 b.bas 6;\"\nB b.bas 2;\"\n_x b.bas 5;\"\n"
                              "a a.bas 20;\"\na b.bas 9;\"\na b.bas 10;\"\naa b.bas 3;\"\n"
                              "b b.bas 1;\"\n")
                       + QStringLiteral("ソ a.bas 1;\"\n表 b.bas 4;\"").toUtf8());
    // In CP932 ソ (83 5C) comes before 表 (95 5C) too; 表 (E8 A1 A8 in UTF-8) after ソ
    // (E3 82 BD): the order is the bytes', whichever the encoding.
    o.ansi = true;
    const QByteArray ansi = names_paths_lines(tags_file_bytes(files, "/p", o));
    QVERIFY(ansi.endsWith("\x83\x5C a.bas 1;\"\n\x95\x5C b.bas 4;\""));
    // Same file twice: written once.
    files.append(files[0]);
    // Nine definitions in the first file and two in the second make eleven; the repeated file adds
    // none.
    QCOMPARE(tag_lines(tags_file_bytes(files, "/p", Tags_Options())).size(), 11);
}

void tst_index::field_values_escaped()
{
    QList<Source_File> files(1);
    files[0].path = QStringLiteral("/p/m.bas");
    Definition d;
    d.name = QStringLiteral("F");
    d.line = 1;
    d.scope = QStringLiteral("M");
    d.signature = QStringLiteral("(a,\tb, Optional p As String = \"C:\\x\"\x01)");
    files[0].definitions = {d};
    const QByteArray tags = tags_file_bytes(files, "/p", Tags_Options());
    // The access of this definition was never set, and the field is then left out instead of being
    // written empty.
    QCOMPARE(tag_lines(tags).value(0),
             QByteArray("F\tm.bas\t1;\"\tkind:sub\tline:1\tscope:module:M"
                        "\tsignature:(a,\\tb, Optional p As String = \"C:\\\\x\"\\x01)"));
    Tags_Options json;
    json.format = Tags_Format::Json;
    const QByteArray j = tags_file_bytes(files, "/p", json);
    QJsonParseError error;
    // The JSON form is checked by reading it back with Qt's parser: whatever escapes were chosen,
    // the signature has to return unchanged.
    const QJsonObject o = QJsonDocument::fromJson(j.trimmed(), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(o.value("signature").toString(), d.signature);
}

void tst_index::paths_as_on_disk()
{
    QTemporaryDir dir;
    write_bytes(dir.filePath("prj/Case.vbp"),
                cp932_lines({"Form=FORMS\\MAIN.FRM", "Module=Util; sub\\UTIL.BAS",
                             "Class=C; frm List.cls"}));
    write_bytes(dir.filePath("prj/Forms/Main.frm"),
                cp932_lines({"Attribute VB_Name = \"Main\"", "Sub Form_Load()", "End Sub"}));
    write_bytes(dir.filePath("prj/Sub/Util.bas"),
                cp932_lines({"Attribute VB_Name = \"Util\"", "Sub U()", "End Sub"}));
    write_bytes(dir.filePath("prj/frm List.cls"),
                cp932_lines({"Attribute VB_Name = \"C\"", "Sub K()", "End Sub"}));
    const Result r = run({"-o", "-", "prj/case.VBP"}, dir.path());
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.status, 0);
#ifdef Q_OS_WIN
    // The file system ignores case: each path is the one the project writes.
    QCOMPARE(names_paths_lines(r.out),
             QByteArray("Form_Load prj/FORMS/MAIN.FRM 2;\"\nK prj/frm List.cls 2;\"\n"
                        "U prj/sub/UTIL.BAS 2;\""));
#else
    QCOMPARE(names_paths_lines(r.out),
             QByteArray("Form_Load prj/Forms/Main.frm 2;\"\nK prj/frm List.cls 2;\"\n"
                        "U prj/Sub/Util.bas 2;\""));
#endif
}

void tst_index::paths_relative_to_output()
{
    QTemporaryDir dir;
    write_bytes(dir.filePath("a/b/R.vbp"), "Module=M; m.bas\r\n");
    write_bytes(dir.filePath("a/b/m.bas"), "Sub S()\r\nEnd Sub\r\n");
    QDir().mkpath(dir.filePath("out/deep"));
    const Result r = run({"-o", "out/deep/tags", "a/b/R.vbp"}, dir.path());
    QCOMPARE(r.status, 0);
    // From out/deep the way leads two folders up and then down into a/b, so an editor that
    // resolves paths from the folder of the tags file finds the source.
    QCOMPARE(names_paths_lines(read_bytes(dir.filePath("out/deep/tags"))),
             QByteArray("S ../../a/b/m.bas 1;\""));
    // Nothing else is written: the output folder holds the tags file only.
    QCOMPARE(entries_of(dir.filePath("out/deep")), QStringList{"tags"});
    QCOMPARE(entries_of(dir.filePath("a/b")), (QStringList{"R.vbp", "m.bas"}));
    // An absolute output path.
    const Result r2 = run({"-o", dir.filePath("a/tags2"), dir.filePath("a/b/R.vbp")}, "/");
    QCOMPARE(r2.status, 0);
    QCOMPARE(names_paths_lines(read_bytes(dir.filePath("a/tags2"))), QByteArray("S b/m.bas 1;\""));
}

void tst_index::several_projects()
{
    QTemporaryDir dir;
    // Both projects list shared.bas, the second in capitals. It is recognised as the same file and
    // its procedure appears once, and the tags of both projects are sorted together.
    write_bytes(dir.filePath("One.vbp"), "Module=M; m.bas\r\nModule=S; shared.bas\r\n");
    write_bytes(dir.filePath("Two.vbp"), "Module=S; SHARED.BAS\r\nClass=K; k.cls\r\n");
    write_bytes(dir.filePath("m.bas"), "Sub M1()\r\nEnd Sub\r\n");
    write_bytes(dir.filePath("shared.bas"), "Sub S1()\r\nEnd Sub\r\n");
    write_bytes(dir.filePath("k.cls"), "Sub K1()\r\nEnd Sub\r\n");
    const Result r = run({"-o", "-", "One.vbp", "Two.vbp"}, dir.path());
    QCOMPARE(r.status, 0);
    QCOMPARE(names_paths_lines(r.out),
             QByteArray("K1 k.cls 1;\"\nM1 m.bas 1;\"\nS1 shared.bas 1;\""));
}

void tst_index::errors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("named"); // what each stderr line names
    QTest::addColumn<QByteArray>("tags");   // names, paths, lines written; "-" for none; "old":
                                            // nothing written, an old file kept

    const QByteArray ok = "OK1 ok.bas 1;\"";
    // No project could be read: nothing is written, an old tags file stays.
    const QString none_read = QStringLiteral("読めるプロジェクトがない");
    QTest::newRow("missing project")
        << QStringList{"none.vbp"} << 2 << QStringList{"none.vbp", none_read} << QByteArray("old");
    QTest::newRow("missing projects")
        << QStringList{"none.vbp", "other.vbp"} << 2
        << QStringList{"none.vbp", "other.vbp", none_read} << QByteArray("old");
    QTest::newRow("project is a folder")
        << QStringList{"folder.vbp"} << 2 << QStringList{"folder.vbp", none_read}
        << QByteArray("old");
    QTest::newRow("project is a pipe")
        << QStringList{"pipe.vbp"} << 2 << QStringList{"pipe.vbp", none_read} << QByteArray("old");
    QTest::newRow("missing project, the other indexed")
        << QStringList{"none.vbp", "Ok.vbp"} << 1 << QStringList{"none.vbp"} << ok;
    QTest::newRow("bad sources, the rest indexed")
        << QStringList{"Bad.vbp"} << 1 << QStringList{"missing.frm", "dir.bas", "fifo.bas"} << ok;
    QTest::newRow("NUL-only and binary files: no entries, no failure")
        << QStringList{"Junk.vbp"} << 0 << QStringList() << ok;
    QTest::newRow("empty project")
        << QStringList{"Empty.vbp"} << 0 << QStringList() << QByteArray();
    QTest::newRow("not a project")
        << QStringList{"ok.bas"} << 2 << QStringList{"ok.bas", none_read} << QByteArray("old");
    QTest::newRow("not a project among projects")
        << QStringList{"Ok.vbp", "Ok.vbp.txt"} << 1 << QStringList{"Ok.vbp.txt"} << ok;
    QTest::newRow("no project") << QStringList() << 2 << QStringList{"usage"} << QByteArray("-");
    QTest::newRow("unknown option")
        << QStringList{"--frobnicate", "Ok.vbp"} << 2 << QStringList{"usage"} << QByteArray("-");
    QTest::newRow("unknown format") << QStringList{"--format", "etags", "Ok.vbp"} << 2
                                    << QStringList{"usage"} << QByteArray("-");
    QTest::newRow("unknown encoding") << QStringList{"--encoding", "sjis", "Ok.vbp"} << 2
                                      << QStringList{"usage"} << QByteArray("-");
    QTest::newRow("option without its value")
        << QStringList{"Ok.vbp", "-o"} << 2 << QStringList{"usage"} << QByteArray("-");
    QTest::newRow("output folder missing") << QStringList{"-o", "no/such/tags", "Ok.vbp"} << 1
                                           << QStringList{"no/such/tags"} << QByteArray("-");
    QTest::newRow("output is a folder")
        << QStringList{"-o", "outdir", "Ok.vbp"} << 1 << QStringList{"outdir"} << QByteArray("-");
}

void tst_index::errors()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QStringList, named);
    QFETCH(QByteArray, tags);

#ifdef Q_OS_WIN
    if (args.contains("pipe.vbp") || named.contains("fifo.bas"))
        QSKIP("FIFOs (mkfifo) do not exist on Windows");
#endif
    QTemporaryDir dir;
    const QString d = dir.path();
    QDir().mkpath(d + "/folder.vbp");
    QDir().mkpath(d + "/dir.bas");
    QDir().mkpath(d + "/outdir");
#ifndef Q_OS_WIN
    QCOMPARE(mkfifo(QFile::encodeName(d + "/pipe.vbp").constData(), 0600), 0);
    QCOMPARE(mkfifo(QFile::encodeName(d + "/fifo.bas").constData(), 0600), 0);
#endif
    write_bytes(d + "/ok.bas", "Sub OK1()\r\nEnd Sub\r\n");
    write_bytes(d + "/Ok.vbp", "Module=M; ok.bas\r\n");
    write_bytes(d + "/Ok.vbp.txt", "Module=M; ok.bas\r\n");
    write_bytes(d + "/Empty.vbp", "");
    write_bytes(d + "/Bad.vbp", "Form=missing.frm\r\nModule=D; dir.bas\r\nModule=F; fifo.bas\r\n"
                                "Module=M; ok.bas\r\n");
    // Not "nul.frm": NUL is a device on Windows, whatever the extension.
    write_bytes(d + "/zeros.frm", QByteArray(100000, '\0'));
    QByteArray binary;
    for (int i = 0; i < 300000; ++i)
        binary += char((unsigned(i) * 7919u + unsigned(i >> 3)) & 0xFFu);
    write_bytes(d + "/binary.bas", binary);
    write_bytes(d + "/Junk.vbp", "Form=zeros.frm\r\nModule=B; binary.bas\r\nModule=M; ok.bas\r\n");
    write_bytes(d + "/tags", "OLD\n");
    const QStringList before = entries_of(d);

    const Result r = run(QStringList{"-o", "-"} + args, d);
    QVERIFY2(!r.crashed, r.err.constData());
    QCOMPARE(r.status, status);
    const QStringList err_lines =
        QString::fromUtf8(r.err).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (named == QStringList{"usage"}) {
        QVERIFY2(r.err.contains(QStringLiteral("使い方: mokuji-index").toUtf8()),
                 r.err.constData());
        QCOMPARE(r.out, QByteArray());
    } else {
        QCOMPARE(err_lines.size(), named.size());
        for (int i = 0; i < named.size(); ++i)
            QVERIFY2(err_lines[i].contains(named[i]), qPrintable(err_lines[i]));
        if (tags == "old")
            QCOMPARE(r.out, QByteArray());
        else if (tags != "-")
            QCOMPARE(names_paths_lines(r.out), tags);
    }
    // Nothing is written outside the output: the folder is as it was.
    QCOMPARE(read_bytes(d + "/tags"), QByteArray("OLD\n"));
    QCOMPARE(entries_of(d), before);

    // The same into a file: the old tags file is replaced, or stays whole.
    if (named == QStringList{"usage"} || args.contains("-o"))
        return;
    const Result f = run(args, d);
    QCOMPARE(f.status, status);
    if (tags == "old")
        QCOMPARE(read_bytes(d + "/tags"), QByteArray("OLD\n"));
    else
        QCOMPARE(names_paths_lines(read_bytes(d + "/tags")), tags);
    QCOMPARE(entries_of(d), before);
}

void tst_index::messages_in_the_users_language_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("out"); // texts standard output holds
    QTest::addColumn<QStringList>("err"); // texts standard error holds
    const QString ja = "ja_JP.UTF-8";
    const QString c = "C.UTF-8";
    QTest::newRow("help, Japanese")
        << ja << QStringList{"--help"} << 0
        << QStringList{"使い方: mokuji-index", "タグを FILE に書く"} << QStringList();
    QTest::newRow("help, English")
        << c << QStringList{"--help"} << 0
        << QStringList{"usage: mokuji-index", "write the tags to FILE"} << QStringList();
    QTest::newRow("unknown option, Japanese")
        << ja << QStringList{"--frobnicate", "Ok.vbp"} << 2 << QStringList()
        << QStringList{"不明なオプションです: --frobnicate", "使い方:"};
    QTest::newRow("unknown option, English")
        << c << QStringList{"--frobnicate", "Ok.vbp"} << 2 << QStringList()
        << QStringList{"unknown option: --frobnicate", "usage:"};
    QTest::newRow("missing value, Japanese")
        << ja << QStringList{"Ok.vbp", "-o"} << 2 << QStringList()
        << QStringList{"-o の値がありません。"};
    QTest::newRow("missing value, English")
        << c << QStringList{"Ok.vbp", "-o"} << 2 << QStringList()
        << QStringList{"missing value after -o"};
    QTest::newRow("unexpected value, English")
        << c << QStringList{"--help=yes"} << 2 << QStringList()
        << QStringList{"unexpected value after --help"};
    QTest::newRow("unknown encoding, English")
        << c << QStringList{"--encoding", "sjis", "Ok.vbp"} << 2 << QStringList()
        << QStringList{"unknown encoding: sjis"};
    QTest::newRow("not a project, English")
        << c << QStringList{"ok.bas"} << 2 << QStringList()
        << QStringList{"ok.bas is not a project (*.vbp), a group (*.vbg) or a folder"};
    QTest::newRow("no project, English")
        << c << QStringList() << 2 << QStringList() << QStringList{"no project file"};
    QTest::newRow("missing files, Japanese")
        << ja << QStringList{"-o", "-", "none.vbp", "Bad.vbp"} << 1 << QStringList{"OK1"}
        << QStringList{"none.vbp が見つかりません。", "missing.frm が見つかりません。",
                       "dir.bas はフォルダです。"};
    QTest::newRow("missing files, English")
        << c << QStringList{"-o", "-", "none.vbp", "Bad.vbp"} << 1 << QStringList{"OK1"}
        << QStringList{"none.vbp not found", "missing.frm not found", "dir.bas is a folder"};
    QTest::newRow("output not written, Japanese")
        << ja << QStringList{"-o", "outdir", "Ok.vbp"} << 1 << QStringList()
        << QStringList{"outdir に書き込めません ("};
    QTest::newRow("output not written, English")
        << c << QStringList{"-o", "outdir", "Ok.vbp"} << 1 << QStringList()
        << QStringList{"cannot write outdir: "};
    QTest::newRow("no language set: English")
        << "C" << QStringList{"none.vbp"} << 2 << QStringList()
        << QStringList{"none.vbp not found", "no project could be read; tags left as it was"};
    // Made on the reading threads, as the messages of files not found are.
    QTest::newRow("name not writable, Japanese")
        << ja << QStringList{"-o", "-", "Tab.vbp"} << 1 << QStringList()
        << QStringList{"の名前はタグファイルに書けません。"};
    QTest::newRow("name not writable, English")
        << c << QStringList{"-o", "-", "Tab.vbp"} << 1 << QStringList()
        << QStringList{"cannot be written in a tags file"};
    QTest::newRow("a later project's messages, English")
        << c << QStringList{"-o", "-", "Ok.vbp", "Bad.vbp"} << 1 << QStringList{"OK1"}
        << QStringList{"missing.frm not found", "dir.bas is a folder"};
}

void tst_index::language_from_the_environment_data()
{
    QTest::addColumn<QStringList>("environment"); // NAME=VALUE, nothing else set
    QTest::addColumn<bool>("japanese");
    // The rows set out the order of precedence: LANGUAGE, then LC_ALL, then LC_MESSAGES, then
    // LANG.
    QTest::newRow("nothing set") << QStringList() << false;
    QTest::newRow("LANG") << QStringList{"LANG=ja_JP.UTF-8"} << true;
    QTest::newRow("LC_MESSAGES over LANG") << QStringList{"LANG=C", "LC_MESSAGES=ja_JP"} << true;
    QTest::newRow("LC_ALL over LC_MESSAGES")
        << QStringList{"LC_ALL=C.UTF-8", "LC_MESSAGES=ja_JP.UTF-8"} << false;
    QTest::newRow("LANGUAGE over LC_ALL") << QStringList{"LC_ALL=C", "LANGUAGE=ja"} << true;
    // Only the first language in the list counts: Japanese further on does not win over English in
    // front, even with a Japanese LC_ALL.
    QTest::newRow("LANGUAGE's first")
        << QStringList{"LC_ALL=ja_JP.UTF-8", "LANGUAGE=en:ja"} << false;
    QTest::newRow("LANGUAGE's first, Japanese")
        << QStringList{"LC_ALL=C", "LANGUAGE=ja_JP:en"} << true;
    // Empty entries are passed over, so ":ja" begins with ja.
    QTest::newRow("an empty first in LANGUAGE") << QStringList{"LC_ALL=C", "LANGUAGE=:ja"} << true;
    QTest::newRow("upper case") << QStringList{"LC_ALL=JA_JP.UTF-8"} << false;
}

// What decides the language, with the environment read by the program
// itself before any QCoreApplication: the same as QLocale::system() finds.
void tst_index::language_from_the_environment()
{
    QFETCH(QStringList, environment);
    QFETCH(bool, japanese);
#ifdef Q_OS_WIN
    if (!japanese)
        QSKIP("a Windows program's language is the user's, which the child's environment does "
              "not change (under Wine, the Unix locale the tests start in)");
#endif
    QProcess p;
    p.setEnvironment(environment);
    p.start(program, {"--help"});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    QVERIFY2(out.startsWith(japanese ? "使い方: mokuji-index" : "usage: mokuji-index"),
             qPrintable(out));
}

// The real executable under a Japanese and a non-Japanese locale: its
// messages and usage in that language, its exit statuses the same.
void tst_index::messages_in_the_users_language()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QStringList, out);
    QFETCH(QStringList, err);
#ifdef Q_OS_WIN
    if (args.contains("Tab.vbp"))
        QSKIP("a file name cannot hold a TAB on Windows");
    if (!locale.startsWith("ja"))
        QSKIP("a Windows program's language is the user's, which the child's LC_ALL and LANG "
              "do not change (under Wine, the Unix locale the tests start in)");
#endif
    QTemporaryDir dir;
    const QString d = dir.path();
    QDir().mkpath(d + "/outdir");
    QDir().mkpath(d + "/dir.bas");
    write_bytes(d + "/ok.bas", "Sub OK1()\r\nEnd Sub\r\n");
    write_bytes(d + "/Ok.vbp", "Module=M; ok.bas\r\n");
    write_bytes(d + "/Bad.vbp", "Form=missing.frm\r\nModule=D; dir.bas\r\nModule=M; ok.bas\r\n");
#ifndef Q_OS_WIN
    write_bytes(d + "/t\tab.bas", "Sub InTab()\r\nEnd Sub\r\n");
#endif
    write_bytes(d + "/Tab.vbp", "Module=T; t\tab.bas\r\n");
    const Result r = run(args, d, {}, program, locale);
    QCOMPARE(r.status, status);
    const QString o = QString::fromUtf8(r.out);
    const QString e = QString::fromUtf8(r.err);
    for (const QString &t : out)
        QVERIFY2(o.contains(t), qPrintable(o));
    for (const QString &t : err)
        QVERIFY2(e.contains(t), qPrintable(e));
    // Nothing of the other language: no kana or kanji in English, no
    // English usage in Japanese.
    static const QRegularExpression japanese(
        QStringLiteral("[\\x{3040}-\\x{30FF}\\x{4E00}-\\x{9FFF}]"));
    if (!locale.startsWith("ja"))
        QVERIFY2(!(o + e).contains(japanese), qPrintable(o + e));
    else
        QVERIFY2(!(o + e).contains("usage") && !(o + e).contains("not found"), qPrintable(o + e));
}

void tst_index::unreadable_files()
{
#ifdef Q_OS_WIN
    QSKIP("POSIX permissions and a run as \"nobody\" (setuid) do not exist on Windows");
#else
    QTemporaryDir dir;
    open_to_all(dir.path());
    write_bytes(dir.filePath("U.vbp"), "Module=L; locked.bas\r\nModule=M; ok.bas\r\n");
    write_bytes(dir.filePath("locked.bas"), "Sub L1()\r\nEnd Sub\r\n");
    write_bytes(dir.filePath("ok.bas"), "Sub OK1()\r\nEnd Sub\r\n");
    write_bytes(dir.filePath("Locked.vbp"), "Module=M; ok.bas\r\n");
    QFile::setPermissions(dir.filePath("locked.bas"), QFileDevice::WriteOwner);
    QFile::setPermissions(dir.filePath("Locked.vbp"), QFileDevice::WriteOwner);
    const Result r = run_as_nobody({"-o", "-", "U.vbp", "Locked.vbp"}, dir.path());
    QCOMPARE(r.status, 1);
    const QStringList lines = QString::fromUtf8(r.err).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[0].contains("locked.bas"), qPrintable(lines[0]));
    QVERIFY2(lines[1].contains("Locked.vbp"), qPrintable(lines[1]));
    QCOMPARE(names_paths_lines(r.out), QByteArray("OK1 ok.bas 1;\""));
#endif
}

void tst_index::huge_file_refused()
{
    QTemporaryDir dir;
    write_bytes(dir.filePath("H.vbp"), "Form=huge.frm\r\nModule=M; ok.bas\r\n");
    write_bytes(dir.filePath("ok.bas"), "Sub OK1()\r\nEnd Sub\r\n");
    {
        // Sparse: 64 MiB and one byte, never read.
        QFile f(dir.filePath("huge.frm"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Sub Huge()\r\n");
        // Resizing past the end adds a hole that takes up almost no disk space. The size is one
        // byte over the limit, the smallest that must be refused.
        QVERIFY(f.resize(max_file_size + 1));
    }
    {
        QFile f(dir.filePath("Huge.vbp"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Module=M; ok.bas\r\n");
        QVERIFY(f.resize(max_file_size + 1));
    }
    // A small project that comes last: it shows that the run goes on after a refused source and a
    // refused project, and its tag sorts before the one of ok.bas by path.
    QFile::copy(dir.filePath("ok.bas"), dir.filePath("edge.bas"));
    {
        QFile f(dir.filePath("Edge.vbp"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Module=E; edge.bas\r\n");
    }
    const Result r = run({"-o", "-", "H.vbp", "Huge.vbp", "Edge.vbp"}, dir.path());
    QCOMPARE(r.status, 1);
    const QStringList lines = QString::fromUtf8(r.err).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[0].contains("huge.frm") && lines[0].contains("64 MiB"), qPrintable(lines[0]));
    QVERIFY2(lines[1].contains("Huge.vbp"), qPrintable(lines[1]));
    QCOMPARE(names_paths_lines(r.out), QByteArray("OK1 edge.bas 1;\"\nOK1 ok.bas 1;\""));
}

void tst_index::failed_write_keeps_old_file()
{
#ifdef Q_OS_WIN
    QSKIP("the file-size limit (RLIMIT_FSIZE) does not exist on Windows");
#else
    QTemporaryDir dir;
    QStringList module{"Attribute VB_Name = \"Big\""};
    for (int i = 0; i < 2000; ++i)
        module << QStringLiteral("Public Sub Procedure%1(ByVal a As Long)").arg(i) << "End Sub";
    write_bytes(dir.filePath("big.bas"), cp932_lines(module));
    write_bytes(dir.filePath("Big.vbp"), "Module=Big; big.bas\r\n");
    const QByteArray old = "!_TAG_FILE_FORMAT\t2\t//\nOld\told.bas\t1;\"\n";
    write_bytes(dir.filePath("tags"), old);
    const QStringList before = entries_of(dir.path());

    // The output may not grow past 16 KiB: the write fails half way.
    const Result r = run({"Big.vbp"}, dir.path(), [] {
        struct rlimit limit = {16384, 16384};
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    QVERIFY2(!r.crashed, "killed by the file-size limit");
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains("tags"), r.err.constData());
    QCOMPARE(QString::fromUtf8(r.err).count('\n'), 1);
    QCOMPARE(read_bytes(dir.filePath("tags")), old);
    QCOMPARE(entries_of(dir.path()), before);

    // Without the limit the same run replaces it.
    const Result ok = run({"Big.vbp"}, dir.path());
    QCOMPARE(ok.status, 0);
    QCOMPARE(tag_lines(read_bytes(dir.filePath("tags"))).size(), 2000);
    QCOMPARE(entries_of(dir.path()), before);
#endif
}

void tst_index::read_only_folder_keeps_old_file()
{
#ifdef Q_OS_WIN
    QSKIP("POSIX folder permissions and a run as \"nobody\" (setuid) do not exist on Windows");
#else
    QTemporaryDir dir;
    open_to_all(dir.path());
    QDir().mkpath(dir.filePath("out"));
    write_bytes(dir.filePath("ok.bas"), "Sub OK1()\r\nEnd Sub\r\n");
    write_bytes(dir.filePath("Ok.vbp"), "Module=M; ok.bas\r\n");
    write_bytes(dir.filePath("out/tags"), "OLD\n");
    QFile::setPermissions(dir.filePath("out/tags"), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                        | QFileDevice::ReadOther
                                                        | QFileDevice::WriteOther);
    QFile::setPermissions(dir.filePath("out"), QFileDevice::ReadOwner | QFileDevice::ExeOwner
                                                   | QFileDevice::ReadOther
                                                   | QFileDevice::ExeOther);
    const Result r = run_as_nobody({"-o", "out/tags", "Ok.vbp"}, dir.path());
    open_to_all(dir.filePath("out"));
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains("out/tags"), r.err.constData());
    QCOMPARE(read_bytes(dir.filePath("out/tags")), QByteArray("OLD\n"));
    QCOMPARE(entries_of(dir.filePath("out")), QStringList{"tags"});
#endif
}

void tst_index::output_written_never_replaced_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO with its reader") << "fifo";
    QTest::newRow("character device") << "device";
    QTest::newRow("link to a tags file elsewhere") << "link";
}

// What -o names is written to as it is: a FIFO or a device stays what it
// is, a link stays a link and the file it points to is replaced.
void tst_index::output_written_never_replaced()
{
    QFETCH(QString, kind);
#ifdef Q_OS_WIN
    QSKIP("FIFOs (mkfifo), device nodes (mknod) and symbolic links (::symlink) are POSIX");
#else
    QTemporaryDir dir;
    const QString d = dir.path();
    write_bytes(d + "/ok.bas", "Sub OK1()\r\nEnd Sub\r\n");
    write_bytes(d + "/Ok.vbp", "Module=M; ok.bas\r\n");
    QDir().mkpath(d + "/out");
    QDir().mkpath(d + "/elsewhere");
    const QString out = d + "/out/tags";
    const QByteArray native = QFile::encodeName(out);
    int reader = -1;
    mode_t type = 0;
    if (kind == "fifo") {
        QCOMPARE(mkfifo(native.constData(), 0600), 0);
        reader = ::open(native.constData(), O_RDONLY | O_NONBLOCK);
        QVERIFY(reader >= 0);
        type = S_IFIFO;
    } else if (kind == "device") {
        // Made here, never the real /dev/null.
        if (mknod(native.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
            QSKIP("mknod is not permitted here");
        type = S_IFCHR;
    } else {
        write_bytes(d + "/elsewhere/tags", "OLD\n");
        QCOMPARE(symlink("../elsewhere/tags", native.constData()), 0);
        type = S_IFLNK;
    }
    const Result r = run({"-o", "out/tags", "Ok.vbp"}, d);
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.status, 0);
    struct stat st;
    QCOMPARE(lstat(native.constData(), &st), 0);
    QCOMPARE(st.st_mode & S_IFMT, type);
    QCOMPARE(entries_of(d + "/out"), QStringList{"tags"});
    QCOMPARE(entries_of(d + "/elsewhere"), kind == "link" ? QStringList{"tags"} : QStringList());
    if (kind == "fifo") {
        QByteArray got(65536, '\0');
        const ssize_t n = ::read(reader, got.data(), size_t(got.size()));
        ::close(reader);
        QCOMPARE(names_paths_lines(got.left(n)), QByteArray("OK1 ../ok.bas 1;\""));
    } else if (kind == "link") {
        QCOMPARE(names_paths_lines(read_bytes(d + "/elsewhere/tags")),
                 QByteArray("OK1 ../ok.bas 1;\""));
    }
#endif
}

// A run killed between writing and renaming leaves its whole temporary
// file; the next run into that folder removes it.
void tst_index::killed_run_leftover_removed()
{
#ifdef Q_OS_WIN
    QSKIP("leftovers are told from a running writer's file by flock, and Windows writes "
          "through QSaveFile");
#else
    QTemporaryDir dir;
    const QString d = dir.path();
    write_bytes(d + "/ok.bas", "Sub OK1()\r\nEnd Sub\r\n");
    write_bytes(d + "/Ok.vbp", "Module=M; ok.bas\r\n");
    write_bytes(d + "/tags", "OLD\n");
    const QString leftover = d + "/.tags.mokuji-5eed0001.tmp";
    const QString running = d + "/.tags.mokuji-5eed0002.tmp";
    write_bytes(leftover, "a whole tags file\n");
    write_bytes(running, "a tags file being written\n");
    struct timeval times[2];
    gettimeofday(&times[0], nullptr);
    times[0].tv_sec -= 600;
    times[1] = times[0];
    QCOMPARE(utimes(QFile::encodeName(leftover).constData(), times), 0);
    QCOMPARE(utimes(QFile::encodeName(running).constData(), times), 0);
    // Another run still writing holds its temporary file.
    const int held = ::open(QFile::encodeName(running).constData(), O_RDONLY);
    QVERIFY(held >= 0);
    QCOMPARE(flock(held, LOCK_EX), 0);
    const Result r = run({"Ok.vbp"}, d);
    ::close(held);
    QCOMPARE(r.status, 0);
    QCOMPARE(entries_of(d), (QStringList{".tags.mokuji-5eed0002.tmp", "Ok.vbp", "ok.bas", "tags"}));
    QCOMPARE(names_paths_lines(read_bytes(d + "/tags")), QByteArray("OK1 ok.bas 1;\""));
#endif
}

// Real kills at moments spread over a run: the tags file is always the old
// one or the new one, whole; what a kill leaves is only our temporary file,
// and the next run into the folder removes it.
void tst_index::killed_runs_leave_old_or_new_file()
{
#ifdef Q_OS_WIN
    QSKIP("what a killed run leaves is removed by the next run through flock, and Windows "
          "writes through QSaveFile");
#else
    QTemporaryDir dir;
    const QString d = dir.path();
    QStringList module{"Attribute VB_Name = \"Big\""};
    for (int i = 0; i < 20000; ++i)
        module << QStringLiteral("Public Sub Procedure%1(ByVal a As Long)").arg(i) << "End Sub";
    write_bytes(d + "/big.bas", cp932_lines(module));
    write_bytes(d + "/Big.vbp", "Module=Big; big.bas\r\n");
    const QByteArray old = "OLD\n";
    write_bytes(d + "/tags", old);
    QCOMPARE(run({"-o", "whole", "Big.vbp"}, d).status, 0);
    const QByteArray whole = read_bytes(d + "/whole");
    QFile::remove(d + "/whole");
    const QStringList before = entries_of(d);

    int left = 0;
    for (int delay_ms = 0; delay_ms < 400; delay_ms += 20) {
        QProcess p;
        p.setWorkingDirectory(d);
        p.start(program, {"Big.vbp"});
        QVERIFY(p.waitForStarted());
        QThread::msleep(delay_ms);
        ::kill(pid_t(p.processId()), SIGKILL);
        p.waitForFinished();
        const QByteArray now = read_bytes(d + "/tags");
        QVERIFY2(now == old || now == whole, qPrintable(QString::number(now.size())));
        for (const QString &e : entries_of(d)) {
            if (before.contains(e))
                continue;
            QVERIFY2(e.startsWith(".tags.mokuji-") && e.endsWith(".tmp"), qPrintable(e));
            ++left;
            // Old enough to be taken for a killed run's.
            struct timeval times[2];
            gettimeofday(&times[0], nullptr);
            times[0].tv_sec -= 600;
            times[1] = times[0];
            QCOMPARE(utimes(QFile::encodeName(d + '/' + e).constData(), times), 0);
        }
        write_bytes(d + "/tags", old);
    }
    qInfo("%d of the kills left a temporary file", left);
    QCOMPARE(run({"Big.vbp"}, d).status, 0);
    QCOMPARE(read_bytes(d + "/tags"), whole);
    QCOMPARE(entries_of(d), before);
#endif
}

void tst_index::read_project_sources_collects_failures()
{
    QTemporaryDir dir;
    write_bytes(dir.filePath("R.vbp"),
                cp932_lines({"Form=missing.frm", "Module=M; M.BAS", "Class=K; k.cls"}));
    write_bytes(dir.filePath("m.bas"),
                cp932_lines({"Attribute VB_Name = \"表示\"", "Sub 表()", "End Sub"}));
    write_bytes(dir.filePath("k.cls"), "");
    const Project_Contents c = read_project_sources(dir.filePath("r.vbp"), 932);
#ifdef Q_OS_WIN
    // The file system ignores case: a path keeps the case it is given in.
    QCOMPARE(c.project, dir.filePath("r.vbp"));
#else
    QCOMPARE(c.project, dir.filePath("R.vbp"));
#endif
    QCOMPARE(c.failures.size(), 1);
    QCOMPARE(c.failures[0].path, dir.filePath("missing.frm"));
    QVERIFY(c.failures[0].message.contains("missing.frm"));
    QCOMPARE(c.files.size(), 2);
    QCOMPARE(c.files[0].written, QStringLiteral("M.BAS"));
#ifdef Q_OS_WIN
    QCOMPARE(c.files[0].path, dir.filePath("M.BAS"));
#else
    QCOMPARE(c.files[0].path, dir.filePath("m.bas"));
#endif
    QCOMPARE(c.files[0].module, QStringLiteral("表示"));
    QCOMPARE(c.files[0].definitions.size(), 1);
    QCOMPARE(c.files[0].definitions[0].name, QStringLiteral("表"));
    QCOMPARE(c.files[1].path, dir.filePath("k.cls"));
    QCOMPARE(c.files[1].module, QString());
    QVERIFY(c.files[1].definitions.isEmpty());

    const Project_Contents none = read_project_sources(dir.filePath("none.vbp"), 932);
    QCOMPARE(none.failures.size(), 1);
    QVERIFY(none.files.isEmpty());
}

namespace {

// A project of many files in both cases, in a subfolder, listed twice,
// empty, missing, with Japanese names and one that the code page cannot
// write as a path: enough files for every thread to take several.
void write_many_files_project(const QString &folder)
{
    QStringList vbp{"Type=Exe"};
    for (int i = 0; i < 240; ++i) {
        const QString on_disk = QStringLiteral("m%1.bas").arg(i, 3, 10, QLatin1Char('0'));
        // Odd numbers are listed in capitals and every seventh file lies in a subfolder: number 7
        // is listed as Sub\M007.BAS and stored as sub/m007.bas.
        QString written = i % 2 ? on_disk.toUpper() : on_disk;
        QString path = folder + QLatin1Char('/') + on_disk;
        if (i % 7 == 0) {
            written = QStringLiteral("Sub\\") + written;
            path = folder + QStringLiteral("/sub/") + on_disk;
        }
        vbp << QStringLiteral("Module=M%1; %2").arg(i).arg(written);
        QStringList lines{QStringLiteral("Attribute VB_Name = \"表%1\"").arg(i)};
        // Equal names in many files, so the order among files is tried.
        for (int k = 0; k < i % 9; ++k) {
            lines << QStringLiteral("Public Sub 共通%1(ByVal 表 As String)").arg(k)
                  << QStringLiteral("End Sub")
                  << QStringLiteral("Private Const 予定%1 = %2").arg(k).arg(i);
        }
        lines << QStringLiteral("Enum E%1: A = 1: End Enum").arg(i % 3);
        // The files 5, 16, 27 and so on are empty, so there are sources without a module name
        // among those the threads read.
        write_bytes(path, i % 11 == 5 ? QByteArray() : cp932_lines(lines));
    }
    // Two files listed before come again, once in another case, and two files do not exist. Those
    // two are the failures the tests count on.
    vbp << "Module=M1; m001.bas"
        << "Form=Missing.frm"
        << "Module=M3; M003.BAS"
        << "Class=C; Sub\\nothing.cls";
    write_bytes(folder + "/P.vbp", cp932_lines(vbp));
}

} // namespace

void tst_index::threads_give_the_one_thread_output_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<bool>("many_files");
    // Two projects, two formats and two encodings make eight rows.
    for (const bool many : {true, false}) {
        for (const char *format : {"ctags", "json"}) {
            for (const char *encoding : {"utf-8", "ansi"}) {
                QTest::addRow("%s %s %s", many ? "many files" : "Japanese", format, encoding)
                    << format << encoding << many;
            }
        }
    }
}

// The program reads on every core; what it writes is what one thread makes
// of the same files, byte for byte, messages included.
void tst_index::threads_give_the_one_thread_output()
{
    QFETCH(QString, format);
    QFETCH(QString, encoding);
    QFETCH(bool, many_files);
    QTemporaryDir dir;
    if (many_files)
        write_many_files_project(dir.path());
    else
        write_japanese_project(dir.path());
    const Result r =
        run({"--format", format, "--encoding", encoding, "-o", "-", "P.vbp"}, dir.path());
    QCOMPARE(r.status, many_files ? 1 : 0);

    Tags_Options options;
    options.format = format == "json" ? Tags_Format::Json : Tags_Format::Ctags;
    options.ansi = encoding == "ansi";
    // The last argument limits the reading to one thread, and the one before it says that the text
    // lines are not kept. The program is run without any choice of threads.
    const Project_Contents one = read_project_sources(dir.filePath("P.vbp"), 932, false, 1);
    QByteArray err;
    // Built in the order the program prints: first what could not be read, then what could not be
    // written as tags. The texts are made in this process, so they must be in the same language as
    // those of the child, which run() starts in a Japanese locale.
    for (const Read_Failure &f : one.failures)
        err += "mokuji-index: " + f.message.toUtf8() + '\n';
    QStringList problems;
    // The base folder is the one the child runs in, because paths in output to "-" are relative to
    // it.
    const QByteArray expected = tags_file_bytes(one.files, dir.path(), options, &problems);
    for (const QString &p : problems)
        err += "mokuji-index: " + p.toUtf8() + '\n';
    QCOMPARE(r.out, expected);
    QCOMPARE(r.err, err);
    if (many_files)
        QCOMPARE(one.failures.size(), 2);
}

// What the window's index and the language server read: the same on one
// thread and on several, lines kept or not.
void tst_index::threads_read_the_same_sources()
{
    QTemporaryDir dir;
    write_many_files_project(dir.path());
    for (const bool keep : {false, true}) {
        const Project_Contents one = read_project_sources(dir.filePath("p.vbp"), 932, keep, 1);
        const Project_Contents many = read_project_sources(dir.filePath("p.vbp"), 932, keep, 7);
        QCOMPARE(many.project, one.project);
        QCOMPARE(many.files.size(), one.files.size());
        // Two empty results would be equal as well, so the number of files is checked too: 240
        // different ones are listed and exist.
        QVERIFY(one.files.size() > 200);
        for (qsizetype f = 0; f < one.files.size(); ++f) {
            const Source_File &a = one.files[f];
            const Source_File &b = many.files[f];
            QCOMPARE(b.written, a.written);
            QCOMPARE(b.path, a.path);
            QCOMPARE(b.module, a.module);
            QCOMPARE(b.lines, a.lines);
            QCOMPARE(b.definitions.size(), a.definitions.size());
            for (qsizetype d = 0; d < a.definitions.size(); ++d) {
                QCOMPARE(b.definitions[d].name, a.definitions[d].name);
                QCOMPARE(b.definitions[d].line, a.definitions[d].line);
            }
            // Lines are there exactly when they were asked for and the file has content. Each
            // source that is not empty begins with an Attribute line, so a missing module name
            // marks the empty ones.
            QCOMPARE(!a.lines.isEmpty(), keep && !a.module.isEmpty());
        }
        QCOMPARE(many.failures.size(), one.failures.size());
        for (qsizetype f = 0; f < one.failures.size(); ++f) {
            QCOMPARE(many.failures[f].path, one.failures[f].path);
            QCOMPARE(many.failures[f].message, one.failures[f].message);
        }
    }
}

// Through a symbolic link, in another case or twice as written: one file,
// read and written once, at its first listing.
void tst_index::file_listed_twice_read_once()
{
#ifdef Q_OS_WIN
    QSKIP("symbolic links: QFile::link makes a shortcut (.lnk) on Windows, which no file "
          "system call follows");
#endif
    QTemporaryDir dir;
    write_bytes(dir.filePath("a.bas"), "Sub Once()\r\nEnd Sub\r\n");
    write_bytes(dir.filePath("b.bas"), "Sub Other()\r\nEnd Sub\r\n");
    QVERIFY(QDir(dir.path()).mkdir("sub"));
    QVERIFY(QFile::link(dir.filePath("a.bas"), dir.filePath("sub/link.bas")));
    write_bytes(dir.filePath("L.vbp"), "Module=A; a.bas\r\nModule=L; sub\\link.bas\r\n"
                                       "Module=B; b.bas\r\nModule=U; A.BAS\r\nForm=a.bas\r\n");
    const Project_Contents c = read_project_sources(dir.filePath("L.vbp"), 932);
    QVERIFY(c.failures.isEmpty());
    QCOMPARE(c.files.size(), 2);
    QCOMPARE(c.files[0].written, QStringLiteral("a.bas"));
    QCOMPARE(c.files[1].written, QStringLiteral("b.bas"));

    const Result r = run({"-o", "-", "L.vbp"}, dir.path());
    QCOMPARE(r.status, 0);
    QCOMPARE(names_paths_lines(r.out), QByteArray("Once a.bas 1;\"\nOther b.bas 1;\""));

    const Project_Index index = Project_Index::build(dir.filePath("L.vbp"), 932);
    QCOMPARE(index.files().size(), 2);
    QCOMPARE(index.file_of(dir.filePath("sub/link.bas")), 0);
    QCOMPARE(index.references(QStringLiteral("Once")).size(), 1);
}

void tst_index::readtags_round_trip()
{
#ifdef Q_OS_WIN
    QSKIP("readtags is a Linux program, which a Windows process under Wine cannot start");
#endif
    const QString readtags = tool("readtags");
    QVERIFY2(!readtags.isEmpty(), "readtags is not installed (scripts/test.sh installs it)");
    QTemporaryDir dir;
    write_japanese_project(dir.path());
    for (const char *encoding : {"utf-8", "ansi"}) {
        const bool ansi = QByteArray(encoding) == "ansi";
        QCOMPARE(run({"--encoding", encoding, "P.vbp"}, dir.path()).status, 0);
        const auto name = [&](const QString &n) { return ansi ? cp932(n) : n.toUtf8(); };
        // Every name looked up by itself finds its file and line.
        const QList<std::pair<QString, int>> expected = {
            {"Zeta", 7}, {"alpha", 5}, {"ソート表", 2}, {"予定表", 4}};
        // Names given as arguments pass through the locale's encoding, so a
        // lookup by name is done in UTF-8 only; the listing checks both.
        if (!ansi) {
            for (const auto &[n, line] : expected) {
                QProcess q;
                q.setWorkingDirectory(dir.path());
                q.start(readtags, {QStringLiteral("-t"), QStringLiteral("tags"),
                                   QStringLiteral("-e"), QStringLiteral("-n"), n});
                QVERIFY(q.waitForFinished(10000));
                const QByteArray out = q.readAllStandardOutput();
                QVERIFY2(out.startsWith(name(n) + '\t' + name(QStringLiteral("表示")) + ".bas\t"),
                         out.constData());
                QVERIFY2(out.contains("line:" + QByteArray::number(line)), out.constData());
            }
        }
        QProcess list;
        list.setWorkingDirectory(dir.path());
        list.start(readtags, {"-t", "tags", "-e", "-n", "-l"});
        QVERIFY(list.waitForFinished(10000));
        const QList<QByteArray> listed = list.readAllStandardOutput().split('\n');
        // With ansi each name's line comes again with its path as on disk.
        const int each = ansi ? 2 : 1;
        QCOMPARE(listed.size(), expected.size() * each + 1);
        for (int i = 0; i < expected.size() * each; ++i) {
            const QByteArray &l = listed[i];
            const QByteArray path =
                i % 2 == 1 ? QStringLiteral("表示").toUtf8() : name(QStringLiteral("表示"));
            QVERIFY2(l.startsWith(name(expected[i / each].first) + '\t' + path + ".bas\t"),
                     l.constData());
            QVERIFY2(l.contains("\tline:" + QByteArray::number(expected[i / each].second)),
                     l.constData());
            QVERIFY2(l.contains("\tscope:module:" + name(QStringLiteral("表示"))), l.constData());
        }
    }
}

void tst_index::editors_find_every_name_data()
{
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("sorted");
    // Trail byte 0x5C: ソ 83 5C, 能 94 5C, 表 95 5C, 予 97 5C. In CP932 Ａ (82 60) comes
    // before あ (82 A0), 亜 (88 9F) before 一 (88 EA), 表 before 予; in UTF-8 each after.
    const QStringList differ = {"Zeta", "alpha", "ソート表", "能力", "表示", "予定表",
                                "Ａ",   "あ",    "亜",       "一",   "ｱｲｳ",  "漢字"};
    // The same order in both: one binary search serves every reader.
    const QStringList agree = {"Zeta", "alpha", "ソート表", "能力", "表示", "beta"};
    // 0x5C before a letter readtags takes for an escape (\t, \n, \f, \x41).
    const QStringList escapes = {"Zeta", "表text", "能force", "ソnext", "表x41", "表示"};
    QTest::newRow("UTF-8, orders differ") << "utf-8" << differ << true;
    QTest::newRow("ANSI, orders differ") << "ansi" << differ << false;
    QTest::newRow("UTF-8, orders agree") << "utf-8" << agree << true;
    QTest::newRow("ANSI, orders agree") << "ansi" << agree << true;
    QTest::newRow("UTF-8, 0x5C before escape letters") << "utf-8" << escapes << true;
    QTest::newRow("ANSI, 0x5C before escape letters") << "ansi" << escapes << false;
}

// Every name of the project is found by the editors' own readers, Vim and
// readtags, and the file says it is sorted only when both can binary-search
// it.
void tst_index::editors_find_every_name()
{
    QFETCH(QString, encoding);
    QFETCH(QStringList, names);
    QFETCH(bool, sorted);
#ifdef Q_OS_WIN
    QSKIP("Vim and readtags are Linux programs, which a Windows process under Wine cannot start");
#endif
    QVERIFY2(!tool("vim").isEmpty() && !tool("readtags").isEmpty(),
             "vim and readtags are not installed (scripts/test.sh installs them)");
    const bool ansi = encoding == "ansi";
    QTemporaryDir dir;
    QStringList module{"Attribute VB_Name = \"表示\""};
    QHash<QString, int> line_of;
    for (const QString &n : names) {
        line_of[n] = module.size() + 1;
        module << QStringLiteral("Public Sub %1()").arg(n) << "End Sub";
    }
    write_bytes(dir.filePath("P.vbp"), cp932_lines({"Module=表示; 表示.bas"}));
    write_bytes(dir.filePath(QStringLiteral("表示.bas")), cp932_lines(module));
    const Result r = run({"--encoding", encoding, "P.vbp"}, dir.path());
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.status, 0);

    QStringList expected;
    for (const QString &n : names)
        expected << QStringLiteral("%1 表示.bas:%2").arg(n).arg(line_of[n]);
    QCOMPARE(vim_lookups(dir.path(), names), expected);

    for (const QString &n : names) {
        const QByteArray name = ansi ? cp932(n) : n.toUtf8();
        const QList<QByteArray> lines = readtags_lookup(dir.path(), name);
        const QByteArray line = "\tline:" + QByteArray::number(line_of[n]);
        const bool found = std::any_of(lines.begin(), lines.end(), [&](const QByteArray &l) {
            return l.startsWith(name + '\t') && l.contains(line);
        });
        QVERIFY2(found, qPrintable(n + ": " + QString::fromLatin1(lines.join('|').toHex(' '))));
    }
    const QByteArray tags = read_bytes(dir.filePath("tags"));
    QVERIFY2(tags.contains(QByteArray("\n!_TAG_FILE_SORTED\t") + (sorted ? '1' : '0') + '\t'),
             tags.constData());
}

// The fast decoding that mokuji-index reads with gives what splitting and
// decoding line by line gives, also for bytes that do not decode: a lead
// byte before a line end or at the end of the file, lone trail bytes.
void tst_index::decode_lines_same_as_line_by_line()
{
    // The reference: the bytes are cut at line ends first and each piece is decoded by itself, so
    // a lead byte can never join with a line end. One decoder serves all lines of a case.
    const auto line_by_line = [](const QByteArray &bytes, int cp) {
        QStringList out;
        Ansi_Decoder decoder(cp);
        for (const QByteArray &l : split_lines(bytes))
            out.append(decoder.decode(l));
        return out;
    };
    // In 81 0D 0A 41 a decoder that takes 81 0D for a pair swallows the line end and joins two
    // lines. In 95 0D 5C the trail byte stands on the next line, so it must not become 表.
    QList<QByteArray> cases = {
        "",
        "\r\n",
        "a\r\nb",
        "\x81\r\nA",
        "\x81\nA",
        "\x81\rA",
        "A\x81",
        "\x95\x5C\r\n",
        "\x95\r\x5C",
        "\x80\xA0\xFD\xFE\xFF\r",
        "\xEF\x40\xF0\x40\r\n\x82",
        "\x82\xA0\x0D\x0A",
        "\x1A\x1C\x7F\r\n\x95\x5C",
        "\x00\x00\n\x00",
        "\x85\x0A\x85\x0D\x85",
    };
    // Random bytes weighted towards lead bytes and line ends.
    quint32 seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    };
    const char pick[] = {'\r',   '\n',   '\x81', '\x9F', '\xE0', '\xFC', '\x5C', '\x40', 'A',
                         '\xA0', '\x80', '\xFD', '\x00', ' ',    '\x1A', '\x1C', '\x7F'};
    for (int c = 0; c < 5000; ++c) {
        QByteArray b;
        const int len = int(next() % 24);
        // About one byte in three can take any value; the rest come from the list above, so lead
        // bytes often meet line ends even in cases of at most 23 bytes.
        for (int i = 0; i < len; ++i)
            b += (next() % 3 == 0) ? char(next() & 0xFF) : pick[next() % sizeof pick];
        cases.append(b);
    }
    // The first four code pages have characters of two bytes; 1252 has only single bytes and shows
    // that nothing is paired there.
    for (const int cp : {932, 936, 949, 950, 1252}) {
        for (const QByteArray &b : cases) {
            // The first difference ends the test and gives the code page and the bytes, enough to
            // add the case to the list above.
            if (decode_lines(b, cp) != line_by_line(b, cp))
                QFAIL(qPrintable(QStringLiteral("code page %1, bytes %2")
                                     .arg(cp)
                                     .arg(QString::fromLatin1(b.toHex(' ')))));
        }
    }
}

// ---- Read-only and shared outputs, files that would block, messages ----

void tst_index::read_only_output_refused_data()
{
    QTest::addColumn<bool>("as_nobody"); // run as "nobody"; the file stays root's
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("message");
    const QString ja = "ja_JP.UTF-8";
    QTest::newRow("another user's file, mode 0444")
        << true << 0444 << ja << "mokuji-index: ro/tags は読み取り専用です。\n";
    QTest::newRow("another user's file, mode 0644")
        << true << 0644 << ja << "mokuji-index: ro/tags は読み取り専用です。\n";
    QTest::newRow("own file, mode 0444")
        << false << 0444 << ja << "mokuji-index: ro/tags は読み取り専用です。\n";
    QTest::newRow("own file, English") << false << 0444 << "C.UTF-8"
                                       << "mokuji-index: ro/tags is read-only\n";
}

// In a folder the user may write, a file they may not is neither replaced
// nor taken over: refused, its bytes, owner and mode unchanged.
void tst_index::read_only_output_refused()
{
    QFETCH(bool, as_nobody);
    QFETCH(int, mode);
    QFETCH(QString, locale);
    QFETCH(QString, message);
#ifdef Q_OS_WIN
    if (as_nobody)
        QSKIP("a run as \"nobody\" (setuid) does not exist on Windows");
    if (!locale.startsWith("ja"))
        QSKIP("a Windows program's language is the user's, which the child's LC_ALL and LANG "
              "do not change (under Wine, the Unix locale the tests start in)");
    Q_UNUSED(mode);
#else
    if (as_nobody && geteuid() != 0)
        QSKIP("another user's file needs a run as root that drops to \"nobody\"");
#endif
    QTemporaryDir dir;
    const QString d = dir.path();
    write_bytes(d + "/ok.bas", "Sub OK1()\r\nEnd Sub\r\n");
    write_bytes(d + "/Ok.vbp", "Module=M; ok.bas\r\n");
    write_bytes(d + "/ro/tags", "OLD\n");
    const QString tags = d + "/ro/tags";
#ifdef Q_OS_WIN
    QVERIFY(SetFileAttributesW(reinterpret_cast<const wchar_t *>(tags.utf16()),
                               FILE_ATTRIBUTE_READONLY));
    const Result r = run({"-o", "ro/tags", "Ok.vbp"}, d, {}, program, locale);
    SetFileAttributesW(reinterpret_cast<const wchar_t *>(tags.utf16()), FILE_ATTRIBUTE_NORMAL);
#else
    open_to_all(d);
    open_to_all(d + "/ro");
    QCOMPARE(chmod(QFile::encodeName(tags).constData(), mode_t(mode)), 0);
    struct stat before;
    QCOMPARE(stat(QFile::encodeName(tags).constData(), &before), 0);
    const Result r = as_nobody ? run_as_nobody({"-o", "ro/tags", "Ok.vbp"}, d)
                               : run({"-o", "ro/tags", "Ok.vbp"}, d, {}, program, locale);
    struct stat after;
    QCOMPARE(stat(QFile::encodeName(tags).constData(), &after), 0);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_mode, before.st_mode);
#endif
    QCOMPARE(r.status, 1);
    QCOMPARE(QString::fromUtf8(r.err), message);
    QCOMPARE(read_bytes(tags), QByteArray("OLD\n"));
    QCOMPARE(entries_of(d + "/ro"), QStringList{"tags"});
}

// A tags file of two names gets the new tags under both; past a file-size
// limit (a full disk) neither loses its old bytes.
void tst_index::hard_linked_output_written_in_place()
{
#ifdef Q_OS_WIN
    QSKIP("hard links keep their old text on Windows, where the file is replaced through "
          "QSaveFile; and RLIMIT_FSIZE does not exist there");
#else
    QTemporaryDir dir;
    const QString d = dir.path();
    QStringList module{"Attribute VB_Name = \"Big\""};
    for (int i = 0; i < 2000; ++i)
        module << QStringLiteral("Public Sub Procedure%1()").arg(i) << "End Sub";
    write_bytes(d + "/big.bas", cp932_lines(module));
    write_bytes(d + "/Big.vbp", "Module=Big; big.bas\r\n");
    const QByteArray old = "!_TAG_FILE_FORMAT\t2\t//\nOld\told.bas\t1;\"\n";
    write_bytes(d + "/tags", old);
    QCOMPARE(link(QFile::encodeName(d + "/tags").constData(),
                  QFile::encodeName(d + "/shared-tags").constData()),
             0);
    const QStringList before = entries_of(d);

    const Result full = run({"Big.vbp"}, d, [] {
        struct rlimit limit = {16384, 16384};
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    QVERIFY2(!full.crashed, "killed by the file-size limit");
    QCOMPARE(full.status, 1);
    QCOMPARE(QString::fromUtf8(full.err),
             QStringLiteral("mokuji-index: tags に書き込めません (File too large)。"
                            "元のファイルはそのままです。\n"));
    QCOMPARE(read_bytes(d + "/tags"), old);
    QCOMPARE(read_bytes(d + "/shared-tags"), old);

    const Result r = run({"Big.vbp"}, d);
    QCOMPARE(r.status, 0);
    QCOMPARE(tag_lines(read_bytes(d + "/shared-tags")).size(), 2000);
    QCOMPARE(read_bytes(d + "/shared-tags"), read_bytes(d + "/tags"));
    struct stat st;
    QCOMPARE(stat(QFile::encodeName(d + "/tags").constData(), &st), 0);
    QCOMPARE(st.st_nlink, nlink_t(2));
    QCOMPARE(entries_of(d), before);
#endif
}

void tst_index::blocking_files_not_waited_for_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("kernel pseudo-file of size 0 that holds bytes") << "proc";
    QTest::newRow("kernel log, whose read waits") << "kmsg";
    QTest::newRow("character device that never ends") << "device";
    QTest::newRow("FIFO whose writer writes nothing") << "fifo";
}

// A project line may name any file, outside the project folder too: what
// would wait or never end is named on standard error, the rest indexed.
void tst_index::blocking_files_not_waited_for()
{
    QFETCH(QString, kind);
#ifdef Q_OS_WIN
    QSKIP("kernel pseudo-files, device nodes and FIFOs are POSIX");
#else
    QTemporaryDir dir;
    const QString d = dir.path();
    write_bytes(d + "/ok.bas", "Sub OK1()\r\nEnd Sub\r\n");
    QString target = d + "/blocking.bas";
    int writer = -1;
    if (kind == "proc") {
        target = "/proc/self/status";
    } else if (kind == "kmsg") {
        target = "/proc/kmsg";
        const int fd = ::open("/proc/kmsg", O_RDONLY | O_NONBLOCK);
        if (fd < 0)
            QSKIP("/proc/kmsg cannot be opened here (it needs root and a kernel log)");
        ::close(fd);
    } else if (kind == "device") {
        if (mknod(QFile::encodeName(target).constData(), S_IFCHR | 0666, makedev(1, 5)) != 0)
            QSKIP("mknod is not permitted here");
    } else {
        QCOMPARE(mkfifo(QFile::encodeName(target).constData(), 0600), 0);
        // Both ends held: a reader would wait for bytes that never come.
        writer = ::open(QFile::encodeName(target).constData(), O_RDWR | O_NONBLOCK);
        QVERIFY(writer >= 0);
    }
    // Written as a project would, "..\..\proc\kmsg".
    const QString line = QDir::toNativeSeparators(QDir(d).relativeFilePath(target))
                             .replace(QLatin1Char('/'), QLatin1Char('\\'));
    write_bytes(d + "/B.vbp", "Module=B; " + line.toUtf8() + "\r\nModule=M; ok.bas\r\n");
    const Result r = run({"-o", "-", "B.vbp"}, d);
    if (writer >= 0)
        ::close(writer);
    QCOMPARE(r.status, 1);
    const QStringList lines = QString::fromUtf8(r.err).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].contains(QFileInfo(target).fileName()), qPrintable(lines[0]));
    QCOMPARE(names_paths_lines(r.out), QByteArray("OK1 ok.bas 1;\""));
#endif
}

void tst_index::write_messages_say_why_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("full"); // the file-size limit below the tags' size
    QTest::addColumn<QString>("err");
    const QString ja = "ja_JP.UTF-8";
    const QStringList ok{"Ok.vbp"};
    QTest::newRow("no old file")
        << QStringList{"-o", "no/such/tags"} + ok << ja << false
        << "mokuji-index: no/such/tags に書き込めません (No such file or directory)。\n";
    QTest::newRow("no old file, English")
        << QStringList{"-o", "no/such/tags"} + ok << "C.UTF-8" << false
        << "mokuji-index: cannot write no/such/tags: No such file or directory\n";
    QTest::newRow("FIFO without a reader")
        << QStringList{"-o", "fifo"} + ok << ja << false
        << "mokuji-index: fifo に書き込めません (No such device or address)。\n";
    QTest::newRow("full disk, the old file kept")
        << QStringList{"-o", "tags", "Big.vbp"} << ja << true
        << "mokuji-index: tags に書き込めません (File too large)。元のファイルはそのままです。\n";
    QTest::newRow("full disk, English")
        << QStringList{"-o", "tags", "Big.vbp"} << "C.UTF-8" << true
        << "mokuji-index: cannot write tags: File too large; the old file is left as it was\n";
    QTest::newRow("full disk, no old file")
        << QStringList{"-o", "new-tags", "Big.vbp"} << ja << true
        << "mokuji-index: new-tags に書き込めません (File too large)。\n";
    QTest::newRow("CR in a folder's name")
        << QStringList{"-o", "a\rb/tags"} + ok << ja << false
        << "mokuji-index: a\\rb/tags に書き込めません (No such file or directory)。\n";
    QTest::newRow("TAB and ESC in a project's name")
        << QStringList{"-o", "-", "x\ty\x1b.vbp", "Ok.vbp"} << ja << false
        << "mokuji-index: x\\ty\\x1b.vbp が見つかりません。\n";
}

// The system's reason after the path; "the old file is left as it was"
// only when there was one; control characters shown escaped, so a CR in a
// name cannot overwrite the message on a terminal.
void tst_index::write_messages_say_why()
{
    QFETCH(QStringList, args);
    QFETCH(QString, locale);
    QFETCH(bool, full);
    QFETCH(QString, err);
#ifdef Q_OS_WIN
    Q_UNUSED(full);
    QSKIP("strerror's words, FIFOs and RLIMIT_FSIZE are POSIX (tst_file_writer checks the "
          "Windows reasons)");
#else
    QTemporaryDir dir;
    const QString d = dir.path();
    write_bytes(d + "/ok.bas", "Sub OK1()\r\nEnd Sub\r\n");
    write_bytes(d + "/Ok.vbp", "Module=M; ok.bas\r\n");
    QStringList module;
    for (int i = 0; i < 2000; ++i)
        module << QStringLiteral("Public Sub Procedure%1()").arg(i) << "End Sub";
    write_bytes(d + "/big.bas", cp932_lines(module));
    write_bytes(d + "/Big.vbp", "Module=Big; big.bas\r\n");
    write_bytes(d + "/tags", "OLD\n");
    QCOMPARE(mkfifo(QFile::encodeName(d + "/fifo").constData(), 0600), 0);
    const QStringList before = entries_of(d);
    const Result r = run(args, d,
                         full ? std::function<void()>([] {
                             struct rlimit limit = {16384, 16384};
                             setrlimit(RLIMIT_FSIZE, &limit);
                         })
                              : std::function<void()>(),
                         program, locale);
    QCOMPARE(r.status, 1);
    QCOMPARE(QString::fromUtf8(r.err), err);
    QVERIFY(!r.err.contains('\r'));
    QCOMPARE(read_bytes(d + "/tags"), QByteArray("OLD\n"));
    QCOMPARE(entries_of(d), before);
#endif
}

// "-x.vbp" is one unknown argument, named once with the way to give such a
// file: after "--".
void tst_index::unknown_argument_said_once()
{
    QTemporaryDir dir;
    const QString d = dir.path();
    write_bytes(d + "/ok.bas", "Sub OK1()\r\nEnd Sub\r\n");
    write_bytes(d + "/-x.vbp", "Module=M; ok.bas\r\n");
    const Result r = run({"-x.vbp"}, d);
    QCOMPARE(r.status, 2);
    const QStringList lines = QString::fromUtf8(r.err).split('\n', Qt::SkipEmptyParts);
    QVERIFY(!lines.isEmpty());
    QCOMPARE(lines[0], QStringLiteral("mokuji-index: 不明なオプションです: -x.vbp "
                                      "(- で始まるファイルの名前は -- の後に書きます)"));
    QCOMPARE(QString::fromUtf8(r.err).count(QStringLiteral("不明なオプション")), 1);
    QCOMPARE(entries_of(d), (QStringList{"-x.vbp", "ok.bas"}));

    const Result named = run({"-o", "-", "--", "-x.vbp"}, d);
    QCOMPARE(named.err, QByteArray());
    QCOMPARE(named.status, 0);
    QCOMPARE(names_paths_lines(named.out), QByteArray("OK1 ok.bas 1;\""));
}

// ---- end of the read-only, blocking and message tests ----

void tst_index::file_listed_many_times_read_once_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("encoding");
    QTest::newRow("ctags utf-8") << "ctags"
                                 << "utf-8";
    QTest::newRow("ctags ansi") << "ctags"
                                << "ansi";
    QTest::newRow("json") << "json"
                          << "utf-8";
}

// One module listed 60 times under many names: found on disk first, read
// and handed on once, and the tags are those of one listing, byte for byte.
void tst_index::file_listed_many_times_read_once()
{
    QFETCH(QString, format);
    QFETCH(QString, encoding);
    QTemporaryDir dir;
    write_bytes(dir.filePath("表示.bas"),
                cp932_lines({"Attribute VB_Name = \"表示\"", "Public Sub 一覧(ByVal n As Long)",
                             "End Sub", "Private Const 件数 = 3", "Enum 色: 赤: End Enum"}));
    write_bytes(dir.filePath("b.bas"), "Attribute VB_Name = \"B\"\r\nSub Other()\r\nEnd Sub\r\n");
    QVERIFY(QDir(dir.path()).mkdir("sub"));
    QStringList many{"Type=Exe", "Module=A; 表示.bas", "Module=B; b.bas"};
    const QStringList spellings{"表示.BAS", ".\\表示.bas", "sub\\..\\表示.bas",
                                "SUB\\..\\表示.Bas"};
    for (int i = 0; i < 60; ++i)
        many << QStringLiteral("Module=A%1; %2").arg(i).arg(spellings[i % spellings.size()]);
    many << "Module=B; B.BAS";
    write_bytes(dir.filePath("Many.vbp"), cp932_lines(many));
    write_bytes(dir.filePath("One.vbp"),
                cp932_lines({"Type=Exe", "Module=A; 表示.bas", "Module=B; b.bas"}));

    std::mutex mutex;
    QList<qsizetype> handed;
    const Project_Contents c = read_project_sources(
        dir.filePath("Many.vbp"), 932, false, 4, [&](qsizetype listed, Source_File &) {
            const std::lock_guard<std::mutex> lock(mutex);
            handed.append(listed);
        });
    std::sort(handed.begin(), handed.end());
    QCOMPARE(handed, QList<qsizetype>({0, 1}));
    QVERIFY(c.failures.isEmpty());
    QCOMPARE(c.files.size(), 2);
    QCOMPARE(c.files[0].written, QStringLiteral("表示.bas"));
    QCOMPARE(c.files[0].listed, 0);
    QCOMPARE(c.files[0].definitions.size(), 3);
    QCOMPARE(c.files[1].written, QStringLiteral("b.bas"));

    const QStringList args{"--format", format, "--encoding", encoding, "-o", "-"};
    const Result one = run(args + QStringList{"One.vbp"}, dir.path());
    const Result listed_many = run(args + QStringList{"Many.vbp"}, dir.path());
    QCOMPARE(one.status, 0);
    QCOMPARE(listed_many.status, 0);
    QCOMPARE(listed_many.err, QByteArray());
    QCOMPARE(listed_many.out, one.out);
#ifndef Q_OS_WIN
    // 表示.bas's lines twice: its path in the code page, then as on disk.
    const bool two_paths = format == "ctags" && encoding == "ansi";
#else
    const bool two_paths = false;
#endif
    QCOMPARE(tag_lines(one.out).size(), two_paths ? 7 : 4);
}

// A module that two projects list is read for the first and taken, its text
// and definitions shared, by the second under its own listing; the tags are
// those of reading each project on its own.
void tst_index::projects_share_the_files_read()
{
    QTemporaryDir dir;
    write_bytes(dir.filePath("common/shared.bas"),
                cp932_lines({"Attribute VB_Name = \"共有\"", "Public Sub 共通処理()", "End Sub"}));
    write_bytes(dir.filePath("A/own.bas"),
                "Attribute VB_Name = \"Own\"\r\nSub Mine()\r\nEnd Sub\r\n");
    write_bytes(dir.filePath("A/A.vbp"),
                "Module=Shared; ..\\common\\shared.bas\r\nModule=Own; own.bas\r\n");
    write_bytes(dir.filePath("B/B.vbp"), "Module=Gone; gone.bas\r\n"
                                         "Module=Shared; ..\\COMMON\\Shared.BAS\r\n");

    Sources_Read read;
    const Project_Contents a =
        read_project_sources(dir.filePath("A/A.vbp"), 932, true, 0, {}, &read);
    QCOMPARE(a.files.size(), 2);
    QCOMPARE(read.size(), size_t(2));
    // Given to `each` on a reading thread: looked at after.
    QList<qsizetype> handed;
    const Project_Contents b = read_project_sources(
        dir.filePath("B/B.vbp"), 932, true, 0,
        [&](qsizetype listed, Source_File &file) {
            handed.append(listed * 100 + file.definitions.size());
        },
        &read);
    QCOMPARE(handed, QList<qsizetype>({101}));
    QCOMPARE(b.failures.size(), 1);
    QVERIFY(b.failures[0].message.contains("gone.bas"));
    QCOMPARE(b.files.size(), 1);
    const Source_File &shared = b.files[0];
    QCOMPARE(shared.written, QStringLiteral("..\\COMMON\\Shared.BAS"));
    QCOMPARE(shared.listed, 1);
    QVERIFY(shared.lines.shares_text_with(a.files[0].lines));
    QVERIFY(shared.definitions.isSharedWith(a.files[0].definitions));
    QCOMPARE(shared.module, QStringLiteral("共有"));
    QCOMPARE(shared.identity, a.files[0].identity);
    // Named as it was read, whatever case this project writes it in.
    QCOMPARE(shared.path, a.files[0].path);

    const Tags_Options options;
    const Project_Contents b_alone = read_project_sources(dir.filePath("B/B.vbp"), 932, true);
    QCOMPARE(tags_file_bytes(a.files + b.files, dir.path(), options),
             tags_file_bytes(a.files + b_alone.files, dir.path(), options));
    QVERIFY(b_alone.files[0].lines == shared.lines);
    QVERIFY(!b_alone.files[0].lines.shares_text_with(shared.lines));
}

namespace {

// The project of the etags tests: headers whose text Emacs must find again
// (a name after its keywords, a second Const on one line, a continued
// header, a bracketed enumerator, TABs, a DEL before a name), and a file
// without definitions.
const QStringList etags_module = {
    "Attribute VB_Name = \"表示\"",
    "Public Sub ソート表(ByVal 表 As String)",
    "End Sub",
    "Public Const 予定表 = 1, 値 = 2",
    "Private Function alpha$() As Long",
    "End Function",
    "Public Sub _",
    "    Zeta()",
    "End Sub",
    "Public Enum 色",
    "    赤 = 1",
    "    [青 い] = 2",
    "End Enum",
    "Private Declare Function GetTickCount Lib \"kernel32\" () As Long",
    "Public\tSub\t表タブ()",
    "End Sub",
    "Const 制御 = \"a\x7f\", 後 = 2",
};

void write_etags_project(const QString &folder, const QByteArray &end)
{
    write_bytes(folder + "/P.vbp",
                cp932_lines({"Module=表示; 共通\\表示.bas", "Module=空; 空.bas"}));
    write_bytes(folder + QStringLiteral("/共通/表示.bas"), cp932_lines(etags_module, end));
    write_bytes(folder + QStringLiteral("/空.bas"),
                cp932_lines({"Attribute VB_Name = \"空\""}, end));
}

// What Emacs' M-. (xref through its etags backend) reaches for each name,
// as "NAME FILE:LINE" with FILE relative to the folder, sorted; "NAME none"
// where it finds nothing. Emacs runs in batch with no init file.
QStringList emacs_lookups(const QString &folder, const QStringList &names)
{
    QStringList quoted;
    for (const QString &n : names)
        quoted << QLatin1Char('"') + n + QLatin1Char('"');
    const QString script =
        QStringLiteral(
            ";; -*- coding: utf-8 -*-\n"
            "(require 'etags)\n"
            "(require 'xref)\n"
            "(visit-tags-table (expand-file-name \"TAGS\") t)\n"
            "(let ((root default-directory) out)\n"
            "  (dolist (n '(%1))\n"
            "    (let ((items (condition-case e (xref-backend-definitions 'etags n)\n"
            "                   (error (push (format \"%s %S\" n e) out) nil))))\n"
            "      (unless items (push (concat n \" none\") out))\n"
            "      (dolist (x items)\n"
            "        (let ((m (xref-location-marker (xref-item-location x))))\n"
            "          (with-current-buffer (marker-buffer m)\n"
            "            (save-excursion\n"
            "              (goto-char m)\n"
            "              (push (format \"%s %s:%d\" n (file-relative-name buffer-file-name "
            "root)\n"
            "                            (line-number-at-pos))\n"
            "                    out)))))))\n"
            "  (let ((coding-system-for-write 'utf-8-unix))\n"
            "    (with-temp-file \"emacs-found.txt\"\n"
            "      (insert (mapconcat #'identity (nreverse out) \"\\n\") \"\\n\"))))\n")
            .arg(quoted.join(QLatin1Char(' ')));
    write_bytes(folder + "/lookup.el", script.toUtf8());
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", "ja_JP.UTF-8");
    env.insert("LANG", "ja_JP.UTF-8");
    env.insert("HOME", folder); // nothing of the user's read or written
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(folder);
    p.start(tool("emacs"), {"--batch", "-Q", "-l", "lookup.el"});
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return {"(emacs did not end)"};
    }
    QStringList found =
        QString::fromUtf8(read_bytes(folder + "/emacs-found.txt")).split('\n', Qt::SkipEmptyParts);
    if (found.isEmpty())
        return {"(emacs: " + QString::fromUtf8(p.readAllStandardError()) + ")"};
    QFile::remove(folder + "/lookup.el");
    QFile::remove(folder + "/emacs-found.txt");
    found.sort();
    return found;
}

} // namespace

void tst_index::etags_file_data()
{
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QByteArray>("end");
    QTest::newRow("UTF-8, CR LF") << "utf-8" << QByteArray("\r\n");
    QTest::newRow("UTF-8, LF") << "utf-8" << QByteArray("\n");
    QTest::newRow("UTF-8, CR") << "utf-8" << QByteArray("\r");
    QTest::newRow("ANSI, CR LF") << "ansi" << QByteArray("\r\n");
    QTest::newRow("ANSI, CR") << "ansi" << QByteArray("\r");
}

// -e writes TAGS: a section per file in project order, each definition's
// line up to its name, the name, the line and the byte offset of the line
// in the file, which counts the file's own bytes whatever the output.
void tst_index::etags_file()
{
    QFETCH(QString, encoding);
    QFETCH(QByteArray, end);
    const bool ansi = encoding == "ansi";
    const auto enc = [ansi](const QString &text) { return ansi ? cp932(text) : text.toUtf8(); };
    QTemporaryDir dir;
    write_etags_project(dir.path(), end);
    const Result r = run({"-e", "--encoding", encoding, "P.vbp"}, dir.path());
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.status, 0);
    // By its exact name: on Windows, "tags" opens TAGS.
    QVERIFY(!entries_of(dir.path()).contains("tags"));

    QList<qsizetype> offset{0}; // of each line
    for (const QString &l : etags_module)
        offset << offset.last() + cp932(l).size() + end.size();
    QByteArray lines;
    const auto tag = [&](const QString &text, const QString &name, int line) {
        lines += enc(text) + '\x7f' + enc(name) + '\x01' + QByteArray::number(line) + ','
                 + QByteArray::number(offset[line - 1]) + '\n';
    };
    tag("Public Sub ソート表", "ソート表", 2);
    tag("Public Const 予定表", "予定表", 4);
    tag("Public Const 予定表 = 1, 値", "値", 4);
    tag("Private Function alpha", "alpha", 5);
    tag("Public Sub _", "Zeta", 7); // the name is on the next line
    tag("Public Enum 色", "色", 10);
    tag("    赤", "赤", 11);
    tag("    [青 い", "青 い", 12);
    tag("Private Declare Function GetTickCount", "GetTickCount", 14);
    tag("Public\tSub\t表タブ", "表タブ", 15);
    tag("Const 制御", "制御", 17);
    tag("Const 制御 = \"a", "後", 17); // up to the DEL, which would end the text
    const QByteArray expected = "\f\n" + enc("共通/表示.bas") + ','
                                + QByteArray::number(lines.size()) + '\n' + lines + "\f\n"
                                + enc("空.bas") + ",0\n";
    QCOMPARE(read_bytes(dir.filePath("TAGS")), expected);

    // -o names another file, or standard output.
    const Result out = run({"-e", "--encoding", encoding, "-o", "-", "P.vbp"}, dir.path());
    QCOMPARE(out.status, 0);
    QCOMPARE(out.out, expected);
    QCOMPARE(run({"--encoding", encoding, "-e", "-o", "sub.TAGS", "P.vbp"}, dir.path()).status, 0);
    QCOMPARE(read_bytes(dir.filePath("sub.TAGS")), expected);
    // No scope to tell them apart: a file two projects list is one section.
    write_bytes(dir.filePath("Q.vbp"), cp932_lines({"Module=表示; 共通\\表示.bas"}));
    QCOMPARE(run({"-e", "--encoding", encoding, "-o", "-", "P.vbp", "Q.vbp"}, dir.path()).out,
             expected);
    QVERIFY(!entries_of(dir.path()).contains("tags"));
}

void tst_index::emacs_finds_japanese_names_data()
{
    QTest::addColumn<QString>("encoding");
    QTest::newRow("UTF-8") << "utf-8";
    QTest::newRow("ANSI") << "ansi";
}

// Emacs' own reader finds every name on its line: many headers alike,
// Japanese names, a Japanese folder, a name two modules define. Emacs takes
// the offset for a character position and then looks for the line's text
// near it, so only text that holds the name tells the headers apart.
void tst_index::emacs_finds_japanese_names()
{
    QFETCH(QString, encoding);
#ifdef Q_OS_WIN
    QSKIP("Emacs is a Linux program, which a Windows process under Wine cannot start");
#endif
    if (tool("emacs").isEmpty())
        QSKIP("emacs is not installed (scripts/test.sh installs emacs-nox)");
    QTemporaryDir dir;
    QStringList module{"Attribute VB_Name = \"表示\"", "Option Explicit"};
    for (int i = 0; i < 300; ++i)
        module << QStringLiteral("Public Sub 表示処理%1(ByVal 値 As String)").arg(i)
               << "    ' 日本語のコメント"
               << "End Sub";
    module << "Private Function 合計$(a)"
           << "End Function";
    write_bytes(dir.filePath("P.vbp"),
                cp932_lines({"Module=表示; 共通\\表示.bas", "Module=帳票; 帳票.bas"}));
    write_bytes(dir.filePath(QStringLiteral("共通/表示.bas")), cp932_lines(module));
    write_bytes(
        dir.filePath(QStringLiteral("帳票.bas")),
        cp932_lines({"Attribute VB_Name = \"帳票\"", "", "Private Sub 表示処理150()", "End Sub"}));
    const Result r = run({"-e", "--encoding", encoding, "P.vbp"}, dir.path());
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.status, 0);

    const QStringList found = emacs_lookups(
        dir.path(), {"表示処理0", "表示処理150", "表示処理299", "合計", "表示処理", "無い"});
    QCOMPARE(found, QStringList({"合計 共通/表示.bas:903", "無い none", "表示処理 none",
                                 "表示処理0 共通/表示.bas:3", "表示処理150 共通/表示.bas:453",
                                 "表示処理150 帳票.bas:3", "表示処理299 共通/表示.bas:900"}));
}

// What Emacs could not read is never written: a path with a line end, a
// file gone since it was parsed (said, the others kept), text past a byte
// that does not decode; a format given twice is refused and writes nothing.
void tst_index::etags_keeps_what_emacs_can_read()
{
    QTemporaryDir dir;
    const QByteArray bad("\x81\x20"); // a lead byte before a blank: no character
    write_bytes(dir.filePath("m.bas"), "Attribute VB_Name = \"M\"\r\nConst A = \"" + bad
                                           + "\", B = 2\r\nSub Bar()\r\nEnd Sub\r\n");
    Source_File read = read_source_file(dir.filePath("m.bas"), "m.bas", 932);
    QCOMPARE(read.definitions.size(), 3);
    Tags_Options etags;
    etags.format = Tags_Format::Etags;
    // B's text stops before the byte Emacs would show as itself.
    const QByteArray lines = "Const A\177A\0012,25\n"
                             "Const A = \"\177B\0012,25\n"
                             "Sub Bar\177Bar\0013,48\n";
    QCOMPARE(tags_file_bytes({read}, dir.path(), etags),
             "\f\nm.bas," + QByteArray::number(lines.size()) + '\n' + lines);

    QList<Source_File> files{read, read, read};
    files[0].path = dir.filePath("gone.bas");
    files[1].path = dir.filePath("line\nend.bas");
    QStringList problems;
    const QByteArray kept = tags_file_bytes(files, dir.path(), etags, &problems);
    QCOMPARE(kept, "\f\nm.bas," + QByteArray::number(lines.size()) + '\n' + lines);
    QCOMPARE(problems.size(), 2);
    QVERIFY2(problems[0].contains("gone.bas"), qPrintable(problems[0]));
    QVERIFY2(problems[1].contains("end.bas"), qPrintable(problems[1]));

    write_bytes(dir.filePath("P.vbp"), "Module=M; m.bas\r\n");
    write_bytes(dir.filePath("TAGS"), "OLD\n");
    const Result r = run({"-e", "--format", "ctags", "P.vbp"}, dir.path());
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.contains("-e") && r.err.contains("--format"), r.err.constData());
    QCOMPARE(read_bytes(dir.filePath("TAGS")), QByteArray("OLD\n"));
    QVERIFY(!entries_of(dir.path()).contains("tags"));
}

void tst_index::json_escapes_paths_ctags_cannot_hold_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("ctags_refuses");
    QTest::newRow("TAB") << QStringLiteral("t\tab.bas") << true;
    QTest::newRow("TAB in a folder, Japanese") << QStringLiteral("共\t通/表示.bas") << true;
    QTest::newRow("CR") << QStringLiteral("c\rr.bas") << true;
    QTest::newRow("LF") << QStringLiteral("l\nf.bas") << true;
    QTest::newRow("ESC") << QStringLiteral("e\x1bsc.bas") << false;
    QTest::newRow("plain") << QStringLiteral("plain.bas") << false;
}

// A JSON string escapes what would end a ctags field or line: the JSON
// output keeps such a file, the ctags output leaves it out and says so.
void tst_index::json_escapes_paths_ctags_cannot_hold()
{
    QFETCH(QString, name);
    QFETCH(bool, ctags_refuses);
    QList<Source_File> files(2);
    files[0].path = "/p/" + name;
    files[1].path = QStringLiteral("/p/other.bas");
    Definition d;
    d.name = QStringLiteral("InIt");
    d.line = 2;
    files[0].definitions = {d};
    d.name = QStringLiteral("Other");
    files[1].definitions = {d};

    Tags_Options json;
    json.format = Tags_Format::Json;
    QStringList problems;
    const QByteArray j = tags_file_bytes(files, "/p", json, &problems);
    QCOMPARE(problems, QStringList());
    const QList<QByteArray> lines = j.split('\n');
    QCOMPARE(lines.size(), 3); // two lines and the end of the last
    QJsonParseError error;
    const QJsonObject o = QJsonDocument::fromJson(lines[0], &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(o.value("name").toString(), QStringLiteral("InIt"));
    QCOMPARE(o.value("path").toString(), name);
    QCOMPARE(o.value("line").toInt(), 2);

    const QByteArray c = tags_file_bytes(files, "/p", Tags_Options(), &problems);
    QCOMPARE(c.contains("InIt"), !ctags_refuses);
    QVERIFY(c.contains("Other\tother.bas\t2;\""));
    QCOMPARE(problems.size(), ctags_refuses ? 1 : 0);

#ifndef Q_OS_WIN
    // The real program on a real file: a TAB is the one of them a project
    // line can name.
    if (!name.contains('\t') || name.contains('/'))
        return;
    QTemporaryDir dir;
    write_bytes(dir.filePath(name), "Attribute VB_Name = \"T\"\r\nSub InIt()\r\nEnd Sub\r\n");
    write_bytes(dir.filePath("P.vbp"), ("Module=T; " + name + "\r\n").toUtf8());
    const Result r = run({"--format", "json", "-o", "-", "P.vbp"}, dir.path());
    QCOMPARE(r.status, 0);
    QCOMPARE(r.err, QByteArray());
    const QJsonObject tag = QJsonDocument::fromJson(r.out.trimmed(), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(tag.value("path").toString(), name);
    QCOMPARE(tag.value("scope").toString(), QStringLiteral("T"));
    QVERIFY2(!r.out.contains('\t'), r.out.constData());

    const Result refused = run({"-o", "-", "P.vbp"}, dir.path());
    QCOMPARE(refused.status, 1);
    QVERIFY2(!refused.out.contains("InIt"), refused.out.constData());
    QVERIFY2(!refused.err.isEmpty(), refused.err.constData());
#endif
}

#ifndef Q_OS_WIN
namespace {

// A file written by its bytes, folders made: Qt would encode the name.
void write_native(const QByteArray &path, const QByteArray &bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path.toStdString()).parent_path());
    std::ofstream(path.toStdString(), std::ios::binary) << bytes.toStdString();
}

// mokuji-index run by a shell that names its files by their bytes
// (QProcess passes UTF-8): `command` with "$0" for the program.
Result run_native(const QByteArray &command, const QString &folder)
{
    return run({QStringLiteral("-c"), QString::fromLatin1(command), program}, folder, {},
               QStringLiteral("/bin/sh"));
}

} // namespace
#endif

namespace {

// Two projects that share a module, a group of them, a group that lists
// itself and a missing project, an empty one, and a hidden folder.
void write_project_tree(const QString &d)
{
    write_bytes(d + "/PG/HOA/A/A.vbp", "Type=Exe\r\nModule=M; m.bas\r\n");
    write_bytes(d + "/PG/HOA/A/m.bas", "Attribute VB_Name = \"M\"\r\nSub MA()\r\nEnd Sub\r\n");
    write_bytes(d + "/PG/HOA/B/B.vbp", "Module=N; n.bas\r\nModule=M; ..\\A\\M.BAS\r\n");
    write_bytes(d + "/PG/HOA/B/n.bas", "Attribute VB_Name = \"N\"\r\nSub NB()\r\nEnd Sub\r\n");
    write_bytes(d + "/PG/HOA/.hidden/H.vbp", "Module=H; h.bas\r\n");
    write_bytes(d + "/PG/HOA/.hidden/h.bas", "Sub HIDDEN()\r\nEnd Sub\r\n");
    write_bytes(d + "/PG/Group1.vbg",
                "VBGROUP 5.0\r\nStartupProject=HOA\\A\\A.vbp\r\nProject=HOA\\B\\B.vbp\r\n");
    write_bytes(d + "/PG/Self.vbg",
                "VBGROUP 5.0\r\nProject=Self.vbg\r\nStartupProject=HOA\\A\\A.vbp\r\n"
                "Project=none\\X.vbp\r\n");
    write_bytes(d + "/PG/Empty.vbg", "VBGROUP 5.0\r\n");
    write_bytes(d + "/PG/readme.txt", "not a project\r\n");
    QDir().mkpath(d + "/empty/sub");
}

} // namespace

void tst_index::folders_and_groups_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("named"); // what each stderr line names
    QTest::addColumn<QByteArray>("tags");   // names, paths, lines; "old": nothing written

    const QByteArray both = "MA PG/HOA/A/m.bas 2;\"\nNB PG/HOA/B/n.bas 2;\"";
    const QByteArray a = "MA PG/HOA/A/m.bas 2;\"";
    const QString none_read = QStringLiteral("読めるプロジェクトがない");
    QTest::newRow("folder") << QStringList{"PG"} << 0 << QStringList() << both;
    QTest::newRow("folder with a trailing slash")
        << QStringList{"PG/"} << 0 << QStringList() << both;
    QTest::newRow("folder written as on Windows")
        << QStringList{"PG\\HOA"} << 0 << QStringList() << both;
    QTest::newRow("group") << QStringList{"PG/Group1.vbg"} << 0 << QStringList() << both;
    QTest::newRow("group written as on Windows")
        << QStringList{"PG\\Group1.vbg"} << 0 << QStringList() << both;
    QTest::newRow("group that lists itself and a missing project")
        << QStringList{"PG/Self.vbg"} << 1 << QStringList{"Self.vbg", "X.vbp"} << a;
    QTest::newRow("empty group") << QStringList{"PG/Empty.vbg"} << 2
                                 << QStringList{"Empty.vbg", none_read} << QByteArray("old");
    QTest::newRow("missing group")
        << QStringList{"no.vbg"} << 2 << QStringList{"no.vbg", none_read} << QByteArray("old");
    QTest::newRow("folder without projects, the other indexed")
        << QStringList{"empty", "PG/HOA/A/A.vbp"} << 1 << QStringList{"empty"} << a;
    QTest::newRow("neither project, group nor folder, the other indexed")
        << QStringList{"PG/readme.txt", "PG"} << 1 << QStringList{"readme.txt"} << both;
    QTest::newRow("missing argument, the other indexed")
        << QStringList{"nosuch", "PG/Group1.vbg"} << 1 << QStringList{"nosuch"} << both;
    QTest::newRow("a project, its group and its folder: each project once")
        << QStringList{"PG/HOA/A/A.vbp", "PG/Group1.vbg", "PG", "PG/HOA/B/B.vbp"} << 0
        << QStringList() << both;
}

// A folder stands for every project below it and a group for the ones it
// lists; a module two projects list is written once, with its own scope.
void tst_index::folders_and_groups()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QStringList, named);
    QFETCH(QByteArray, tags);
    QTemporaryDir dir;
    const QString d = dir.path();
    write_project_tree(d);
    write_bytes(d + "/tags", "OLD\n");

    const Result r = run(args, d);
    QVERIFY2(!r.crashed, r.err.constData());
    QCOMPARE(r.status, status);
    const QStringList err_lines =
        QString::fromUtf8(r.err).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(err_lines.size(), named.size());
    for (int i = 0; i < named.size(); ++i)
        QVERIFY2(err_lines[i].contains(named[i]), qPrintable(err_lines[i]));
    const QByteArray written = read_bytes(d + "/tags");
    if (tags == "old") {
        QCOMPARE(written, QByteArray("OLD\n"));
        return;
    }
    QCOMPARE(names_paths_lines(written), tags);
    QVERIFY2(written.contains("\nMA\tPG/HOA/A/m.bas\t2;\"\tkind:sub\tline:2\tscope:module:M\t"),
             written.constData());
    QVERIFY(!written.contains("HIDDEN"));
}

// Links in a loop and two links to one folder walk it once; a folder that
// cannot be listed is named and the rest indexed; names that are not UTF-8
// keep their bytes.
void tst_index::folder_walk_survives_bad_trees()
{
#ifdef Q_OS_WIN
    QSKIP("symbolic links, POSIX permissions and byte names are Linux's");
#else
    QTemporaryDir dir;
    const QString d = dir.path();
    write_project_tree(d);
    const QByteArray base = QFile::encodeName(d);
    QCOMPARE(::symlink("..", (base + "/PG/HOA/up").constData()), 0);
    QCOMPARE(::symlink("A", (base + "/PG/HOA/A1").constData()), 0);
    QCOMPARE(::symlink("HOA/A", (base + "/PG/A2").constData()), 0);
    QCOMPARE(::symlink("nowhere", (base + "/PG/dangling").constData()), 0);
    const QByteArray odd = base + "/PG/x\xff";
    write_native(odd + "/O.vbp", "Module=O; o.bas\r\n");
    write_native(odd + "/o.bas", "Sub ODD()\r\nEnd Sub\r\n");
    write_bytes(d + "/PG/locked/L.vbp", "Module=L; l.bas\r\n");
    write_bytes(d + "/PG/locked/l.bas", "Sub LOCKED()\r\nEnd Sub\r\n");
    // Every folder open to the user the run drops to, the locked one closed.
    for (const auto &entry : std::filesystem::recursive_directory_iterator(base.toStdString())) {
        if (!entry.is_symlink())
            std::filesystem::permissions(entry.path(), std::filesystem::perms::all,
                                         std::filesystem::perm_options::add);
    }
    open_to_all(d);
    QCOMPARE(::chmod((base + "/PG/locked").constData(), 0), 0);

    const Result r = run_as_nobody({"-o", "-", "PG"}, d);
    ::chmod((base + "/PG/locked").constData(), 0700);
    std::filesystem::remove_all(odd.toStdString());
    QVERIFY2(!r.crashed, r.err.constData());
    QCOMPARE(r.err, "mokuji-index: PG/locked を開けません (Permission denied)。\n");
    QCOMPARE(r.status, 1);
    const QByteArray lines = names_paths_lines(r.out);
    QCOMPARE(lines, QByteArray("MA PG/A2/m.bas 2;\"\nNB PG/HOA/B/n.bas 2;\"\n"
                               "ODD PG/x\xff/o.bas 1;\""));
#endif
}

// A generated tree of 10,000 projects, each with its own module, in 100
// folders: every one is indexed.
void tst_index::ten_thousand_projects_in_a_tree()
{
    QTemporaryDir dir;
    const QString d = dir.path();
    for (int f = 0; f < 100; ++f) {
        const QString folder = d + QStringLiteral("/tree/f%1").arg(f, 3, 10, QLatin1Char('0'));
        QDir().mkpath(folder);
        for (int p = 0; p < 100; ++p) {
            const QByteArray n = QByteArray::number(f * 100 + p);
            write_bytes(folder + "/P" + n + ".vbp", "Module=M" + n + "; m" + n + ".bas\r\n");
            write_bytes(folder + "/m" + n + ".bas",
                        "Attribute VB_Name = \"M" + n + "\"\r\nSub S" + n + "()\r\nEnd Sub\r\n");
        }
    }
    const Result r = run({"-o", "-", "tree"}, d);
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.status, 0);
    const QList<QByteArray> lines = tag_lines(r.out);
    QCOMPARE(lines.size(), 10000);
    QVERIFY(r.out.contains("\nS9999\ttree/f099/m9999.bas\t2;\""));
    QVERIFY(r.out.contains("\nS0\ttree/f000/m0.bas\t2;\""));
}

// With --encoding ansi the path field holds the name as it is on disk.
// Vim converts a whole line from the file's code page, its path too, so a
// path whose disk bytes differ has a line with the code page's bytes
// first, which Vim opens, then one with the disk's, which a reader that
// takes the bytes as they are opens.
void tst_index::ansi_paths_as_on_disk()
{
    QTemporaryDir dir;
    const QString d = dir.path();
    write_bytes(d + "/P.vbp", cp932_lines({"Module=表示; 日本語\\表示.bas", "Module=A; a.bas"}));
    write_bytes(d + QStringLiteral("/日本語/表示.bas"),
                cp932_lines({"Attribute VB_Name = \"表示\"", "Public Sub ソート表()", "End Sub"}));
    write_bytes(d + "/a.bas", cp932_lines({"Attribute VB_Name = \"A\"", "Sub Plain()", "End Sub"}));
    const Result r = run({"--encoding", "ansi", "P.vbp"}, d);
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.status, 0);
    const QByteArray tags = read_bytes(d + "/tags");
    const QByteArray sort = cp932("ソート表");
    const QByteArray in_code_page = sort + '\t' + cp932("日本語/表示.bas") + "\t2;\"";
#ifdef Q_OS_WIN
    // An ANSI program names its files in the code page.
    QCOMPARE(names_paths_lines(tags),
             QByteArray("Plain a.bas 2;\"\n") + QByteArray(in_code_page).replace('\t', ' '));
#else
    const QByteArray on_disk = sort + '\t' + QStringLiteral("日本語/表示.bas").toUtf8() + "\t2;\"";
    QCOMPARE(names_paths_lines(tags), QByteArray("Plain a.bas 2;\"\n")
                                          + QByteArray(in_code_page).replace('\t', ' ') + '\n'
                                          + QByteArray(on_disk).replace('\t', ' '));
    // UTF-8 output: one line, the disk's bytes.
    QCOMPARE(run({"-o", "utf8-tags", "P.vbp"}, d).status, 0);
    QCOMPARE(names_paths_lines(read_bytes(d + "/utf8-tags")),
             QByteArray("Plain a.bas 2;\"\n")
                 + QStringLiteral("ソート表 日本語/表示.bas 2;\"").toUtf8());

    QVERIFY2(!tool("vim").isEmpty() && !tool("readtags").isEmpty(),
             "vim and readtags are not installed (scripts/test.sh installs them)");
    QCOMPARE(vim_lookups(d, {"ソート表", "Plain"}),
             (QStringList{"ソート表 表示.bas:2", "Plain a.bas:2"}));
    // readtags gives both; the path of one is the file on disk.
    const QList<QByteArray> found = readtags_lookup(d, sort);
    const bool on_disk_found = std::any_of(found.begin(), found.end(), [&](const QByteArray &l) {
        const QList<QByteArray> f = l.split('\t');
        return f.size() > 2 && f[0] == sort && QFile::exists(d + '/' + QString::fromUtf8(f[1]));
    });
    QVERIFY2(on_disk_found, found.join('|').constData());
#endif
}

void tst_index::names_in_any_bytes_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("shown");
    QTest::newRow("bytes that are not UTF-8")
        << QByteArray("x\xff\xfe") << QByteArray("x\\xff\\xfe");
    QTest::newRow("UTF-8 cut short") << QByteArray("\xe5\xa3\xb2\xe4") << QByteArray("売\\xe4");
    QTest::newRow("surrogate as UTF-8")
        << QByteArray("\xed\xb3\xbf") << QByteArray("\\xed\\xb3\\xbf");
    QTest::newRow("a CR and a byte") << QByteArray("a\rb\x80") << QByteArray("a\\rb\\x80");
}

// A project in a folder whose name is not UTF-8 is read and written to,
// from outside it and from inside, and its messages show the bytes.
void tst_index::names_in_any_bytes()
{
#ifdef Q_OS_WIN
    QSKIP("Windows names are UTF-16: every name is text");
#else
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, shown);
    QTemporaryDir dir;
    const QByteArray base = QFile::encodeName(dir.path());
    const QByteArray folder = base + '/' + name;
    // QTemporaryDir cannot name it to remove it.
    const std::unique_ptr<const char, std::function<void(const char *)>> removed(
        folder.constData(), [](const char *path) { std::filesystem::remove_all(path); });
    write_native(folder + "/p.vbp", "Type=Exe\r\nModule=M; m.bas\r\nModule=Q; missing.bas\r\n");
    write_native(folder + "/m.bas", "Attribute VB_Name = \"M\"\r\nPublic Sub Foo()\r\nEnd Sub\r\n");
    const QByteArray missing =
        "mokuji-index: " + base + '/' + shown + "/missing.bas が見つかりません。\n";
    const QByteArray word = shell_bytes(name);

    // From outside, written beside the project.
    Result r = run_native("exec \"$0\" -o " + word + "/tags " + word + "/p.vbp", dir.path());
    QCOMPARE(r.err, missing);
    QCOMPARE(r.status, 1);
    const auto tags = [&] {
        std::ifstream in((folder + "/tags").toStdString(), std::ios::binary);
        return QByteArray::fromStdString(
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    };
    QVERIFY2(tags().contains("\nFoo\tm.bas\t2;\""), tags().constData());

    // From inside it, the old tags replaced.
    write_native(folder + "/tags", "the old tags\n");
    r = run_native("cd " + word + " && exec \"$0\" -o tags p.vbp", dir.path());
    QCOMPARE(r.err, missing);
    QCOMPARE(r.status, 1);
    QVERIFY2(tags().contains("\nFoo\tm.bas\t2;\""), tags().constData());
    QVERIFY(!tags().contains("the old tags"));

    // Named in the message when it cannot be written.
    r = run_native("exec \"$0\" -o " + word + "/none/tags " + word + "/p.vbp", dir.path());
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains("mokuji-index: " + shown + "/none/tags に書き込めません ("),
             r.err.constData());
#endif
}

// A Japanese Windows archive unzipped on Linux: the names a project lists
// are on disk in the code page's bytes, folders in another case.
void tst_index::names_in_the_code_page_found()
{
#ifdef Q_OS_WIN
    QSKIP("Windows names are UTF-16: every name is text");
#else
    QTemporaryDir dir;
    const QByteArray base = QFile::encodeName(dir.path());
    const std::unique_ptr<const char, std::function<void(const char *)>> removed(
        base.constData(), [](const char *path) { std::filesystem::remove_all(path); });
    write_native(base + "/P.vbp",
                 cp932_lines({"Type=Exe", "Module=売上; 売上.bas", "Class=表; Sub\\表.cls",
                              "Form=画面.frm", "Module=無い; 無い.bas"}));
    // 売上 is 94 84 8F E3; 表 is 95 5C, its trail byte a "\\".
    write_native(base + "/" + cp932("売上.bas"),
                 cp932_lines({"Attribute VB_Name = \"売上\"", "Public Sub 売上計算()", "End Sub"}));
    write_native(base + "/SUB/" + cp932("表.cls"),
                 cp932_lines({"Attribute VB_Name = \"表\"", "Public Sub 表示()", "End Sub"}));
    write_native(
        base + "/" + QFile::encodeName("画面.frm"),
        cp932_lines({"Attribute VB_Name = \"画面\"", "Private Sub Form_Load()", "End Sub"}));
    const Result r = run({"-o", "-", "P.vbp"}, dir.path());
    QCOMPARE(r.err, "mokuji-index: " + dir.filePath("無い.bas").toUtf8() + " が見つかりません。\n");
    QCOMPARE(r.status, 1);
    for (const QByteArray line : {"売上計算\t", "表示\t", "Form_Load\t"})
        QVERIFY2(r.out.contains("\n" + line), r.out.constData());
    // The path field names the file as it is on disk, its bytes as they are.
    QVERIFY2(r.out.contains("\n売上計算\t" + cp932("売上.bas") + "\t"), r.out.constData());
    QVERIFY2(r.out.contains("\n表示\tSUB/" + cp932("表.cls") + "\t"), r.out.constData());
#endif
}

void tst_index::code_page_in_any_locale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("japanese");
    // Under Wine the locale is the system's code page (932), whatever LC_ALL
    // says: these rows hold there too.
    QTest::newRow("English locale, decided from the bytes")
        << "en_US.UTF-8" << QStringList() << true;
    QTest::newRow("C.UTF-8, decided from the bytes") << "C.UTF-8" << QStringList() << true;
    QTest::newRow("Japanese locale") << "ja_JP.UTF-8" << QStringList() << true;
    QTest::newRow("--code-page 1252 wins")
        << "en_US.UTF-8" << QStringList{"--code-page", "1252"} << false;
    QTest::newRow("--code-page=1252 wins")
        << "ja_JP.UTF-8" << QStringList{"--code-page=1252"} << false;
    QTest::newRow("--code-page 932") << "en_US.UTF-8" << QStringList{"--code-page", "932"} << true;
    QTest::newRow("--encoding ansi writes the project's page")
        << "en_US.UTF-8" << QStringList{"--encoding", "ansi"} << true;
}

// A Japanese project read in any locale: its names reach the tags file
// as they are, unless another page is chosen.
void tst_index::code_page_in_any_locale()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, options);
    QFETCH(bool, japanese);
    QTemporaryDir dir;
    write_bytes(dir.filePath("P.vbp"), cp932_lines({"Type=Exe", "Module=売上; Uriage.bas"}));
    write_bytes(dir.filePath("Uriage.bas"),
                cp932_lines({"Attribute VB_Name = \"売上\"", "' 消費税を足した金額を返す",
                             "Public Function 税込金額(ByVal 金額 As Currency)", "End Function"}));
    const bool ansi = options.contains("ansi");
    const Result r =
        run(options + QStringList{"-o", "-", "P.vbp"}, dir.path(), {}, program, locale);
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.status, 0);
    const QByteArray name = ansi ? cp932("税込金額") : QByteArray("税込金額");
    QCOMPARE(r.out.contains("\n" + name + "\t"), japanese);
    QVERIFY2(r.out.contains("\tscope:module:" + (ansi ? cp932("売上") : QByteArray("売上")))
                 == japanese,
             r.out.constData());
    if (ansi)
        QVERIFY2(r.out.contains("!_TAG_FILE_ENCODING\tcp932"), r.out.constData());
}

void tst_index::code_page_refused_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("no converter") << QStringList{"--code-page", "99999", "P.vbp"}
                                  << QByteArray("code page 99999 cannot be read");
    QTest::newRow("not a number") << QStringList{"--code-page=sjis", "P.vbp"}
                                  << QByteArray("code page sjis cannot be read");
    QTest::newRow("zero") << QStringList{"--code-page", "0", "P.vbp"}
                          << QByteArray("code page 0 cannot be read");
    QTest::newRow("no value") << QStringList{"P.vbp", "--code-page"}
                              << QByteArray("missing value after --code-page");
}

// A page the program cannot read is a usage error: nothing is read or
// written.
void tst_index::code_page_refused()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, message);
    QTemporaryDir dir;
    write_bytes(dir.filePath("P.vbp"), cp932_lines({"Type=Exe", "Module=M; M.bas"}));
    write_bytes(dir.filePath("M.bas"), "Attribute VB_Name = \"M\"\r\n");
    const Result r = run(options, dir.path(), {}, program, "en_US.UTF-8");
    QCOMPARE(r.status, 2);
#ifndef Q_OS_WIN
    QVERIFY2(r.err.startsWith("mokuji-index: " + message + "\nusage: mokuji-index"),
             r.err.constData());
#else
    // The language there is the user's, not LC_ALL's: the message is there.
    QVERIFY2(r.err.startsWith("mokuji-index: ") && r.err.contains("--code-page N"),
             r.err.constData());
#endif
    QVERIFY(r.out.isEmpty());
    QVERIFY(!QFile::exists(dir.filePath("tags")));
}

namespace {

// The program run with MOKUJI_INDEX_THREADS set to `threads` (empty: not
// set, as a user runs it).
Result run_on_threads(const QStringList &args, const QString &folder, const QString &threads)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("ja_JP.UTF-8"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("ja_JP.UTF-8"));
    env.remove(QStringLiteral("LANGUAGE"));
    env.remove(QStringLiteral("MOKUJI_INDEX_THREADS"));
    if (!threads.isEmpty())
        env.insert(QStringLiteral("MOKUJI_INDEX_THREADS"), threads);
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(folder);
    p.start(program, args);
    Result r;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.status = p.exitCode();
    r.crashed = p.exitStatus() != QProcess::NormalExit;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// Two projects that share a module (the second names it in another case),
// each listing a folder as a source, the first a missing file too.
void write_sharing_projects(const QString &d)
{
    write_bytes(d + "/shared/common.bas",
                cp932_lines({"Attribute VB_Name = \"共通\"", "Public Sub CommonSub()", "End Sub"}));
    write_bytes(d + "/shared/a.bas", "Attribute VB_Name = \"A\"\r\nSub OnlyA()\r\nEnd Sub\r\n");
    write_bytes(d + "/shared/b/b.bas", "Attribute VB_Name = \"B\"\r\nSub OnlyB()\r\nEnd Sub\r\n");
    QDir().mkpath(d + "/shared/dir.bas");
    write_bytes(d + "/shared/A.vbp", "Module=C; common.bas\r\nModule=A; a.bas\r\n"
                                     "Module=D; dir.bas\r\nModule=G; gone.bas\r\n");
    write_bytes(d + "/shared/b/B.vbp", "Module=B; b.bas\r\nModule=C; ..\\COMMON.BAS\r\n"
                                       "Module=D; ..\\dir.bas\r\n");
}

// A folder of small projects, from one file to a dozen, the later ones
// listing a module of an earlier one.
void write_project_folder(const QString &d)
{
    for (int p = 0; p < 14; ++p) {
        const QString folder = d + QStringLiteral("/tree/p%1").arg(p, 2, 10, QLatin1Char('0'));
        QStringList vbp{"Type=Exe"};
        for (int m = 0; m <= p % 12; ++m) {
            const QString name = QStringLiteral("m%1.bas").arg(m);
            vbp << QStringLiteral("Module=M%1; %2").arg(m).arg(name);
            QStringList lines{QStringLiteral("Attribute VB_Name = \"表%1_%2\"").arg(p).arg(m)};
            for (int k = 0; k < 1 + (p + m) % 5; ++k)
                lines << QStringLiteral("Public Sub 集計%1(ByVal n As Long)").arg(k) << "End Sub";
            write_bytes(folder + "/" + name, cp932_lines(lines));
        }
        if (p > 0)
            vbp << "Module=Shared; ..\\p00\\m0.bas";
        write_bytes(folder + QStringLiteral("/P%1.vbp").arg(p), cp932_lines(vbp));
    }
}

void copy_folder(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    for (const QFileInfo &info :
         QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        if (info.isDir())
            copy_folder(info.filePath(), to + "/" + info.fileName());
        else
            QVERIFY(QFile::copy(info.filePath(), to + "/" + info.fileName()));
    }
}

} // namespace

void tst_index::pooled_run_gives_the_one_thread_output_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("errors");      // the lines on stderr
    QTest::addColumn<QByteArray>("once"); // a definition two projects list

    const QStringList several{"J/P.vbp",        "shared/A.vbp", "M/P.vbp",
                              "shared/b/B.vbp", "J/P.vbp",      "nosuch.vbp"};
    const QStringList formats[] = {{}, {"--format", "json"}, {"-e"}, {"--encoding", "ansi"}};
    const char *names[] = {"ctags", "json", "etags", "ansi"};
    for (int f = 0; f < 4; ++f) {
        // The folder listed as a source fails for each project, the missing
        // file and the missing project once, the many-files project twice.
        QTest::addRow("several projects in one run, %s", names[f])
            << formats[f] + several << 6 << QByteArray("CommonSub");
        QTest::addRow("a folder of projects, %s", names[f])
            << formats[f] + QStringList{"tree"} << 0 << QByteArray();
    }
    QTest::newRow("a group, its folder and its projects")
        << QStringList{"PG/Group1.vbg", "PG", "PG/HOA/B/B.vbp"} << 0 << QByteArray("\nMA\t");
    QTest::newRow("the bundled sample") << QStringList{"sample/Sample.vbp"} << 0 << QByteArray();
    QTest::newRow("everything at once")
        << QStringList{"tree", "sample", "PG", "shared", "J", "M"} << 5 << QByteArray("CommonSub");
}

// However many threads read them, the projects of one run give what one
// thread writes, byte for byte, messages and status included; a module two
// projects list is written once.
void tst_index::pooled_run_gives_the_one_thread_output()
{
    QFETCH(QStringList, args);
    QFETCH(int, errors);
    QFETCH(QByteArray, once);
    QTemporaryDir dir;
    const QString d = dir.path();
    write_japanese_project(d + "/J");
    write_many_files_project(d + "/M");
    write_sharing_projects(d);
    write_project_folder(d);
    write_project_tree(d);
    copy_folder(QStringLiteral(MOKUJI_SOURCE_DIR) + "/examples/sample", d + "/sample");

    const QStringList command = QStringList{"-o", "-"} + args;
    const Result one = run_on_threads(command, d, "1");
    QVERIFY2(!one.crashed, one.err.constData());
    QVERIFY(one.status == 0 || one.status == 1);
    QCOMPARE(QString::fromUtf8(one.err).count(QLatin1Char('\n')), errors);
    QVERIFY(!one.out.isEmpty());
    if (!once.isEmpty()) {
        // An etags line holds its name twice: in its text and after DEL.
        const int each = args.contains("-e") ? 2 : 1;
        QCOMPARE(one.out.count(once + (args.contains("--format") ? "\"" : "")), each);
    }
    for (const QString threads : {"", "8"}) {
        const Result pooled = run_on_threads(command, d, threads);
        QVERIFY2(!pooled.crashed, pooled.err.constData());
        QCOMPARE(pooled.status, one.status);
        QCOMPARE(pooled.err, one.err);
        QCOMPARE(pooled.out, one.out);
    }
}

void tst_index::work_pool_runs_each_item_once_data()
{
    QTest::addColumn<int>("bound"); // the pool's
    QTest::addColumn<int>("items");
    QTest::addColumn<int>("threads"); // asked for by the batch
    QTest::addColumn<int>("started"); // threads the pool has after it (-1: its bound less one)
    QTest::newRow("no items") << 8 << 0 << 8 << 0;
    QTest::newRow("one thread asked for") << 8 << 100 << 1 << 0;
    QTest::newRow("fewer items than threads") << 8 << 3 << 8 << 2;
    QTest::newRow("more threads asked than the bound") << 4 << 1000 << 16 << 3;
    QTest::newRow("bound of one") << 1 << 50 << 8 << 0;
    QTest::newRow("as many as the process may use") << 0 << 5000 << 1000 << -1;
}

// Each item once, whatever the threads; no more threads started than the
// batch could use, and the same threads serve the batches after it.
void tst_index::work_pool_runs_each_item_once()
{
    QFETCH(int, bound);
    QFETCH(int, items);
    QFETCH(int, threads);
    QFETCH(int, started);
    Work_Pool pool(bound);
    QVERIFY(pool.max_threads() >= 1);
    if (started < 0)
        started = pool.max_threads() - 1;
    for (int batch = 0; batch < 3; ++batch) {
        std::vector<std::atomic<int>> done(static_cast<size_t>(items));
        pool.run(size_t(items), threads, [&](size_t k) { ++done[k]; });
        for (int k = 0; k < items; ++k)
            QCOMPARE(done[size_t(k)].load(), 1);
        QCOMPARE(pool.threads_started(), started);
    }
    // A smaller batch after a larger one starts none.
    std::atomic<int> small{0};
    pool.run(2, 2, [&](size_t) { ++small; });
    QCOMPARE(small.load(), 2);
    QCOMPARE(pool.threads_started(), std::max(started, std::min(1, pool.max_threads() - 1)));
}

void tst_index::sorted_on_threads_as_on_one_data()
{
    QTest::addColumn<int>("files");
    QTest::addColumn<int>("names_per_file");
    QTest::addColumn<int>("threads");
    // Below the size worth sorting in parts, at it, and well past it; the
    // names repeat across files, so the order among files decides.
    QTest::newRow("small, one part") << 3 << 50 << 8;
    QTest::newRow("two parts") << 40 << 1000 << 2;
    QTest::newRow("many parts, odd count") << 97 << 1500 << 7;
    QTest::newRow("many parts, more threads than parts") << 120 << 1200 << 64;
}

// The lines of many files sorted through a pool are the lines sorted on
// one thread, byte for byte: equal names by their files' paths, then by
// line.
void tst_index::sorted_on_threads_as_on_one()
{
    QFETCH(int, files);
    QFETCH(int, names_per_file);
    QFETCH(int, threads);
    QList<Source_File> sources;
    for (int f = 0; f < files; ++f) {
        Source_File file;
        // Paths in another order than the files'.
        file.path = QStringLiteral("/src/m%1.bas").arg((f * 37) % files, 4, 10, QChar('0'));
        file.module = QStringLiteral("M%1").arg(f);
        for (int k = 0; k < names_per_file; ++k) {
            Definition d;
            d.name = QStringLiteral("名前%1").arg((k * 7 + f) % 300);
            d.kind_word = QStringLiteral("Sub");
            d.line = 1 + (k * 13 + f) % 997;
            d.scope = file.module;
            d.access = QStringLiteral("public");
            file.definitions.append(d);
        }
        sources.append(file);
    }
    for (const bool ansi : {false, true}) {
        Tags_Options options;
        options.ansi = ansi;
        QList<File_Tags> tags;
        for (const Source_File &file : std::as_const(sources))
            tags.append(file_tags(file, QStringLiteral("/src"), options));
        const QByteArray one = tags_file_bytes(tags, options);
        Work_Pool pool(threads);
        QCOMPARE(tags_file_bytes(tags, options, nullptr, &pool), one);
        QCOMPARE(one.count('\n') - one.count("!_TAG_"), qsizetype(files) * names_per_file);
    }
}

void tst_index::tags_file_size_is_what_it_writes_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("ansi");
    QTest::newRow("ctags, UTF-8") << int(Tags_Format::Ctags) << false;
    QTest::newRow("ctags, ANSI") << int(Tags_Format::Ctags) << true;
    QTest::newRow("JSON") << int(Tags_Format::Json) << false;
}

// The size said before the first byte (what a file written in place
// reserves) is the size written, with every field there or missing, and a
// sink that refuses a piece ends the writing.
void tst_index::tags_file_size_is_what_it_writes()
{
    QFETCH(int, format);
    QFETCH(bool, ansi);
    QList<File_Tags> tags;
    Tags_Options options;
    options.format = Tags_Format(format);
    options.ansi = ansi;
    for (int f = 0; f < 30; ++f) {
        Source_File file;
        file.path = QStringLiteral("/src/モジュール%1.bas").arg(f);
        for (int k = 0; k < 400; ++k) {
            Definition d;
            // "表t" is read by readtags as another name: a second line.
            d.name = k % 50 == 0 ? QStringLiteral("表t%1").arg(k) : QStringLiteral("N%1").arg(k);
            d.kind = Definition_Kind(k % (int(Definition_Kind::Constant) + 1));
            d.line = k * 977 % 100003 + 1;
            if (k % 3 != 0)
                d.scope = QStringLiteral("M\\%1").arg(f);
            if (k % 4 != 0)
                d.access = k % 2 ? QStringLiteral("public") : QStringLiteral("friend");
            if (k % 5 != 0)
                d.signature = QStringLiteral("(ByVal a As String,\tb)");
            file.definitions.append(d);
        }
        tags.append(file_tags(file, QStringLiteral("/src"), options));
    }
    const Tags_File file(tags, options);
    const QByteArray whole = tags_file_bytes(tags, options);
    QCOMPARE(file.size(), qint64(whole.size()));
    QVERIFY(whole.size() > 3 * 64 * 1024);

    // The pieces, gathered, are the whole; one refused ends the writing.
    struct Pieces final : Byte_Sink {
        bool put(QByteArrayView piece) override
        {
            if (refuse_after >= 0 && taken >= refuse_after)
                return false;
            ++taken;
            bytes += piece;
            return true;
        }
        QByteArray bytes;
        int taken = 0;
        int refuse_after = -1;
    };
    Pieces all;
    QVERIFY(file.write_to(all));
    QCOMPARE(all.bytes, whole);
    QVERIFY(all.taken > 2);
    Pieces refusing;
    refusing.refuse_after = 2;
    QVERIFY(!file.write_to(refusing));
    QCOMPARE(refusing.taken, 2);
    QVERIFY(whole.startsWith(refusing.bytes));
}

// Starts a QCoreApplication without a window system, so the tests run on a machine with no
// display. The generated file is included after it because the class with Q_OBJECT is defined in
// this source and not in a header.
QTEST_GUILESS_MAIN(tst_index)
#include "tst_index.moc"
