// The project and Visual Basic commands of the menus: open and close the
// project, make, run and open it in Visual Basic, the options dialog, the
// help and the about box, and the end of the program.
#pragma once

#include "core/launch/vb_commands.h"
#include "core/state/panes.h"
#include "gui/window/form_opener.h"
#include "gui/window/pane_views.h"
#include "gui/window/services.h"

class QWidget;

namespace mokuji {

struct Main_State;
class Grid_View;

class Project_Commands {
public:
    // `window` owns the dialogs and messages; the form list's view takes the
    // focus when a project opens; `forms` opens the chosen form again when
    // the lists change.
    Project_Commands(QWidget *window, Main_State &st, const Panes &panes, const Pane_Views &views,
                     const Services &services, Form_Opener &forms);

    // Start-up: opens the project the command line names.
    void open_named_project(const QString &argument);

    void menu_open_Click();
    void Menu_close_Click();
    void Menu_make_Click();
    void menu_exit_Click();
    void menu_compile_Click();
    void menu_vb_go_Click();
    void Menu_op_Click();
    // すべて表示 turned on or off: false, the setting kept, when the settings
    // file cannot be written.
    bool menu_all_Click(bool on);
    void menu_hlp_Click();
    void menu_info_Click();

private:
    void vb_command(Vb_Command command);
    void enter_no_project_state();
    // Opening a project: the listing, or a message where nothing is listed.
    void list_project();
    void list_again();

    QWidget *window_;
    Main_State &st_;
    Panes panes_;
    Grid *Grid_frm;           // the form list
    Grid *Grid1;              // the procedure list
    Grid *Grid2;              // the code view
    Grid_View *Grid_frm_View; // the form list's view
    Pane_Views views_;
    Services services_;
    Form_Opener &forms_;
};

} // namespace mokuji
