// The grid control: rows and cells, the current cell and its RowColChange
// from code, keys and clicks, KeyPress codes, the fixed title row and its
// colours, cells painted as the style paints them, and a grid of 32,767 rows.
#include "support/test_support.h"

#include "core/platform/failure.h"
#include "core/platform/twips.h"
#include "core/state/grid.h"
#include "gui/services/fonts.h"
#include "gui/services/program_style.h"
#include "gui/services/win_color.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>

using namespace mokuji;
using mokuji::test::view_of;

namespace {

using Cell = QPair<int, int>;
using Cells = QList<Cell>;

// Records the current cell each time RowColChange is raised.
struct Change_Log {
    // The connection lives as long as the grid and its lambda holds this log's address. The log
    // must therefore stay where it was made, and the grid must not raise changes once the log is
    // gone.
    explicit Change_Log(Grid *grid) : grid_(grid)
    {
        // The position is read while the signal is being raised, so each entry is the cell as a
        // handler sees it, including steps in between that a later change overwrites.
        QObject::connect(grid, &Grid::RowColChange, grid, [this] {
            cells.append({grid_->Row(), grid_->Col()});
        });
    }
    Grid *grid_;
    Cells cells;
};

// The view's model leaves out the title row, hence row - 1: grid row 3 is model row 2. Rows start
// at 1 here; row 0 lives in the header and has no rectangle in the viewport. The result follows
// the present scroll position.
QPoint cell_center(Grid *grid, int row, int col)
{
    return view_of(grid)->visualRect(view_of(grid)->model()->index(row - 1, col)).center();
}

void click_cell(Grid *grid, int row, int col)
{
    QTest::mouseClick(view_of(grid)->viewport(), Qt::LeftButton, {}, cell_center(grid, row, col));
}

// The view's current cell in grid numbering; row 0 when none is current.
Cell view_current(Grid *grid)
{
    const QModelIndex i = view_of(grid)->currentIndex();
    // While the grid stands in its title row the view has no current index. Taking the column from
    // the grid then lets a comparison with Cell(grid->Row(), grid->Col()) hold there as well, for
    // example {0, 1}.
    return i.isValid() ? Cell{i.row() + 1, i.column()} : Cell{0, grid->Col()};
}

} // namespace

// init() and cleanup() run around each test function and each data row, so every case starts with
// a new window and a 6 by 3 grid standing at cell (1, 0).
class tst_grid : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void rows_and_cols_keep_cell_texts();
    void setters_raise_row_col_change_only_on_a_change();
    void lowering_rows_to_or_below_the_current_row();
    void values_outside_the_grid_are_refused();
    void row_col_change_runs_before_the_setter_returns();
    void handlers_may_nest();
    void arrow_keys_data();
    void arrow_keys();
    void user_cannot_move_into_the_title_row();
    void clicks_and_double_clicks();
    void key_press_codes_data();
    void key_press_codes();
    void top_row_scrolls_and_row_does_not();
    void sizes_in_twips();
    void colours_of_the_title_row_and_the_cells();
    void refused_colours_stay();
    void colours_changed_on_a_shown_view();
    void rows_cut_and_added_again_show_empty();
    void cells_paint_as_the_style_paints_them_data();
    void cells_paint_as_the_style_paints_them();
    void thirty_two_thousand_rows();
    void grid_lines_paint_as_the_table_paints_them_data();
    void grid_lines_paint_as_the_table_paints_them();
    void scroll_bars_on_screen_as_they_are();
    void kept_pixels_follow_texts_fonts_and_colours();
    void set_up_while_hidden_shows_as_set_up_while_shown_data();
    void set_up_while_hidden_shows_as_set_up_while_shown();

private:
    QWidget *window = nullptr;
    Grid *grid = nullptr;
};

void tst_grid::initTestCase()
{
    // The program's style, under which the views paint as Fusion does.
    QApplication::setStyle(new Program_Style);
}

void tst_grid::init()
{
    window = new QWidget;
    window->resize(640, 480);
    // Six rows count the title row, so valid rows are 0 to 5 and the view shows five of them. The
    // window is the parent and cleans up the grid.
    grid = new Grid(QStringLiteral("Grid1"), 6, 3, window);
    // Not kept in a member: the window owns the view, and view_of() finds it from the grid.
    new Grid_View(grid, window);
    // Move() takes twips, 1440 to the inch. At 96 dpi the view is 400 by 200 pixels.
    view_of(grid)->Move(0, 0, 6000, 3000);
    // Each text names its own cell, so a dump shows at once where a text has strayed. setText()
    // writes to the current cell, which is why row and column are set first.
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 3; ++c) {
            grid->setRow(r);
            grid->setCol(c);
            grid->setText(QStringLiteral("r%1c%2").arg(r).arg(c));
        }
    }
    grid->setRow(1);
    grid->setCol(0);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
}

// Deleting the window takes the view and the grid with it, so neither may be deleted again here.
void tst_grid::cleanup()
{
    delete window;
    window = nullptr;
    grid = nullptr;
}

