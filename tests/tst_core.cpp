// The core without any window: the grid's cells and events, what the indexer
// and the body extraction find, the project path and form names, the menu
// states and the Visual Basic command lines.
#include "support/core_support.h"
#include "support/recording_services.h"

#include "core/launch/vb_commands.h"
#include "core/platform/failure.h"
#include "core/state/code_rows.h"
#include "core/state/columns.h"
#include "core/state/grid.h"
#include "core/state/main_state.h"
#include "core/state/panes.h"
#include "core/state/procedure_rows.h"
#include "core/text/code_page.h"
#include "core/vb/body_extraction.h"
#include "core/vb/project_reader.h"
#include "core/vb/source_indexer.h"
#include "support/line_table.h"

#include <QSignalSpy>
#include <QTest>

using namespace mokuji;
using mokuji::test::Body;

namespace {

// A position tried on a grid. It keeps the list of cells outside the grid in
// cells_written_away_from_the_current_cell readable as row and column.
struct Cell_At {
    int row;
    int col;
};

// Flattens an index to one string so that a data row can hold the whole expected result: line
// number, shown text, then the head after a bar, as in "2 General Declarations | Option Explicit".
// An index without entries gives "". The text and the head go in through one arg call, so a "%3"
// inside a source line is not taken for a placeholder.
QString entries_text(const Source_Index &index)
{
    QStringList out;
    for (const Source_Entry &e : index.entries)
        out.append(QStringLiteral("%1 %2 | %3").arg(e.line).arg(e.text, e.head));
    return out.join(QLatin1Char('\n'));
}

// Writes the five menu items in a fixed order, with "-" for an item the state gives no value,
// which is a different answer from "off".
QString enables_text(const Menu_Enables &e)
{
    // The empty optional is tested before *v is read, since reading a value that isn't there is
    // undefined behaviour.
    auto one = [](const char *name, const std::optional<bool> &v) {
        return QLatin1String(name)
               + (!v   ? QStringLiteral(" -")
                  : *v ? QStringLiteral(" on")
                       : QStringLiteral(" off"));
    };
    return QStringList{one("Menu_open", e.Menu_open), one("Menu_close", e.Menu_close),
                       one("Menu_make", e.Menu_make), one("menu_compile", e.menu_compile),
                       one("menu_vb_go", e.menu_vb_go)}
        .join(QStringLiteral(", "));
}

// The rows a range names in the held text.
QStringList rows_of(const Source_Lines &text, const Body_Range &range)
{
    QStringList rows;
    for (qsizetype k = 0; k < range.count; ++k)
        rows << text[range.first + k];
    return rows;
}

} // namespace

// Qt Test runs a slot once for each row of the slot named like it with _data at the end. Several
// slots share their name with the mokuji function they test, and inside the class the bare name
// means the slot, so those calls are written with mokuji:: in front.
class tst_core : public QObject {
    Q_OBJECT
private slots:
    void grid_cells_and_events_without_a_view();
    void rows_written_from_the_top_as_row_by_row();
    void cells_written_away_from_the_current_cell();
    void rows_handed_over_at_once();
    void lines_shown_from_the_top_as_row_by_row_data();
    void lines_shown_from_the_top_as_row_by_row();
    void index_source_data();
    void index_source();
    void index_source_refuses_too_many_lines();
    void bodies_data();
    void bodies();
    // Qt Test finds data by the slot's name, so this forwards to the rows of bodies_data. A row
    // added there must hold for both readings, the program's search and the plain one.
    void line_table_reading_data() { bodies_data(); }
    void line_table_reading();
    void split_project_path_data();
    void split_project_path();
    void menu_states_data();
    void menu_states();
    void vb_commands_data();
    void vb_commands();
};

