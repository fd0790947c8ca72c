// The main window: the three grids, the separator line and the menus, their
// layout, and start-up. The grids' handlers, the project commands and the
// search commands are objects of their own that it wires to the controls.
#pragma once

#include "core/state/main_state.h"
#include "core/state/panes.h"
#include "gui/window/pane_views.h"
#include "gui/window/services.h"

#include <QMainWindow>
#include <memory>
#include <optional>

class QAction;
class QMenu;

namespace mokuji {

class Grid;
class Grid_View;
class Line_Control;
class Navigation;
class Project_Commands;
class Search_Commands;
class View_Sync;

// `main`: the program's main window, named as the program has always named
// it; its controls keep their names too, each with its role beside it.
class main : public QMainWindow, public Window_Surface {
    Q_OBJECT
public:
    // `command_text` is the text that followed the program's name.
    main(const Services &services, const QString &command_text, QWidget *parent = nullptr);
    ~main() override;

    Main_State &state() { return st_; }
    const Services &services() const { return services_; }
    const Panes &panes() const { return panes_; }
    // The three lists by role.
    Grid *form_list() const { return Grid_frm; }
    Grid *procedure_list() const { return Grid1; }
    Grid *code_view() const { return Grid2; }
    QWidget *client() const { return client_; }
    // The procedure list's and the code view's are made on first use.
    const Pane_Views &views() const { return views_; }

    // Start-up, before the window is first shown.
    void Form_Load();
    void Form_Resize();

    // Start-up layout and the colour of the window's background.
    void startup_layout();
    qint32 back_color() const { return back_color_; }

    // What the program's procedures change in the window.
    void set_menu_state(Menu_State state) override;
    void set_caption(const QString &caption) override;
    void set_back_color(qint32 value) override;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void build_menus();
    void connect_grids();
    bool read_settings();
    qreal dpi() const;
    int outer_width() const;
    int outer_height() const;
    Grid_View *make_procedure_list();
    Grid_View *make_code_view();
    void lay_out_procedure_list(Grid_View *view) const;
    void lay_out_code_view(Grid_View *view, std::optional<int> height) const;
    void order_tabs(Grid_View *procedure_list, Grid_View *code_view);
    void show_if_grid_shown(Grid_View *view);

    Main_State st_;
    Services services_;
    Panes panes_;
    QString command_text_;
    QWidget *client_ = nullptr;
    View_Sync *view_sync_ = nullptr;

    Grid *Grid_frm = nullptr;           // the form list, top left
    Grid *Grid1 = nullptr;              // the procedure list, top right
    Grid *Grid2 = nullptr;              // the code view, below both
    Grid_View *Grid_frm_View = nullptr; // the form list's view, made with the window
    Pane_Views views_;
    std::unique_ptr<View_On_Show> Grid1_shown_;
    std::unique_ptr<View_On_Show> Grid2_shown_;
    Line_Control *Line1 = nullptr; // the line between the lists and the code view

    QMenu *Menu_file = nullptr;      // ﾌｧｲﾙ
    QAction *Menu_open = nullptr;    // 開く: the open dialog
    QAction *Menu_close = nullptr;   // 閉じる: closes the project
    QAction *Menu_Step1 = nullptr;   // a separator
    QAction *Menu_make = nullptr;    // Exe作成: Visual Basic makes the program
    QAction *menu_step2 = nullptr;   // a separator
    QAction *Menu_Exit = nullptr;    // 終了: ends the program
    QMenu *menu_go = nullptr;        // 実行
    QAction *menu_compile = nullptr; // 開始: Visual Basic runs the project
    QAction *menu_step3 = nullptr;   // a separator
    QAction *menu_vb_go = nullptr;   // Visual Basic起動: opens the project in it
    QMenu *menu_tool = nullptr;      // ﾂｰﾙ
    QAction *Menu_op = nullptr;      // ｵﾌﾟｼｮﾝ: the options dialog
    QAction *menu_step5 = nullptr;   // a separator
    QAction *menu_goto = nullptr;    // 定義へ移動: go to definition
    QAction *menu_refs = nullptr;    // 参照の検索: find references
    QAction *menu_all = nullptr;     // すべて表示: every kind in the lists
    QMenu *hlp = nullptr;            // ﾍﾙﾌﾟ
    QAction *menu_hlp = nullptr;     // MOKUJIﾍﾙﾌﾟ: the help file
    QAction *menustep4 = nullptr;    // a separator
    QAction *menu_info = nullptr;    // バージョン情報: the about box

    Navigation *navigation_ = nullptr;
    std::unique_ptr<Project_Commands> project_;
    std::unique_ptr<Search_Commands> search_;
    qint32 back_color_ = 16777215;
    QSize laid_out_for_; // the outer size the resize rule last ran for
    // The outer width and height (twips) the layout last placed the panes
    // for; a view made later is placed for them.
    std::optional<int> layout_width_;
    std::optional<int> layout_height_;
};

} // namespace mokuji