void tst_grid::rows_and_cols_keep_cell_texts()
{
    Grid fresh(QStringLiteral("Grid_frm"), 2, 1);
    // Declared after the grid it shows, so that it is destroyed first.
    Grid_View fresh_view(&fresh, window);
    QCOMPARE(fresh.Rows(), 2);
    QCOMPARE(fresh.Cols(), 1);
    QCOMPARE(fresh.Row(), 1);
    QCOMPARE(fresh.Col(), 0);
    // dump() puts a tab between columns and a line break between rows. Two empty rows of one
    // column are therefore a single line break.
    QCOMPARE(fresh.dump(), QStringLiteral("\n"));
    QCOMPARE(view_of(&fresh)->objectName(), QStringLiteral("Grid_frm"));

    grid->setRows(8);
    QCOMPARE(grid->dump(), QStringLiteral("r0c0\tr0c1\tr0c2\nr1c0\tr1c1\tr1c2\nr2c0\tr2c1\tr2c2\n"
                                          "r3c0\tr3c1\tr3c2\nr4c0\tr4c1\tr4c2\nr5c0\tr5c1\tr5c2\n"
                                          "\t\t\n\t\t"));
    grid->setRows(3);
    grid->setCols(2);
    QCOMPARE(grid->dump(), QStringLiteral("r0c0\tr0c1\nr1c0\tr1c1\nr2c0\tr2c1"));
    // Growing again brings a blank third column: what setCols(2) cut off is gone and does not come
    // back.
    grid->setCols(4);
    QCOMPARE(grid->dump(), QStringLiteral("r0c0\tr0c1\t\t\nr1c0\tr1c1\t\t\nr2c0\tr2c1\t\t"));
    // Three grid rows less the title row. The title texts are reached through headerData()
    // instead.
    QCOMPARE(view_of(grid)->model()->rowCount(), 2);
    QCOMPARE(view_of(grid)->model()->columnCount(), 4);
    QCOMPARE(view_of(grid)->model()->headerData(1, Qt::Horizontal).toString(),
             QStringLiteral("r0c1"));
    grid->setRow(2);
    grid->setCol(1);
    QCOMPARE(grid->Text(), QStringLiteral("r2c1"));
    // Model index (1, 1) is grid cell (2, 1).
    QCOMPARE(view_of(grid)->model()->index(1, 1).data().toString(), QStringLiteral("r2c1"));
}

void tst_grid::setters_raise_row_col_change_only_on_a_change()
{
    Change_Log log(grid);
    // The cell is already (1, 0) after init(), so these two calls set what is there and must stay
    // silent.
    grid->setRow(1);
    grid->setCol(0);
    QCOMPARE(log.cells, Cells{});
    grid->setRow(3);
    grid->setRow(3);
    grid->setCol(2);
    grid->setCol(2);
    grid->setRow(0); // code may reach the title row
    grid->setRow(0);
    QCOMPARE(log.cells, (Cells{{3, 0}, {3, 2}, {0, 2}}));
    QCOMPARE(grid->Text(), QStringLiteral("r0c2"));
    // Chosen so that the calls below leave the cell alone: row 4 is still the last row after
    // setRows(5), and column 2 is the last one after setCols(3). A lower count would move it and
    // raise a change.
    grid->setRow(4);
    // None of these moves the current cell.
    log.cells.clear();
    grid->setText(QStringLiteral("x"));
    grid->setTopRow(2);
    view_of(grid)->setColWidth(1, 900);
    grid->setRows(10);
    grid->setRows(5);
    grid->setCols(3);
    grid->setVisible(false);
    grid->setVisible(true);
    QCOMPARE(log.cells, Cells{});
    QCOMPARE(view_current(grid), Cell(4, 2));
}

void tst_grid::lowering_rows_to_or_below_the_current_row()
{
    Change_Log log(grid);
    grid->setRow(5);
    grid->setCol(1);
    log.cells.clear();
    // With five rows the valid rows are 0 to 4, so the current row is pulled from 5 to 4. The
    // column is kept and one change is raised.
    grid->setRows(5); // row 5 is gone: row 4 is the last one now
    QCOMPARE(log.cells, (Cells{{4, 1}}));
    QCOMPARE(view_current(grid), Cell(4, 1));
    grid->setRows(3);
    QCOMPARE(log.cells, (Cells{{4, 1}, {2, 1}}));
    grid->setRows(1); // only the title row is left
    QCOMPARE(log.cells, (Cells{{4, 1}, {2, 1}, {0, 1}}));
    QCOMPARE(grid->Row(), 0);
    QCOMPARE(grid->dump(), QStringLiteral("r0c0\tr0c1\tr0c2"));
    // A new row does not pull the cell out of the title row again, and nothing is raised, so the
    // log stays at three entries.
    grid->setRows(2);
    QCOMPARE(grid->Row(), 0);
    QCOMPARE(log.cells.size(), 3);
    // Raises {0, 2} itself; the cut to two columns then pulls the column to 1 and raises {0, 1},
    // the entry checked below.
    grid->setCol(2);
    grid->setCols(2); // the same for columns
    QCOMPARE(log.cells.last(), Cell(0, 1));
}

void tst_grid::values_outside_the_grid_are_refused()
{
    Change_Log log(grid);
    grid->setRow(3);
    log.cells.clear();
    // A refused call has to throw before it changes anything, so the texts, counts, current row
    // and log are compared with their state before.
    const QString before = grid->dump();
    QVERIFY_THROWS_EXCEPTION(Failure, grid->setRows(0));
    QVERIFY_THROWS_EXCEPTION(Failure, grid->setRows(-1));
    QVERIFY_THROWS_EXCEPTION(Failure, grid->setCols(0));
    QVERIFY_THROWS_EXCEPTION(Failure, grid->setRow(-1));
    // The first value past the end: six rows allow 0 to 5, three columns 0 to 2. The top row and
    // the column widths are held to the same bounds.
    QVERIFY_THROWS_EXCEPTION(Failure, grid->setRow(6));
    QVERIFY_THROWS_EXCEPTION(Failure, grid->setCol(3));
    QVERIFY_THROWS_EXCEPTION(Failure, grid->setTopRow(6));
    QVERIFY_THROWS_EXCEPTION(Failure, view_of(grid)->setColWidth(3, 100));
    QVERIFY_THROWS_EXCEPTION(Failure, grid->TextMatrix(6, 0));
    QCOMPARE(grid->Rows(), 6);
    QCOMPARE(grid->Cols(), 3);
    QCOMPARE(grid->Row(), 3);
    QCOMPARE(grid->dump(), before);
    QCOMPARE(log.cells, Cells{});
}

void tst_grid::row_col_change_runs_before_the_setter_returns()
{
    bool inside = false;
    QList<bool> seen;
    // The flag is true just while the setters run. A signal raised on a timer or through a queue
    // would not have added its entry by the time of the check, or would have added false.
    connect(grid, &Grid::RowColChange, grid, [&] { seen.append(inside); });
    inside = true;
    grid->setRow(2);
    grid->setCol(1);
    inside = false;
    QCOMPARE(seen, (QList<bool>{true, true}));
}