void tst_core::grid_cells_and_events_without_a_view()
{
    Grid grid(QStringLiteral("Grid1"), 2, Procedure_Column::Count);
    QSignalSpy changes(&grid, &Grid::RowColChange);
    // Starts at -1, which is no row, so the check for 3 below passes only if the handler ran
    // before setRow returned.
    int nested_row = -1;
    connect(&grid, &Grid::RowColChange, &grid, [&] {
        // Raised before the setter returns: the new row is already there.
        nested_row = grid.Row();
    });
    // Adding rows leaves the current cell where it is and raises nothing: of the two events
    // counted below, one is from setRow(3) and one from setCol.
    grid.setRows(4);
    grid.setRow(3);
    QCOMPARE(nested_row, 3);
    grid.setCol(Procedure_Column::Header);
    grid.setText(QStringLiteral("x"));
    QCOMPARE(grid.TextMatrix(3, Procedure_Column::Header), QStringLiteral("x"));
    grid.setRow(3); // no change, no event
    QCOMPARE(changes.size(), 2);
    // Row 3 no longer exists with two rows, so the current row falls back to the last one, 1, and
    // that move counts as the third event.
    grid.setRows(2); // the current row goes with the rows
    QCOMPARE(grid.Row(), 1);
    QCOMPARE(changes.size(), 3);
    // With two rows and two columns left, these are values just past a limit: no rows at all, row
    // 2 after the last row 1, the column after the last, and a colour one above 0xFFFFFF. The
    // colour read back afterwards shows that a refused value changes nothing.
    QVERIFY_THROWS_EXCEPTION(Failure, grid.setRows(0));
    QVERIFY_THROWS_EXCEPTION(Failure, grid.setRow(2));
    QVERIFY_THROWS_EXCEPTION(Failure, grid.TextMatrix(0, Procedure_Column::Count));
    QVERIFY_THROWS_EXCEPTION(Failure, grid.setBackColor(16777216));
    QCOMPARE(grid.BackColor(), 16777215);
    // A negative colour is accepted, so the limit tested above is not a plain range from 0 to
    // 16777215.
    grid.setForeColorFixed(-2147483645);
    QCOMPARE(grid.ForeColorFixed(), -2147483645);
    // dump puts a tab between cells and a newline between rows, so two empty rows of two columns
    // read like this. The "x" written in row 3 went with its row.
    QCOMPARE(grid.dump(), QStringLiteral("\t\n\t"));
}

// Writing rows from the top in one call leaves the grid as setRow and
// setText row by row do, with or without a handler of RowColChange, and a
// row past the end fails as setRow does, the rows before it written.
void tst_core::rows_written_from_the_top_as_row_by_row()
{
    // The empty text matters: it falls on row 2, which is filled beforehand, and has to clear that
    // cell rather than be skipped.
    const QStringList texts{"a", "b", "", "d"};
    for (const bool listened : {false, true}) {
        // Six rows leave room for the four texts and a filled last row below them. Three rows make
        // the write fail at index 3, after rows 0 to 2 are written.
        for (const int rows : {6, 3}) {
            Grid by_row(QStringLiteral("Grid2"), rows, 2);
            Grid at_once(QStringLiteral("Grid2"), rows, 2);
            // The handlers note the current row at the moment of the event, so comparing the lists
            // checks the order and the number of events and what a handler sees, not just the
            // final row.
            QList<int> seen_by_row, seen_at_once;
            if (listened) {
                connect(&by_row, &Grid::RowColChange, &by_row,
                        [&] { seen_by_row << by_row.Row(); });
                connect(&at_once, &Grid::RowColChange, &at_once,
                        [&] { seen_at_once << at_once.Row(); });
            }
            // Both grids get the same old cells and start on their last row, so the write has to
            // move the current row back to 0. With six rows, row 5 keeps "last"; with three,
            // "last" replaces "old" in row 2 and is then cleared by the empty text.
            for (Grid *g : {&by_row, &at_once}) {
                g->setRow(2);
                g->setCol(1);
                g->setText(QStringLiteral("old"));
                g->setRow(rows - 1);
                g->setText(QStringLiteral("last"));
            }
            bool failed_by_row = false;
            try {
                for (int i = 0; i < texts.size(); ++i) {
                    by_row.setRow(i);
                    by_row.setText(texts[i]);
                }
            } catch (const Failure &) {
                failed_by_row = true;
            }
            bool failed_at_once = false;
            try {
                at_once.write_rows_from_top(texts);
            } catch (const Failure &) {
                failed_at_once = true;
            }
            QCOMPARE(failed_at_once, failed_by_row);
            // Ties the outcome to the sizes: with four texts only the three-row grid may fail. The
            // comparison before it would also hold if both ways failed, or succeeded, wrongly
            // together.
            QCOMPARE(failed_at_once, rows < texts.size());
            QCOMPARE(at_once.dump(), by_row.dump());
            QCOMPARE(at_once.Row(), by_row.Row());
            QCOMPARE(at_once.Col(), by_row.Col());
            QCOMPARE(seen_at_once, seen_by_row);
        }
    }
}

