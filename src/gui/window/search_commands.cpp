// Going to a definition and finding references: the two commands at the end
// of the tools menu, over the project's index.
#include "gui/window/search_commands.h"

#include "core/launch/edit_jump.h"
#include "core/platform/failure.h"
#include "core/platform/message_service.h"
#include "core/platform/win_path.h"
#include "core/state/columns.h"
#include "core/state/grid.h"
#include "core/state/main_state.h"
#include "core/text/code_page.h"
#include "core/text/code_page_path.h"
#include "core/vb/project_index.h"
#include "core/vb/source_indexer.h"
#include "gui/dialogs/search_dialogs.h"
#include "gui/grid/grid_view.h"
#include "gui/window/form_opener.h"

#include <QWidget>

namespace mokuji {

namespace {

// The definition of `file` with the name and kind of `wanted` nearest to
// the line it had, or nullptr when the file has none any more.
const Definition *same_definition(const Source_File &file, const Definition &wanted)
{
    const Definition *best = nullptr;
    for (const Definition &d : file.definitions) {
        // All three must agree, so a definition that kept its name but changed kind or parent
        // counts as gone.
        if (d.name != wanted.name || d.kind_word != wanted.kind_word || d.parent != wanted.parent)
            continue;
        if (!best || qAbs(d.line - wanted.line) < qAbs(best->line - wanted.line))
            best = &d;
    }
    return best;
}

// The line of `file` that reads `text` nearest to `line`; `line` when none does.
int same_line(const Source_File &file, int line, const QString &text)
{
    // Line numbers count from 1, so -1 can stand for no match yet, while k counts from 0.
    int best = -1;
    for (int k = 0; k < int(file.lines.size()); ++k) {
        if ((best < 0 || qAbs(k + 1 - line) < qAbs(best - line))
            && Tab_Expand(file.lines[k].toString()) == text)
            best = k + 1;
    }
    return best < 0 ? line : best;
}

QString file_gone_message(const QString &path)
{
    // Worded as reading a missing file is.
    return QStringLiteral("%1 が見つかりません。").arg(path);
}

} // namespace

Search_Commands::Search_Commands(QWidget *window, const Main_State &st, const Panes &panes,
                                 const Pane_Views &views, const Services &services,
                                 Form_Opener &forms)
    : window_(window), st_(st), panes_(panes), views_(views), services_(services), forms_(forms)
{}

// Defined here because the header only forward-declares Project_Index, and the unique_ptr needs
// the complete type to delete it.
Search_Commands::~Search_Commands() = default;

void Search_Commands::drop_index()
{
    // References taken from project_index() dangle after this; the next call builds a new index
    // from the project file named then.
    index_.reset();
}

void Search_Commands::file_read_again(const QString &path)
{
    // Without an index there is nothing to refresh: the first use builds one.
    if (index_)
        index_->refresh(path, ansi_code_page());
}

Project_Index &Search_Commands::project_index()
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
    // False here and below, up to the selection of the form's row, leaves the panes untouched, so
    // the caller can still turn to the editor.
    if (f < 0)
        return false;
    const Line_Table &lines = index.files()[f].lines;
    // Only the lines the procedure list makes rows of.
    if (line < 1 || line > int(lines.size())
        || entry_kind(Tab_Expand(lines[line - 1].toString())) == Entry_Kind::None)
        return false;
    // Row 0 is the title, so row k of the form list belongs to Frm_File[k - 1].
    int form_row = -1;
    for (int k = 1; k < form_list().Rows() && form_row < 0; ++k) {
        const QString shown = st_.File_path + form_list().TextMatrix(k, Form_Column::Name);
        const QString written =
            k - 1 < st_.Frm_File.size() ? st_.File_path + st_.Frm_File[k - 1] : QString();
        // Compared by the index's file number, not as text, so the list's spelling of a path need
        // not equal the one passed in.
        if (index.file_of(resolve_path(shown, written)) == f)
            form_row = k;
    }
    if (form_row < 0)
        return false;