void tst_grid::handlers_may_nest()
{
    // A handler that moves the cell again inside RowColChange: each change
    // is raised once, the inner one inside the outer one.
    QStringList trace;
    int depth = 0;
    // From (1, 0), setRow(2) logs "0:2,0"; the handler then calls setRow(4), logged as "1:4,0",
    // and that one calls setCol(1), logged as "2:4,1". At (4, 1) neither condition holds and the
    // calls unwind.
    connect(grid, &Grid::RowColChange, grid, [&] {
        trace.append(QStringLiteral("%1:%2,%3").arg(depth).arg(grid->Row()).arg(grid->Col()));
        ++depth;
        if (grid->Row() == 2)
            grid->setRow(4);
        else if (grid->Row() == 4 && grid->Col() == 0)
            grid->setCol(1);
        // Sets the row to itself at every depth. If that raised a change, the handler would call
        // itself without end.
        grid->setRow(grid->Row()); // no change: nothing raised
        --depth;
    });
    grid->setRow(2);
    QCOMPARE(trace, (QStringList{"0:2,0", "1:4,0", "2:4,1"}));
    QCOMPARE(grid->Row(), 4);
    QCOMPARE(grid->Col(), 1);
    QCOMPARE(view_current(grid), Cell(4, 1));

    // The same from the user's key.
    trace.clear();
    grid->setRow(1);
    grid->setCol(0);
    // Going back to (1, 0) raised two changes of its own, {1, 1} and {1, 0}, which do not belong
    // to the key press below.
    trace.clear();
    // Here the view moves first and the grid follows. The handler's moves must still win: the view
    // has to end at (4, 1), not at row 2 where the key alone would leave it.
    QTest::keyClick(view_of(grid), Qt::Key_Down);
    QCOMPARE(trace, (QStringList{"0:2,0", "1:4,0", "2:4,1"}));
    QCOMPARE(view_current(grid), Cell(4, 1));
}

void tst_grid::arrow_keys_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<Cells>("changes");
    const int none = Qt::NoModifier;
    const int ctrl = Qt::ControlModifier;
    QTest::newRow("down") << 1 << 0 << int(Qt::Key_Down) << none << Cells{{2, 0}};
    QTest::newRow("up") << 3 << 1 << int(Qt::Key_Up) << none << Cells{{2, 1}};
    QTest::newRow("right") << 2 << 0 << int(Qt::Key_Right) << none << Cells{{2, 1}};
    QTest::newRow("left") << 2 << 2 << int(Qt::Key_Left) << none << Cells{{2, 1}};
    // At an edge the key changes nothing, so no change may be raised either; the empty list says
    // both.
    QTest::newRow("down at the last row") << 5 << 0 << int(Qt::Key_Down) << none << Cells{};
    QTest::newRow("right at the last column") << 1 << 2 << int(Qt::Key_Right) << none << Cells{};
    QTest::newRow("left at the first column") << 1 << 0 << int(Qt::Key_Left) << none << Cells{};
    QTest::newRow("ctrl+end") << 1 << 1 << int(Qt::Key_End) << ctrl << Cells{{5, 1}};
    QTest::newRow("ctrl+home") << 4 << 1 << int(Qt::Key_Home) << ctrl << Cells{{1, 1}};
    QTest::newRow("end") << 3 << 0 << int(Qt::Key_End) << none << Cells{{3, 2}};
    QTest::newRow("home") << 3 << 2 << int(Qt::Key_Home) << none << Cells{{3, 0}};
    // The view is high enough for its five rows, so one page reaches the last row.
    QTest::newRow("page down") << 1 << 0 << int(Qt::Key_PageDown) << none << Cells{{5, 0}};
    // In the title row the view has no current cell to start from. The move still has to keep the
    // grid's column 1 and enter the first row below.
    QTest::newRow("down from the title row")
        << 0 << 1 << int(Qt::Key_Down) << none << Cells{{1, 1}};
    QTest::newRow("up in the title row") << 0 << 1 << int(Qt::Key_Up) << none << Cells{};
}

void tst_grid::arrow_keys()
{
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(Cells, changes);
    grid->setRow(row);
    grid->setCol(col);
    // Created after the start cell is set, so that it records just what the key does.
    Change_Log log(grid);
    QSignalSpy presses(grid, &Grid::KeyPress);
    QTest::keyClick(view_of(grid), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(log.cells, changes);
    // With no change expected, the end cell is the start cell. The grid and the view are then both
    // checked against it, since either could move without the other.
    const Cell end = changes.isEmpty() ? Cell(row, col) : changes.last();
    QCOMPARE(Cell(grid->Row(), grid->Col()), end);
    QCOMPARE(view_current(grid), end);
    // Keys that move the cell are not reported as KeyPress.
    QCOMPARE(presses.size(), 0);
}

void tst_grid::user_cannot_move_into_the_title_row()
{
    Change_Log log(grid);
    grid->setCol(1);
    log.cells.clear();
    // Code may set row 0, but from row 1 none of these three keys may lead there.
    QTest::keyClick(view_of(grid), Qt::Key_Up);
    QTest::keyClick(view_of(grid), Qt::Key_PageUp);
    QTest::keyClick(view_of(grid), Qt::Key_Home, Qt::ControlModifier);
    // A click on the title cell selects nothing either.
    QHeaderView *header = view_of(grid)->horizontalHeader();
    // The middle of title cell 1 in the coordinates of the header's viewport, which is a widget
    // apart from the viewport of the cells.
    const QPoint title(header->sectionViewportPosition(1) + header->sectionSize(1) / 2,
                       header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, title);
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, title);
    QCOMPARE(log.cells, Cells{});
    QCOMPARE(Cell(grid->Row(), grid->Col()), Cell(1, 1));
}

void tst_grid::clicks_and_double_clicks()
{
    Change_Log log(grid);
    QSignalSpy double_clicks(grid, &Grid::DblClick);
    click_cell(grid, 3, 2);
    QCOMPARE(log.cells, (Cells{{3, 2}}));
    click_cell(grid, 3, 2); // the same cell again: no change
    QCOMPARE(log.cells.size(), 1);
    click_cell(grid, 4, 0);
    // The cell is current already, so the double click raises DblClick once and no further change.
    QTest::mouseDClick(view_of(grid)->viewport(), Qt::LeftButton, {}, cell_center(grid, 4, 0));
    QCOMPARE(log.cells, (Cells{{3, 2}, {4, 0}}));
    QCOMPARE(double_clicks.size(), 1);
    QCOMPARE(grid->Text(), QStringLiteral("r4c0"));
    // Below the last row there is no cell to move to.
    QTest::mouseClick(view_of(grid)->viewport(), Qt::LeftButton, {},
                      QPoint(5, view_of(grid)->viewport()->height() - 3));
    QCOMPARE(log.cells.size(), 2);
    QCOMPARE(view_current(grid), Cell(4, 0));
}