// TextMatrix written as Text is, numbers as QString::number writes them,
// without moving the current cell or raising RowColChange; beside a file's
// lines, which keep their file while a number cell is there too.
void tst_core::cells_written_away_from_the_current_cell()
{
    Grid grid(QStringLiteral("Grid1"), 4, Procedure_Column::Count);
    int changes = 0;
    connect(&grid, &Grid::RowColChange, &grid, [&] { ++changes; });
    grid.setTextMatrix(3, Procedure_Column::Header, QStringLiteral("Private Sub A()"));
    grid.setNumberMatrix(3, Procedure_Column::Line, 32766);
    grid.setNumberMatrix(2, Procedure_Column::Line, 0);
    // The largest int, the 0 above and the negative number below have to come out as plain digits;
    // 0 in particular shows as "0" and not as an empty cell.
    grid.setNumberMatrix(2, Procedure_Column::Header, 2147483647);
    grid.setNumberMatrix(0, Procedure_Column::Header, -12);
    QCOMPARE(changes, 0);
    QCOMPARE(grid.Row(), 1);
    QCOMPARE(grid.Col(), int(Procedure_Column::Line));
    // Row 0 has only its second cell, row 1 nothing, row 2 both numbers, and row 3 a number beside
    // a text, so numbers and texts mix within a row and within a column.
    QCOMPARE(grid.dump(), QStringLiteral("\t-12\n\t\n0\t2147483647\n32766\tPrivate Sub A()"));
    QCOMPARE(grid.TextMatrix(3, Procedure_Column::Line), QString::number(32766));
    // The four nearest positions outside a grid of 4 rows and 2 columns: below, above, right and
    // left of it. The number writer has to refuse the same ones as the text writer.
    for (const Cell_At at : {Cell_At{4, 0}, Cell_At{-1, 0}, Cell_At{0, 2}, Cell_At{0, -1}}) {
        QVERIFY_THROWS_EXCEPTION(Failure, grid.setTextMatrix(at.row, at.col, QString()));
        QVERIFY_THROWS_EXCEPTION(Failure, grid.setNumberMatrix(at.row, at.col, 1));
    }
    QCOMPARE(changes, 0);

    // The code view's lines written over a number, then another file's.
    Grid view(QStringLiteral("Grid2"), 4, Code_Column::Count);
    // Row 3 lies below both fills that follow, so the 7 must survive them while the rows above
    // change from one file's lines to the other's.
    view.setNumberMatrix(3, Code_Column::Text, 7);
    const Source_Lines first(QStringLiteral("a\nb"));
    const Source_Lines second(QStringLiteral("c\nd\ne"));
    view.write_rows_from_top(first, 1, 2);
    // The file's first line is at index 1, so starting at 1 puts "a" in row 0. Row 2 is still
    // empty because the first text has only two lines.
    QCOMPARE(view.dump(), QStringLiteral("a\nb\n\n7"));
    view.write_rows_from_top(second, 1, 3);
    QCOMPARE(view.dump(), QStringLiteral("c\nd\ne\n7"));
}

