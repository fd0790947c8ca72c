// The main window: its controls as created, the menu tree and its states,
// the start-up layout, the resize rule at 96 DPI, Close and Exit.
#include "support/test_support.h"

#include "core/platform/twips.h"
#include "core/state/columns.h"
#include "core/state/grid.h"
#include "gui/grid/grid_view.h"
#include "gui/grid/line_control.h"
#include "gui/services/fonts.h"

#include <QAction>
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QTextLayout>

using namespace mokuji;
using mokuji::test::view_of;

namespace {

// A twips value as the grids report it after a size was set: whole pixels.
int on_pixels(int twips)
{
    // At 96 DPI a pixel is 15 twips, so a size that is no multiple of 15 comes back changed: 1700
    // gives 113 pixels and reads back as 1695, 700 gives 47 and reads back as 705. A negative size
    // counts as 0, as for a pane the window has no room for.
    return pixels_to_twips(qMax(0, twips_to_pixels(twips, 96)), 96);
}

// Each character of the text with the face the font draws it in, "?" where
// that face has no glyph for it.
QStringList faces_drawn(const QString &text, const QFont &font)
{
    // glyphRuns() has nothing to give until the text has been laid out, so the whole text goes on
    // one line first.
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList faces;
    for (int i = 0; i < text.size(); ++i) {
        const QList<QGlyphRun> runs = layout.glyphRuns(i, 1);
        // The count is tested first because first() needs a run to exist. Glyph index 0 is a
        // font's missing-glyph box, so a character drawn as that box also counts as not drawn.
        if (runs.size() != 1 || runs.first().glyphIndexes().contains(0))
            faces.append(QStringLiteral("?"));
        else
            faces.append(runs.first().rawFont().familyName());
    }
    return faces;
}

// Writes the menu bar as text, one line for each entry, so that a single comparison covers names,
// order, captions, keys and enabled states. Entries of a menu are indented by two spaces under
// their title.
QString menu_tree(test::Window_Under_Test &w)
{
    QStringList out;
    auto describe = [](const QString &name, const QAction *a) {
        QString line =
            name + QLatin1Char(' ') + (a->isSeparator() ? QStringLiteral("-") : a->text());
        // The Alt key comes from the "&" in the caption: "開く(&O)" gives Alt+O. A separator has no
        // caption and so adds no key.
        const QKeySequence key = QKeySequence::mnemonic(a->text());
        if (!key.isEmpty())
            line += QLatin1Char(' ') + key.toString(QKeySequence::PortableText);
        if (!a->shortcut().isEmpty())
            line += QStringLiteral(" shortcut ") + a->shortcut().toString();
        return line + (a->isEnabled() ? QStringLiteral(" on") : QStringLiteral(" off"));
    };
    for (QAction *top : w.menuBar()->actions()) {
        // A title is listed under the object name of its menu, the entries below it under the
        // names of their own actions.
        out.append(describe(top->menu()->objectName(), top));
        for (QAction *a : top->menu()->actions())
            out.append(QStringLiteral("  ") + describe(a->objectName(), a));
    }
    return out.join(QLatin1Char('\n'));
}

// The tree before start-up has run. startup_layout_and_menus derives its expected text from this
// one by replacing whole entries, so a caption changed here must be changed in those replacements
// too, or they match nothing.
const QString created_tree =
    QStringLiteral("Menu_file ﾌｧｲﾙ(&F) Alt+F on\n"
                   "  Menu_open 開く(&O) Alt+O on\n"
                   "  Menu_close 閉じる(&C) Alt+C on\n"
                   "  Menu_Step1 - on\n"
                   "  Menu_make Exe作成(&K) Alt+K off\n"
                   "  menu_step2 - on\n"
                   "  Menu_Exit 終了(&X) Alt+X on\n"
                   "menu_go 実行(&R) Alt+R on\n"
                   "  menu_compile 開始(&S) Alt+S on\n"
                   "  menu_step3 - on\n"
                   "  menu_vb_go Visual Basic起動(&F) Alt+F off\n"
                   "menu_tool ﾂｰﾙ(&T) Alt+T on\n"
                   "  Menu_op ｵﾌﾟｼｮﾝ(&O) Alt+O on\n"
                   "  menu_step5 - on\n"
                   "  menu_goto 定義へ移動(&G)... Alt+G shortcut F12 off\n"
                   "  menu_refs 参照の検索(&R)... Alt+R shortcut Shift+F12 off\n"
                   "  menu_all すべて表示(&A) Alt+A on\n"
                   "hlp ﾍﾙﾌﾟ(&H) Alt+H on\n"
                   "  menu_hlp MOKUJIﾍﾙﾌﾟ(&C) Alt+C on\n"
                   "  menustep4 - on\n"
                   "  menu_info バージョン情報(&A) Alt+A on");

// The states with no project open, in the form test::menu_states gives them. They hold both after
// start-up without a project and after Close.
const QString startup_menus =
    QStringLiteral("Menu_open on, Menu_close off, Menu_make off, menu_compile off, menu_vb_go off");
// With a project open, Open is off and Close on, so one project has to be closed before another is
// opened.
const QString open_menus =
    QStringLiteral("Menu_open off, Menu_close on, Menu_make on, menu_compile on, menu_vb_go on");

// Places, sizes and column widths of the controls, in twips.
QString layout(test::Window_Under_Test &w, bool with_cols = true)
{
    QStringList out;
    for (Grid *g : {w.Grid_frm, w.Grid1, w.Grid2}) {
        QStringList cols;
        // Without with_cols the list stays empty, which leaves two blanks after "cols" in the
        // line. controls_as_created expects exactly that.
        for (int c = 0; with_cols && c < g->Cols(); ++c)
            cols.append(QString::number(view_of(g)->ColWidth(c)));
        out.append(QStringLiteral("%1 %2,%3 %4x%5 cols %6 %7")
                       .arg(g->objectName())
                       .arg(view_of(g)->Left())
                       .arg(view_of(g)->Top())
                       .arg(view_of(g)->Width())
                       .arg(view_of(g)->Height())
                       .arg(cols.join(QLatin1Char(' ')))
                       .arg(g->Visible() ? QStringLiteral("shown") : QStringLiteral("hidden")));
    }
    out.append(QStringLiteral("Line1 0,0 to %1,0").arg(w.Line1->X2()));
    return out.join(QLatin1Char('\n'));
}

// Resizes the window so that its outer size is `outer` pixels.
void resize_outer(test::Window_Under_Test &w, const QSize &outer)
{
    // resize() sets the size without the frame, while the layout rule works from the outer size,
    // so the frame's share is taken off first.
    const QSize frame = w.frameGeometry().size() - w.geometry().size();
    w.resize(outer - frame);
    // The resize events have to be handled before the grids are measured.
    QCoreApplication::processEvents();
    // The platform or a minimum size may refuse the size asked for. A failure here returns from
    // this helper only: the calling test is marked as failed but runs on.
    QCOMPARE(w.frameGeometry().size(), outer);
}

} // namespace

