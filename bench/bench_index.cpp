// mokuji-index as a whole process, on the largest form file the line numbers
// allow and on projects of 200 and 2,000 files, each iteration measured
// alternately with its anchor: a plain read, split and decode of the same
// files in this process, or ctags on them (MOKUJI_CTAGS, else the ctags on
// the PATH), on all cores and on two; and 10,000 files named in another case
// than the disk against the same files named as on disk; one large module
// listed 100 times against the same module listed once; a folder of 40 small
// projects, and 20,000 small files (on one core, two and all), against ctags
// with VB's forms, classes and user controls mapped to its Basic parser.
// Peak memory of each child comes from wait4().
#include "core/text/code_page.h"
#include "core/text/line_decoder.h"
#include "core/text/text_file.h"
#include "core/vb/definitions.h"
#include "core/vb/project_sources.h"

#include "rows.h"
#include "vb_sources.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

// POSIX leaves this declaration to the program. spawn() hands environ to posix_spawn, so what
// qputenv and qunsetenv change in this process reaches the children started afterwards.
extern char **environ;

using namespace mokuji;

namespace {

constexpr int project_files = 200;
constexpr int large_project_files = 2000;
constexpr int other_case_files = 10000;
constexpr int listings = 100;
constexpr int small_projects_count = 40;
constexpr int small_files_count = 20000;
constexpr int small_files_part_count = 2000; // one folder of them

struct Input {
    QString vbp;       // or a folder of projects
    QStringList files; // the sources, absolute
    qint64 bytes = 0;
    QString tree; // the folder ctags -R reads: these sources and no others
};

// A project of `count` files as VB writes them: forms in a folder of their
// own, modules and classes beside the project file; forms of `form_lines`
// lines, modules and classes of two thirds of that.
Input write_project(const QString &folder, int count, int form_lines = 600)
{
    const int lines_of_code = form_lines * 2 / 3;
    Input project;
    QDir().mkpath(folder + "/Forms");
    QStringList vbp{"Type=Exe"};
    for (int i = 0; i < count; ++i) {
        QString name;
        QStringList lines;
        if (i % 3 == 0) {
            name = QStringLiteral("Forms\\frm%1.frm").arg(i);
            vbp << "Form=" + name;
            lines = source_lines(designer_block(QStringLiteral("frm%1").arg(i)), form_lines,
                                 form_lines / 50);
        } else if (i % 3 == 1) {
            name = QStringLiteral("mod%1.bas").arg(i);
            vbp << QStringLiteral("Module=mod%1; %2").arg(i).arg(name);
            lines = source_lines({QStringLiteral("Attribute VB_Name = \"mod%1\"").arg(i)},
                                 lines_of_code, lines_of_code / 40);
        } else {
            name = QStringLiteral("cls%1.cls").arg(i);
            vbp << QStringLiteral("Class=cls%1; %2").arg(i).arg(name);
            lines = source_lines({"VERSION 1.0 CLASS", "BEGIN", "  MultiUse = -1  'True", "END",
                                  QStringLiteral("Attribute VB_Name = \"cls%1\"").arg(i)},
                                 lines_of_code, lines_of_code / 40);
        }
        const QString path = folder + "/" + QString(name).replace('\\', '/');
        write_cp932(path, lines);
        project.files << path;
    }
    project.vbp = folder + "/Project.vbp";
    write_cp932(project.vbp, vbp);
    return project;
}

struct Inputs {
    QTemporaryDir dir;
    Input big;
    Input project;
    Input large_project;
    Input other_case;       // the names written upper-cased, lower-case on disk
    Input same_case;        // the same files named as on disk
    Input listed_many;      // one large module listed `listings` times
    Input listed_once;      // the same module listed once
    Input small_projects;   // a folder of projects of 5 to 20 files
    Input small_files;      // one project of small files in folders of their own
    Input small_files_part; // one of those folders, a project of its own