// A list's rows from the entries the index found, in one step: the title
// row keeps its cells, the cells written below it give way to the entries,
// Proc_Head reads the same entries, and rows cut come back empty.
void tst_core::rows_handed_over_at_once()
{
    Grid grid(QStringLiteral("Grid1"), 5, Procedure_Column::Count);
    int changes = 0;
    connect(&grid, &Grid::RowColChange, &grid, [&] { ++changes; });
    grid.setTextMatrix(0, Procedure_Column::Line, QStringLiteral("行番号"));
    grid.setTextMatrix(4, Procedure_Column::Header, QStringLiteral("old"));
    // The fields are given as line, kind, head, text. The head is the source line itself and the
    // text is what the list shows; they differ for the declarations entry and are equal for the
    // function.
    QList<Source_Entry> entries(2);
    entries[0] = {5, Entry_Kind::General, QStringLiteral("Option Explicit"),
                  QStringLiteral("General Declarations")};
    entries[1] = {32766, Entry_Kind::Function, QStringLiteral("Function F()"),
                  QStringLiteral("Function F()")};
    // The grid and the Procedure_Heads below are given the same object, so entry k stands at row k
    // + 1 in both, after the title row.
    auto rows = std::make_shared<const Procedure_Rows>(entries);
    grid.show_rows(rows);
    // Five rows become three, but the current row 1 is still there, so no event is raised.
    QCOMPARE(changes, 0);
    QCOMPARE(grid.Rows(), 3);
    QCOMPARE(grid.dump(), QStringLiteral("行番号\t\n5\tGeneral Declarations\n32766\tFunction F()"));
    // Index 0 belongs to the title row and index 3 lies after the last entry; both give an empty
    // head instead of failing. The size is 101 although there are only two entries.
    const Procedure_Heads heads(rows);
    QCOMPARE(heads[0], QString());
    QCOMPARE(heads[2], QStringLiteral("Function F()"));
    QCOMPARE(heads[3], QString());
    QCOMPARE(heads.size(), 101);
    // Equality goes by content: the second object is built separately from the same entries and
    // still compares equal, while a default one does not.
    QCOMPARE(heads, Procedure_Heads(std::make_shared<const Procedure_Rows>(entries)));
    QVERIFY(heads != Procedure_Heads());

    // A cell written over an entry shows; a row cut and added again is empty.
    grid.setTextMatrix(1, Procedure_Column::Line, QStringLiteral("x"));
    // The shared rows still hold the second entry, so a grid that simply looked row 2 up there
    // again would bring "Function F()" back. The cut has to outlast the growth.
    grid.setRows(2);
    grid.setRows(3);
    QCOMPARE(grid.dump(), QStringLiteral("行番号\t\nx\tGeneral Declarations\n\t"));

    // Fewer rows than the current one: the current row moves up, as setRows.
    grid.setRow(2);
    // setRow just above raises an event of its own; clearing the count leaves only what show_rows
    // raises.
    changes = 0;
    // One entry makes two rows with the title, so the current row 2 is gone and moves to 1, with a
    // single event.
    grid.show_rows(std::make_shared<const Procedure_Rows>(entries.mid(0, 1)));
    QCOMPARE(changes, 1);
    QCOMPARE(grid.Row(), 1);
    QCOMPARE(grid.dump(), QStringLiteral("行番号\t\n5\tGeneral Declarations"));
}

void tst_core::lines_shown_from_the_top_as_row_by_row_data()
{
    // The rows and columns give the size at the start; the steps then run in order on the same
    // pair of grids, so later steps meet what earlier ones left.
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::addColumn<QStringList>("steps");
    // "a F N" or "b F N": lines F to F + N - 1 of file a or b from row 0;
    // "rows N": setRows(N); "cell R T": text T written in row R.
    QTest::newRow("one fill") << 8 << 1 << QStringList{"a 2 3"};
    // Leaves lines of three fills visible at once: a5 and a6 in rows 0 and 1, b4 in row 2 from the
    // second fill, and a4 to a6 in rows 3 to 5 from the first.
    QTest::newRow("a shorter fill leaves the rows below")
        << 8 << 1 << QStringList{"a 1 6", "b 2 3", "a 5 2"};
    // After the cut to 3 and the growth to 8, rows 3 to 7 are empty. The last fill takes rows 0
    // and 1, so a3 still shows in row 2.
    QTest::newRow("cut, grown again, filled")
        << 8 << 1 << QStringList{"a 1 6", "rows 3", "rows 8", "b 1 2"};
    // Seven lines for four rows: a1 to a4 are shown, then row 4 fails. Growing to six rows
    // afterwards must give two empty rows, not a5 and a6 from the range that failed.
    QTest::newRow("more lines than rows fails with the rows before shown")
        << 4 << 1 << QStringList{"b 1 3", "a 1 7", "rows 6"};
    // The first fill covers rows 0 to 3, hiding the cell in row 1 but not the one in row 6. The
    // second covers the "new" in row 2, leaving a4 in row 3 until the cut.
    QTest::newRow("cells written before and after")
        << 8 << 1
        << QStringList{"cell 6 old", "cell 1 old", "a 1 4", "cell 2 new", "b 1 3", "rows 3"};
    QTest::newRow("a longer fill covers the older ones")
        << 8 << 1 << QStringList{"a 1 2", "b 1 3", "a 3 7", "rows 8"};
    // Text goes to the last column, here column 1, so column 0 has to stay empty throughout.
    QTest::newRow("the current column of two")
        << 6 << 2 << QStringList{"cell 1 left", "a 1 3", "b 2 4"};
    // An empty range must leave cells and current row alone, as the loop that runs zero times
    // does.
    QTest::newRow("no lines") << 6 << 1 << QStringList{"a 1 3", "b 1 0"};
}

