// The menu commands: open and close the project, the Visual Basic commands,
// the options dialog, the help and the about box.
#include "gui/window/project_commands.h"

#include "core/platform/failure.h"
#include "core/platform/message_service.h"
#include "core/platform/win_color_value.h"
#include "core/platform/win_path.h"
#include "core/settings/settings_file.h"
#include "core/state/columns.h"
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
                                   const Pane_Views &views, const Services &services,
                                   Form_Opener &forms)
    : window_(window), st_(st), panes_(panes), Grid_frm(panes.Grid_frm), Grid1(panes.Grid1),
      Grid2(panes.Grid2), Grid_frm_View(views.Grid_frm_View()), views_(views), services_(services),
      forms_(forms)
{}

void Project_Commands::list_project()
{
    if (Vbp_Open(st_, panes_) == 0 && st_.all_kinds())
        services_.messages->show_message(
            window_, app_title(),
            QStringLiteral("プロジェクト %1 には、フォーム、モジュール、クラスなどの"
                           "ファイルがありません。")
                .arg(st_.vbp_file));
}

void Project_Commands::open_named_project(const QString &argument)
{
    // Opening the project changes the current folder; every later path is
    // built from the project's folder, so it must not stay relative.
    st_.vbp_file = absolute_path(argument);
    try {
        path_read(st_, panes_);
        list_project();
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
        list_project();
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

bool Project_Commands::menu_all_Click(bool on)
{
    // Written through the options dialog's writer, with what the file holds.
    Colors colors;
    for (int k = 1; k <= 13; ++k)
        colors[k - 1] = color_from_text(st_.color_slot(k)).value_or(default_colors()[k - 1]);
    const Ini_Report written = Ini_Write(st_.ini_File, st_.Edit_Path, st_.Edit_Op, st_.Vb_path,
                                         st_.Vb_op, st_.Start_dir, colors, on);
    if (written.outcome == Ini_Report::Outcome::Failed) {
        services_.messages->show_message(window_, app_title(), written.failure);
        return false;
    }
    st_.All_Kinds = on ? QStringLiteral("1") : QString();
    list_again();
    return true;
}

// The project listed again and the form chosen in it opened again, on the
// entry of the same line where the list still has it.
void Project_Commands::list_again()
{
    if (st_.vbp_file.isEmpty())
        return;
    Grid &forms = *panes_.form_list();
    Grid &procedures = *panes_.procedure_list();
    const bool procedures_shown = procedures.Visible();
    const int form = forms.Row() - 1;
    const QString chosen =
        forms.Visible() && form >= 0 && form < st_.Frm_File.size() ? st_.Frm_File[form] : QString();
    const QString line = procedures_shown && procedures.Row() >= 1
                             ? procedures.TextMatrix(procedures.Row(), Procedure_Column::Line)
                             : QString();
    procedures.setVisible(false);
    panes_.code_view()->setVisible(false);
    // Nothing of the other listing may stay where this one lists fewer.
    forms.setRows(2);
    forms.setTextMatrix(1, Form_Column::Name, QString());
    // The procedure list's title names the form it lists: cleared, so the
    // form is read again whichever way it is opened.
    procedures.setTextMatrix(0, Procedure_Column::Header, QString());
    try {
        list_project();
    } catch (const Failure &) {
        services_.messages->show_message(
            window_, app_title(),
            QStringLiteral("プロジェクト %1 を開けません。").arg(st_.vbp_file));
        enter_no_project_state();
        return;
    }
    if (!forms.Visible())
        return;
    int row = -1;
    for (int k = 1; k < forms.Rows() && row < 0; ++k) {
        if (k - 1 < st_.Frm_File.size() && st_.Frm_File[k - 1] == chosen)
            row = k;
    }
    if (row < 0 || !procedures_shown) {
        if (row > 0) {
            forms.setCol(Form_Column::Name);
            forms.setRow(row);
            views_.form_list()->scroll_to_row(row);
        }
        views_.form_list()->SetFocus();
        return;
    }
    forms.setCol(Form_Column::Name);
    forms.setRow(row);
    views_.form_list()->scroll_to_row(row);
    if (!forms_.open_chosen_form())
        return;
    for (int r = 1; r < procedures.Rows(); ++r) {
        if (procedures.TextMatrix(r, Procedure_Column::Line) == line) {
            procedures.setCol(Procedure_Column::Header);
            if (procedures.Row() != r)
                procedures.setRow(r);
            views_.procedure_list()->scroll_to_row(r);
            break;
        }
    }
    views_.procedure_list()->SetFocus();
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