void tst_grid::key_press_codes_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");
    // Backspace and Esc are sent without text, so their codes have to come from the key. For
    // letters the code follows the text: the same key gives 82 for "R" and 114 for "r".
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << "" << 8;
    QTest::newRow("Enter") << int(Qt::Key_Return) << "\r" << 13;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << "\r" << 13;
    QTest::newRow("Esc") << int(Qt::Key_Escape) << "" << 27;
    QTest::newRow("R") << int(Qt::Key_R) << "R" << 82;
    QTest::newRow("r") << int(Qt::Key_R) << "r" << 114;
    QTest::newRow("other letter") << int(Qt::Key_F) << "f" << 102;
    QTest::newRow("blank") << int(Qt::Key_Space) << " " << 32;
}

void tst_grid::key_press_codes()
{
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(int, code);
    grid->setRow(2);
    // The cell texts all begin with "r", so in the two R cases the usual search by typing would
    // move the current cell and show up here.
    Change_Log log(grid);
    QSignalSpy presses(grid, &Grid::KeyPress);
    // Built by hand so that key and text are exactly those of the data row. sendEvent() delivers
    // it directly, and the view needs no focus.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(view_of(grid), &press);
    QCOMPARE(presses.size(), 1);
    QCOMPARE(presses[0][0].toInt(), code);
    // Characters do not search the rows.
    QCOMPARE(log.cells, Cells{});
}

void tst_grid::top_row_scrolls_and_row_does_not()
{
    grid->setRows(200);
    QTableView *view = view_of(grid);
    grid->setRow(150);
    // rowAt() gives the model row at a height in the viewport, one less than the grid row: 0 here
    // is grid row 1. Setting the row from code has not scrolled, although row 150 is far below.
    QCOMPARE(view->rowAt(1), 0);
    grid->setTopRow(100);
    QCOMPARE(grid->TopRow(), 100);
    QCOMPARE(view->rowAt(1), 99);
    grid->setTopRow(1);
    QCOMPARE(view->rowAt(1), 0);
    // The user's keys keep the current row in sight.
    QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(grid->Row(), 151);
    QVERIFY(view->viewport()->rect().contains(cell_center(grid, 151, 0)));
}

void tst_grid::sizes_in_twips()
{
    const qreal dpi = view_of(grid)->logicalDpiX();
    view_of(grid)->Move(1800, 0, 6720, 1935);
    // Sizes are kept in whole pixels, so reading back gives the rounded size, not the number set.
    // At 96 dpi a pixel is 15 twips: a width of 6245 becomes 416 pixels and reads back as 6240.
    QCOMPARE(view_of(grid)->geometry(),
             QRect(twips_to_pixels(1800, dpi), 0, twips_to_pixels(6720, dpi),
                   twips_to_pixels(1935, view_of(grid)->logicalDpiY())));
    QCOMPARE(view_of(grid)->Left(), pixels_to_twips(twips_to_pixels(1800, dpi), dpi));
    view_of(grid)->setWidth(7100);
    QCOMPARE(view_of(grid)->Width(), pixels_to_twips(twips_to_pixels(7100, dpi), dpi));
    view_of(grid)->setColWidth(1, 6245);
    QCOMPARE(view_of(grid)->ColWidth(1), pixels_to_twips(twips_to_pixels(6245, dpi), dpi));
    view_of(grid)->setHeight(4395);
    QCOMPARE(view_of(grid)->Height(), pixels_to_twips(twips_to_pixels(4395, dpi), dpi));
    // A negative size from a tiny window draws nothing and goes on.
    view_of(grid)->setWidth(-500);
    view_of(grid)->setHeight(-10);
    view_of(grid)->setColWidth(0, -20);
    QCOMPARE(view_of(grid)->Width(), 0);
    QCOMPARE(view_of(grid)->Height(), 0);
    QCOMPARE(view_of(grid)->ColWidth(0), 0);
}

void tst_grid::colours_of_the_title_row_and_the_cells()
{
    Grid fresh(QStringLiteral("Grid2"), 3, 1);
    Grid_View fresh_view(&fresh, window);
    // Placed below the 3000 twips of the other view, so that neither covers the other.
    fresh_view.Move(0, 3300, 3000, 1500);
    fresh_view.setColWidth(0, 2500);
    fresh.setBackColorFixed(255);      // red title row
    fresh.setForeColorFixed(16777215); // white title text
    // Red is in the lowest byte, then green, then blue. 65280 is 0x00FF00, full green; 16711680 is
    // 0xFF0000, which means blue here.
    fresh.setBackColor(65280);         // green cells
    fresh.setForeColor(16711680);      // blue text
    fresh.setVisible(true);
    QCOMPARE(fresh.BackColorFixed(), 255);
    QCOMPARE(fresh.BackColor(), 65280);
    QHeaderView *header = view_of(&fresh)->horizontalHeader();
    const QImage title = header->grab().toImage();
    QCOMPARE(QColor(title.pixel(title.width() / 2, title.height() / 2)), QColor(255, 0, 0));
    const QImage cells = view_of(&fresh)->viewport()->grab().toImage();
    // Near the corner the sample lies to the right of the 2500-twip column, so the area without
    // cells has to take the cell colour too.
    QCOMPARE(QColor(cells.pixel(cells.width() - 3, cells.height() - 3)), QColor(0, 255, 0));
    QCOMPARE(view_of(&fresh)->palette().color(QPalette::Text), QColor(0, 0, 255));
}