// Lines shown from the line table from row 0 leave the grid as setRow and
// setText row by row do, with or without a handler of RowColChange: the rows
// below keep what they showed, rows cut come back empty, and a row past the
// end fails as setRow does.
void tst_core::lines_shown_from_the_top_as_row_by_row()
{
    QFETCH(int, rows);
    QFETCH(int, cols);
    QFETCH(QStringList, steps);
    // Nine numbered lines make a wrong offset visible in the dump. The other text has a leading
    // tab and an empty third line, which must overwrite a row like any other line.
    const Source_Lines a(QStringLiteral("a1\na2\na3\na4\na5\na6\na7\na8\na9"));
    const Source_Lines b(QStringLiteral("\tb1\nb2\n\nb4\nb5"));
    for (const bool listened : {false, true}) {
        Grid by_row(QStringLiteral("Grid2"), rows, cols);
        Grid at_once(QStringLiteral("Grid2"), rows, cols);
        QList<int> seen_by_row, seen_at_once;
        if (listened) {
            connect(&by_row, &Grid::RowColChange, &by_row, [&] { seen_by_row << by_row.Row(); });
            connect(&at_once, &Grid::RowColChange, &at_once,
                    [&] { seen_at_once << at_once.Row(); });
        }
        // Both ways of writing go to the current column, so it is set before the first step. The
        // "cell" steps name the same column themselves.
        for (Grid *g : {&by_row, &at_once})
            g->setCol(cols - 1);
        for (const QString &step : steps) {
            // Steps are split at single spaces, so the text of a "cell" step has to be one word.
            const QStringList words = step.split(QLatin1Char(' '));
            if (words[0] == QLatin1String("rows")) {
                by_row.setRows(words[1].toInt());
                at_once.setRows(words[1].toInt());
            } else if (words[0] == QLatin1String("cell")) {
                by_row.setTextMatrix(words[1].toInt(), cols - 1, words[2]);
                at_once.setTextMatrix(words[1].toInt(), cols - 1, words[2]);
            } else {
                const Source_Lines &lines = words[0] == QLatin1String("a") ? a : b;
                const Body_Range body{words[1].toInt(), words[2].toInt(), false};
                // Worked out from the sizes before anything is written, so the outcome is checked
                // against the rule as well as against the other grid: 7 lines in 4 rows must fail,
                // 3 lines must not.
                const bool too_many = body.count > at_once.Rows();
                bool failed_by_row = false;
                try {
                    // The reference way: it stops at the first row that doesn't exist, leaving the
                    // earlier rows written and the current row on the last of them.
                    for (qsizetype i = 0; i < body.count; ++i) {
                        by_row.setRow(int(i));
                        by_row.setText(lines[body.first + i]);
                    }
                } catch (const Failure &) {
                    failed_by_row = true;
                }
                bool failed_at_once = false;
                try {
                    at_once.show_rows_from_top(std::make_shared<const Code_Rows>(lines, body));
                } catch (const Failure &) {
                    failed_at_once = true;
                }
                QCOMPARE(failed_at_once, failed_by_row);
                QCOMPARE(failed_at_once, too_many);
            }
            // Compared after each step, not just at the end, since a later fill could cover a
            // difference.
            QCOMPARE(at_once.Rows(), by_row.Rows());
            QCOMPARE(at_once.dump(), by_row.dump());
            QCOMPARE(at_once.Row(), by_row.Row());
            QCOMPARE(at_once.Col(), by_row.Col());
            QCOMPARE(seen_at_once, seen_by_row);
        }
    }
}