// Tests of the main window, each on a Window_Fixture of its own, so no window state passes from
// one to the next. A fixture that is only constructed shows the controls as created; start() then
// runs the start-up, which hides the panes and sets the menus. The working folder is shared by the
// whole process and is put back after each test.
class tst_main_window : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void controls_as_created();
    void menu_tree_as_created();
    void menus_draw_japanese_in_the_grids_face();
    void startup_layout_and_menus();
    void resize_rule_data();
    void resize_rule();
    void minimized_changes_nothing_and_restoring_lays_out();
    void maximized_widens();
    void tab_order();
    void hidden_panes_views_made_when_needed_data();
    void hidden_panes_views_made_when_needed();
    void panes_shown_with_the_window_have_views();
    void close_keeps_everything_but_the_project();
    void exit_ends_the_program_at_once();

private:
    QString old_current;
};

void tst_main_window::initTestCase()
{
    old_current = QDir::currentPath();
}

// Runs after every test and every data row, also after a failed one, so a test that moved to the
// sample folder cannot affect the next.
void tst_main_window::cleanup()
{
    QDir::setCurrent(old_current);
}

void tst_main_window::controls_as_created()
{
    test::Window_Fixture f;
    test::Window_Under_Test &w = f.window();
    // The twips expected below are turned into pixels at a fixed 96 DPI; at another resolution
    // they would not hold.
    QCOMPARE(w.logicalDpiX(), 96);
    QCOMPARE(w.windowTitle(), QStringLiteral("MOKUJI"));
    // Taken before start-up, so the two panes are still shown and the form list hidden. Neighbours
    // overlap by one pixel: Grid_frm ends at 1815 and Grid1 begins at 1800, the upper row ends at
    // 1935 and Grid2 begins at 1920.
    QCOMPARE(layout(w, false), QStringLiteral("Grid_frm 0,0 1815x1935 cols  hidden\n"
                                              "Grid1 1800,0 6720x1935 cols  shown\n"
                                              "Grid2 0,1920 8535x4695 cols  shown\n"
                                              "Line1 0,0 to 9000,0"));
    QCOMPARE(w.Line1->BorderColor(), -2147483645);
    QCOMPARE(w.Line1->height(), 2);
    // 16777215 is FFFFFF in hexadecimal, which the client area's palette has to show as white.
    QCOMPARE(w.back_color(), 16777215);
    QCOMPARE(w.client()->palette().color(QPalette::Window), QColor(255, 255, 255));

    struct Expected {
        Grid *grid;
        int rows, cols;
        qreal points;
        qint32 back, fore, back_fixed, fore_fixed;
    };
    // In the order of the fields: rows, columns, point size, then back and fore colour of the
    // cells and of the fixed cells.
    const Expected grids[3] = {
        {w.Grid_frm, 2, 1, 9, 16744576, 16777215, 12648447, 0},
        {w.Grid1, 2, 2, 9.75, 0, 65535, 16777152, 0},
        {w.Grid2, 2, 1, 12, 16777215, 0, 16761087, -2147483630},
    };
    for (const Expected &e : grids) {
        QCOMPARE(e.grid->Rows(), e.rows);
        QCOMPARE(e.grid->Cols(), e.cols);
        QCOMPARE(view_of(e.grid)->font().family(), QStringLiteral("ＭＳ Ｐゴシック"));
        QCOMPARE(view_of(e.grid)->font().pointSizeF(), e.points);
        QCOMPARE(e.grid->BackColor(), e.back);
        QCOMPARE(e.grid->ForeColor(), e.fore);
        QCOMPARE(e.grid->BackColorFixed(), e.back_fixed);
        QCOMPARE(e.grid->ForeColorFixed(), e.fore_fixed);
        // The view carries the object name of its grid. Other tests rely on this to look for a
        // view with findChild, which only searches and so does not make one.
        QCOMPARE(w.findChild<QTableView *>(e.grid->objectName()), view_of(e.grid));
    }

    // The client size and the place on the screen are read only after the window is exposed, when
    // the platform has settled its geometry.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The client area below the menu bar.
    QCOMPARE(pixels_to_twips(w.client()->width(), 96), 9015);
    // 9015 by 6600 twips are 601 by 440 pixels.
    QCOMPARE(pixels_to_twips(w.client()->height(), 96), 6600);
    // Centred on the screen, give or take the frame.
    const QPoint centre_offset =
        w.frameGeometry().center() - w.screen()->availableGeometry().center();
    QVERIFY2(centre_offset.manhattanLength() <= 6,
             qPrintable(QStringLiteral("%1,%2").arg(centre_offset.x()).arg(centre_offset.y())));
}

