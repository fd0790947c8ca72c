// Going to a definition and finding references: the two commands at the end
// of the tools menu, over the project's index.
#include "gui/window/search_commands.h"

#include "core/state/grid.h"
#include "core/state/main_state.h"
#include "core/launch/edit_jump.h"
#include "gui/dialogs/search_dialogs.h"
#include "core/vb/project_index.h"
#include "core/vb/source_indexer.h"
#include "core/text/code_page.h"
#include "core/platform/failure.h"
#include "core/platform/message_service.h"
#include "core/platform/win_path.h"
#include "gui/grid/grid_view.h"
#include "gui/window/form_opener.h"

#include <QWidget>

namespace mokuji {

Search_Commands::Search_Commands(QWidget *window, const Main_State &st, const Panes &panes,
                                 const Pane_Views &views, const Services &services,
                                 Form_Opener &forms)
    : window_(window),
      st_(st),
      Grid_frm(panes.Grid_frm),
      Grid1(panes.Grid1),
      Grid2(panes.Grid2),
      Grid1_View(views.Grid1_View),
      Grid2_View(views.Grid2_View),
      services_(services),
      forms_(forms)
{
}

Search_Commands::~Search_Commands() = default;

void Search_Commands::drop_index()
{
    index_.reset();
}

void Search_Commands::file_read_again(const QString &path)
{
    if (index_)
        index_->refresh(path, ansi_code_page());
}

const Project_Index &Search_Commands::project_index()
{
    if (!index_)
        index_ =
            std::make_unique<Project_Index>(Project_Index::build(st_.vbp_file, ansi_code_page()));
    return *index_;
}

bool Search_Commands::show_form_entry(const QString &path, int line)
{
    const Project_Index &index = project_index();
    const int f = index.file_of(path);
    if (f < 0)
        return false;
    const QStringList &lines = index.files()[f].lines;
    // Only the lines the procedure list makes rows of.
    if (line < 1 || line > int(lines.size())
        || entry_kind(Tab_Expand(lines[line - 1])) == Entry_Kind::None)
        return false;
    int form_row = -1;
    for (int k = 1; k < Grid_frm->Rows() && form_row < 0; ++k) {
        const QString shown = st_.File_path + Grid_frm->TextMatrix(k, 0);
        const QString written = k - 1 < st_.Frm_File.size() ? st_.File_path + st_.Frm_File[k - 1]
                                                             : QString();
        if (index.file_of(resolve_path(shown, written)) == f)
            form_row = k;
    }
    if (form_row < 0)
        return false;

    // As the user would: the form's row, Enter, then down to the entry.
    Grid_frm->setCol(0);
    Grid_frm->setRow(form_row);
    if (!forms_.open_chosen_form())
        return true;
    const QString wanted = QString::number(line);
    for (int r = 1; r < Grid1->Rows(); ++r) {
        if (Grid1->TextMatrix(r, 0) == wanted) {
            Grid1->setCol(1);
            if (Grid1->Row() != r)
                Grid1->setRow(r);
            Grid1_View->scroll_to_row(r);
            break;
        }
    }
    Grid1_View->SetFocus();
    return true;
}

void Search_Commands::start_editor_on(const QString &file, int line)
{
    // As Enter in the code view: nothing without an editor.
    if (st_.Edit_Path.isEmpty())
        return;
    try {
        Edit_Jump_File(st_, *services_.processes, file, QString::number(line));
    } catch (const Failure &) {
        services_.messages->show_message(window_, app_title(),
                                         QStringLiteral("Editer path を確認してください。"));
    }
}

void Search_Commands::menu_goto_Click()
{
    QString current_line;
    if (window_->focusWidget() == Grid2_View && Grid2->Visible())
        current_line = Grid2->TextMatrix(Grid2->Row(), 0);
    const Project_Index &index = project_index();
    Goto_Dialog dialog(window_, index, index.first_definition_name(current_line));
    if (dialog.exec() != QDialog::Accepted || !dialog.chosen())
        return;
    const Project_Index::Entry entry = *dialog.chosen();
    const QString path = index.files()[entry.file].path;
    const int line = index.definition(entry).line;
    if (!show_form_entry(path, line))
        start_editor_on(path, line);
}

void Search_Commands::menu_refs_Click()
{
    const Project_Index &index = project_index();
    QString initial;
    if (Grid1->Visible() && Grid1->Row() >= 1) {
        bool ok = false;
        const int line = Grid1->TextMatrix(Grid1->Row(), 0).toInt(&ok);
        if (const Definition *d =
                ok ? index.definition_at(
                         index.file_of(resolve_path(st_.Open_File, st_.Open_File_Written)), line)
                   : nullptr)
            initial = d->name;
    }
    References_Dialog dialog(window_, index, initial);
    if (dialog.exec() != QDialog::Accepted || !dialog.chosen())
        return;
    const Reference found = *dialog.chosen();
    start_editor_on(index.files()[found.file].path, found.line);
}

} // namespace mokuji