void tst_core::index_source_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("entries");
    QTest::addColumn<int>("lines");
    // The Option Explicit line becomes the entry shown as General Declarations, with the source
    // line kept as its head; Attribute and Dim lines give none. The CR LF at the end doesn't add a
    // ninth line.
    QTest::newRow("four kinds, CR LF")
        << QByteArray("Attribute VB_Name = \"A\"\r\nOption Explicit\r\nDim x\r\nPrivate Sub A()\r\n"
                      "End Sub\r\nFunction F()\r\nEnd Function\r\nPublic Function G()\r\n")
        << "2 General Declarations | Option Explicit\n4 Private Sub A() | Private Sub A()\n"
           "6 Function F() | Function F()\n8 Public Function G() | Public Function G()"
        << 8;
    // Neither line gives an entry: the first is indented, and the second has a TAB where the
    // header has a single space.
    QTest::newRow("TABs move the line, then the prefix decides")
        << QByteArray("\tPrivate Sub A()\nPrivate\tSub B()\n") << "" << 2;
    // Only the beginning of the line is compared, so "Private Subtotal" and "Functionality" count
    // as headers, while lower case and Public Sub don't. The lines here end in a lone CR.
    QTest::newRow("prefix, case-sensitive; other headers are no entries")
        << QByteArray("Private Subtotal\rprivate sub a()\rPublic Sub P()\rFunctionality\r")
        << "1 Private Subtotal | Private Subtotal\n4 Functionality | Functionality" << 4;
    // The second byte of the first character is 0x5C, a backslash in ASCII, so the header comes
    // out right only when the bytes are decoded as two-byte characters.
    QTest::newRow("CP932 header") << QByteArray("Private Sub \x95\x5c\x8e\xa6()\n")
                                  << QStringLiteral("1 Private Sub 表示() | Private Sub 表示()")
                                  << 1;
    QTest::newRow("empty") << QByteArray() << "" << 0;
}

void tst_core::index_source()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, entries);
    QFETCH(int, lines);
    const Source_Index index = mokuji::index_source(bytes, QStringLiteral("a.frm"), 932);
    QCOMPARE(entries_text(index), entries);
    // The held text has an empty line at index 0 so that indexes equal line numbers; even an empty
    // file therefore has size 1.
    QCOMPARE(index.lines.size(), lines + 1);
    QCOMPARE(index.lines.value(0), QString());
}

void tst_core::index_source_refuses_too_many_lines()
{
    QByteArray bytes;
    for (int j = 0; j < max_source_lines; ++j)
        bytes += "x\n";
    QCOMPARE(mokuji::index_source(bytes, QStringLiteral("a.frm"), 932).lines.size(),
             max_source_lines + 1);
    bytes += "x\n";
    QVERIFY_THROWS_EXCEPTION(File_Too_Long,
                             mokuji::index_source(bytes, QStringLiteral("a.frm"), 932));
}

