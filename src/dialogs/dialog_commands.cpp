// The menu commands that open the dialogs and the help.
#include "ui/main_window.h"

#include "dialogs/filer.h"
#include "dialogs/info.h"
#include "model/project_reader.h"
#include "platform/failure.h"
#include "platform/help_service.h"
#include "platform/message_service.h"
#include "platform/win_path.h"
#include "settings/f_option.h"

namespace mokuji {

void main::menu_open_Click()
{
    if (st_.vbp_file.isEmpty()) {
        filer dialog(*this);
        dialog.exec();
    }
    if (st_.vbp_file.isEmpty())
        return;
    try {
        Vbp_Open(st_, panes_);
    } catch (const Failure &) {
        // Removed or unreadable since it was chosen: back to no project, so
        // Open can run again.
        services_.messages->show_message(
            this, app_title(), QStringLiteral("プロジェクト %1 を開けません。").arg(st_.vbp_file));
        enter_no_project_state();
    }
}

void main::Menu_op_Click()
{
    F_option dialog(*this);
    dialog.exec();
}

void main::menu_hlp_Click()
{
    const QString path = program_folder() + path_separator() + QStringLiteral("mokuji.hlp");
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