void tst_grid::colours_changed_on_a_shown_view()
{
    // Solid squares: their middle is drawn in the text colour itself.
    grid->setRow(0);
    grid->setCol(0);
    grid->setText(QStringLiteral("■■■■■■"));
    grid->setRow(1);
    view_of(grid)->setColWidth(0, 2500);
    // Looks for one pixel of exactly this colour. Smoothed edges blend text and background, so the
    // match has to come from the inside of a square.
    const auto title_has = [this](const QColor &color) {
        const QImage title = test::on_screen(view_of(grid)->horizontalHeader());
        for (int y = 0; y < title.height(); ++y)
            for (int x = 0; x < title.width(); ++x)
                if (QColor(title.pixel(x, y)) == color)
                    return true;
        return false;
    };
    const std::pair<qint32, qint32> changes[] = {
        {255, 16777215}, // red title, white text
        {65280, 0},      // green title, black text
    };
    for (const auto &[back, fore] : changes) {
        grid->setBackColorFixed(back);
        grid->setForeColorFixed(fore);
        const QImage title = test::on_screen(view_of(grid)->horizontalHeader());
        // Two pixels from the left edge there is background and no text yet.
        QCOMPARE(QColor(title.pixel(2, title.height() / 2)), windows_color(back));
        QVERIFY(title_has(windows_color(fore)));
        // The picture on screen must equal a full repaint. A colour change that repainted just
        // part of the header would show as a difference.
        QCOMPARE(title, test::painted_afresh(view_of(grid)->horizontalHeader()));
    }
    // A system colour follows the platform's button face and text.
    grid->setBackColorFixed(-2147483633);
    grid->setForeColorFixed(-2147483630);
    const QImage title = test::on_screen(view_of(grid)->horizontalHeader());
    QCOMPARE(QColor(title.pixel(2, title.height() / 2)), windows_color(-2147483633));
    QVERIFY(title_has(windows_color(-2147483630)));
    // Past the last column the title row keeps the window's colour.
    view_of(grid)->setColWidth(1, 300);
    view_of(grid)->setColWidth(2, 300);
    const QImage wide = test::on_screen(view_of(grid)->horizontalHeader());
    QCOMPARE(QColor(wide.pixel(wide.width() - 2, wide.height() / 2)),
             QApplication::palette().color(QPalette::Window));
}

void tst_grid::rows_cut_and_added_again_show_empty()
{
    QCOMPARE(test::shown(grid), QStringLiteral("r0c0\tr0c1\tr0c2\nr1c0\tr1c1\tr1c2\n"
                                               "r2c0\tr2c1\tr2c2\nr3c0\tr3c1\tr3c2\n"
                                               "r4c0\tr4c1\tr4c2\nr5c0\tr5c1\tr5c2"));
    // In one handler: the last row cut and added again.
    grid->setRows(5);
    grid->setRows(6);
    QCOMPARE(test::shown(grid), QStringLiteral("r0c0\tr0c1\tr0c2\nr1c0\tr1c1\tr1c2\n"
                                               "r2c0\tr2c1\tr2c2\nr3c0\tr3c1\tr3c2\n"
                                               "r4c0\tr4c1\tr4c2\n\t\t"));
    QCOMPARE(test::on_screen(view_of(grid)), test::painted_afresh(view_of(grid)));
    // In one handler: cut to two rows, write one, grow back to six.
    grid->setRows(2);
    grid->setRow(1);
    grid->setText(QStringLiteral("new"));
    grid->setRows(6);
    // Row 1 survived the cut, so "new" replaces its first text alone and r1c1 and r1c2 stay. Rows
    // 2 to 5 are new and blank.
    QCOMPARE(test::shown(grid), QStringLiteral("r0c0\tr0c1\tr0c2\nnew\tr1c1\tr1c2\n"
                                               "\t\t\n\t\t\n\t\t\n\t\t"));
    QCOMPARE(test::on_screen(view_of(grid)), test::painted_afresh(view_of(grid)));
    // Far more rows, then cut back, in one handler: the view sees the end.
    QSignalSpy inserted(view_of(grid)->model(), &QAbstractItemModel::rowsInserted);
    grid->setRows(32766);
    // Row 3 lies within the final five rows, so its text has to survive the cut.
    grid->setRow(3);
    grid->setText(QStringLiteral("three"));
    grid->setRows(5);
    QCOMPARE(test::shown(grid), QStringLiteral("r0c0\tr0c1\tr0c2\nnew\tr1c1\tr1c2\n"
                                               "\t\t\nthree\t\t\n\t\t"));
    QCOMPARE(inserted.size(), 0);
    QCOMPARE(test::on_screen(view_of(grid)), test::painted_afresh(view_of(grid)));
}

void tst_grid::refused_colours_stay()
{
    grid->setBackColor(16744576);
    // The palette is compared as well as the stored number, since a refused colour must not reach
    // the view either.
    const QColor base = view_of(grid)->palette().color(QPalette::Base);
    // 16777216 is one more than the largest plain colour, 0xFFFFFF. -1 and 0x7FFFFFFF are outside
    // both kinds of colour, and -2147483623 is a system colour with index 25, past those accepted.
    QVERIFY_THROWS_EXCEPTION(Failure, grid->setBackColor(16777216));
    QVERIFY_THROWS_EXCEPTION(Failure, grid->setForeColor(-1));
    QVERIFY_THROWS_EXCEPTION(Failure, grid->setBackColorFixed(-2147483623));
    QVERIFY_THROWS_EXCEPTION(Failure, grid->setForeColorFixed(0x7FFFFFFF));
    QCOMPARE(grid->BackColor(), 16744576);
    QCOMPARE(view_of(grid)->palette().color(QPalette::Base), base);
    // A system colour is kept as the number given, not as the colour it stands for at the moment.
    grid->setForeColorFixed(-2147483630);
    QCOMPARE(grid->ForeColorFixed(), -2147483630);
}