void tst_core::bodies_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("head");
    QTest::addColumn<QStringList>("procedure");
    QTest::addColumn<bool>("procedure_ended");
    QTest::addColumn<QStringList>("general");
    QTest::addColumn<bool>("general_ended");
    const QStringList file = {QString(), "Option Explicit", "Dim a",        "Private Sub A()",
                              "x",       "End Sub",         "Function F()", "End Function"};
    QTest::newRow("procedure and section")
        << file << "Private Sub A()" << QStringList{"Private Sub A()", "x", "End Sub"} << true
        << QStringList{"Option Explicit", "Dim a"} << true;
    QTest::newRow("a function ends at End Function")
        << file << "Function F()" << QStringList{"Function F()", "End Function"} << true
        << QStringList{"Option Explicit", "Dim a"} << true;
    // Without an end line the body runs to the last line with the flag false. Without Option
    // Explicit the section is empty and its flag is false as well.
    QTest::newRow("no end line, no section")
        << QStringList{QString(), "Private Sub A()", "x"} << "Private Sub A()"
        << QStringList{"Private Sub A()", "x"} << false << QStringList{} << false;
    QTest::newRow("an indented end line does not end it")
        << QStringList{QString(), "Option Explicit", "Private Sub A()", "    End Sub"}
        << "Private Sub A()" << QStringList{"Private Sub A()", "    End Sub"} << false
        << QStringList{"Option Explicit"} << true;
    // The end line has to match as a whole: the one with a comment after it is an ordinary row,
    // and the search goes on to the plain one.
    QTest::newRow("an end line with more after it does not end it")
        << QStringList{QString(), "Private Sub A()", "End Sub ' A", "End Sub"} << "Private Sub A()"
        << QStringList{"Private Sub A()", "End Sub ' A", "End Sub"} << true << QStringList{}
        << false;
    QTest::newRow("End If does not end it")
        << QStringList{QString(), "Private Sub A()", "If a Then", "End If", "End Sub"}
        << "Private Sub A()" << QStringList{"Private Sub A()", "If a Then", "End If", "End Sub"}
        << true << QStringList{} << false;
}

// The program's own search, over the lines held as one text as the code
// view holds them.
void tst_core::bodies()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, head);
    QFETCH(QStringList, procedure);
    QFETCH(bool, procedure_ended);
    QFETCH(QStringList, general);
    QFETCH(bool, general_ended);
    const Source_Lines text(lines.mid(1).join(QLatin1String("\r\n")));
    QCOMPARE(text, lines);
    const Body_Range p = mokuji::procedure_range(text, head);
    QCOMPARE(rows_of(text, p), procedure);
    QCOMPARE(p.ended, procedure_ended);
    const Body_Range g = mokuji::general_range(text);
    QCOMPARE(rows_of(text, g), general);
    QCOMPARE(g.ended, general_ended);
}

// The plain whole-line reading the fuzz target checks the program's search
// against reads the same bodies.
void tst_core::line_table_reading()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, head);
    QFETCH(QStringList, procedure);
    QFETCH(bool, procedure_ended);
    QFETCH(QStringList, general);
    QFETCH(bool, general_ended);
    const Body p = test::procedure_body(lines, head);
    QCOMPARE(p.rows, procedure);
    QCOMPARE(p.ended, procedure_ended);
    const Body g = test::general_body(lines);
    QCOMPARE(g.rows, general);
    QCOMPARE(g.ended, general_ended);
}

void tst_core::split_project_path_data()
{
    QTest::addColumn<QString>("vbp");
    QTest::addColumn<QString>("drive");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    // The drive is everything up to and including the first separator, the folder everything up to
    // and including the last, and the name the rest. Here that gives "/", "/home/a/" and "P.vbp";
    // with no separator the first two are empty.
    QTest::newRow("absolute") << "/home/a/P.vbp"
                              << "/"
                              << "/home/a/"
                              << "P.vbp";
    QTest::newRow("bare name") << "P.vbp"
                               << ""
                               << ""
                               << "P.vbp";
    QTest::newRow("relative") << "sub/P.vbp"
                              << "sub/"
                              << "sub/"
                              << "P.vbp";
    QTest::newRow("written as on Windows") << "/home/a/sub\\P.vbp"
                                           << "/"
                                           << "/home/a/sub\\"
                                           << "P.vbp";
    QTest::newRow("relative, as on Windows") << "sub\\x\\P.vbp"
                                             << "sub\\"
                                             << "sub\\x\\"
                                             << "P.vbp";
    // Slash and backslash count alike: the first separator is the leading slash, the last the
    // backslash before the name, and those in between stay as written.
    QTest::newRow("both kinds") << "/a\\b/c\\P.vbp"
                                << "/"
                                << "/a\\b/c\\"
                                << "P.vbp";
}