    // As the user would: the form's row, Enter, then down to the entry.
    form_list().setCol(Form_Column::Name);
    form_list().setRow(form_row);
    views_.form_list()->scroll_to_row(form_row);
    // Still true when the form does not open: the request counts as handled here, and false would
    // make menu_goto_Click start the editor as well.
    if (!forms_.open_chosen_form())
        return true;
    // The Line column holds text, so the number is compared in its decimal form.
    const QString wanted = QString::number(line);
    for (int r = 1; r < procedure_list().Rows(); ++r) {
        if (procedure_list().TextMatrix(r, Procedure_Column::Line) == wanted) {
            procedure_list().setCol(Procedure_Column::Header);
            if (procedure_list().Row() != r)
                procedure_list().setRow(r);
            views_.procedure_list()->scroll_to_row(r);
            break;
        }
    }
    // The list takes the focus even when no row carries the wanted line.
    views_.procedure_list()->SetFocus();
    return true;
}

void Search_Commands::start_editor_on(const QString &file, int line)
{
    if (st_.Edit_Path.isEmpty()) {
        services_.messages->show_message(
            window_, app_title(),
            QStringLiteral("エディタが設定されていません。"
                           "ﾂｰﾙ → ｵﾌﾟｼｮﾝ の editor に設定してください。"));
        return;
    }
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
    // The code view's current line feeds the dialog's initial name only while that view has the
    // focus; otherwise the line stays empty. The pointer may be null, hence the test first.
    const Grid_View *view = views_.made_code_view();
    if (view && window_->focusWidget() == view && code_view().Visible())
        current_line = code_view().TextMatrix(code_view().Row(), Code_Column::Text);
    Project_Index &index = project_index();
    Goto_Dialog dialog(window_, index, index.first_definition_name(current_line));
    if (dialog.exec() != QDialog::Accepted || !dialog.chosen())
        return;
    // The entry, both paths and the definition are copied before the refresh. Afterwards the file
    // is looked up again by path and the definition by its content, so no position from the old
    // listing is relied on.
    const Project_Index::Entry entry = *dialog.chosen();
    const QString path = index.files()[entry.file].path;
    const QString written = index.files()[entry.file].written;
    const Definition wanted = index.definition(entry);
    // The file may have been saved or deleted since the list was made.
    index.refresh_changed();
    const int f = index.file_of(path);
    if (f < 0) {
        services_.messages->show_message(window_, app_title(), file_gone_message(path));
        return;
    }
    const Definition *found = same_definition(index.files()[f], wanted);
    if (!found) {
        services_.messages->show_message(
            window_, app_title(),
            QStringLiteral("%1 に %2 が見つかりません。").arg(written, wanted.name));
        return;
    }
    const int line = found->line;
    // The panes get the first chance; the editor is started only for a definition that is no entry
    // of a listed form.
    if (!show_form_entry(path, line))
        start_editor_on(path, line);
}

void Search_Commands::menu_refs_Click()
{
    Project_Index &index = project_index();
    const QString open_file = resolve_path(st_.Open_File, st_.Open_File_Written);
    QString initial;
    if (procedure_list().Visible() && procedure_list().Row() >= 1) {
        bool ok = false;
        const int line =
            procedure_list().TextMatrix(procedure_list().Row(), Procedure_Column::Line).toInt(&ok);
        // A Line cell that is not a number leaves ok false, and the dialog then starts with an
        // empty name.
        if (const Definition *d =
                ok ? index.definition_at(index.file_of(open_file), line) : nullptr)
            initial = d->name;
    }
    // From the form shown in the panes: its Private names are its own.
    References_Dialog dialog(window_, index, initial,
                             procedure_list().Visible() ? open_file : QString());
    if (dialog.exec() != QDialog::Accepted || !dialog.chosen())
        return;
    // Copied along with its path, since the refresh below may change what the index holds.
    const Reference found = *dialog.chosen();
    const QString path = index.files()[found.file].path;
    index.refresh_changed();
    const int f = index.file_of(path);
    if (f < 0) {
        services_.messages->show_message(window_, app_title(), file_gone_message(path));
        return;
    }
    // The text of the chosen reference finds its line again if lines were added or removed above
    // it; if the text is gone, the old number is used.
    start_editor_on(path, same_line(index.files()[f], found.line, found.text));
}

} // namespace mokuji
