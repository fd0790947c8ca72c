// mokuji-index as a whole process, on the largest form file the line numbers
// allow and on a project of 200 files, each iteration measured alternately
// with its anchors: a `cat` of the same files and a plain read, split and
// decode of them in this process; and with ctags when MOKUJI_CTAGS names
// one. Peak memory of each child comes from wait4().
#include "core/vb/definitions.h"
#include "core/vb/project_sources.h"
#include "core/text/code_page.h"
#include "core/text/line_decoder.h"
#include "core/text/text_file.h"

#include "rows.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char **environ;

using namespace mokuji;

namespace {

constexpr int total_lines = 32766;
constexpr int procedure_count = 120;
constexpr int project_files = 200;

// ---- generated sources (the form as bench_browse writes it) ----

QStringList designer_block(const QString &name)
{
    QStringList l{
        "VERSION 5.00",
        QStringLiteral("Begin VB.Form %1").arg(name),
        "   BorderStyle     =   1  'Fixed Single",
        "   Caption         =   \"大きなフォーム（売上集計）\"",
        "   ClientHeight    =   6420",
        "   ClientWidth     =   9180",
        "   StartUpPosition =   2  '画面の中央",
    };
    const char *captions[] = {"登録", "削除", "検索", "印刷", "閉じる", "ＯＫ", "取消", "更新"};
    for (int c = 0; c < 8; ++c) {
        l << QStringLiteral("   Begin VB.CommandButton cmdAction%1").arg(c)
          << QStringLiteral("      Caption         =   \"%1\"").arg(QString::fromUtf8(captions[c]))
          << QStringLiteral("      Height          =   375")
          << QStringLiteral("      Left            =   %1").arg(120 + c * 1100)
          << QStringLiteral("      TabIndex        =   %1").arg(c)
          << QStringLiteral("   End");
    }
    l << "End" << QStringLiteral("Attribute VB_Name = \"%1\"").arg(name)
      << "Attribute VB_GlobalNameSpace = False" << "Attribute VB_Creatable = False"
      << "Attribute VB_PredeclaredId = True" << "Attribute VB_Exposed = False";
    return l;
}

QStringList declarations()
{
    QStringList l{"Option Explicit", "' フォーム全体で使う変数と定数"};
    for (int d = 0; d < 30; ++d) {
        switch (d % 5) {
        case 0: l << QStringLiteral("Private m_Count%1 As Long\t' 件数（%1）").arg(d); break;
        case 1: l << QStringLiteral("Private m_Name%1 As String\t' 顧客名").arg(d); break;
        case 2: l << QStringLiteral("Const MAX_ITEM%1 = %2\t\t' 最大件数").arg(d).arg(d * 10); break;
        case 3: l << QStringLiteral("Dim m_Flag%1 As Boolean").arg(d); break;
        default: l << QString(); break;
        }
    }
    l << "Private Enum 表示モード" << "\t一覧表示 = 0" << "\t詳細表示 = 1" << "End Enum"
      << "Private Type 顧客情報" << "\t番号 As Long" << "\t氏名 As String * 20" << "End Type"
      << "Private Declare Function GetTickCount Lib \"kernel32\" () As Long";
    return l;
}

QString body_line(int k, int n)
{
    switch (n % 16) {
    case 0: return QStringLiteral("\tDim i%1 As Long, j%1 As Long, k%1 As Long, total%1 As Currency").arg(n);
    case 1: return QStringLiteral("\tDim s As String\t' 作業用の文字列");
    case 2: return QStringLiteral("\t' データベースから顧客情報を読み込む（手順 %1）").arg(n);
    case 3: return QStringLiteral("\tFor i = 0 To m_Count0 - 1 Step 1: total = total + i * 2");
    case 4: return QStringLiteral("\t\ts = s & \"顧客番号: \" & CStr(i) & vbCrLf");
    case 5: return QStringLiteral("\t\tIf Len(s) > %1 Then Exit For\t' 長すぎる場合は中断").arg(1024 + k);
    case 6: return QStringLiteral("\tNext i\t' i");
    case 7: return QString();
    case 8: return QStringLiteral("\tSelect Case m_Count%1 + m_Count%2 * 2").arg(k % 30).arg(n % 30);
    case 9: return QStringLiteral("\t\tCase 1: lblStatus.Caption = \"処理中です…\"");
    case 10: return QStringLiteral("\t\tCase Else: lblStatus.Caption = \"待機中\"");
    case 11: return QStringLiteral("\tEnd Select");
    case 12: return QStringLiteral("    Call UpdateView(%1, \"売上一覧\")").arg(k);
    case 13: return QStringLiteral("\tIf m_Flag3 Then\t' 再描画が必要なとき");
    case 14: return QStringLiteral("\t\tMsgBox \"保存しました。\", vbInformation, \"確認\"");
    default: return QStringLiteral("\tEnd If\t' If m_Flag3 Then");
    }
}

// `lines` lines in all, `procedures` procedures of varying length.
QStringList source_lines(QStringList head, int lines, int procedures)
{
    head += declarations();
    const int fixed = int(head.size()) + 2 * procedures;
    const int body_total = lines - fixed;
    const int average = body_total / procedures;
    int written = 0;
    for (int k = 0; k < procedures; ++k) {
        int body = average + ((k % 5) - 2) * (average / 4);
        if (k == procedures - 1)
            body = body_total - written;
        written += body;
        QString end;
        switch (k % 4) {
        case 0:
            head << QStringLiteral("Private Sub cmdAction%1_Click()").arg(k);
            end = QStringLiteral("End Sub");
            break;
        case 1:
            head << QStringLiteral("Function 合計%1(ByVal n As Long, _").arg(k)
                 << QStringLiteral("\t\tByVal 税率 As Double) As Long");
            end = QStringLiteral("End Function");
            --body;
            break;
        case 2:
            head << QStringLiteral("Public Property Get 項目%1(ByVal idx As Integer) As String")
                        .arg(k);
            end = QStringLiteral("End Property");
            break;
        default:
            head << QStringLiteral("Public Function GetItemText%1(ByVal idx As Integer) As String")
                        .arg(k);
            end = QStringLiteral("End Function");
            break;
        }
        for (int n = 0; n < body; ++n)
            head << body_line(k, n);
        head << end;
    }
    return head;
}

void write_cp932(const QString &path, const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += encode_ansi(line, 932) + "\r\n";
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

struct Input {
    QString vbp;
    QStringList files;   // the sources, absolute
    qint64 bytes = 0;
};

struct Inputs {
    QTemporaryDir dir;
    Input big;
    Input project;

    Inputs()
    {
        if (!dir.isValid())
            qFatal("no temporary folder");
        big.vbp = dir.filePath("Big.vbp");
        big.files = {dir.filePath("Big.frm")};
        const QStringList form = source_lines(designer_block("frmBig"), total_lines,
                                              procedure_count);
        if (form.size() != total_lines)
            qFatal("generated %d lines", int(form.size()));
        write_cp932(big.files[0], form);
        write_cp932(big.vbp, {"Type=Exe", "Form=Big.frm", "Name=\"Big\""});

        QDir().mkpath(dir.filePath("prj/Forms"));
        QStringList vbp{"Type=Exe"};
        for (int i = 0; i < project_files; ++i) {
            QString name;
            QStringList lines;
            if (i % 3 == 0) {
                name = QStringLiteral("Forms\\frm%1.frm").arg(i);
                vbp << "Form=" + name;
                lines = source_lines(designer_block(QStringLiteral("frm%1").arg(i)), 600, 12);
            } else if (i % 3 == 1) {
                name = QStringLiteral("mod%1.bas").arg(i);
                vbp << QStringLiteral("Module=mod%1; %2").arg(i).arg(name);
                lines = source_lines({QStringLiteral("Attribute VB_Name = \"mod%1\"").arg(i)},
                                     400, 10);
            } else {
                name = QStringLiteral("cls%1.cls").arg(i);
                vbp << QStringLiteral("Class=cls%1; %2").arg(i).arg(name);
                lines = source_lines({"VERSION 1.0 CLASS", "BEGIN", "  MultiUse = -1  'True",
                                      "END", QStringLiteral("Attribute VB_Name = \"cls%1\"").arg(i)},
                                     400, 10);
            }
            const QString path = dir.filePath("prj/" + QString(name).replace('\\', '/'));
            write_cp932(path, lines);
            project.files << path;
        }
        project.vbp = dir.filePath("prj/Project.vbp");
        write_cp932(project.vbp, vbp);
        for (Input *in : {&big, &project}) {
            for (const QString &f : in->files)
                in->bytes += QFileInfo(f).size();
        }
    }
};

Inputs *inputs = nullptr;

// ---- children ----

struct Child {
    double seconds = 0;
    long max_rss_kib = 0;
    int status = -1;
};

// Starts the program through spawn_rss, which reports its peak memory and
// its time from fork to exit.
Child spawn(const QStringList &args)
{
    std::vector<std::string> strings{MOKUJI_SPAWN_RSS};
    for (const QString &a : args)
        strings.push_back(QFile::encodeName(a).toStdString());
    std::vector<char *> argv;
    for (std::string &s : strings)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    int report[2];
    if (pipe(report) != 0)
        qFatal("no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, report[1], 3);
    posix_spawn_file_actions_addclose(&actions, report[0]);
    Child c;
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        qFatal("cannot start %s", argv[0]);
    posix_spawn_file_actions_destroy(&actions);
    close(report[1]);
    char text[64] = {};
    const ssize_t n = read(report[0], text, sizeof text - 1);
    close(report[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (n <= 0 || std::sscanf(text, "%ld %lf", &c.max_rss_kib, &c.seconds) != 2)
        qFatal("no report from spawn_rss");
    c.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return c;
}

// The anchor in this process: every file read, split into lines and decoded.
double read_split_decode(const Input &in)
{
    const auto start = std::chrono::steady_clock::now();
    qsizetype lines = 0;
    for (const QString &path : QStringList{in.vbp} + in.files) {
        Ansi_Decoder decoder(932);
        QStringList decoded;
        const QByteArrayList raw = split_lines(read_file_bytes(path));
        decoded.reserve(raw.size());
        for (const QByteArray &l : raw)
            decoded.append(decoder.decode(l));
        lines += decoded.size();
    }
    benchmark::DoNotOptimize(lines);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void index_process(benchmark::State &state, const Input *(*which)())
{
    const Input &in = *which();
    const QString out = inputs->dir.filePath("tags");
    const QString ctags = qEnvironmentVariable("MOKUJI_CTAGS");
    std::vector<double> index_ms, anchor_ms;
    long index_rss = 0, anchor_rss = 0;
    for (auto _ : state) {
        const Child idx = spawn({QStringLiteral(MOKUJI_INDEX_PROGRAM), "-o", out, in.vbp});
        if (idx.status != 0)
            state.SkipWithError("mokuji-index failed");
        state.SetIterationTime(idx.seconds);
        index_ms.push_back(1000 * idx.seconds);
        index_rss = std::max(index_rss, idx.max_rss_kib);
        if (!ctags.isEmpty()) {
            const Child ct = spawn(QStringList{ctags, "-o", out + ".ctags", "--language-force=VB",
                                               "--input-encoding=cp932", "--fields=+n"}
                                   + in.files);
            anchor_ms.push_back(1000 * ct.seconds);
            anchor_rss = std::max(anchor_rss, ct.max_rss_kib);
        } else {
            anchor_ms.push_back(1000 * read_split_decode(in));
        }
    }
    if (ctags.isEmpty()) {
        report_row(state, index_ms, "in-process read + split + decode (ctags skipped: MOKUJI_CTAGS is not set)", anchor_ms);
    } else {
        report_row(state, index_ms, "ctags on the same files", anchor_ms);
        state.counters["anchor_rss_MiB"] = anchor_rss / 1024.0;
    }
    state.counters["figure_rss_MiB"] = index_rss / 1024.0;
}

// The tool's start in English, its embedded translation loaded, beside the
// same start told by LANGUAGE to stay Japanese, which loads none: the same C
// library locale, so the difference is what the user waits for the language.
void help_in_english(benchmark::State &state)
{
    std::vector<double> english_ms, japanese_ms;
    qputenv("LC_ALL", "C.UTF-8");
    for (auto _ : state) {
        qunsetenv("LANGUAGE");
        const Child english = spawn({QStringLiteral(MOKUJI_INDEX_PROGRAM), "--help"});
        qputenv("LANGUAGE", "ja");
        const Child japanese = spawn({QStringLiteral(MOKUJI_INDEX_PROGRAM), "--help"});
        if (english.status != 0 || japanese.status != 0)
            state.SkipWithError("mokuji-index --help failed");
        state.SetIterationTime(english.seconds);
        english_ms.push_back(1000 * english.seconds);
        japanese_ms.push_back(1000 * japanese.seconds);
    }
    qunsetenv("LANGUAGE");
    qputenv("LC_ALL", "ja_JP.UTF-8");
    report_row(state, english_ms, "the same start with LANGUAGE=ja (no translation loaded)",
               japanese_ms);
}

const Input *big_form() { return &inputs->big; }
const Input *project_200() { return &inputs->project; }

// What the parser alone costs on the big form, lines already decoded.
void find_definitions_big(benchmark::State &state)
{
    const QStringList lines = read_text_lines(inputs->big.files[0], 932);
    qsizetype found = 0;
    for (auto _ : state)
        found = find_definitions(lines).size();
    state.counters["definitions"] = double(found);
}

// Reading and decoding the big form as mokuji-index does.
void decode_lines_big(benchmark::State &state)
{
    const QByteArray bytes = read_file_bytes(inputs->big.files[0]);
    for (auto _ : state)
        benchmark::DoNotOptimize(decode_lines(bytes, 932).size());
}

// The whole in-process work on a project: reading, decoding, parsing.
void read_project_sources_in_process(benchmark::State &state, const Input *(*which)())
{
    const Input &in = *which();
    for (auto _ : state)
        benchmark::DoNotOptimize(read_project_sources(in.vbp, 932).files.size());
}

} // namespace

BENCHMARK(decode_lines_big)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(read_project_sources_in_process, big_form, big_form)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(read_project_sources_in_process, project_200_files, project_200)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(index_process, big_form, big_form)
    ->Name("row/index_big_form")
    ->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(index_process, project_200_files, project_200)
    ->Name("row/index_project_200_files")
    ->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(find_definitions_big)->Unit(benchmark::kMillisecond);
BENCHMARK(help_in_english)
    ->Name("row/index_help_english")
    ->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qputenv("LC_ALL", "ja_JP.UTF-8");
    Inputs generated;
    inputs = &generated;
    // Keeps the generated files for a look with other tools.
    if (!qEnvironmentVariableIsEmpty("MOKUJI_BENCH_KEEP")) {
        generated.dir.setAutoRemove(false);
        std::printf("inputs kept in %s\n", qPrintable(generated.dir.path()));
    }
    std::printf("big form: %lld bytes in %d lines; project: %d files, %lld bytes\n",
                static_cast<long long>(generated.big.bytes), total_lines, project_files,
                static_cast<long long>(generated.project.bytes));
    if (qEnvironmentVariableIsEmpty("MOKUJI_CTAGS"))
        std::printf("MOKUJI_CTAGS is not set: no comparison with ctags\n");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
