#include "gui/panes/procedure_list.h"

#include "core/state/columns.h"
#include "core/state/grid.h"
#include "core/state/main_state.h"
#include "core/state/panes.h"
#include "core/state/procedure_rows.h"
#include "core/text/code_page.h"
#include "core/text/text_file.h"
#include "core/vb/all_kinds.h"
#include "core/vb/source_indexer.h"

#include <memory>

namespace mokuji {

namespace {

void fill_procedure_list(Main_State &st, const Panes &panes)
{
    // One read serves both the count and the lines, so a file that changes
    // meanwhile cannot make them disagree.
    QString text = read_file_text(st.Open_File, ansi_code_page(), st.Open_File_Written);
    Source_Text_Index index;
    QList<Body_Range> bodies;
    if (st.all_kinds()) {
        All_Kinds_Index all = index_all_kinds(std::move(text), st.Open_File);
        index = {std::move(all.lines), std::move(all.entries)};
        bodies = std::move(all.bodies);
    } else {
        index = index_source_text(std::move(text), st.Open_File);
    }
    const int n_lines = int(index.lines.size()) - 1;
    st.Src_Line = std::move(index.lines);
    st.Proc_Body = std::move(bodies);

    Grid &grid = *panes.Grid1;
    auto rows = std::make_shared<const Procedure_Rows>(std::move(index.entries));
    st.Proc_Head = Procedure_Heads(rows);
    if (rows->count() > 0) {
        const Source_Entry &first = rows->entries().front();
        grid.setRows(2);
        grid.setCol(Procedure_Column::Line);
        grid.setRow(1);
        grid.setText(QString::number(first.line));
        grid.setCol(Procedure_Column::Header);
        grid.setRow(1);
        grid.setText(first.text);
        // The other rows at once, with no moves down the list: they were
        // most of a big form's reopen, and RowColChange would find only the
        // line number just written or a cell the first setRows cut, never
        // "General Declarations", while the file is still being read in
        // (Line_Cnt 0, or the list hidden). So the handler would only show
        // or hide the code view, as the moves below do again, and the move
        // to the title row fills the code view afresh whatever the row
        // moved from.
        grid.show_rows(rows);
    } else {
        // Nothing of the file shown before may stay: one empty row.
        grid.setRows(2);
        for (int c = 0; c < Procedure_Column::Count; ++c) {
            grid.setCol(c);
            grid.setRow(1);
            grid.setText(QString());
        }
    }
    st.Line_Cnt = QString::number(n_lines + 1);

    grid.setCol(Procedure_Column::Line);
    grid.setRow(0);
    grid.setText(QStringLiteral("行番号"));
    grid.setCol(Procedure_Column::Header);
    grid.setRow(0);
    grid.setText(panes.Grid_frm->Text());
    grid.setCol(Procedure_Column::Header);
    grid.setRow(1);
    grid.setTopRow(1);
    panes.window->set_menu_state(Menu_State::Form_Open);
}

} // namespace

void Frm_Open(Main_State &st, const Panes &panes)
{
    // Running out of memory on a strange file is a failure like any other.
    failing_on_bad_alloc([&st, &panes] { fill_procedure_list(st, panes); });
}

} // namespace mokuji
