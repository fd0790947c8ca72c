// Start-up: the main window's load handler.
#include "gui/window/main_window.h"

#include "core/state/command_line.h"
#include "core/vb/project_reader.h"
#include "core/platform/failure.h"
#include "core/platform/message_service.h"
#include "core/platform/win_path.h"
#include "core/settings/settings_file.h"
#include "core/settings/win_dir.h"

namespace mokuji {

void main::Form_Load()
{
    const QString argument = command_text_;
    st_.ini_File = Win_Dir() + path_separator() + QStringLiteral("mokuji.ini");
    startup_layout();
    set_menu_state(Menu_State::Startup);

    if (!Ini_Read(st_, *services_.messages, this))
        return;
    Color_Set(panes_, slot_colors(st_));

    if (!names_project(argument))
        return;
    // Opening the project changes the current folder; every later path is
    // built from the project's folder, so it must not stay relative.
    st_.vbp_file = absolute_path(argument);
    try {
        path_read(st_, panes_);
        Vbp_Open(st_, panes_);
    } catch (const Failure &) {
        services_.messages->show_message(
            this, app_title(), QStringLiteral("プロジェクト %1 を開けません。").arg(argument));
        enter_no_project_state();
    }
}

} // namespace mokuji
