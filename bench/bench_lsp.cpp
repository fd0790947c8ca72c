// mokuji-lsp on a generated CP932 project of 700 modules and 12,600
// procedures: from the process start to the answer of the first
// workspace/symbol request (its last byte received; the client's reading of
// its JSON is shown apart), beside `ctags -R` over the same folder with VB's
// forms, classes and user controls mapped to its Basic parser; then a
// definition and a whole-project references request in the running server,
// beside readtags on ctags's tags file and `grep -rwi` over the folder; and
// the server's peak memory on a generated corpus of about 24 MB beside the
// size of its sources. Every anchor is measured in the same run.
#include "lsp_client.h"
#include "rows.h"
#include "vb_sources.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdio>
#include <memory>

namespace {

constexpr int module_count = 700;
constexpr int procedures_per_module = 18; // 12,600 in all
constexpr int body_lines = 9;
// About 24 MB of sources for the memory row.
constexpr int memory_module_count = 3050;

// Both are set in main() before the benchmarks run. An empty ctags_program means that none was
// found.
QString folder;
QString ctags_program;

// ctags maps only *.bas to its Basic parser by itself.
const QString ctags_langmap = QStringLiteral("--langmap=Basic:+.frm.cls.ctl");

// Three kinds of names take turns, so each makes up a third of the procedures: 6 of 18 in a
// module, 4,200 in all. Module and number make every name unique; (2, 1) gives GetCustomer2_1.
QString procedure_name(int module, int k)
{
    switch (k % 3) {
    case 0: return QStringLiteral("売上集計%1_%2").arg(module).arg(k);
    case 1: return QStringLiteral("GetCustomer%1_%2").arg(module).arg(k);
    default: return QStringLiteral("顧客更新%1_%2").arg(module).arg(k);
    }
}

// Forms (with the designer block of the other benchmarks), modules and
// classes in the proportions of a real project, each procedure calling one
// of the next module's; `modules` of them in `folder`. Returns the sources'
// size in bytes.
qint64 generate(const QString &folder, int modules)
{
    qint64 bytes = 0;
    QDir().mkpath(folder + "/Forms");
    QStringList vbp{"Type=Exe"};
    for (int m = 0; m < modules; ++m) {
        QStringList l;
        QString name, written;
        if (m % 7 == 0) {
            name = QStringLiteral("frm画面%1").arg(m);
            written = QStringLiteral("Forms\\%1.frm").arg(name);
            vbp << "Form=" + written;
            l = designer_block(name);
        } else if (m % 7 < 5) {
            name = QStringLiteral("mod共通%1").arg(m);
            written = name + ".bas";
            vbp << QStringLiteral("Module=%1; %2").arg(name, written);
        } else {
            name = QStringLiteral("cls顧客%1").arg(m);
            written = name + ".cls";
            vbp << QStringLiteral("Class=%1; %2").arg(name, written);
            l << "VERSION 1.0 CLASS"
              << "BEGIN"
              << "  MultiUse = -1  'True"
              << "END";
        }
        if (!written.endsWith(".frm"))
            l << QStringLiteral("Attribute VB_Name = \"%1\"").arg(name);
        l << "Option Explicit"
          << QStringLiteral("Private Const 最大件数%1 = 100\t' 最大の件数").arg(m);
        for (int k = 0; k < procedures_per_module; ++k) {
            const QString callee = procedure_name((m + 1) % modules, k);
            l << QStringLiteral("Public Function %1(ByVal 件数 As Long) As Long")
                     .arg(procedure_name(m, k))
              << "\tDim i As Long, 合計 As Long\t' 作業用"
              << "\tFor i = 1 To 件数: 合計 = 合計 + i: Next i"
              << QStringLiteral("\tIf 合計 > 最大件数%1 Then 合計 = %2(合計)").arg(m).arg(callee)
              << "\tMsgBox \"集計しました。\", vbInformation, \"確認\""
              << QStringLiteral("\t' %1 は次のモジュールの関数").arg(callee)
              << "\tCall WriteLog(\"売上\")";
            for (int b = 7; b < body_lines; ++b)
                l << QStringLiteral("\t合計 = 合計 * %1\t' 調整").arg(b);
            l << QStringLiteral("\t%1 = 合計").arg(procedure_name(m, k)) << "End Function";
        }
        if (m == 1)
            l << "Public Sub WriteLog(ByVal s As String)"
              << "End Sub";
        const QString path = folder + "/" + QString(written).replace('\\', '/');
        write_cp932(path, l);
        bytes += QFileInfo(path).size();
    }
    write_cp932(folder + "/売上.vbp", vbp);
    return bytes + QFileInfo(folder + "/売上.vbp").size();
}

// A whole process, from its start to its exit, in milliseconds; -1 when it
// fails.
double run_ms(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    // Started before the process, so creating and loading the program belong to the time, as they
    // do for the server in lsp_first_symbol.
    timer.start();
    p.start(program, arguments);
    // False for a program that cannot be started as well as for one that needs more than a minute;
    // a crash is caught by the second test.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return -1;
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    // Exit code 1 is accepted because grep uses it for "nothing found", which is no failure to
    // run.
    return p.exitCode() == 0 || p.exitCode() == 1 ? ms : -1;
}

void lsp_first_symbol(benchmark::State &state)
{
    if (ctags_program.isEmpty()) {
        state.SkipWithError("no ctags (universal-ctags) to compare with");
        return;
    }
    std::vector<double> figures, anchors, rss, parse;
    bool turn = false;
    const QString tags = folder + "/../ctags-R.tags";
    for (auto _ : state) {
        auto server_run = [&] {
            QElapsedTimer timer;
            timer.start();
            Server server(folder);
            const QByteArray answer =
                server.call_unread("workspace/symbol", {{"query", "売上集計"}});
            figures.push_back(double(timer.nsecsElapsed()) / 1e6);
            QElapsedTimer parse_timer;
            parse_timer.start();
            const QJsonArray found = Server::result_of(answer).toArray();
            parse.push_back(double(parse_timer.nsecsElapsed()) / 1e6);
            if (found.size() != module_count * procedures_per_module / 3)
                state.SkipWithError("workspace/symbol found the wrong number");
            rss.push_back(server.peak_rss_mib());
        };
        auto ctags_run = [&] {
            anchors.push_back(run_ms(ctags_program, {"-R", ctags_langmap, "-f", tags, folder}));
        };
        if ((turn = !turn)) {
            server_run();
            ctags_run();
        } else {
            ctags_run();
            server_run();
        }
        if (anchors.back() < 0)
            state.SkipWithError("ctags failed");
    }
    report_row(state, figures,
               "ctags -R --langmap=Basic:+.frm.cls.ctl over the same folder (whole process)",
               anchors);
    state.counters["figure_rss_MiB"] = median(rss);
    // What the client then spends reading the answer's JSON (QJsonDocument).
    state.counters["client_json_ms"] = median(parse);
}

// Module 1 (a .bas) calls GetCustomer2_1 of module 2 on its line 18
// ("\tIf 合計 > 最大件数1 Then 合計 = GetCustomer2_1(合計)"); ASCII, so that
// readtags is asked the same name whatever the tags file's encoding.
const int calling_line = 17; // 0-based
const QString calling_file = QStringLiteral("mod共通1.bas");

void lsp_definition(benchmark::State &state)
{
    if (ctags_program.isEmpty()) {
        state.SkipWithError("no ctags (universal-ctags) to compare with");
        return;
    }
    const QString readtags = QStandardPaths::findExecutable("readtags");
    const QString tags = folder + "/../ctags-R.tags";
    run_ms(ctags_program, {"-R", ctags_langmap, "-f", tags, folder});
    const QString module = folder + "/" + calling_file;
    Server server(folder);
    server.call("workspace/symbol", {{"query", "x"}});
    const int character = 27; // in the callee's name
    std::vector<double> figures, anchors;
    for (auto _ : state) {
        QJsonArray found;
        figures.push_back(time_ms([&] {
            found =
                server.call("textDocument/definition", position(module, calling_line, character))
                    .toArray();
        }));
        if (found.size() != 1)
            state.SkipWithError("no definition found");
        if (!readtags.isEmpty())
            anchors.push_back(run_ms(readtags, {"-t", tags, "-", "GetCustomer2_1"}));
    }
    if (readtags.isEmpty())
        report_row(state, figures);
    else
        report_row(state, figures, "readtags on ctags's tags file (whole process)", anchors);
    state.counters["figure_rss_MiB"] = server.peak_rss_mib();
}

void lsp_references(benchmark::State &state)
{
    const QString grep = QStandardPaths::findExecutable("grep");
    const QString module = folder + "/" + calling_file;
    Server server(folder);
    server.call("workspace/symbol", {{"query", "x"}});
    std::vector<double> figures, anchors;
    for (auto _ : state) {
        QJsonArray found;
        // WriteLog ("\tCall WriteLog(...)", line 10): called from every
        // procedure of the project.
        figures.push_back(time_ms([&] {
            found = server.call("textDocument/references", position(module, 9, 7)).toArray();
        }));
        if (found.size() != module_count * procedures_per_module + 1)
            state.SkipWithError("references found the wrong number");
        anchors.push_back(run_ms(grep, {"-rwic", "WriteLog", folder}));
    }
    report_row(state, figures, "grep -rwi over the same folder (whole process)", anchors);
    state.counters["figure_rss_MiB"] = server.peak_rss_mib();
}

// The larger corpus of lsp_memory_corpus, and its sources' size.
QString memory_folder;
qint64 memory_bytes = 0;

// The server's peak resident memory (the kernel's VmHWM) once it has loaded
// the whole corpus and answered a workspace/symbol request, beside the
// sources' size.
void lsp_memory_corpus(benchmark::State &state)
{
    std::vector<double> figures, anchors;
    for (auto _ : state) {
        Server server(memory_folder);
        if (Server::result_of(server.call_unread("workspace/symbol", {{"query", "売上集計1_"}}))
                .toArray()
                .isEmpty())
            state.SkipWithError("workspace/symbol found nothing");
        figures.push_back(server.peak_rss_mib());
        anchors.push_back(double(memory_bytes) / (1024.0 * 1024.0));
    }
    report_memory_row(state, figures, "the sources' size", anchors);
}

} // namespace