void tst_grid::thirty_two_thousand_rows()
{
    Change_Log log(grid);
    grid->setRows(32767);
    QCOMPARE(grid->Rows(), 32767);
    QCOMPARE(view_of(grid)->model()->rowCount(), 32766);
    // The highest row of 32,767, since the title row is number 0.
    grid->setRow(32766);
    grid->setText(QStringLiteral("last"));
    grid->setTopRow(32766);
    QCOMPARE(grid->TextMatrix(32766, 0), QStringLiteral("last"));
    QCOMPARE(grid->TextMatrix(5, 2), QStringLiteral("r5c2"));
    QTest::keyClick(view_of(grid), Qt::Key_Up);
    QCOMPARE(grid->Row(), 32765);
    grid->setRows(2);
    QCOMPARE(grid->Row(), 1);
    QCOMPARE(grid->dump(), QStringLiteral("r0c0\tr0c1\tr0c2\nr1c0\tr1c1\tr1c2"));
    // The two calls of setRows() that add rows raise nothing. The three entries come from
    // setRow(), the Up key and the cut to two rows.
    QCOMPARE(log.cells, (Cells{{32766, 0}, {32765, 0}, {1, 0}}));
    grid->setRows(32767);
    QCOMPARE(grid->TextMatrix(32766, 0), QString());
}

void tst_grid::cells_paint_as_the_style_paints_them_data()
{
    QTest::addColumn<qreal>("points");
    QTest::addColumn<bool>("focused");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::newRow("procedure list, focused") << 9.75 << true << 1 << 1;
    QTest::newRow("code view, focused") << 12.0 << true << 3 << 0;
    QTest::newRow("form list, not focused") << 9.0 << false << 2 << 2;
    QTest::newRow("current cell on a long line") << 12.0 << true << 4 << 1;
}

void tst_grid::cells_paint_as_the_style_paints_them()
{
    QFETCH(qreal, points);
    QFETCH(bool, focused);
    QFETCH(int, row);
    QFETCH(int, col);
    Grid_View *view = view_of(grid);
    // The views' own painting follows this style; under it, it must be the
    // style's to the pixel.
    QVERIFY(qobject_cast<Program_Style *>(view->style()));
    // Makes sure that the style doing the painting is Fusion, so that the comparison below is not
    // made against some other style.
    QCOMPARE(painting_style(view->style())->metaObject()->className(), "QFusionStyle");
    view->set_font(japanese_font(points));
    grid->setBackColor(0);
    grid->setForeColor(65535);
    // Each text tries something that drawing code may treat in its own way: half-width kana, an
    // empty text, a line far wider than its cell, control characters, blanks alone, a tab, and a
    // character stored as two UTF-16 units.
    const QStringList texts = {
        QStringLiteral("1234"),
        QStringLiteral("Private Sub cmdAction_Click()"),
        QStringLiteral("    ' 担当者の一覧を表示する：ｶﾅ半角も"),
        QString(),
        QStringLiteral("    Dim s As String: s = \"") + QString(300, QLatin1Char('x')) + u'"',
        QStringLiteral("  \x1a\x1c\x7f ctrl  "),
        QStringLiteral("\uFFFD 置換 \uFFFD"),
        QStringLiteral("gjpqy|ÅÉ"),
        QStringLiteral("   "),
        QStringLiteral("a\tb"),
        QString(1, QChar(0xD842)) + QChar(0xDFB7) + QStringLiteral("野家"),
        QStringLiteral("General Declarations"),
        QStringLiteral("Option Explicit"),
        QStringLiteral("End Function"),
        QStringLiteral("Public Function GetItemText(ByVal idx As Integer) As String"),
    };
    // Runs along the rows: indexes 0 to 2 fill row 1, index 3 starts row 2. Five rows of three
    // columns take the 15 texts once each.
    int k = 0;
    for (int r = 1; r < grid->Rows(); ++r) {
        for (int c = 0; c < grid->Cols(); ++c) {
            grid->setRow(r);
            grid->setCol(c);
            grid->setText(texts[k++ % texts.size()]);
        }
    }
    grid->setRow(row);
    grid->setCol(col);
    // Focus changes how the current cell is drawn, so it has to be settled before the first
    // picture is taken.
    if (focused) {
        window->activateWindow();
        view->SetFocus();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTRY_VERIFY(view->hasFocus());
    } else {
        view->clearFocus();
    }
    QCoreApplication::processEvents();
    QImage ours;
    // Takes one picture with the view's own delegate and one with a plain QStyledItemDelegate, and
    // counts the pixels that differ. The first picture stays in "ours" for the check at the end.
    const auto differ_from_style = [&] {
        ours = view->viewport()->grab().toImage();
        QAbstractItemDelegate *own = view->itemDelegate();
        QStyledItemDelegate plain;
        view->setItemDelegate(&plain);
        const QImage style = view->viewport()->grab().toImage();
        // The view does not own its delegate, and "plain" ends with this call, so the view's own
        // one has to be back before the return.
        view->setItemDelegate(own);
        // -1 keeps a difference in size apart from a count, so that 0 means equal in size and in
        // each pixel.
        if (ours.size() != style.size())
            return -1;
        int differ = 0;
        for (int y = 0; y < ours.height(); ++y) {
            for (int x = 0; x < ours.width(); ++x) {
                if (ours.pixel(x, y) != style.pixel(x, y))
                    ++differ;
            }
        }
        return differ;
    };
    QCOMPARE(differ_from_style(), 0);
    // Painted again from the texts the view laid out before: after a move,
    // in another font, after a column got narrower.
    grid->setRow(row == 1 ? 2 : 1);
    QCoreApplication::processEvents();
    QCOMPARE(differ_from_style(), 0);
    view->set_font(japanese_font(points + 3));
    QCoreApplication::processEvents();
    QCOMPARE(differ_from_style(), 0);
    view->setColWidth(0, view->ColWidth(0) / 2);
    QCoreApplication::processEvents();
    QCOMPARE(differ_from_style(), 0);
    view->set_font(japanese_font(points));
    grid->setRow(row);
    QCoreApplication::processEvents();
    QCOMPARE(differ_from_style(), 0);
    // Text was drawn: yellow shades on black are there.
    int text_pixels = 0;
    for (int y = 0; y < ours.height(); ++y) {
        for (int x = 0; x < ours.width(); ++x) {
            const QColor pixel(ours.pixel(x, y));
            // The text colour 65535 is full red and green without blue, which is yellow. Shades
            // above 96 count too, as smoothed strokes are darker. Without this check two plain
            // black pictures would pass.
            if (pixel.red() > 96 && pixel.green() > 96 && pixel.blue() < 64)
                ++text_pixels;
        }
    }
    QVERIFY(text_pixels > 100);
}

