/*
 * Enables and disables menu items as a project opens or closes; the open and closed states set the
 * same five items to opposite values.
 */
#include "ui/panes.h"

#include <QAction>

namespace mokuji {

// Leaves Menu_open, Menu_make and menu_vb_go as they were.
void enter_startup_menu_state(const Panes &panes)
{
    panes.Menu_close->setEnabled(false);
    panes.menu_compile->setEnabled(false);
}

void enter_project_open_menu_state(const Panes &panes)
{
    panes.Menu_open->setEnabled(false);
    panes.Menu_close->setEnabled(true);
    panes.menu_compile->setEnabled(true);
    panes.Menu_make->setEnabled(true);
    panes.menu_vb_go->setEnabled(true);
}

void enter_closed_menu_state(const Panes &panes)
{
    panes.Menu_close->setEnabled(false);
    panes.Menu_open->setEnabled(true);
    panes.menu_compile->setEnabled(false);
    panes.Menu_make->setEnabled(false);
    panes.menu_vb_go->setEnabled(false);
}

} // namespace mokuji
