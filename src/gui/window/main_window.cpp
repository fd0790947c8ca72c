// The main window: its controls, menus, start-up and resize rule.
#include "gui/window/main_window.h"

#include "core/platform/message_service.h"
#include "core/platform/twips.h"
#include "core/platform/win_path.h"
#include "core/settings/settings_file.h"
#include "core/settings/win_dir.h"
#include "core/state/columns.h"
#include "core/state/command_line.h"
#include "core/state/grid.h"
#include "gui/dialogs/program_picture.h"
#include "gui/grid/grid_view.h"
#include "gui/grid/line_control.h"
#include "gui/panes/pane_colors.h"
#include "gui/services/fonts.h"
#include "gui/services/win_color.h"
#include "gui/window/navigation.h"
#include "gui/window/project_commands.h"
#include "gui/window/search_commands.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QResizeEvent>
#include <QScreen>
#include <QTableView>

namespace mokuji {

namespace {

// Each column of the view as wide as its list's table says.
template <std::size_t N> void set_widths(Grid_View *view, const std::array<Column_Width, N> &widths)
{
    for (const Column_Width &column : widths)
        view->setColWidth(column.column, column.of(view->Width()));
}

} // namespace

main::main(const Services &services, const QString &command_text, QWidget *parent)
    : QMainWindow(parent), services_(services), command_text_(command_text)
{
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QStringLiteral("MOKUJI"));
    setWindowIcon(QIcon(program_picture()));

    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("client"));
    client_->setAutoFillBackground(true);
    setCentralWidget(client_);
    set_back_color(16777215);
    // A view measures its headers while it is made, with the font it takes
    // from its parent: in the form list's face, which the window loads
    // anyway, rather than in a face no text on the window is drawn in.
    client_->setFont(japanese_font(9));

    // Made in this order, later controls on top where they overlap; the
    // procedure list's and the code view's views go on top when made.
    view_sync_ = new View_Sync(this);
    Grid_frm = new Grid(QStringLiteral("Grid_frm"), 2, Form_Column::Count, this);
    Grid_frm_View = new Grid_View(Grid_frm, client_, view_sync_);
    Grid_frm_View->Move(0, 0, 1815, 1935);
    Grid_frm_View->set_font(japanese_font(9));
    Grid_frm->setVisible(false);
    Grid_frm->setBackColor(16744576);
    Grid_frm->setForeColor(16777215);
    Grid_frm->setBackColorFixed(12648447);
    Grid_frm->setForeColorFixed(0);

    Grid2 = new Grid(QStringLiteral("Grid2"), 2, Code_Column::Count, this);
    Grid2->setBackColor(16777215);
    Grid2->setForeColor(0);
    Grid2->setBackColorFixed(16761087);
    Grid2->setForeColorFixed(-2147483630);

    Grid1 = new Grid(QStringLiteral("Grid1"), 2, Procedure_Column::Count, this);
    Grid1->setBackColor(0);
    Grid1->setForeColor(65535);
    Grid1->setBackColorFixed(16777152);
    Grid1->setForeColorFixed(0);

    Line1 = new Line_Control(client_, -2147483645, 2);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setX2(9000);

    panes_.Grid_frm = Grid_frm;
    panes_.Grid1 = Grid1;
    panes_.Grid2 = Grid2;
    panes_.window = this;
    views_ = Pane_Views(
        Grid_frm_View, [this] { return make_procedure_list(); },
        [this] { return make_code_view(); });
    Grid1_shown_ = std::make_unique<View_On_Show>(Grid1, [this] { views_.procedure_list(); });
    Grid2_shown_ = std::make_unique<View_On_Show>(Grid2, [this] { views_.code_view(); });
    navigation_ = new Navigation(this, st_, panes_, views_, services_);
    project_ =
        std::make_unique<Project_Commands>(this, st_, panes_, views_, services_, *navigation_);
    search_ = std::make_unique<Search_Commands>(this, st_, panes_, views_, services_, *navigation_);

    build_menus();
    connect_grids();

    // Client area 9015 x 6600, the menu bar above it; centred on the screen.
    const int w = twips_to_pixels(9015, dpi());
    const int h = twips_to_pixels(6600, dpi()) + menuBar()->sizeHint().height();
    resize(w, h);
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(w / 2, h / 2));
    }
}