// Needs no start(): the menus exist as soon as the window is constructed.
void tst_main_window::menu_tree_as_created()
{
    test::Window_Fixture f;
    QCOMPARE(menu_tree(f.window()), created_tree);
}

// The menus' font is the UI font with the grids' face after it: where the
// UI face lacks kana and kanji (Latin faces do; under a Japanese locale the
// UI face may have them), the menus draw them in the grids' face, and Latin
// letters always in the UI face; no glyph is missing.
void tst_main_window::menus_draw_japanese_in_the_grids_face()
{
    test::Window_Fixture f;
    test::Window_Under_Test &w = f.window();
    const QFont ui = QApplication::font();
    const QFont menus = menu_font(ui);
    QCOMPARE(menus.family(), ms_pgothic());
    // pointSizeF() is -1 for a font whose size was set in pixels; the menus then take 9 points.
    QCOMPARE(menus.pointSizeF(), ui.pointSizeF() > 0 ? ui.pointSizeF() : 9.0);
    QCOMPARE(w.menuBar()->font(), menus);
    QStringList captions;
    for (QAction *top : w.menuBar()->actions()) {
        QCOMPARE(top->menu()->font(), menus);
        captions.append(top->text());
        for (QAction *a : top->menu()->actions()) {
            if (!a->isSeparator())
                captions.append(a->text());
        }
    }
    // Four titles and twelve entries, the separators left out. The count keeps the loop below from
    // passing on an empty or shortened list.
    QCOMPARE(captions.size(), 16);

    // Every letter of every caption, Latin ones too, from the form list's face.
    const QString japanese = faces_drawn(QStringLiteral("行"), japanese_font(9)).first();
    QVERIFY(japanese != QStringLiteral("?"));
    // The face is compared with the one that really draws a kanji in japanese_font(9), not with a
    // fixed name, since the system may put another font in place of the one asked for. The "&"
    // goes first because it only marks the key and is not drawn.
    for (const QString &caption : captions) {
        const QString text = QString(caption).remove(QLatin1Char('&'));
        QCOMPARE(faces_drawn(text, menus), QStringList(text.size(), japanese));
    }
}