    Inputs()
    {
        if (!dir.isValid())
            qFatal("no temporary folder");
        big.vbp = dir.filePath("Big.vbp");
        big.files = {dir.filePath("Big.frm")};
        const QStringList form =
            source_lines(designer_block("frmBig"), total_lines, procedure_count);
        if (form.size() != total_lines)
            qFatal("generated %d lines", int(form.size()));
        write_cp932(big.files[0], form);
        write_cp932(big.vbp, {"Type=Exe", "Form=Big.frm", "Name=\"Big\""});

        project = write_project(dir.filePath("prj"), project_files);
        large_project = write_project(dir.filePath("large"), large_project_files);

        QDir().mkpath(dir.filePath("cases"));
        QStringList other{"Type=Exe"};
        QStringList same{"Type=Exe"};
        for (int i = 0; i < other_case_files; ++i) {
            const QString name = QStringLiteral("mod%1.bas").arg(i, 5, 10, QLatin1Char('0'));
            const QString path = dir.filePath("cases/" + name);
            write_cp932(path,
                        {QStringLiteral("Attribute VB_Name = \"Mod%1\"").arg(i), "Option Explicit",
                         QStringLiteral("Public Sub 集計%1(ByVal n As Long)").arg(i), "End Sub"});
            other << QStringLiteral("Module=Mod%1; %2").arg(i).arg(name.toUpper());
            same << QStringLiteral("Module=Mod%1; %2").arg(i).arg(name);
            other_case.files << path;
        }
        other_case.vbp = dir.filePath("cases/Other.vbp");
        write_cp932(other_case.vbp, other);
        same_case.files = other_case.files;
        same_case.vbp = dir.filePath("cases/Same.vbp");
        write_cp932(same_case.vbp, same);

        QDir().mkpath(dir.filePath("listed"));
        const QString module = dir.filePath("listed/Big.bas");
        write_cp932(module,
                    source_lines({"Attribute VB_Name = \"Big\""}, total_lines, procedure_count));
        QStringList many{"Type=Exe"};
        for (int i = 0; i < listings; ++i)
            many << QStringLiteral("Module=Big%1; Big.bas").arg(i);
        listed_many.vbp = dir.filePath("listed/Many.vbp");
        write_cp932(listed_many.vbp, many);
        listed_many.files = {module};
        listed_once.vbp = dir.filePath("listed/Once.vbp");
        write_cp932(listed_once.vbp, {"Type=Exe", "Module=Big0; Big.bas"});
        listed_once.files = {module};

        write_small_projects();
        write_small_files();

        for (Input *in : {&big, &project, &large_project, &other_case, &listed_many,
                          &small_projects, &small_files, &small_files_part}) {
            for (const QString &f : in->files)
                in->bytes += QFileInfo(f).size();
        }
        same_case.bytes = other_case.bytes;
        listed_once.bytes = listed_many.bytes;
    }

    void write_small_projects()
    {
        small_projects.vbp = small_projects.tree = dir.filePath("projects");
        for (int p = 0; p < small_projects_count; ++p) {
            const int count = 5 + (p * 7) % 16;
            small_projects.files +=
                write_project(small_projects.vbp + QStringLiteral("/p%1").arg(p, 2, 10, QChar('0')),
                              count)
                    .files;
        }
    }