BENCHMARK(lsp_memory_corpus)
    ->Name("row/lsp_memory_corpus")
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(lsp_first_symbol)
    ->Name("row/lsp_first_symbol")
    ->Iterations(11)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(lsp_definition)
    ->Name("row/lsp_definition")
    ->Iterations(51)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(lsp_references)
    ->Name("row/lsp_references")
    ->Iterations(21)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qputenv("LC_ALL", "ja_JP.UTF-8");
    QTemporaryDir dir;
    if (!dir.isValid())
        qFatal("no temporary folder");
    folder = dir.filePath("売上");
    const qint64 bytes = generate(folder, module_count);
    memory_folder = dir.filePath("corpus/売上");
    memory_bytes = generate(memory_folder, memory_module_count);
    // Keeps the generated project for a look with other tools.
    if (!qEnvironmentVariableIsEmpty("MOKUJI_BENCH_KEEP"))
        dir.setAutoRemove(false);
    ctags_program = qEnvironmentVariable("MOKUJI_CTAGS");
    if (ctags_program.isEmpty())
        ctags_program = QStandardPaths::findExecutable("ctags");
    std::printf("generated: %d modules, %d procedures, %lld bytes in %s; %d modules, %lld bytes "
                "in %s\n",
                module_count, module_count * procedures_per_module, static_cast<long long>(bytes),
                qPrintable(folder), memory_module_count, static_cast<long long>(memory_bytes),
                qPrintable(memory_folder));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