// Starts with no project. Of the four entries that have to be off, Menu_make and menu_vb_go are
// off from creation, so just two entries of the created tree differ.
void tst_main_window::startup_layout_and_menus()
{
    test::Window_Fixture f(QString(), QStringList{QStringLiteral("[vb]")});
    f.start();
    test::Window_Under_Test &w = f.window();
    QString expected = created_tree;
    expected.replace(QStringLiteral("Menu_close 閉じる(&C) Alt+C on"),
                     QStringLiteral("Menu_close 閉じる(&C) Alt+C off"));
    expected.replace(QStringLiteral("menu_compile 開始(&S) Alt+S on"),
                     QStringLiteral("menu_compile 開始(&S) Alt+S off"));
    QCOMPARE(menu_tree(w), expected);
    QCOMPARE(test::menu_states(w), startup_menus);
    QVERIFY(!w.Grid_frm->Visible());
    QVERIFY(!w.Grid1->Visible());
    QVERIFY(!w.Grid2->Visible());
    // The widths set are 1700 and 700 twips; they read back as 1695 and 705.
    QCOMPARE(view_of(w.Grid_frm)->ColWidth(Form_Column::Name), on_pixels(1700));
    QCOMPARE(view_of(w.Grid1)->ColWidth(Procedure_Column::Line), on_pixels(700));
    // Showing the window ran the resize rule for its first size.
    const int width = pixels_to_twips(w.frameGeometry().width(), 96);
    // The outer size is read from the window and not fixed here, because the frame's thickness
    // depends on the platform.
    const int height = pixels_to_twips(w.frameGeometry().height(), 96);
    QCOMPARE(w.Line1->X2(), width);
    QCOMPARE(view_of(w.Grid2)->Height(), on_pixels(height - 2595));
    // The text column is based on the width the view reports, already in whole pixels, less 150: a
    // view of 8895 gives 8745.
    QCOMPARE(view_of(w.Grid2)->ColWidth(Code_Column::Text),
             on_pixels(view_of(w.Grid2)->Width() - 150));
}

// Each row can be worked out from the outer size: Line1 takes the full width, Grid1 the width less
// 1900, Grid2 the width less 100 and the height less 2595, all in whole pixels. Grid_frm and the
// height of Grid1 stay as they are.
void tst_main_window::resize_rule_data()
{
    QTest::addColumn<QSize>("outer"); // pixels at 96 DPI
    QTest::addColumn<QString>("expected");
    // 600 by 466 pixels. Grid1: 9000 - 1900 = 7100, in pixels 7095; its second column is 7095 -
    // 705 - 150 = 6240. Grid2: 9000 - 100 = 8900, in pixels 8895, and 6990 - 2595 = 4395 high.
    QTest::newRow("9000 x 6990 twips")
        << QSize(600, 466)
        << QStringLiteral("Grid_frm 0,0 1815x1935 cols 1695 hidden\n"
                          "Grid1 1800,0 7095x1935 cols 705 6240 hidden\n"
                          "Grid2 0,1920 8895x4395 cols 8745 hidden\n"
                          "Line1 0,0 to 9000,0");
    QTest::newRow("narrower, 7200 x 6000 twips")
        << QSize(480, 400)
        << QStringLiteral("Grid_frm 0,0 1815x1935 cols 1695 hidden\n"
                          "Grid1 1800,0 5295x1935 cols 705 4440 hidden\n"
                          "Grid2 0,1920 7095x3405 cols 6945 hidden\n"
                          "Line1 0,0 to 7200,0");
    // Both subtractions go below zero here: 1800 - 1900 for the width of Grid1 and 2400 - 2595 for
    // the height of Grid2. The sizes and Grid1's second column stop at 0, while Grid2 keeps a
    // width of 1700, in pixels 1695.
    QTest::newRow("too small for the grids, 1800 x 2400 twips")
        << QSize(120, 160)
        << QStringLiteral("Grid_frm 0,0 1815x1935 cols 1695 hidden\n"
                          "Grid1 1800,0 0x1935 cols 705 0 hidden\n"
                          "Grid2 0,1920 1695x0 cols 1545 hidden\n"
                          "Line1 0,0 to 1800,0");
}

