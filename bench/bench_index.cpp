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
#include "vb_sources.h"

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

constexpr int project_files = 200;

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
