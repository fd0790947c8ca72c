// Browsing a form file of the largest size the line numbers allow: reading
// it, indexing it, filling the code view, moving in the procedure list, and
// the memory it takes.
#include "core/main_state.h"
#include "model/body_extraction.h"
#include "model/project_reader.h"
#include "model/source_indexer.h"
#include "platform/code_page.h"
#include "platform/color_picker_service.h"
#include "platform/fonts.h"
#include "platform/help_service.h"
#include "platform/message_service.h"
#include "platform/process_service.h"
#include "platform/text_file.h"
#include "settings/settings_file.h"
#include "ui/grid.h"
#include "ui/main_window.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <malloc.h>
#include <memory>
#include <unistd.h>

using namespace mokuji;

namespace {

constexpr int total_lines = 32766;
constexpr int procedure_count = 120;

// ---- the generated project ----

QStringList designer_block()
{
    QStringList l{
        "VERSION 5.00",
        "Begin VB.Form frmBig",
        "   BorderStyle     =   1  'Fixed Single",
        "   Caption         =   \"大きなフォーム（売上集計）\"",
        "   ClientHeight    =   6420",
        "   ClientLeft      =   45",
        "   ClientTop       =   330",
        "   ClientWidth     =   9180",
        "   LinkTopic       =   \"Form1\"",
        "   MaxButton       =   0   'False",
        "   ScaleHeight     =   6420",
        "   ScaleWidth      =   9180",
        "   StartUpPosition =   2  '画面の中央",
    };
    const char *captions[] = {"登録", "削除", "検索", "印刷", "閉じる", "ＯＫ", "取消", "更新"};
    for (int c = 0; c < 8; ++c) {
        l << QStringLiteral("   Begin VB.CommandButton cmdAction%1").arg(c)
          << QStringLiteral("      Caption         =   \"%1\"").arg(QString::fromUtf8(captions[c]))
          << QStringLiteral("      Height          =   375")
          << QStringLiteral("      Left            =   %1").arg(120 + c * 1100)
          << QStringLiteral("      TabIndex        =   %1").arg(c)
          << QStringLiteral("      Top             =   5880")
          << QStringLiteral("      Width           =   1000")
          << QStringLiteral("   End");
    }
    l << "End"
      << "Attribute VB_Name = \"frmBig\""
      << "Attribute VB_GlobalNameSpace = False"
      << "Attribute VB_Creatable = False"
      << "Attribute VB_PredeclaredId = True"
      << "Attribute VB_Exposed = False";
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
    return l;
}

QString body_line(int k, int n)
{
    switch (n % 16) {
    case 0: return QStringLiteral("\tDim i%1 As Long").arg(n);
    case 1: return QStringLiteral("\tDim s As String\t' 作業用の文字列");
    case 2: return QStringLiteral("\t' データベースから顧客情報を読み込む（手順 %1）").arg(n);
    case 3: return QStringLiteral("\tFor i = 0 To m_Count0 - 1");
    case 4: return QStringLiteral("\t\ts = s & \"顧客番号: \" & CStr(i) & vbCrLf");
    case 5: return QStringLiteral("\t\tIf Len(s) > %1 Then Exit For\t' 長すぎる場合は中断").arg(1024 + k);
    case 6: return QStringLiteral("\tNext i");
    case 7: return QString();
    case 8: return QStringLiteral("\tSelect Case m_Count%1").arg(k % 30);
    case 9: return QStringLiteral("\t\tCase 1: lblStatus.Caption = \"処理中です…\"");
    case 10: return QStringLiteral("\t\tCase Else: lblStatus.Caption = \"待機中\"");
    case 11: return QStringLiteral("\tEnd Select");
    case 12: return QStringLiteral("    Call UpdateView(%1, \"売上一覧\")").arg(k);
    case 13: return QStringLiteral("\tIf m_Flag3 Then\t' 再描画が必要なとき");
    case 14: return QStringLiteral("\t\tMsgBox \"保存しました。\", vbInformation, \"確認\"");
    default: return QStringLiteral("\tEnd If");
    }
}

// The form file's lines: exactly total_lines of them.
QStringList form_lines()
{
    QStringList lines = designer_block() + declarations();
    const int fixed = int(lines.size()) + 2 * procedure_count;
    const int body_total = total_lines - fixed;
    const int average = body_total / procedure_count;
    int written = 0;
    for (int k = 0; k < procedure_count; ++k) {
        // Lengths vary around the average; the last takes what is left.
        int body = average + ((k % 5) - 2) * 60;
        if (k == procedure_count - 1)
            body = body_total - written;
        written += body;
        QString end;
        switch (k % 3) {
        case 0:
            lines << QStringLiteral("Private Sub cmdAction%1_Click()").arg(k);
            end = QStringLiteral("End Sub");
            break;
        case 1:
            lines << QStringLiteral("Function CalcTotal%1(ByVal n As Long) As Long").arg(k);
            end = QStringLiteral("End Function");
            break;
        default:
            lines << QStringLiteral("Public Function GetItemText%1(ByVal idx As Integer) As String")
                         .arg(k);
            end = QStringLiteral("End Function");
            break;
        }
        for (int n = 0; n < body; ++n)
            lines << body_line(k, n);
        lines << end;
    }
    if (lines.size() != total_lines)
        qFatal("generated %d lines", int(lines.size()));
    return lines;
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

struct Project {
    QTemporaryDir dir;
    QString vbp;
    QString frm;
    QString all_entries_vbp;

    Project()
    {
        if (!dir.isValid())
            qFatal("no temporary folder");
        frm = dir.filePath(QStringLiteral("Big.frm"));
        vbp = dir.filePath(QStringLiteral("Big.vbp"));
        write_cp932(frm, form_lines());
        if (read_text_lines(frm, 932).size() != total_lines)
            qFatal("the form file does not read back as %d lines", total_lines);
        write_cp932(vbp, {"Type=Exe", "Form=Big.frm", "Startup=\"frmBig\"",
                          "Name=\"BigProject\""});
        // A strange file: every one of its lines makes an entry.
        QStringList headers;
        for (int k = 0; k < total_lines; ++k)
            headers << QStringLiteral("Private Sub P%1()").arg(k);
        write_cp932(dir.filePath(QStringLiteral("AllEntries.frm")), headers);
        all_entries_vbp = dir.filePath(QStringLiteral("AllEntries.vbp"));
        write_cp932(all_entries_vbp, {"Form=AllEntries.frm"});
        // A settings file, so start-up goes on past the first start.
        QDir().mkpath(dir.filePath(QStringLiteral("config/mokuji")));
        write_text_lines(dir.filePath(QStringLiteral("config/mokuji/mokuji.ini")),
                         default_file_lines(), 932);
    }
};

Project *project = nullptr;

// ---- the real main window with recording services ----

class Browser {
public:
    Browser()
    {
        Services services{&messages_, &processes_, &colors_, &help_, [] {}};
        window_ = std::make_unique<main>(services, QString());
    }

    main &window() { return *window_; }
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
        window_->Grid_frm->SetFocus();
        QTest::keyClick(window_->Grid_frm->view(), Qt::Key_Return);
        if (!messages_.entries.isEmpty() || !window_->Grid1->Visible()
            || !window_->Grid2->Visible() || window_->Grid1->Rows() != procedure_count + 2)
            qFatal("the form did not open");
        settle();
    }

    static void settle() { QCoreApplication::processEvents(); }

private:
    Recording_Message_Service messages_;
    Recording_Process_Service processes_;
    Recording_Color_Picker_Service colors_;
    Recording_Help_Service help_;
    std::unique_ptr<main> window_;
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
        QTest::keyClick(b.window().Grid1->view(), Qt::Key_End, Qt::ControlModifier);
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

// The baseline: reading and decoding the same file.
void BM_ReadDecode(benchmark::State &state)
{
    for (auto _ : state) {
        QStringList lines = read_text_lines(project->frm, 932);
        benchmark::DoNotOptimize(lines.data());
    }
}
BENCHMARK(BM_ReadDecode)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// Indexing, as the form list's Enter does it, with the panes in the
// form-list state.
void BM_Frm_Open(benchmark::State &state)
{
    Browser b;
    b.start_with_project();
    Main_State &st = b.st();
    for (auto _ : state) {
        st.Open_File = st.File_path + b.window().Grid_frm->Text();
        st.Line_Cnt = QStringLiteral("0");
        Frm_Open(st, b.window().panes());
        benchmark::DoNotOptimize(st.Src_Line.data());
    }
    if (st.Line_Cnt != QString::number(total_lines + 1)
        || b.window().Grid1->Rows() != procedure_count + 2)
        state.SkipWithError("Frm_Open did not index the file");
}
BENCHMARK(BM_Frm_Open)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// The whole Enter on a form file: index, fill the code view, show the panes.
void BM_FormList_Enter(benchmark::State &state)
{
    Browser b;
    b.start_with_project();
    for (auto _ : state) {
        state.PauseTiming();
        b.window().Grid_frm_RowColChange(); // back to the form-list state
        Browser::settle();
        state.ResumeTiming();
        b.window().Grid_frm_KeyPress(13);
    }
    if (!b.window().Grid2->Visible())
        state.SkipWithError("the form did not open");
}
BENCHMARK(BM_FormList_Enter)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// Enter again on a form file of 32,766 entries while its lists are shown:
// every entry moves the procedure list's cell, and each move refills and
// hides and shows the code view.
void BM_FormList_Enter_AllEntries(benchmark::State &state)
{
    Browser b;
    b.start_with_project(project->all_entries_vbp);
    b.window().Grid_frm_KeyPress(13);
    Browser::settle();
    for (auto _ : state) {
        b.window().Grid_frm_KeyPress(13);
        state.PauseTiming();
        Browser::settle();
        state.ResumeTiming();
    }
    if (b.window().Grid1->Rows() != total_lines + 1 || !b.window().Grid2->Visible())
        state.SkipWithError("the form did not open");
}
BENCHMARK(BM_FormList_Enter_AllEntries)
    ->Repetitions(3)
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

// One Down or Up key in the procedure list between its last two rows: the
// row change refills the code view with a procedure at the end of the file.
// `painted`: the repaint that follows is timed as well.
void row_change(benchmark::State &state, bool painted)
{
    Browser b;
    b.start_with_project();
    b.open_form();
    Grid &list = *b.window().Grid1;
    QTableView *view = list.view();
    const int last = list.Rows() - 1;
    list.SetFocus();
    list.setRow(last - 1);
    Browser::settle();
    bool down = true;
    for (auto _ : state) {
        QTest::keyClick(view, down ? Qt::Key_Down : Qt::Key_Up);
        if (painted) {
            Browser::settle();
        } else {
            state.PauseTiming();
            Browser::settle();
            state.ResumeTiming();
        }
        down = !down;
    }
    if (list.Row() != last && list.Row() != last - 1)
        state.SkipWithError("the procedure list did not move");
    if (!b.window().Grid2->Visible()
        || b.window().Grid2->TextMatrix(0, 0) != b.st().Proc_Head[list.Row()])
        state.SkipWithError("the code view does not show the current procedure");
}

void BM_Grid1_RowChange(benchmark::State &state)
{
    row_change(state, false);
}
BENCHMARK(BM_Grid1_RowChange)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

void BM_Grid1_RowChange_Painted(benchmark::State &state)
{
    row_change(state, true);
}
BENCHMARK(BM_Grid1_RowChange_Painted)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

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
    qputenv("XDG_CONFIG_HOME", generated.dir.filePath(QStringLiteral("config")).toUtf8());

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