void tst_main_window::resize_rule()
{
    QFETCH(QSize, outer);
    QFETCH(QString, expected);
    test::Window_Fixture f(QString(), QStringList{QStringLiteral("[vb]")});
    f.start();
    test::Window_Under_Test &w = f.window();
    QCOMPARE(w.logicalDpiX(), 96);
    QCOMPARE(w.logicalDpiY(), 96);
    // Without this the window's own minimum could hold it above the smallest row, 120 by 160
    // pixels.
    w.setMinimumSize(0, 0);
    resize_outer(w, outer);
    QCOMPARE(layout(w), expected);
}

// A minimized window must keep its layout even when its size changes or the rule is called
// directly; the new size takes effect on restoring.
void tst_main_window::minimized_changes_nothing_and_restoring_lays_out()
{
    test::Window_Fixture f(QString(), QStringList{QStringLiteral("[vb]")});
    f.start();
    test::Window_Under_Test &w = f.window();
    resize_outer(w, QSize(600, 466));
    const QString before = layout(w);
    w.setWindowState(Qt::WindowMinimized);
    QCoreApplication::processEvents();
    QVERIFY(w.isMinimized());
    // Changes the size behind the minimized state, so that restoring comes back to another width
    // than the 9000 twips laid out before.
    w.resize(380, 300);
    QCoreApplication::processEvents();
    // Called directly as well, so the test does not depend on whether the platform sends a resize
    // event to a minimized window.
    w.Form_Resize();
    QCOMPARE(layout(w), before);

    w.setWindowState(Qt::WindowNoState);
    QCoreApplication::processEvents();
    QVERIFY(!w.isMinimized());
    const int width = pixels_to_twips(w.frameGeometry().width(), 96);
    // Were the width still 9000, the checks below would pass on the old layout and prove nothing.
    QVERIFY(width != 9000);
    QCOMPARE(w.Line1->X2(), width);
    QCOMPARE(view_of(w.Grid1)->Width(), on_pixels(width - 1900));
}

void tst_main_window::maximized_widens()
{
    test::Window_Fixture f(QString(), QStringList{QStringLiteral("[vb]")});
    f.start();
    test::Window_Under_Test &w = f.window();
    // 500 pixels are 7500 twips, the width the maximized window has to exceed below.
    resize_outer(w, QSize(500, 400));
    w.setWindowState(Qt::WindowMaximized);
    QCoreApplication::processEvents();
    const int width = pixels_to_twips(w.frameGeometry().width(), 96);
    const int height = pixels_to_twips(w.frameGeometry().height(), 96);
    QVERIFY(width > 7500);
    QCOMPARE(w.Line1->X2(), width);
    QCOMPARE(view_of(w.Grid1)->Width(), on_pixels(width - 1900));
    QCOMPARE(view_of(w.Grid2)->Width(), on_pixels(width - 100));
    QCOMPARE(view_of(w.Grid2)->Height(), on_pixels(height - 2595));
    // Extra room goes to the width of Grid1 and to both sizes of Grid2; these three sizes stay as
    // created.
    QCOMPARE(view_of(w.Grid1)->Height(), 1935);
    QCOMPARE(view_of(w.Grid_frm)->Width(), 1815);
    QCOMPARE(view_of(w.Grid_frm)->Height(), 1935);
}

