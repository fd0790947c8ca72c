// The menu commands: open and close the project, the Visual Basic commands,
// the options dialog, the help and the about box.
#include "gui/window/main_window.h"

#include "core/state/grid.h"
#include "gui/dialogs/filer.h"
#include "gui/dialogs/info.h"
#include "core/vb/project_reader.h"
#include "core/platform/failure.h"
#include "gui/services/help_service.h"
#include "core/platform/message_service.h"
#include "core/platform/win_path.h"
#include "gui/dialogs/f_option.h"
#include "gui/grid/grid_view.h"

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

void main::menu_open_Click()
{
    if (st_.vbp_file.isEmpty()) {
        filer dialog(this, st_, *Grid_frm, *services_.messages);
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
            this, app_title(), QStringLiteral("プロジェクト %1 を開けません。").arg(st_.vbp_file));
        enter_no_project_state();
    }
}

void main::Menu_close_Click()
{
    Grid1->setVisible(false);
    Grid2->setVisible(false);
    Grid_frm->setVisible(false);
    Grid1->setRows(2);
    Grid2->setRows(2);
    setWindowTitle(QStringLiteral("MOKUJI"));
    set_menu_state(Menu_State::Closed);
    st_.vbp_file.clear();
}

void main::enter_no_project_state()
{
    Grid1->setVisible(false);
    Grid2->setVisible(false);
    Grid_frm->setVisible(false);
    setWindowTitle(QStringLiteral("MOKUJI"));
    set_menu_state(Menu_State::Closed);
    st_.vbp_file.clear();
}

void main::menu_exit_Click()
{
    if (services_.end_program)
        services_.end_program();
}

void main::vb_command(Vb_Command command)
{
    try {
        vb_start(command, st_, *services_.processes, *services_.messages, this);
    } catch (const Failure &) {
        services_.messages->show_message(
            this, app_title(), QStringLiteral("vb path を確認してください。　処理を中止します。"));
    }
}

void main::menu_compile_Click()
{
    vb_command(Vb_Command::Run);
}

void main::Menu_make_Click()
{
    vb_command(Vb_Command::Make);
}

void main::menu_vb_go_Click()
{
    vb_command(Vb_Command::Open);
}

void main::Menu_op_Click()
{
    F_option dialog(this, st_, panes_, *services_.messages, *services_.colors);
    dialog.exec();
}

void main::menu_hlp_Click()
{
    const QString path = help_file();
    try {
        services_.help->show_help(this, path, 3);
    } catch (const Failure &) {
        services_.messages->show_message(this, app_title(),
                                         QStringLiteral("ﾍﾙﾌﾟﾌｧｲﾙが見つかりません。"));
    }
}

void main::menu_info_Click()
{
    info dialog(this);
    dialog.exec();
}

} // namespace mokuji