main::~main()
{
    views_.stop_making();
}

// The procedure list and the code view lie above the form list (and the
// line, which lies below every control), the procedure list above the code
// view, as when the three are made in that order; whichever is made first.
// A control made last lies on top.
Grid_View *main::make_procedure_list()
{
    auto *view = new Grid_View(procedure_list(), client_, view_sync_);
    view->Move(1800, 0, 6720, 1935);
    view->set_font(japanese_font(9.75));
    lay_out_procedure_list(view);
    order_tabs(view, views_.made_code_view());
    show_if_grid_shown(view);
    return view;
}

Grid_View *main::make_code_view()
{
    auto *view = new Grid_View(code_view(), client_, view_sync_);
    view->Move(0, 1920, 8535, 4695);
    view->set_font(japanese_font(12));
    if (Grid_View *above = views_.made_procedure_list())
        view->stackUnder(above);
    lay_out_code_view(view, layout_height_);
    order_tabs(views_.made_procedure_list(), view);
    show_if_grid_shown(view);
    return view;
}

// A view made after the window is shown is shown only when asked; the grid's
// state asks as a change of it would.
void main::show_if_grid_shown(Grid_View *view)
{
    if (view->grid()->Visible())
        view->follow_visible();
}

// Tab goes from the procedure list to the code view to the form list.
void main::order_tabs(Grid_View *procedure_list, Grid_View *code_view)
{
    QWidget *previous = nullptr;
    for (QWidget *view : {static_cast<QWidget *>(procedure_list), static_cast<QWidget *>(code_view),
                          static_cast<QWidget *>(Grid_frm_View)}) {
        if (!view)
            continue;
        if (previous)
            QWidget::setTabOrder(previous, view);
        previous = view;
    }
}

void main::lay_out_procedure_list(Grid_View *view) const
{
    if (!layout_width_)
        return;
    view->setWidth(*layout_width_ - 1900);
    set_widths(view, procedure_list_widths);
}

// Its height is the resize rule's alone: `height` is the outer height that
// rule last ran for, or none.
void main::lay_out_code_view(Grid_View *view, std::optional<int> height) const
{
    if (!layout_width_)
        return;
    view->setWidth(*layout_width_ - 100);
    set_widths(view, code_view_widths);
    if (height)
        view->setHeight(*height - 2595);
}

void main::connect_grids()
{
    Navigation *n = navigation_;
    connect(Grid_frm, &Grid::RowColChange, n, &Navigation::Grid_frm_RowColChange);
    connect(Grid_frm, &Grid::DblClick, n, &Navigation::Grid_frm_DblClick);
    connect(Grid_frm, &Grid::KeyPress, n, &Navigation::Grid_frm_KeyPress);
    connect(Grid1, &Grid::RowColChange, n, &Navigation::Grid1_RowColChange);
    connect(Grid1, &Grid::KeyPress, n, &Navigation::Grid1_KeyPress);
    connect(Grid2, &Grid::KeyPress, n, &Navigation::Grid2_KeyPress);
    // Grid2's RowColChange does nothing: left unconnected, writing the code
    // view row by row raises no signal.
    connect(n, &Navigation::close_requested, this, [this] { project_->Menu_close_Click(); });
    connect(n, &Navigation::file_read_again, this,
            [this](const QString &path) { search_->file_read_again(path); });
}

