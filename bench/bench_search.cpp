// Going to a definition and finding references on a project of public
// projects' size: 728 source files holding 12,500 definitions.
#include "rows.h"

#include "core/text/code_page.h"
#include "core/vb/project_index.h"
#include "gui/dialogs/search_dialogs.h"
#include "support/core_support.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace mokuji;

namespace {

constexpr int file_count = 728;
constexpr int definition_count = 12500;

// Made once: forms, modules and classes, each with its share of procedures,
// constants and declares, whose bodies call procedures of other files.
struct Search_Project {
    Search_Project()
    {
        QStringList project{"Type=Exe"};
        int made = 0;
        for (int f = 0; f < file_count; ++f) {
            const int share = (definition_count - made) / (file_count - f);
            const QString module = QStringLiteral("Mod%1").arg(f);
            QString name;
            QStringList lines;
            if (f % 4 == 0) {
                name = QStringLiteral("frm%1.frm").arg(f);
                project << QStringLiteral("Form=") + name;
                lines << "VERSION 5.00" << QStringLiteral("Begin VB.Form %1").arg(module)
                      << "   Caption         =   \"売上\""
                      << "End";
            } else if (f % 4 == 3) {
                name = QStringLiteral("cls%1.cls").arg(f);
                project << QStringLiteral("Class=%1; %2").arg(module, name);
            } else {
                name = QStringLiteral("mod%1.bas").arg(f);
                project << QStringLiteral("Module=%1; %2").arg(module, name);
            }
            lines << QStringLiteral("Attribute VB_Name = \"%1\"").arg(module) << "Option Explicit";
            lines << QStringLiteral("Private Const LIMIT_%1 = 10").arg(f)
                  << QStringLiteral("Private Declare Function Tick%1 Lib \"kernel32\" () As Long")
                         .arg(f);
            for (int d = 2; d < share; ++d) {
                const int callee = (f * 7 + d) % file_count;
                const bool sub = d % 2;
                const QString word = sub ? QStringLiteral("Sub") : QStringLiteral("Function");
                lines << QStringLiteral("Public %1 Proc%2_%3(ByVal n As Long)")
                             .arg(word)
                             .arg(f)
                             .arg(d)
                      << "\tDim total As Long ' 合計"
                      << QStringLiteral("\ttotal = n + LIMIT_%1").arg(f)
                      << QStringLiteral("\tCall Proc%1_%2(total)").arg(callee).arg(d)
                      << "\tMsgBox \"処理 Proc\" & total" << QStringLiteral("End %1").arg(word)
                      << "";
            }
            made += share;
            test::write_cp932(dir.filePath(name), lines);
        }
        vbp = dir.filePath(QStringLiteral("Big.vbp"));
        test::write_cp932(vbp, project);
    }

    QTemporaryDir dir;
    QString vbp;
};

Search_Project &search_project()
{
    static Search_Project p;
    return p;
}

void check_size(benchmark::State &state, const Project_Index &index)
{
    if (index.files().size() != file_count || index.entries().size() != definition_count)
        state.SkipWithError("the generated project is not of the intended size");
}

// Reading the whole project and the dialog shown with every definition.
void goto_first_open(benchmark::State &state)
{
    const QString vbp = search_project().vbp;
    std::vector<double> figure;
    for (auto _ : state) {
        figure.push_back(time_ms([&] {
            Project_Index index = Project_Index::build(vbp, ansi_code_page());
            // The dialog looks at every file for changes first.
            Goto_Dialog dialog(nullptr, index, QString());
            dialog.show();
            QCoreApplication::processEvents();
            check_size(state, index);
        }));
    }
    report_row(state, figure);
}
BENCHMARK(goto_first_open)
    ->Name("row/goto_first_open")
    ->Iterations(9)
    ->Unit(benchmark::kMillisecond);

// One key typed into the go-to text box, the list filtered and painted.
void goto_filter_key(benchmark::State &state)
{
    Project_Index index = Project_Index::build(search_project().vbp, ansi_code_page());
    check_size(state, index);
    Goto_Dialog dialog(nullptr, index, QString());
    dialog.show();
    QCoreApplication::processEvents();
    const QString typed = QStringLiteral("proc1_");
    std::vector<double> figure;
    int at = 0;
    for (auto _ : state) {
        // Types "proc1_" key by key, then clears it, over and over.
        figure.push_back(time_ms([&] {
            if (at < typed.size())
                QTest::keyClick(dialog.text_box(), typed[at].toLatin1());
            else
                QTest::keyClick(dialog.text_box(), Qt::Key_Backspace);
            dialog.list()->viewport()->repaint();
        }));
        if (++at == 2 * typed.size())
            at = 0;
    }
    report_row(state, figure);
}
BENCHMARK(goto_filter_key)
    ->Name("row/goto_filter_key")
    ->Iterations(120)
    ->Unit(benchmark::kMillisecond);

// Every use of a procedure's name in the whole project, after looking at
// every file for changes as each search does; the anchor is that look alone.
void references_search(benchmark::State &state)
{
    Project_Index index = Project_Index::build(search_project().vbp, ansi_code_page());
    check_size(state, index);
    std::vector<double> figure;
    std::vector<double> anchor;
    qsizetype found = 0;
    for (auto _ : state) {
        figure.push_back(time_ms([&] {
            index.refresh_changed();
            found = index.references(QStringLiteral("proc11_4")).size();
        }));
        anchor.push_back(time_ms([&] { index.refresh_changed(); }));
    }
    if (found < 2)
        state.SkipWithError("the name has too few uses");
    report_row(state, figure, "looking at every file for changes", anchor);
}
BENCHMARK(references_search)
    ->Name("row/references_search")
    ->Iterations(21)
    ->Unit(benchmark::kMillisecond);

} // namespace