void tst_grid::grid_lines_paint_as_the_table_paints_them_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("narrow_col"); // -1: none
    QTest::addColumn<int>("top_row");
    QTest::addColumn<bool>("scrolled_right");
    QTest::newRow("rows below the last line") << 6 << -1 << 1 << false;
    QTest::newRow("more rows than shown, scrolled") << 200 << -1 << 120 << false;
    QTest::newRow("a column of no width") << 40 << 1 << 1 << false;
    QTest::newRow("scrolled to the right") << 40 << -1 << 3 << true;
}

void tst_grid::grid_lines_paint_as_the_table_paints_them()
{
    QFETCH(int, rows);
    QFETCH(int, narrow_col);
    QFETCH(int, top_row);
    QFETCH(bool, scrolled_right);
    Grid_View *view = view_of(grid);
    grid->setRows(rows);
    view->setColWidth(2, 4000);
    // The column width is set to 0 and not removed; its line must still fall where the table would
    // put it.
    if (narrow_col >= 0)
        view->setColWidth(narrow_col, 0);
    grid->setTopRow(top_row);
    // One below the top row, so the current cell is within the part that is painted.
    grid->setRow(top_row + 1);
    if (scrolled_right)
        view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
    QCoreApplication::processEvents();
    QWidget *cells = view->viewport();
    // The whole view, and a region of pieces as a move repaints it.
    const QRect all = cells->rect();
    // Two rectangles apart from each other. Lines have to be right when just these are repainted,
    // not merely when the whole view is.
    const QRegion pieces = QRegion(3, 5, 70, 30) + QRegion(all.width() / 2, 40, 90, 17);
    for (const QRegion &region : {QRegion(all), pieces}) {
        // The magenta ground stays wherever nothing is painted, so a pixel left out, or painted
        // outside the region, differs between the two pictures.
        const auto painted = [&] {
            QImage image(all.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::magenta);
            cells->render(&image, QPoint(), region);
            return image;
        };
        const QImage ours = painted();
        // With a solid grid style QTableView draws the lines itself; with NoPen they are left to
        // Grid_View. Going back to NoPen lets the next region start with the view's own lines
        // again.
        view->setGridStyle(Qt::SolidLine);
        const QImage table = painted();
        view->setGridStyle(Qt::NoPen);
        QCOMPARE(ours.size(), table.size());
        int differ = 0;
        for (int y = 0; y < ours.height(); ++y) {
            for (int x = 0; x < ours.width(); ++x) {
                if (ours.pixel(x, y) != table.pixel(x, y))
                    ++differ;
            }
        }
        QCOMPARE(differ, 0);
        // Lines were drawn: without them the view looks otherwise.
        view->setShowGrid(false);
        const QImage bare = painted();
        view->setShowGrid(true);
        // Guards the comparison above, which would also hold if neither picture had any lines.
        QVERIFY(bare != ours);
    }
}

void tst_grid::scroll_bars_on_screen_as_they_are()
{
    // Each step changes the scroll bars: shown, a new range, a new value,
    // hidden. The screen keeps only what was repainted, and a part left
    // unpainted never comes right.
    Grid_View *view = view_of(grid);
    // Each step goes on from the state the one before it left, so their order matters: rows and a
    // wide column first bring the bars, and later steps shrink and hide them.
    const std::function<void()> steps[] = {
        [&] { grid->setRows(200); },
        [&] { grid->setRows(300); },
        [&] { view->setColWidth(2, 20000); },
        [&] { grid->setTopRow(250); },
        [&] { view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum()); },
        [&] { view->setColWidth(2, 9000); },
        [&] { view->setColWidth(2, 500); },
        [&] { grid->setRows(3); },
    };
    // The bars copy back what they painted before: after each step, seen
    // once, kept and copied, each shown bar must be what QScrollBar paints.
    const auto as_stock = [&](QScrollBar *bar) {
        QScrollBar stock(bar->orientation());
        stock.setPalette(bar->palette());
        stock.resize(bar->size());
        // The range has to come before the value, because QScrollBar limits a value to its range.
        // With the default maximum of 99, a value of 249 would become 99.
        stock.setRange(bar->minimum(), bar->maximum());
        stock.setPageStep(bar->pageStep());
        stock.setSingleStep(bar->singleStep());
        stock.setValue(bar->value());
        const QImage expected = test::painted_afresh(&stock);
        for (int k = 0; k < 3; ++k) {
            bar->update();
            QCOMPARE(test::on_screen(bar), expected);
            QCOMPARE(test::painted_afresh(bar), expected);
        }
    };
    for (const auto &step : steps) {
        step();
        // A new column width reaches the table on a timer.
        QTRY_COMPARE(test::on_screen(view), test::painted_afresh(view));
        for (QScrollBar *bar : {view->horizontalScrollBar(), view->verticalScrollBar()}) {
            if (bar->isVisible())
                as_stock(bar);
        }
        // A failed QCOMPARE inside as_stock() leaves just that lambda, so the loop has to ask for
        // the failure itself.
        if (QTest::currentTestFailed())
            break;
    }
}

