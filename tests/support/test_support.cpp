/*
 * Helpers that find a grid's view, read and click it as a user would, and build the main window
 * inside a temporary configuration folder. shown() and double_click_row() go through view_of(),
 * which delivers posted events first so that the view has caught up with the grid. Window_Fixture
 * redirects the configuration folder before it builds the window, and takes the window down before
 * it restores the environment. A test calls start() on the fixture before it drives the window.
 */
#include "support/test_support.h"

#include "core/state/grid.h"
#include "core/text/code_page.h"
#include "gui/services/fonts.h"

#include <QAction>
#include <QApplication>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QScreen>
#include <QTest>

namespace mokuji::test {

QString dump(const Grid *grid)
{
    return grid->dump();
}

// Ends the run instead of returning null, so callers use the result unchecked. Existing views are
// searched first; the panes are asked only when no widget shows the grid, because asking them can
// create the view.
Grid_View *view_of(const Grid *grid)
{
    QCoreApplication::sendPostedEvents();
    for (QWidget *widget : QApplication::allWidgets()) {
        if (auto *view = qobject_cast<Grid_View *>(widget); view && view->grid() == grid)
            return view;
    }
    // A main window's pane still to be shown: its view is made when asked for.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *window = qobject_cast<main *>(widget);
        if (!window)
            continue;
        const Panes &panes = window->panes();
        if (grid == panes.Grid1)
            return window->views().Grid1_View();
        if (grid == panes.Grid2)
            return window->views().Grid2_View();
    }
    qFatal("no view for grid %s", qPrintable(grid->objectName()));
}

QString shown(const Grid *grid)
{
    // Two columns and one row give "a\tb\n1\t2"; a model without rows gives the title line alone,
    // with no line break after it.
    const QAbstractItemModel *model = view_of(grid)->model();
    QStringList lines;
    QStringList title;
    for (int c = 0; c < model->columnCount(); ++c)
        title.append(model->headerData(c, Qt::Horizontal).toString());
    lines.append(title.join(QLatin1Char('\t')));
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < model->columnCount(); ++c)
            row.append(model->index(r, c).data().toString());
        lines.append(row.join(QLatin1Char('\t')));
    }
    return lines.join(QLatin1Char('\n'));
}

QImage on_screen(QWidget *widget)
{
    QCoreApplication::sendPostedEvents();
    QWidget *window = widget->window();
    // grabWindow() takes its rectangle in the window's coordinates, so the widget's corner is
    // mapped there first. Both image helpers convert to RGB32, which lets a test compare their
    // results directly.
    const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
    return window->screen()
        ->grabWindow(window->winId(), area.x(), area.y(), area.width(), area.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

QImage painted_afresh(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

void double_click_row(const Grid *grid, int row)
{
    Grid_View *view = view_of(grid);
    if (row == 0) {
        // The title row is the view's header.
        QHeaderView *header = view->horizontalHeader();
        const QPoint at(header->sectionViewportPosition(0) + header->sectionSize(0) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, at);
        return;
    }
    // Grid row 1 is model row 0, because the title is not a row of the model. Scrolling comes
    // before visualRect(), which is relative to the viewport: a row out of sight would put the
    // click outside it.
    const QModelIndex index = view->model()->index(row - 1, 0);
    view->scrollTo(index);
    const QPoint at = view->visualRect(index).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
}

void trigger(QWidget &window, const char *name)
{
    QAction *a = window.findChild<QAction *>(QLatin1String(name));
    // A failed check marks the test as failed and returns, so a missing item is not dereferenced
    // below.
    QVERIFY2(a, name);
    QVERIFY2(a->isEnabled(), name);
    a->trigger();
}

QString menu_states(const QWidget &window)
{
    QStringList out;
    for (const char *name :
         {"Menu_open", "Menu_close", "Menu_make", "menu_compile", "menu_vb_go"}) {
        const QAction *a = window.findChild<QAction *>(QLatin1String(name));
        out.append(QLatin1String(name)
                   + (!a               ? QStringLiteral(" missing")
                      : a->isEnabled() ? QStringLiteral(" on")
                                       : QStringLiteral(" off")));
    }
    return out.join(QStringLiteral(", "));
}

namespace {

// The type is part of the search: "Grid_frm" names both a Grid and a Grid_View, and each lookup
// gets its own. A name without a match ends the run, so the pointers Window_Under_Test keeps are
// not null.
template <class Control> Control *control(const QObject &window, const char *name)
{
    auto *found = window.findChild<Control *>(QLatin1String(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

} // namespace

Window_Under_Test::Window_Under_Test(const Services &services, const QString &command_text)
    : main(services, command_text), Grid_frm(control<Grid>(*this, "Grid_frm")),
      Grid1(control<Grid>(*this, "Grid1")), Grid2(control<Grid>(*this, "Grid2")),
      Grid_frm_View(control<Grid_View>(*this, "Grid_frm")),
      Line1(control<Line_Control>(*this, "Line1")), Menu_open(control<QAction>(*this, "Menu_open")),
      Menu_close(control<QAction>(*this, "Menu_close")),
      Menu_make(control<QAction>(*this, "Menu_make")),
      Menu_Exit(control<QAction>(*this, "Menu_Exit")),
      menu_compile(control<QAction>(*this, "menu_compile")),
      menu_vb_go(control<QAction>(*this, "menu_vb_go")),
      Menu_op(control<QAction>(*this, "Menu_op")), menu_goto(control<QAction>(*this, "menu_goto")),
      menu_refs(control<QAction>(*this, "menu_refs")),
      menu_hlp(control<QAction>(*this, "menu_hlp")), menu_info(control<QAction>(*this, "menu_info"))
{}

Window_Fixture::Window_Fixture(const QString &command_text,
                               const std::optional<QStringList> &settings_lines)
{
    install_font_substitutions();
    old_config_ = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", dir_.filePath(QStringLiteral("config")).toUtf8());
    // An empty list, which is what the default argument passes, counts like no list: no file is
    // written.
    if (settings_lines && !settings_lines->isEmpty())
        write_cp932(ini_path(), *settings_lines);
    // The services are members declared before window_, so they exist before the window and
    // outlive it.
    Services services{&messages, &processes, &colors, &help, [this] { ++end_program_calls; }};
#ifdef Q_OS_WIN
    // The Windows directory is the machine's: each test keeps its own folder.
    QDir().mkpath(config_folder());
    services.settings_folder = QDir::toNativeSeparators(config_folder());
#endif
    window_ = std::make_unique<Window_Under_Test>(services, command_text);
}

Window_Fixture::~Window_Fixture()
{
    // The window goes while XDG_CONFIG_HOME still points into the temporary folder.
    window_.reset();
    // Null means the variable was not set, so it is removed again instead of being left empty.
    if (old_config_.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", old_config_);
}

void Window_Fixture::start()
{
    window_->Form_Load();
    window_->show();
    // A window that is not exposed or active in time gives a warning only, and the test goes on.
    if (!QTest::qWaitForWindowExposed(window_.get()))
        qWarning("window not exposed");
    window_->activateWindow();
    if (!QTest::qWaitForWindowActive(window_.get()))
        qWarning("window not active");
}

QString Window_Fixture::config_folder() const
{
    return dir_.filePath(QStringLiteral("config/mokuji"));
}

QString Window_Fixture::ini_path() const
{
    return config_folder() + QStringLiteral("/mokuji.ini");
}

QString Window_Fixture::temp_path(const QString &name) const
{
    return dir_.filePath(name);
}

} // namespace mokuji::test
