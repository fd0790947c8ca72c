// What the program's own procedures change besides Main_State: the three
// grids, and through a narrow interface the window's menus, caption and
// background. Tests may bind it to grids and a window of their own.
#pragma once

#include <QString>
#include <optional>

namespace mokuji {

class Grid;

// The menu states of the window. Form_Open is what opening a form file
// sets: Open off and Close on, the rest as they are.
enum class Menu_State { Startup, Project_Open, Closed, Form_Open };

// The enabled state each menu item takes; nothing where it stays as it is.
struct Menu_Enables {
    std::optional<bool> Menu_open;
    std::optional<bool> Menu_close;
    std::optional<bool> Menu_make;
    std::optional<bool> menu_compile;
    std::optional<bool> menu_vb_go;
    std::optional<bool> menu_goto;
    std::optional<bool> menu_refs;
};

Menu_Enables menu_enables(Menu_State state);

// Implemented by the main window.
class Window_Surface {
public:
    virtual ~Window_Surface() = default;
    virtual void set_menu_state(Menu_State state) = 0;
    virtual void set_caption(const QString &caption) = 0;
    // Throws Failure when the colour is refused.
    virtual void set_back_color(qint32 value) = 0;
};

// The three lists under the names the program's procedures use, and by
// role for the code around them.
struct Panes {
    Grid *Grid_frm = nullptr; // the form list, top left
    Grid *Grid1 = nullptr;    // the procedure list, top right
    Grid *Grid2 = nullptr;    // the code view, below both
    Window_Surface *window = nullptr;

    Grid *form_list() const { return Grid_frm; }
    Grid *procedure_list() const { return Grid1; }
    Grid *code_view() const { return Grid2; }
};

} // namespace mokuji