void tst_grid::kept_pixels_follow_texts_fonts_and_colours()
{
    // The view keeps the pixels of cells and titles it painted before. After
    // each change it must paint as a view that never painted them: on screen
    // and into a picture, once they are kept and once they are copied back.
    Grid_View *view = view_of(grid);
    // Neither this view nor the fresh one has the focus, so the current cell is drawn alike in
    // both.
    view->clearFocus();
    QWidget other_window;
    other_window.resize(window->size());
    Grid_View *fresh = nullptr;
    const auto check = [&] {
        // A new view for each check, since one used before would have kept pixels of its own. The
        // first call deletes a null pointer, which does nothing.
        delete fresh;
        fresh = new Grid_View(grid, &other_window);
        fresh->setFocusPolicy(Qt::NoFocus);
        // Geometry, font and column widths belong to a view and have to be copied. Texts, colours
        // and the current cell come from the grid that both views show.
        fresh->setGeometry(view->geometry());
        fresh->set_font(view->font());
        for (int c = 0; c < grid->Cols(); ++c)
            fresh->setColWidth(c, view->ColWidth(c));
        other_window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other_window));
        for (QWidget *part : {static_cast<QWidget *>(view->viewport()),
                              static_cast<QWidget *>(view->horizontalHeader())}) {
            QWidget *fresh_part = part == view->viewport()
                                      ? fresh->viewport()
                                      : static_cast<QWidget *>(fresh->horizontalHeader());
            const QImage expected = test::painted_afresh(fresh_part);
            // Three rounds, because the first may paint anew, the next may keep the result and a
            // later one may copy it back. All have to look the same.
            for (int k = 0; k < 3; ++k) {
                part->update();
                QCOMPARE(test::on_screen(part), expected);
                QCOMPARE(test::painted_afresh(part), expected);
            }
        }
    };
    // Goes back to row 1 after writing, but leaves the current column at the cell written.
    const auto set = [&](int row, int col, const QString &text) {
        grid->setRow(row);
        grid->setCol(col);
        grid->setText(text);
        grid->setRow(1);
    };
    QFont bold = japanese_font(14);
    bold.setBold(true);
    // The first step changes nothing and the second writes the text that is already there. The
    // third gives a cell and a title the same text as their neighbour, so pixels kept for one text
    // must not show up in the wrong place.
    const std::function<void()> steps[] = {
        [] {},
        [&] { set(2, 1, QStringLiteral("r2c1")); },
        [&] {
            set(2, 1, QStringLiteral("r2c2"));
            set(0, 0, QStringLiteral("r0c1"));
        },
        [&] { view->set_font(japanese_font(14)); },
        // Another face of the same height: the cells keep their size.
        [&] { view->set_font(bold); },
        [&] { grid->setForeColor(255); },
        [&] { grid->setBackColor(65535); },
        [&] { grid->setForeColorFixed(16711680); },
        [&] { grid->setBackColorFixed(65280); },
        [&] { grid->setRow(3); },
        [&] { set(3, 0, QStringLiteral("担当者")); },
    };
    for (const auto &step : steps) {
        step();
        check();
        if (QTest::currentTestFailed())
            break;
    }
    // The last fresh view goes before its window, which would otherwise delete it.
    delete fresh;
}

void tst_grid::set_up_while_hidden_shows_as_set_up_while_shown_data()
{
    QTest::addColumn<int>("top_row");
    QTest::addColumn<bool>("hidden_by_grid");
    QTest::newRow("not scrolled, window not yet shown") << 0 << false;
    QTest::newRow("scrolled, window not yet shown") << 120 << false;
    QTest::newRow("not scrolled, grid hidden") << 0 << true;
    QTest::newRow("scrolled, grid hidden") << 120 << true;
}

void tst_grid::set_up_while_hidden_shows_as_set_up_while_shown()
{
    // A view not yet shown fits its rows to its font and takes its model
    // late; once shown it must be what a view set up on screen is.
    QFETCH(int, top_row);
    QFETCH(bool, hidden_by_grid);
    window->hide();
    // The grids outlive the windows, which delete their views.
    Grid shown_grid(QStringLiteral("Grid1"), 2, 3);
    Grid hidden_grid(QStringLiteral("Grid2"), 2, 3);
    QWidget shown_window;
    QWidget other_window;
    for (QWidget *w : {&shown_window, &other_window})
        w->resize(window->size());
    Grid_View *shown = new Grid_View(&shown_grid, &shown_window);
    Grid_View *hidden = new Grid_View(&hidden_grid, &other_window);
    for (Grid_View *view : {shown, hidden}) {
        // Showing the second window may move the focus; without this the two current cells could
        // be drawn differently.
        view->setFocusPolicy(Qt::NoFocus);
        view->Move(0, 0, 6000, 3000);
    }
    shown_window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shown_window));
    // The window is shown first, so that it is the grid's own setting that hides the view and not
    // a parent not yet shown.
    if (hidden_by_grid) {
        other_window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other_window));
        hidden_grid.setVisible(false);
        QVERIFY(hidden->isHidden());
    }
    // The hidden view gets its font before any rows are added, the point where its row height
    // could go its own way.
    for (Grid_View *view : {shown, hidden})
        view->set_font(japanese_font(12));
    for (Grid *g : {&shown_grid, &hidden_grid}) {
        g->setRows(200);
        // Writes rows 0, 7, 14 up to 196, which includes the titles and leaves blank rows between.
        for (int r = 0; r < 200; r += 7) {
            for (int c = 0; c < 3; ++c) {
                g->setRow(r);
                g->setCol(c);
                g->setText(QStringLiteral("行%1 列%2").arg(r).arg(c));
            }
        }
        // Comes after setRows(200), since a top row of 120 would be refused with the two rows the
        // grids start with.
        if (top_row > 0)
            g->setTopRow(top_row);
        // Within sight in both cases: row 122 below a top row of 120, or row 3 without scrolling.
        g->setRow(top_row > 0 ? top_row + 2 : 3);
        g->setCol(1);
    }
    // Gives both views equal columns, so that a difference in the pictures has to come from rows,
    // scrolling or contents.
    for (int c = 0; c < 3; ++c)
        hidden->setColWidth(c, shown->ColWidth(c));
    if (hidden_by_grid)
        hidden_grid.setVisible(true);
    other_window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other_window));
    QCoreApplication::processEvents();
    QVERIFY(hidden->isVisible());
    // The plain numbers are compared before the pictures, so that a failure first says whether
    // height, scrolling or the current cell is off.
    QCOMPARE(hidden->rowHeight(0), shown->rowHeight(0));
    QCOMPARE(hidden->horizontalHeader()->height(), shown->horizontalHeader()->height());
    QCOMPARE(hidden->verticalScrollBar()->value(), shown->verticalScrollBar()->value());
    QCOMPARE(hidden->currentIndex().row(), shown->currentIndex().row());
    QCOMPARE(hidden->currentIndex().column(), shown->currentIndex().column());
    QCOMPARE(test::on_screen(hidden->viewport()), test::on_screen(shown->viewport()));
    QCOMPARE(test::on_screen(hidden->horizontalHeader()),
             test::on_screen(shown->horizontalHeader()));
}

QTEST_MAIN(tst_grid)
#include "tst_grid.moc"
