// Whole processes, timed from the parent from start to exit: the program's
// start-up against a bare Qt window, and starting it on the generated
// project, opening the big form and quitting, against ctags on that form.
#include "generated_project.h"
#include "rows.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <QProcess>

#include <string>
#include <vector>

namespace {

struct Child_Run {
    double ms = 0;
    double peak_rss_mib = 0;
    bool ok = false;
};

// Runs `program` with `arguments` in `folder` through child_timer, which
// times it from start to exit.
Child_Run run_child(const QString &program, const QStringList &arguments, const QString &folder)
{
    QProcess timer;
    timer.start(QStringLiteral(MOKUJI_CHILD_TIMER), QStringList{folder, program} + arguments);
    Child_Run run;
    if (!timer.waitForFinished(60000) || timer.exitCode() != 0)
        return run;
    const QList<QByteArray> fields = timer.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() != 3)
        return run;
    run.ms = fields[0].toDouble();
    run.peak_rss_mib = fields[1].toDouble() / 1024.0;
    run.ok = fields[2] == "0";
    return run;
}

// Runs `figure` and `anchor` in turns, each going first every other time.
template <typename Figure, typename Anchor>
void alternate(benchmark::State &state, Figure figure, Anchor anchor,
               std::vector<Child_Run> &figures, std::vector<Child_Run> &anchors)
{
    bool turn = false;
    for (auto _ : state) {
        if ((turn = !turn)) {
            anchors.push_back(anchor());
            figures.push_back(figure());
        } else {
            figures.push_back(figure());
            anchors.push_back(anchor());
        }
        if (!figures.back().ok || !anchors.back().ok) {
            state.SkipWithError("a child process failed");
            return;
        }
    }
}

std::vector<double> field(const std::vector<Child_Run> &runs, double Child_Run::*member)
{
    std::vector<double> values;
    for (const Child_Run &run : runs)
        values.push_back(run.*member);
    return values;
}

void report_processes(benchmark::State &state, const std::vector<Child_Run> &figures,
                      const std::string &anchor, const std::vector<Child_Run> &anchors)
{
    if (anchors.empty()) {
        report_row(state, field(figures, &Child_Run::ms));
        state.SetLabel(anchor);
    } else {
        report_row(state, field(figures, &Child_Run::ms), anchor, field(anchors, &Child_Run::ms));
        state.counters["anchor_rss_MiB"] = median(field(anchors, &Child_Run::peak_rss_mib));
    }
    state.counters["figure_rss_MiB"] = median(field(figures, &Child_Run::peak_rss_mib));
}

const QString sample_folder = QStringLiteral(MOKUJI_SOURCE_DIR "/examples/sample");

// Start-up on the sample project with a settings file, until the window is
// painted, against a bare Qt Widgets window shown the same way.
void startup(benchmark::State &state)
{
    std::vector<Child_Run> figures, anchors;
    alternate(
        state,
        [] { return run_child(MOKUJI_PROBE, {QStringLiteral("Sample.vbp")}, sample_folder); },
        [] { return run_child(MOKUJI_BARE_WINDOW, {}, sample_folder); }, figures, anchors);
    report_processes(state, figures, "bare Qt Widgets window, shown and painted", anchors);
}
BENCHMARK(startup)->Name("row/startup")->Iterations(21)->Unit(benchmark::kMillisecond);

// The same start-up against a window that shows one label: what is left
// once the font set-up any window with text pays is on both sides.
void startup_beside_label(benchmark::State &state)
{
    std::vector<Child_Run> figures, anchors;
    alternate(
        state,
        [] { return run_child(MOKUJI_PROBE, {QStringLiteral("Sample.vbp")}, sample_folder); },
        [] { return run_child(MOKUJI_LABEL_WINDOW, {}, sample_folder); }, figures, anchors);
    report_processes(state, figures, "Qt Widgets window showing one label, shown and painted",
                     anchors);
}
BENCHMARK(startup_beside_label)
    ->Name("row/startup_beside_label_window")
    ->Iterations(21)
    ->Unit(benchmark::kMillisecond);

// Start on the generated project, Enter on its form until the code view is
// painted, quit; against ctags on the same form file when MOKUJI_CTAGS
// names a ctags program.
void whole_process(benchmark::State &state)
{
    const QString folder = QFileInfo(project->vbp).absolutePath();
    const auto mokuji = [&] {
        return run_child(MOKUJI_PROBE,
                         {QStringLiteral("--open-form"), QFileInfo(project->vbp).fileName()},
                         folder);
    };
    const QString ctags = qEnvironmentVariable("MOKUJI_CTAGS");
    std::vector<Child_Run> figures, anchors;
    if (ctags.isEmpty()) {
        for (auto _ : state) {
            figures.push_back(mokuji());
            if (!figures.back().ok) {
                state.SkipWithError("a child process failed");
                return;
            }
        }
        report_processes(state, figures, "ctags skipped: MOKUJI_CTAGS is not set", anchors);
        return;
    }
    const auto tags = [&] {
        // Universal-ctags names VB's parser "Basic" and maps no *.frm to it.
        return run_child(ctags,
                         {QStringLiteral("-f"), QStringLiteral("-"),
                          QStringLiteral("--language-force=Basic"),
                          QStringLiteral("--input-encoding=cp932"), QStringLiteral("--fields=+n"),
                          QFileInfo(project->frm).fileName()},
                         folder);
    };
    alternate(state, mokuji, tags, figures, anchors);
    report_processes(state, figures, "ctags on the same form file", anchors);
}
BENCHMARK(whole_process)->Name("row/whole_process")->Iterations(11)->Unit(benchmark::kMillisecond);

} // namespace
