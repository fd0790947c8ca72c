// The menu commands: open and close the project, the Visual Basic commands,
// the options dialog, the help and the about box.
#include "gui/window/project_commands.h"

#include "core/platform/failure.h"
#include "core/platform/message_service.h"
#include "core/platform/win_path.h"
#include "core/state/grid.h"
#include "core/state/main_state.h"
#include "gui/dialogs/f_option.h"
#include "gui/dialogs/filer.h"
#include "gui/dialogs/info.h"
#include "gui/grid/grid_view.h"
#include "gui/panes/form_list.h"
#include "gui/services/help_service.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace mokuji {

namespace {

// Beside the program first (a build tree), then where an install puts it:
// ../share/mokuji/ from the program's folder. The first when neither exists.
QString help_file()
{
    const QString beside = program_folder() + path_separator() + QStringLiteral("mokuji.hlp");
    const QString installed = QDir::toNativeSeparators(QDir::cleanPath(
        QCoreApplication::applicationDirPath() + QStringLiteral("/../share/mokuji/mokuji.hlp")));
    if (!QFileInfo::exists(beside) && QFileInfo::exists(installed))
        return installed;
    return beside;
}

} // namespace

Project_Commands::Project_Commands(QWidget *window, Main_State &st, const Panes &panes,
                                   Grid_View *form_list, const Services &services)
    : window_(window), st_(st), panes_(panes), Grid_frm(panes.Grid_frm), Grid1(panes.Grid1),
      Grid2(panes.Grid2), Grid_frm_View(form_list), services_(services)
{}

void Project_Commands::open_named_project(const QString &argument)
{
    // Opening the project changes the current folder; every later path is
    // built from the project's folder, so it must not stay relative.
    st_.vbp_file = absolute_path(argument);
    try {
        path_read(st_, panes_);
        Vbp_Open(st_, panes_);
    } catch (const Failure &) {
        services_.messages->show_message(
            window_, app_title(), QStringLiteral("プロジェクト %1 を開けません。").arg(argument));
        enter_no_project_state();
    }
}

void Project_Commands::menu_open_Click()
{
    if (st_.vbp_file.isEmpty()) {
        filer dialog(window_, st_, *Grid_frm, *services_.messages);
        dialog.exec();
    }
    if (st_.vbp_file.isEmpty())
        return;
    try {
        Vbp_Open(st_, panes_);
        Grid_frm_View->SetFocus();
    } catch (const Failure &) {
        // Removed or unreadable since it was chosen: back to no project, so
        // Open can run again.
        services_.messages->show_message(
            window_, app_title(),
            QStringLiteral("プロジェクト %1 を開けません。").arg(st_.vbp_file));
        enter_no_project_state();
    }
}

void Project_Commands::Menu_close_Click()
{
    Grid1->setVisible(false);
    Grid2->setVisible(false);
    Grid_frm->setVisible(false);
    Grid1->setRows(2);
    Grid2->setRows(2);
    panes_.window->set_caption(QStringLiteral("MOKUJI"));
    panes_.window->set_menu_state(Menu_State::Closed);
    st_.vbp_file.clear();
}

void Project_Commands::enter_no_project_state()
{
    Grid1->setVisible(false);
    Grid2->setVisible(false);
    Grid_frm->setVisible(false);
    panes_.window->set_caption(QStringLiteral("MOKUJI"));
    panes_.window->set_menu_state(Menu_State::Closed);
    st_.vbp_file.clear();
}

void Project_Commands::menu_exit_Click()
{
    if (services_.end_program)
        services_.end_program();
}

void Project_Commands::vb_command(Vb_Command command)
{
    try {
        vb_start(command, st_, *services_.processes, *services_.messages, window_);
    } catch (const Failure &) {
        services_.messages->show_message(
            window_, app_title(),
            QStringLiteral("vb path を確認してください。　処理を中止します。"));
    }
}

void Project_Commands::menu_compile_Click()
{
    vb_command(Vb_Command::Run);
}

void Project_Commands::Menu_make_Click()
{
    vb_command(Vb_Command::Make);
}

void Project_Commands::menu_vb_go_Click()
{
    vb_command(Vb_Command::Open);
}

void Project_Commands::Menu_op_Click()
{
    F_option dialog(window_, st_, panes_, *services_.messages, *services_.colors);
    dialog.exec();
}

void Project_Commands::menu_hlp_Click()
{
    const QString path = help_file();
    try {
        services_.help->show_help(window_, path, 3);
    } catch (const Failure &) {
        services_.messages->show_message(window_, app_title(),
                                         QStringLiteral("ﾍﾙﾌﾟﾌｧｲﾙが見つかりません。"));
    }
}

void Project_Commands::menu_info_Click()
{
    info dialog(window_);
    dialog.exec();
}

} // namespace mokuji
