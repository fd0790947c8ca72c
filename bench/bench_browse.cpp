// Browsing a form file of the largest size the line numbers allow: reading
// it, indexing it, filling the code view, moving in the procedure list, and
// the memory it takes.
#include "generated_project.h"
#include "rows.h"

#include "core/launch/process_service.h"
#include "core/platform/message_service.h"
#include "core/state/grid.h"
#include "core/state/main_state.h"
#include "core/text/code_page.h"
#include "core/text/text_file.h"
#include "core/vb/body_extraction.h"
#include "core/vb/project_reader.h"
#include "core/vb/source_indexer.h"
#include "core/vb/source_lines.h"
#include "gui/panes/code_view.h"
#include "gui/panes/form_list.h"
#include "gui/panes/procedure_list.h"
#include "gui/services/color_picker_service.h"
#include "gui/services/fonts.h"
#include "gui/services/help_service.h"
#include "gui/window/main_window.h"
#include "support/test_support.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTableView>
#include <QTest>

#include <cstdio>
#include <malloc.h>
#include <memory>
#include <unistd.h>

using namespace mokuji;

namespace {

// ---- the real main window with recording services ----

class Browser {
public:
    Browser()
    {
        Services services{&messages_, &processes_, &colors_, &help_, [] {}};
        window_ = std::make_unique<test::Window_Under_Test>(services, QString());
    }

    test::Window_Under_Test &window() { return *window_; }
    Main_State &st() { return window_->state(); }

    // Start-up, shown, and the project open: the form-list state.
    void start_with_project(const QString &vbp = project->vbp)
    {
        window_->Form_Load();
        window_->show();
        if (!QTest::qWaitForWindowExposed(window_.get()))
            qFatal("window not exposed");
        window_->activateWindow();
        if (!QTest::qWaitForWindowActive(window_.get()))
            qFatal("window not active");
        st().vbp_file = vbp;
        path_read(st(), window_->panes());
        Vbp_Open(st(), window_->panes());
        settle();
    }

    // Enter on the form file in the form list.
    void open_form()
    {
        window_->Grid_frm_View->SetFocus();
        QTest::keyClick(window_->Grid_frm_View, Qt::Key_Return);
        if (!messages_.entries.isEmpty() || !window_->Grid1->Visible() || !window_->Grid2->Visible()
            || window_->Grid1->Rows() != procedure_count + 2)
            qFatal("the form did not open");
        settle();
    }

