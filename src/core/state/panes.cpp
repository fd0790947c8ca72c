/*
 * Maps each menu state to the items it switches on or off. An item that a case does not name stays
 * empty, meaning unchanged, so the result builds on the state before: Form_Open after Project_Open
 * leaves menu_goto enabled.
 */
#include "core/state/panes.h"

namespace mokuji {

Menu_Enables menu_enables(Menu_State state)
{
    Menu_Enables e;
    switch (state) {
    // Menu_open, Menu_make and menu_vb_go stay empty here, so they keep the state they already
    // have.
    case Menu_State::Startup:
        e.Menu_close = false;
        e.menu_compile = false;
        e.menu_goto = false;
        e.menu_refs = false;
        break;
    case Menu_State::Project_Open:
        e.Menu_open = false;
        e.Menu_close = true;
        e.menu_compile = true;
        e.Menu_make = true;
        e.menu_vb_go = true;
        e.menu_goto = true;
        e.menu_refs = true;
        break;
    case Menu_State::Closed:
        e.Menu_close = false;
        e.Menu_open = true;
        e.menu_compile = false;
        e.Menu_make = false;
        e.menu_vb_go = false;
        e.menu_goto = false;
        e.menu_refs = false;
        break;
    case Menu_State::Form_Open:
        e.Menu_open = false;
        e.Menu_close = true;
        break;
    }
    return e;
}

} // namespace mokuji