    // Parts of small_files_part files each, written as projects, then named
    // together, each with its folder, in one project.
    void write_small_files()
    {
        small_files.tree = dir.filePath("small");
        QStringList all{"Type=Exe"};
        for (int part = 0; part * small_files_part_count < small_files_count; ++part) {
            const QString name = QStringLiteral("part%1").arg(part);
            const Input written =
                write_project(small_files.tree + "/" + name, small_files_part_count, 180);
            if (part == 0) {
                small_files_part = written;
                small_files_part.tree = small_files.tree + "/" + name;
            }
            small_files.files += written.files;
            QFile vbp(written.vbp);
            if (!vbp.open(QIODevice::ReadOnly))
                qFatal("cannot read %s", qPrintable(written.vbp));
            for (const QByteArray &line : vbp.readAll().split('\n')) {
                const QString text = QString::fromLatin1(line.trimmed());
                if (text.startsWith("Form="))
                    all << "Form=" + name + "\\" + text.mid(5);
                else if (text.contains("; "))
                    all << QString(text).replace("; ", "; " + name + "\\");
            }
        }
        small_files.vbp = small_files.tree + "/All.vbp";
        write_cp932(small_files.vbp, all);
    }
};

// Null until main() has built the inputs. The benchmarks are registered before main() starts, so
// they may read this only once they run.
Inputs *inputs = nullptr;

// ---- children ----

struct Child {
    // Both figures come from spawn_rss's report. `status` is the exit code, or -1 when the child
    // did not exit by itself, so a test against 0 catches both kinds of failure.
    double seconds = 0;
    long max_rss_kib = 0;
    int status = -1;
};

// Starts the program through spawn_rss, which reports its peak memory and
// its time from fork to exit.
Child spawn(const QStringList &args)
{
    // The strings are all in place before the first pointer is taken. Adding one later could move
    // them and leave argv pointing at freed memory. The first entry is spawn_rss, the rest is the
    // command it is to run.
    std::vector<std::string> strings{MOKUJI_SPAWN_RSS};
    for (const QString &a : args)
        strings.push_back(QFile::encodeName(a).toStdString());
    std::vector<char *> argv;
    for (std::string &s : strings)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    // The report travels through a pipe of its own, which the child sees as descriptor 3. It
    // therefore cannot mix with the program's normal output, which goes to /dev/null with its
    // error output.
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
    // With this copy of the write end open, read() would wait for ever if the child ended without
    // a report. Once it is closed, read() returns 0 in that case and the check below stops the
    // run.
    close(report[1]);
    // The buffer starts as zeros and read() leaves its last byte alone, so sscanf always finds a
    // terminated string. A report "20480 0.125" becomes 20480 KiB and 0.125 seconds.
    char text[64] = {};
    const ssize_t n = read(report[0], text, sizeof text - 1);
    close(report[0]);
    int status = 0;
    // Collects the child even when its report is unusable, so no finished process is left behind,
    // and gives the exit code that tells a failed run from a good one.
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
    // The project file is read as well as the sources, because the indexer has to read it too.
    // Each file gets a fresh decoder, and the lines are split as bytes first, then decoded one at
    // a time.
    for (const QString &path : QStringList{in.vbp} + in.files) {
        Ansi_Decoder decoder(932);
        QStringList decoded;
        const QByteArrayList raw = split_lines(read_file_bytes(path));
        decoded.reserve(raw.size());
        for (const QByteArray &l : raw)
            decoded.append(decoder.decode(l));
        lines += decoded.size();
    }
    // The count is not needed for the result. It gives the decoded lines a use, so the compiler
    // cannot drop the work being timed.
    benchmark::DoNotOptimize(lines);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The ctags to compare with: MOKUJI_CTAGS, else the one on the PATH.
QString ctags_program()
{
    // A program named in the variable is taken as it stands, without looking whether it exists.
    // The answer is empty only when the variable is unset or empty and the PATH has no ctags;
    // callers test for that.
    const QString named = qEnvironmentVariable("MOKUJI_CTAGS");
    return named.isEmpty() ? QStandardPaths::findExecutable("ctags") : named;
}

// Universal-ctags names VB's parser "Basic"; every file is forced to it, as
// it maps only *.bas to it by itself.
QStringList ctags_command(const QString &ctags, const QString &out, const Input &in)
{
    // The project file is not passed, as ctags would not follow it; the sources are listed one by
    // one. The added field n writes line numbers into the tags.
    return QStringList{ctags,        "-o", out, "--language-force=Basic", "--input-encoding=cp932",
                       "--fields=+n"}
           + in.files;
}

enum class Anchor { In_Process, Ctags, Ctags_Two_Cores, Named_As_On_Disk, Listed_Once };

// Two cores as `taskset -c 0,1` gives them.
QStringList on_two_cores(const QStringList &command)
{
    // taskset sets the cores and then becomes the command it is given, so the time and memory
    // reported are those of the command, with only taskset's short start added.
    return QStringList{"taskset", "-c", "0,1"} + command;
}

void index_process(benchmark::State &state, const Input *(*which)(), Anchor anchor)
{
    const Input &in = *which();
    const QString out = inputs->dir.filePath("tags");
    const QString ctags = ctags_program();
    const bool ours = anchor == Anchor::In_Process || anchor == Anchor::Named_As_On_Disk
                      || anchor == Anchor::Listed_Once;
    if (!ours && ctags.isEmpty()) {
        state.SkipWithError("no ctags: install universal-ctags or set MOKUJI_CTAGS");
        return;
    }
    const QStringList index{QStringLiteral(MOKUJI_INDEX_PROGRAM), "-o", out, in.vbp};
    std::vector<double> index_ms, anchor_ms;
    long index_rss = 0, anchor_rss = 0;
    for (auto _ : state) {
        const Child idx = spawn(anchor == Anchor::Ctags_Two_Cores ? on_two_cores(index) : index);
        if (idx.status != 0)
            state.SkipWithError("mokuji-index failed");
        state.SetIterationTime(idx.seconds);
        index_ms.push_back(1000 * idx.seconds);
        index_rss = std::max(index_rss, idx.max_rss_kib);
        if (anchor == Anchor::In_Process) {
            anchor_ms.push_back(1000 * read_split_decode(in));
            continue;
        }
        Child other;
        if (anchor == Anchor::Named_As_On_Disk) {
            other = spawn(
                {QStringLiteral(MOKUJI_INDEX_PROGRAM), "-o", out + ".same", inputs->same_case.vbp});
        } else if (anchor == Anchor::Listed_Once) {
            other = spawn({QStringLiteral(MOKUJI_INDEX_PROGRAM), "-o", out + ".once",
                           inputs->listed_once.vbp});
        } else {
            const QStringList command = ctags_command(ctags, out + ".ctags", in);
            other = spawn(anchor == Anchor::Ctags_Two_Cores ? on_two_cores(command) : command);
        }
        if (other.status != 0)
            state.SkipWithError("the anchor failed");
        anchor_ms.push_back(1000 * other.seconds);
        anchor_rss = std::max(anchor_rss, other.max_rss_kib);
    }
    switch (anchor) {
    case Anchor::In_Process:
        report_row(state, index_ms, "in-process read + split + decode", anchor_ms);
        break;
    case Anchor::Ctags: report_row(state, index_ms, "ctags on the same files", anchor_ms); break;
    case Anchor::Ctags_Two_Cores:
        report_row(state, index_ms, "ctags on the same files, both on cores 0,1", anchor_ms);
        break;
    case Anchor::Named_As_On_Disk:
        report_row(state, index_ms, "the same files named as on disk", anchor_ms);
        break;
    case Anchor::Listed_Once:
        report_row(state, index_ms, "the same module listed once", anchor_ms);
        break;
    }
    if (anchor != Anchor::In_Process)
        state.counters["anchor_rss_MiB"] = anchor_rss / 1024.0;
    state.counters["figure_rss_MiB"] = index_rss / 1024.0;
}

// ctags as a user runs it over a tree of VB projects: every form, class and
// user control read with its Basic parser, as the modules are.
QStringList ctags_tree_command(const QString &ctags, const QString &out, const Input &in)
{
    return {ctags,
            "-R",
            "--langmap=Basic:+.frm.cls.ctl",
            "--input-encoding=cp932",
            "--fields=+n",
            "-o",
            out,
            in.tree};
}

// Both programs held to the first `cores` cores (0: all of them), as
// `taskset -c` holds them; mokuji-index has no option of its own for it.
QStringList on_cores(int cores, const QStringList &command)
{
    if (cores == 0)
        return command;
    return QStringList{"taskset", "-c", cores == 1 ? "0" : QStringLiteral("0-%1").arg(cores - 1)}
           + command;
}

// mokuji-index on a project or a folder of them, in turns with ctags -R over
// the same sources, both on `cores` cores.
void index_beside_ctags(benchmark::State &state, const Input *(*which)(), int cores)
{
    const Input &in = *which();
    const QString out = inputs->dir.filePath("tags");
    const QString ctags = ctags_program();
    if (ctags.isEmpty()) {
        state.SkipWithError("no ctags: install universal-ctags or set MOKUJI_CTAGS");
        return;
    }
    const QStringList index =
        on_cores(cores, {QStringLiteral(MOKUJI_INDEX_PROGRAM), "-o", out, in.vbp});
    const QStringList tags = on_cores(cores, ctags_tree_command(ctags, out + ".ctags", in));
    std::vector<double> index_ms, anchor_ms;
    long index_rss = 0, anchor_rss = 0;
    bool turn = false;
    for (auto _ : state) {
        Child idx, other;
        if ((turn = !turn)) {
            idx = spawn(index);
            other = spawn(tags);
        } else {
            other = spawn(tags);
            idx = spawn(index);
        }
        if (idx.status != 0 || other.status != 0)
            state.SkipWithError("mokuji-index or ctags failed");
        state.SetIterationTime(idx.seconds);
        index_ms.push_back(1000 * idx.seconds);
        anchor_ms.push_back(1000 * other.seconds);
        index_rss = std::max(index_rss, idx.max_rss_kib);
        anchor_rss = std::max(anchor_rss, other.max_rss_kib);
    }
    const std::string where = cores == 0   ? "all cores"
                              : cores == 1 ? "both on core 0"
                                           : "both on cores 0-" + std::to_string(cores - 1);
    report_row(state, index_ms,
               "ctags -R --langmap=Basic:+.frm.cls.ctl over the same sources, " + where, anchor_ms);
    state.counters["figure_ms_per_MB"] = median(index_ms) / (double(in.bytes) / 1e6);
    state.counters["anchor_rss_MiB"] = anchor_rss / 1024.0;
    state.counters["figure_rss_MiB"] = index_rss / 1024.0;
}

// The tool's start in English, its embedded translation loaded, beside the
// same start told by LANGUAGE to stay Japanese, which loads none: the same C
// library locale, so the difference is what the user waits for the language.
void help_in_english(benchmark::State &state)
{
    std::vector<double> english_ms, japanese_ms;
    long english_rss = 0, japanese_rss = 0;
    // The locale stays C.UTF-8 for both starts. LANGUAGE alone switches between them, and has to
    // be cleared at the top of each pass because the pass before left it at "ja".
    qputenv("LC_ALL", "C.UTF-8");
    for (auto _ : state) {
        qunsetenv("LANGUAGE");
        const Child english = spawn({QStringLiteral(MOKUJI_INDEX_PROGRAM), "--help"});
        qputenv("LANGUAGE", "ja");
        const Child japanese = spawn({QStringLiteral(MOKUJI_INDEX_PROGRAM), "--help"});
        if (english.status != 0 || japanese.status != 0)
            state.SkipWithError("mokuji-index --help failed");
        // The English start is the figure, so it alone is handed to the library; the Japanese one
        // goes only into the anchor's samples.
        state.SetIterationTime(english.seconds);
        english_ms.push_back(1000 * english.seconds);
        japanese_ms.push_back(1000 * japanese.seconds);
        english_rss = std::max(english_rss, english.max_rss_kib);
        japanese_rss = std::max(japanese_rss, japanese.max_rss_kib);
    }
    // Puts back the Japanese locale main() chose, so benchmarks that run after this one start
    // their children as those before it did. LANGUAGE is left unset.
    qunsetenv("LANGUAGE");
    qputenv("LC_ALL", "ja_JP.UTF-8");
    report_row(state, english_ms, "the same start with LANGUAGE=ja (no translation loaded)",
               japanese_ms);
    state.counters["figure_rss_MiB"] = english_rss / 1024.0;
    state.counters["anchor_rss_MiB"] = japanese_rss / 1024.0;
}

const Input *big_form()
{
    return &inputs->big;
}
const Input *project_200()
{
    return &inputs->project;
}
const Input *project_2000()
{
    return &inputs->large_project;
}
const Input *other_case_10000()
{
    return &inputs->other_case;
}
const Input *listed_100_times()
{
    return &inputs->listed_many;
}

const Input *small_projects()
{
    return &inputs->small_projects;
}
const Input *small_files()
{
    return &inputs->small_files;
}
const Input *small_files_part()
{
    return &inputs->small_files_part;
}

// What the parser alone costs on the big form, lines already decoded.
void find_definitions_big(benchmark::State &state)
{
    // Read and decoded once, before the loop, so the file access and the decoder stay out of the
    // time. The number of definitions is shown as a counter, which also gives the result a use.
    const QStringList lines = read_text_lines(inputs->big.files[0], 932);
    qsizetype found = 0;
    for (auto _ : state)
        found = find_definitions(lines).size();
    state.counters["definitions"] = double(found);
}

// Reading and decoding the big form as mokuji-index does.
void decode_lines_big(benchmark::State &state)
{
    // The bytes are fetched before the loop, so the timed part is decode_lines alone, without the
    // disk.
    const QByteArray bytes = read_file_bytes(inputs->big.files[0]);
    for (auto _ : state)
        benchmark::DoNotOptimize(decode_lines(bytes, 932).size());
}

// The whole in-process work on a project: reading, decoding, parsing.
void read_project_sources_in_process(benchmark::State &state, const Input *(*which)())
{
    // No process is started and no tags file written here. Set against the row of the same input,
    // this shows how much of the whole run lies outside reading, decoding and parsing.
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
BENCHMARK_CAPTURE(index_process, big_form, big_form, Anchor::In_Process)
    ->Name("row/index_big_form")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK_CAPTURE(index_process, big_form_ctags, big_form, Anchor::Ctags)
    ->Name("row/index_big_form_ctags")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK_CAPTURE(index_process, project_200_files, project_200, Anchor::In_Process)
    ->Name("row/index_project_200_files")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK_CAPTURE(index_process, project_2000_files, project_2000, Anchor::Ctags)
    ->Name("row/index_project_2000_files")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(4.0);
BENCHMARK_CAPTURE(index_process, project_2000_files_two_cores, project_2000,
                  Anchor::Ctags_Two_Cores)
    ->Name("row/index_project_2000_files_two_cores")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(4.0);
BENCHMARK_CAPTURE(index_process, other_case_10000_files, other_case_10000, Anchor::Named_As_On_Disk)
    ->Name("row/index_10000_files_other_case")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(4.0);
BENCHMARK_CAPTURE(index_process, module_listed_100_times, listed_100_times, Anchor::Listed_Once)
    ->Name("row/index_module_listed_100_times")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK_CAPTURE(index_beside_ctags, many_small_projects, small_projects, 0)
    ->Name("row/index_many_small_projects")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(21);
BENCHMARK_CAPTURE(index_beside_ctags, many_small_projects_one_core, small_projects, 1)
    ->Name("row/index_many_small_projects_one_core")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(21);
BENCHMARK_CAPTURE(index_beside_ctags, files_2000, small_files_part, 0)
    ->Name("row/index_2000_files")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(21);
BENCHMARK_CAPTURE(index_beside_ctags, files_20000_one_core, small_files, 1)
    ->Name("row/index_20000_files_one_core")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(index_beside_ctags, files_20000_two_cores, small_files, 2)
    ->Name("row/index_20000_files_two_cores")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(index_beside_ctags, files_20000, small_files, 0)
    ->Name("row/index_20000_files")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(find_definitions_big)->Unit(benchmark::kMillisecond);
BENCHMARK(help_in_english)
    ->Name("row/index_help_english")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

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
    std::printf("big form: %lld bytes in %d lines; projects: %d files, %lld bytes; %d files, "
                "%lld bytes; %d files named in another case, %lld bytes; a module of %lld "
                "bytes listed %d times\n",
                static_cast<long long>(generated.big.bytes), total_lines, project_files,
                static_cast<long long>(generated.project.bytes), large_project_files,
                static_cast<long long>(generated.large_project.bytes), other_case_files,
                static_cast<long long>(generated.other_case.bytes),
                static_cast<long long>(generated.listed_many.bytes), listings);
    std::printf("%d small projects: %lld files, %lld bytes; %d small files, %lld bytes, the "
                "first %d of them %lld bytes\n",
                small_projects_count, static_cast<long long>(generated.small_projects.files.size()),
                static_cast<long long>(generated.small_projects.bytes), small_files_count,
                static_cast<long long>(generated.small_files.bytes), small_files_part_count,
                static_cast<long long>(generated.small_files_part.bytes));
    const QString ctags = ctags_program();
    std::printf("ctags: %s\n",
                ctags.isEmpty() ? "none (install universal-ctags)" : qPrintable(ctags));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