void main::build_menus()
{
    auto action = [this](QMenu *menu, const char *name, const QString &caption, bool enabled,
                         auto *commands, auto handler) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        a->setEnabled(enabled);
        connect(a, &QAction::triggered, this, [commands, handler] { (commands->*handler)(); });
        return a;
    };
    auto separator = [](QMenu *menu, const char *name) {
        QAction *a = menu->addSeparator();
        a->setObjectName(QLatin1String(name));
        return a;
    };
    using P = Project_Commands;
    using S = Search_Commands;
    P *p = project_.get();
    S *s = search_.get();
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("menu_bar"));
    // The menus are windows of their own and take no font from the bar.
    const QFont menus = menu_font(bar->font());
    bar->setFont(menus);

    Menu_file = bar->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
    Menu_file->setObjectName(QStringLiteral("Menu_file"));
    Menu_file->setFont(menus);
    Menu_open =
        action(Menu_file, "Menu_open", QStringLiteral("開く(&O)"), true, p, &P::menu_open_Click);
    Menu_close = action(Menu_file, "Menu_close", QStringLiteral("閉じる(&C)"), true, p,
                        &P::Menu_close_Click);
    Menu_Step1 = separator(Menu_file, "Menu_Step1");
    Menu_make = action(Menu_file, "Menu_make", QStringLiteral("Exe作成(&K)"), false, p,
                       &P::Menu_make_Click);
    menu_step2 = separator(Menu_file, "menu_step2");
    Menu_Exit =
        action(Menu_file, "Menu_Exit", QStringLiteral("終了(&X)"), true, p, &P::menu_exit_Click);

    menu_go = bar->addMenu(QStringLiteral("実行(&R)"));
    menu_go->setObjectName(QStringLiteral("menu_go"));
    menu_go->setFont(menus);
    menu_compile = action(menu_go, "menu_compile", QStringLiteral("開始(&S)"), true, p,
                          &P::menu_compile_Click);
    menu_step3 = separator(menu_go, "menu_step3");
    menu_vb_go = action(menu_go, "menu_vb_go", QStringLiteral("Visual Basic起動(&F)"), false, p,
                        &P::menu_vb_go_Click);

    menu_tool = bar->addMenu(QStringLiteral("ﾂｰﾙ(&T)"));
    menu_tool->setObjectName(QStringLiteral("menu_tool"));
    menu_tool->setFont(menus);
    Menu_op =
        action(menu_tool, "Menu_op", QStringLiteral("ｵﾌﾟｼｮﾝ(&O)"), true, p, &P::Menu_op_Click);
    menu_step5 = separator(menu_tool, "menu_step5");
    menu_goto = action(menu_tool, "menu_goto", QStringLiteral("定義へ移動(&G)..."), false, s,
                       &S::menu_goto_Click);
    menu_goto->setShortcut(Qt::Key_F12);
    menu_refs = action(menu_tool, "menu_refs", QStringLiteral("参照の検索(&R)..."), false, s,
                       &S::menu_refs_Click);
    menu_refs->setShortcut(Qt::SHIFT | Qt::Key_F12);
    menu_all = menu_tool->addAction(QStringLiteral("すべて表示(&A)"));
    menu_all->setObjectName(QStringLiteral("menu_all"));
    menu_all->setCheckable(true);
    connect(menu_all, &QAction::triggered, this, [this](bool on) {
        // Where the file cannot be written, the item stays as it was.
        if (!project_->menu_all_Click(on))
            menu_all->setChecked(!on);
    });

    hlp = bar->addMenu(QStringLiteral("ﾍﾙﾌﾟ(&H)"));
    hlp->setObjectName(QStringLiteral("hlp"));
    hlp->setFont(menus);
    menu_hlp =
        action(hlp, "menu_hlp", QStringLiteral("MOKUJIﾍﾙﾌﾟ(&C)"), true, p, &P::menu_hlp_Click);
    menustep4 = separator(hlp, "menustep4");
    menu_info = action(hlp, "menu_info", QStringLiteral("バージョン情報(&A)"), true, p,
                       &P::menu_info_Click);
}

qreal main::dpi() const
{
    return logicalDpiX();
}

int main::outer_width() const
{
    return pixels_to_twips(frameGeometry().width(), dpi());
}

int main::outer_height() const
{
    return pixels_to_twips(frameGeometry().height(), logicalDpiY());
}

