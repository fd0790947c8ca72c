// What the window's own procedures change besides Main_State: the three
// grids, the caption, the background and five menu items. Tests may bind it
// to grids of their own.
#pragma once

#include <QString>
#include <functional>

class QAction;

namespace mokuji {

class Grid;

struct Panes {
    Grid *Grid_frm = nullptr;
    Grid *Grid1 = nullptr;
    Grid *Grid2 = nullptr;
    QAction *Menu_open = nullptr;
    QAction *Menu_close = nullptr;
    QAction *Menu_make = nullptr;
    QAction *menu_compile = nullptr;
    QAction *menu_vb_go = nullptr;
    std::function<void(const QString &)> set_caption;
    // Throws Failure when the colour is refused.
    std::function<void(qint32)> set_back_color;
};

// The menu states of the window.
void enter_startup_menu_state(const Panes &panes);
void enter_project_open_menu_state(const Panes &panes);
void enter_closed_menu_state(const Panes &panes);

} // namespace mokuji