void tst_main_window::tab_order()
{
    test::Window_Fixture f(QString(), QStringList{QStringLiteral("[vb]")});
    f.start();
    test::Window_Under_Test &w = f.window();
    // Start-up without a project leaves all three hidden, and a hidden widget takes no focus and
    // is passed over by Tab.
    for (Grid *g : {w.Grid_frm, w.Grid1, w.Grid2})
        g->setVisible(true);
    view_of(w.Grid1)->SetFocus();
    QVERIFY(view_of(w.Grid1)->hasFocus());
    QTest::keyClick(view_of(w.Grid1), Qt::Key_Tab);
    QVERIFY(view_of(w.Grid2)->hasFocus());
    QTest::keyClick(view_of(w.Grid2), Qt::Key_Tab);
    QVERIFY(view_of(w.Grid_frm)->hasFocus());
}

void tst_main_window::hidden_panes_views_made_when_needed_data()
{
    QTest::addColumn<bool>("code_view_first");
    // Both rows must end in the same layout, stacking and Tab order, whichever view is made first.
    QTest::newRow("a form chosen") << false;
    QTest::newRow("the code view asked for first") << true;
}

void tst_main_window::panes_shown_with_the_window_have_views()
{
    // Shown without start-up, which hides the two panes: as made, all shown.
    test::Window_Fixture f;
    test::Window_Under_Test &w = f.window();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The form list is hidden at this point and still has its view: a view that exists has to
    // agree with its grid on being visible, not to be visible.
    for (const char *name : {"Grid_frm", "Grid1", "Grid2"}) {
        auto *view = w.findChild<Grid_View *>(QLatin1String(name));
        QVERIFY2(view, name);
        QCOMPARE(view->isVisible(), view->grid()->Visible());
    }
    QVERIFY(w.Grid1_View()->isVisible() && w.Grid2_View()->isVisible());
    // One made once the window is shown shows too.
    test::Window_Fixture g;
    test::Window_Under_Test &v = g.window();
    // Hidden before the window is first shown, so showing the window makes no view for this pane,
    // while Grid2 gets one.
    v.Grid1->setVisible(false);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    QVERIFY(!v.findChild<Grid_View *>(QStringLiteral("Grid1")));
    QVERIFY(v.Grid2_View()->isVisible());
    v.Grid1->setVisible(true);
    // Polls while events run, since the view need not be visible as soon as setVisible() returns.
    QTRY_VERIFY(v.Grid1_View()->isVisible());
}

void tst_main_window::hidden_panes_views_made_when_needed()
{
    QFETCH(bool, code_view_first);
    // The project is named without a folder below, so it is looked for in the current one.
    QDir::setCurrent(test::sample_folder());
    test::Window_Fixture f(QStringLiteral("Sample.vbp"), QStringList{QStringLiteral("[vb]")});
    f.start();
    test::Window_Under_Test &w = f.window();
    // Started with both panes hidden: neither view is made.
    QVERIFY(!w.findChild<Grid_View *>(QStringLiteral("Grid1")));
    QVERIFY(!w.findChild<Grid_View *>(QStringLiteral("Grid2")));
    // Resized while neither pane has a view. Views made later therefore get no resize event for
    // this size and must take their places from the window as it stands.
    resize_outer(w, QSize(600, 466));
    if (code_view_first) {
        // Asking for the code view makes that one alone, which puts the two views in the opposite
        // order of making for this row.
        QVERIFY(w.views().Grid2_View());
        QVERIFY(!w.findChild<Grid_View *>(QStringLiteral("Grid1")));
    }
    // Row 1 is the first form; row 0 holds the project's name. Opening a form shows both panes.
    test::double_click_row(w.Grid_frm, 1);
    QVERIFY(w.Grid1->Visible() && w.Grid2->Visible());
    QTRY_VERIFY(w.Grid1_View()->isVisible() && w.Grid2_View()->isVisible());
    // Placed for the window's size, and stacked (the line below every
    // control) and ordered for Tab as when the grids are made together.
    QCOMPARE(layout(w), QStringLiteral("Grid_frm 0,0 1815x1935 cols 1695 shown\n"
                                       "Grid1 1800,0 7095x1935 cols 705 6240 shown\n"
                                       "Grid2 0,1920 8895x4395 cols 8745 shown\n"
                                       "Line1 0,0 to 9000,0"));
    // Qt keeps sibling widgets in stacking order, the lowest first, so the list of children reads
    // from bottom to top. Children that are not widgets have no place in it.
    QStringList stacked;
    for (QObject *child : w.client()->children()) {
        if (child->isWidgetType())
            stacked.append(child->objectName());
    }
    QCOMPARE(stacked, QStringList({"Line1", "Grid_frm", "Grid2", "Grid1"}));
    w.Grid1_View()->SetFocus();
    QTest::keyClick(w.Grid1_View(), Qt::Key_Tab);
    QVERIFY(w.Grid2_View()->hasFocus());
    QTest::keyClick(w.Grid2_View(), Qt::Key_Tab);
    QVERIFY(w.Grid_frm_View->hasFocus());
    // One step more than tab_order takes: from the form list Tab goes round to Grid1 again.
    QTest::keyClick(w.Grid_frm_View, Qt::Key_Tab);
    QVERIFY(w.Grid1_View()->hasFocus());
}