void main::set_back_color(qint32 value)
{
    const QColor color = windows_color(value);
    QPalette pal = client_->palette();
    pal.setColor(QPalette::Window, color);
    client_->setPalette(pal);
    back_color_ = value;
}

void main::startup_layout()
{
    const int w = outer_width();
    set_widths(Grid_frm_View, form_list_widths);
    Grid1->setVisible(false);
    Grid2->setVisible(false);
    layout_width_ = w;
    if (Grid_View *view = views_.made_procedure_list())
        lay_out_procedure_list(view);
    if (Grid_View *view = views_.made_code_view())
        lay_out_code_view(view, std::nullopt);
}

void main::Form_Load()
{
    const QString argument = command_text_;
    const Settings_Place place =
        services_.settings_folder.isEmpty()
            ? settings_place()
            : Settings_Place{
                services_.settings_folder + path_separator() + QStringLiteral("mokuji.ini"), {}};
    st_.ini_File = place.file;
    st_.ini_Shared_File = place.shared_file;
    startup_layout();
    set_menu_state(Menu_State::Startup);

    const bool read = read_settings();
    menu_all->setChecked(st_.all_kinds());
    if (!read)
        return;
    Color_Set(panes_, slot_colors(st_));

    if (!names_project(argument))
        return;
    project_->open_named_project(argument);
}

// The settings read at start-up, the user told what happened: on a first
// start the two messages come before the default file is written.
bool main::read_settings()
{
    Message_Service &messages = *services_.messages;
    Ini_Report report = Ini_Read(st_);
    if (report.outcome == Ini_Report::Outcome::First_Start) {
        messages.show_message(this, QStringLiteral("mokuji.ini 作成"), report.first_start[0]);
        messages.show_message(this, app_title(), report.first_start[1]);
        report = Ini_Create(st_);
    }
    if (report.outcome == Ini_Report::Outcome::Failed)
        messages.show_message(this, app_title(), report.failure);
    return report.outcome == Ini_Report::Outcome::Read;
}

void main::Form_Resize()
{
    laid_out_for_ = frameGeometry().size();
    if (isMinimized())
        return;
    const int w = outer_width();
    const int h = outer_height();
    set_widths(Grid_frm_View, form_list_widths);
    layout_width_ = w;
    layout_height_ = h;
    if (Grid_View *view = views_.made_Grid1_View())
        lay_out_procedure_list(view);
    if (Grid_View *view = views_.made_Grid2_View())
        lay_out_code_view(view, layout_height_);
    Line1->setX2(w);
}

void main::set_menu_state(Menu_State state)
{
    const Menu_Enables e = menu_enables(state);
    const std::pair<const std::optional<bool> &, QAction *> items[] = {
        {e.Menu_open, Menu_open},       {e.Menu_close, Menu_close}, {e.Menu_make, Menu_make},
        {e.menu_compile, menu_compile}, {e.menu_vb_go, menu_vb_go}, {e.menu_goto, menu_goto},
        {e.menu_refs, menu_refs},
    };
    for (const auto &[enabled, action] : items) {
        if (enabled)
            action->setEnabled(*enabled);
    }
    // A project opens or closes exactly where these states are set: the
    // index of the one before must not serve the next.
    if (state != Menu_State::Form_Open)
        search_->drop_index();
}

void main::set_caption(const QString &caption)
{
    setWindowTitle(caption);
}

void main::showEvent(QShowEvent *event)
{
    // A pane shown with the window has its view (start-up hides both first).
    if (procedure_list()->Visible())
        views_.procedure_list();
    if (code_view()->Visible())
        views_.code_view();
    QMainWindow::showEvent(event);
}

void main::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    Form_Resize();
}

void main::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    // A window manager frames the window after it is shown: the client area
    // stays, the outer size grows, and the rule must run again for it.
    if (frameGeometry().size() != laid_out_for_)
        Form_Resize();
}

void main::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        Form_Resize();
}

} // namespace mokuji