    static void settle() { QCoreApplication::processEvents(); }

private:
    Recording_Message_Service messages_;
    Recording_Process_Service processes_;
    Recording_Color_Picker_Service colors_;
    Recording_Help_Service help_;
    std::unique_ptr<test::Window_Under_Test> window_;
};

double resident_mb()
{
    FILE *f = std::fopen("/proc/self/statm", "r");
    long pages = 0, resident = 0;
    if (!f || std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
        qFatal("cannot read /proc/self/statm");
    std::fclose(f);
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// ---- benchmarks ----

// Runs first, before any other benchmark has touched the heap. What the
// generator freed is given back first, so it cannot hide what opening takes.
void BM_Memory_OpenForm(benchmark::State &state)
{
    double empty = 0, opened = 0, live = 0;
    for (auto _ : state) {
        Browser b;
        b.start_with_project();
        malloc_trim(0);
        empty = resident_mb();
        b.open_form();
        // Show the last procedure, the way a user gets there.
        QTest::keyClick(b.window().Grid1_View(), Qt::Key_End, Qt::ControlModifier);
        Browser::settle();
        if (b.window().Grid1->Row() != procedure_count + 1 || !b.window().Grid2->Visible())
            qFatal("the last procedure is not shown");
        opened = resident_mb();
        // Without what the allocator keeps from reading and indexing.
        malloc_trim(0);
        live = resident_mb();
    }
    state.counters["rss_empty_MB"] = empty;
    state.counters["rss_open_MB"] = opened;
    state.counters["rss_delta_MB"] = opened - empty;
    state.counters["rss_delta_live_MB"] = live - empty;
}
BENCHMARK(BM_Memory_OpenForm)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

// The whole Enter on a form file: index, fill the code view, show the panes.
void BM_FormList_Enter(benchmark::State &state)
{
    Browser b;
    b.start_with_project();
    for (auto _ : state) {
        state.PauseTiming();
        emit b.window().Grid_frm->RowColChange(); // back to the form-list state
        Browser::settle();
        state.ResumeTiming();
        emit b.window().Grid_frm->KeyPress(13);
    }
    if (!b.window().Grid2->Visible())
        state.SkipWithError("the form did not open");
}
BENCHMARK(BM_FormList_Enter)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// The code view filled with the last procedure, hidden as the procedure
// list's row change has it while filling.
void BM_Frm_Read_Last(benchmark::State &state)
{
    Browser b;
    b.start_with_project();
    b.open_form();
    Grid &list = *b.window().Grid1;
    list.setRow(list.Rows() - 1);
    b.window().Grid2->setVisible(false);
    for (auto _ : state) {
        Frm_Read(b.st(), b.window().panes());
        benchmark::DoNotOptimize(b.window().Grid2->Rows());
    }
    const Grid &view = *b.window().Grid2;
    if (view.TextMatrix(0, 0) != b.st().Proc_Head[list.Row()]
        || view.TextMatrix(view.Rows() - 1, 0) != QLatin1String("End Function"))
        state.SkipWithError("Frm_Read did not show the last procedure");
}
BENCHMARK(BM_Frm_Read_Last)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

void BM_General_Read(benchmark::State &state)
{
    Browser b;
    b.start_with_project();
    b.open_form();
    b.window().Grid2->setVisible(false);
    for (auto _ : state) {
        General_Read(b.st(), b.window().panes());
        benchmark::DoNotOptimize(b.window().Grid2->Rows());
    }
    if (b.window().Grid2->TextMatrix(0, 0) != QLatin1String("Option Explicit"))
        state.SkipWithError("General_Read did not show the declarations");
}
BENCHMARK(BM_General_Read)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// ---- rows of the table ----

// What Frm_Open does before it parses and fills: the program's own read and
// decode of the file (read_file_text) and its split into lines
// (Source_Lines), as Frm_Open uses them.
Source_Lines read_decode_split(const QString &path)
{
    return Source_Lines(read_file_text(path, ansi_code_page()));
}

// Frm_Open, as the form list's Enter calls it with the panes in the
// form-list state, against the floor; the two take turns going first.
void frm_open(benchmark::State &state)
{
    Browser b;
    b.start_with_project();
    Main_State &st = b.st();
    const auto index = [&] {
        st.Open_File = st.File_path + b.window().Grid_frm->Text();
        st.Line_Cnt = QStringLiteral("0");
        Frm_Open(st, b.window().panes());
    };
    const auto floor = [&] {
        const Source_Lines lines = read_decode_split(project->frm);
        if (lines.size() != total_lines + 1)
            state.SkipWithError("the floor did not split the file into its lines");
    };
    std::vector<double> figure, anchor;
    bool turn = false;
    for (auto _ : state) {
        if ((turn = !turn)) {
            anchor.push_back(time_ms(floor));
            figure.push_back(time_ms(index));
        } else {
            figure.push_back(time_ms(index));
            anchor.push_back(time_ms(floor));
        }
    }
    if (st.Line_Cnt != QString::number(total_lines + 1)
        || b.window().Grid1->Rows() != procedure_count + 2)
        state.SkipWithError("Frm_Open did not index the file");
    report_row(state, figure,
               "the program's own read + decode + split (read_file_text, Source_Lines)", anchor);
}
BENCHMARK(frm_open)->Name("row/frm_open")->Iterations(41)->Unit(benchmark::kMillisecond);

// Counts the paint events a widget gets.
class Paint_Counter : public QObject {
public:
    explicit Paint_Counter(QWidget *widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

// Lets the event loop do what follows an input event, as it would before
// the next one, until the code view has been painted; paints it when the
// loop did not.
int process_until_painted(QWidget *code_view, const Paint_Counter &paints)
{
    const int before = paints.count;
    for (int round = 0; round < 4 && paints.count == before; ++round)
        QCoreApplication::processEvents();
    if (paints.count != before)
        return 0;
    code_view->repaint();
    return 1;
}

// One Down or Up key in the procedure list between its last two rows, from
// the key press until the refilled code view is painted: offscreen, the key
// handed straight to the view, every cache warm from the two rows before.
// The row change as a user waits for it is bench_x_rows.cpp's.
void row_change_offscreen_warm(benchmark::State &state)
{
    Browser b;
    b.start_with_project();
    b.open_form();
    Grid &list = *b.window().Grid1;
    QTableView *view = b.window().Grid1_View();
    QWidget *code_view = b.window().Grid2_View()->viewport();
    const Paint_Counter paints(code_view);
    const int last = list.Rows() - 1;
    b.window().Grid1_View()->SetFocus();
    list.setRow(last - 1);
    Browser::settle();
    std::vector<double> figure;
    int forced = 0;
    bool down = true;
    for (auto _ : state) {
        figure.push_back(time_ms([&] {
            QTest::keyClick(view, down ? Qt::Key_Down : Qt::Key_Up);
            forced += process_until_painted(code_view, paints);
        }));
        down = !down;
    }
    if (list.Row() != last && list.Row() != last - 1)
        state.SkipWithError("the procedure list did not move");
    if (!b.window().Grid2->Visible()
        || b.window().Grid2->TextMatrix(0, 0) != b.st().Proc_Head[list.Row()])
        state.SkipWithError("the code view does not show the current procedure");
    report_row(state, figure);
    state.counters["repaints_forced"] = forced;
}
BENCHMARK(row_change_offscreen_warm)
    ->Name("row/row_change_offscreen_warm")
    ->Iterations(201)
    ->Unit(benchmark::kMillisecond);

// Enter again on a form file of 32,766 entries while its lists are shown,
// until the code view is painted: every entry moves the procedure list's
// cell, and each move refills the code view.
void reopen_all_entries(benchmark::State &state)
{
    Browser b;
    b.start_with_project(project->all_entries_vbp);
    QWidget *code_view = b.window().Grid2_View()->viewport();
    const Paint_Counter paints(code_view);
    b.window().Grid_frm_View->SetFocus();
    QTest::keyClick(b.window().Grid_frm_View, Qt::Key_Return);
    Browser::settle();
    std::vector<double> figure;
    for (auto _ : state) {
        figure.push_back(time_ms([&] {
            QTest::keyClick(b.window().Grid_frm_View, Qt::Key_Return);
            process_until_painted(code_view, paints);
        }));
    }
    if (b.window().Grid1->Rows() != total_lines + 1 || !b.window().Grid2->Visible())
        state.SkipWithError("the form did not open");
    report_row(state, figure);
}
BENCHMARK(reopen_all_entries)
    ->Name("row/reopen_all_entries")
    ->Iterations(7)
    ->Unit(benchmark::kMillisecond);

QtMessageHandler default_handler = nullptr;

// The offscreen platform says this for every window shown.
void quiet_handler(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (text.contains(QLatin1String("propagateSizeHints")))
        return;
    default_handler(type, context, text);
}

} // namespace

int main(int argc, char **argv)
{
    default_handler = qInstallMessageHandler(quiet_handler);
    QApplication app(argc, argv);
    // The form file is CP932, the code page of a Japanese locale.
    qputenv("LC_ALL", "ja_JP.UTF-8");
    install_font_substitutions();
    Project generated;
    project = &generated;
    qputenv("XDG_CONFIG_HOME", generated.config.toUtf8());

    // The library's own "built as DEBUG" warning is about Google Benchmark,
    // not about the code measured.
    benchmark::AddCustomContext("mokuji_build_type", MOKUJI_BUILD_TYPE);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    project = nullptr;
    return 0;
}