// Close hides the grids, empties the two panes and forgets the project's name. The rest of the
// state and the rows of the form list stay.
void tst_main_window::close_keeps_everything_but_the_project()
{
    QDir::setCurrent(test::sample_folder());
    test::Window_Fixture f(QStringLiteral("Sample.vbp"), QStringList{QStringLiteral("[vb]")});
    f.start();
    test::Window_Under_Test &w = f.window();
    QCOMPARE(test::menu_states(w), open_menus);
    test::double_click_row(w.Grid_frm, 1);
    QVERIFY(w.Grid1->Visible());
    // Close leaves two rows in each pane, so there must be more than that beforehand for the
    // comparison to show rows going.
    QVERIFY(w.Grid1->Rows() > 3);
    QVERIFY(w.Grid2->Rows() > 3);
    const QStringList grid1_rows = test::dump(w.Grid1).split(QLatin1Char('\n'));
    const QStringList grid2_rows = test::dump(w.Grid2).split(QLatin1Char('\n'));
    const QString form_list = test::dump(w.Grid_frm);
    // A copy, not a reference, so it still holds the old values once Close has changed the state.
    const Main_State before = f.st();

    test::trigger(w, "Menu_close");
    QVERIFY(!w.Grid_frm->Visible());
    QVERIFY(!w.Grid1->Visible());
    QVERIFY(!w.Grid2->Visible());
    // The two rows left keep their text: they equal the first two lines of the dump taken before.
    QCOMPARE(test::dump(w.Grid1), grid1_rows.mid(0, 2).join(QLatin1Char('\n')));
    QCOMPARE(test::dump(w.Grid2), grid2_rows.mid(0, 2).join(QLatin1Char('\n')));
    QCOMPARE(test::dump(w.Grid_frm), form_list);
    QCOMPARE(w.windowTitle(), QStringLiteral("MOKUJI"));
    QCOMPARE(test::menu_states(w), startup_menus);
    QCOMPARE(f.st().vbp_file, QString());
    QCOMPARE(f.st().File_path, before.File_path);
    QCOMPARE(f.st().Cur_drive, before.Cur_drive);
    QCOMPARE(f.st().Open_File, before.Open_File);
    QCOMPARE(f.st().Src_Line, before.Src_Line);
    QCOMPARE(f.st().Proc_Head, before.Proc_Head);
    QCOMPARE(f.st().Line_Cnt, before.Line_Cnt);
    QCOMPARE(f.st().Frm_File, before.Frm_File);
    QVERIFY(f.messages.entries.isEmpty());
    QCOMPARE(f.end_program_calls, 0);
}

void tst_main_window::exit_ends_the_program_at_once()
{
    QDir::setCurrent(test::sample_folder());
    test::Window_Fixture f(QStringLiteral("Sample.vbp"), QStringList{QStringLiteral("[vb]")});
    f.start();
    // Kept to show that Exit writes nothing to the settings file.
    const QByteArray settings = test::read_bytes(f.ini_path());
    test::trigger(f.window(), "Menu_Exit");
    // The fixture counts the request to end the program and the test goes on, so the window can
    // still be closed below.
    QCOMPARE(f.end_program_calls, 1);
    QVERIFY(f.messages.entries.isEmpty());
    QCOMPARE(test::read_bytes(f.ini_path()), settings);
    // Closing through the frame asks nothing either.
    QVERIFY(f.window().close());
    QVERIFY(f.messages.entries.isEmpty());
}

// The test class is declared in this source file, so the moc output has to be included here, after
// the class.
QTEST_MAIN(tst_main_window)
#include "tst_main_window.moc"