void tst_core::split_project_path()
{
    QFETCH(QString, vbp);
    const Project_Path path = mokuji::split_project_path(vbp);
    // QTEST fetches the expected column by name, which is why only vbp is fetched above.
    QTEST(path.Cur_drive, "drive");
    QTEST(path.File_path, "folder");
    QTEST(path.name, "name");
    // Needs none of the row's data. The key is matched by case, so "form=" is passed over like
    // "Module=", and a folder in front of the form's name is kept with its backslash.
    QCOMPARE(form_names({"Form=a.frm", "form=b.frm", "Module=m.bas", "Form=Forms\\c.frm"}),
             QStringList({"a.frm", "Forms\\c.frm"}));
}

void tst_core::menu_states_data()
{
    // The state is carried as an int and cast back in the test, so the column needs no meta type
    // for the enum.
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("enables");
    QTest::newRow("start-up") << int(Menu_State::Startup)
                              << "Menu_open -, Menu_close off, Menu_make -, menu_compile off, "
                                 "menu_vb_go -";
    QTest::newRow("project open") << int(Menu_State::Project_Open)
                                  << "Menu_open off, Menu_close on, Menu_make on, "
                                     "menu_compile on, menu_vb_go on";
    QTest::newRow("closed") << int(Menu_State::Closed)
                            << "Menu_open on, Menu_close off, Menu_make off, "
                               "menu_compile off, menu_vb_go off";
    // Differs from an open project in the last three items: a form alone gives them no value,
    // where the project turns them on.
    QTest::newRow("form open") << int(Menu_State::Form_Open)
                               << "Menu_open off, Menu_close on, Menu_make -, menu_compile -, "
                                  "menu_vb_go -";
}

void tst_core::menu_states()
{
    QFETCH(int, state);
    QTEST(enables_text(menu_enables(Menu_State(state))), "enables");
}

void tst_core::vb_commands_data()
{
    QTest::addColumn<int>("command");
    // The replies handed to the message service, the command line expected, and how many questions
    // are asked. An empty line means that no program may be started.
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("show_state");
    QTest::addColumn<int>("questions");
    QTest::newRow("run") << int(Vb_Command::Run) << QList<bool>{} << "/bin/vb /runexit /p/P.vbp"
                         << 2 << 0;
    QTest::newRow("make, Yes") << int(Vb_Command::Make) << QList<bool>{true}
                               << "/bin/vb /make /p/P.vbp" << 2 << 1;
    // The 0 for the show state is not compared, because the test returns once it has seen that
    // nothing was started.
    QTest::newRow("make, No") << int(Vb_Command::Make) << QList<bool>{false} << "" << 0 << 1;
    QTest::newRow("open") << int(Vb_Command::Open) << QList<bool>{} << "/bin/vb /p/P.vbp" << 1 << 0;
}

void tst_core::vb_commands()
{
    QFETCH(int, command);
    QFETCH(QList<bool>, answers);
    QFETCH(QString, line);
    QFETCH(int, show_state);
    QFETCH(int, questions);
    Main_State st;
    st.Vb_path = QStringLiteral("/bin/vb");
    st.vbp_file = QStringLiteral("/p/P.vbp");
    Recording_Process_Service processes;
    processes.resolve = false;
    Recording_Message_Service messages;
    messages.answers = answers;
    vb_start(Vb_Command(command), st, processes, messages, nullptr);
    // Checked before the early return, so a refused make must still have asked its one question,
    // while run and open must ask none.
    QCOMPARE(messages.entries.size(), questions);
    if (line.isEmpty()) {
        QVERIFY(processes.entries.isEmpty());
        return;
    }
    // A failed comparison leaves the test function, so entries[0] is read only when there is
    // exactly one entry.
    QCOMPARE(processes.entries.size(), 1);
    QCOMPARE(processes.entries[0].text, line);
    QCOMPARE(processes.entries[0].show_state, show_state);
}

// Sets up a core application without a GUI, so the tests run with no display; a test here that
// needs a window or a widget would not work. The moc file is included after it because the
// Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(tst_core)
#include "tst_core.moc"
