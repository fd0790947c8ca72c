#include "gui/panes/code_view.h"

#include "core/platform/failure.h"
#include "core/platform/int16.h"
#include "core/state/code_rows.h"
#include "core/state/grid.h"
#include "core/state/main_state.h"
#include "core/state/panes.h"
#include "core/vb/body_extraction.h"

#include <memory>

namespace mokuji {

namespace {

// Line_Cnt is "0" while a file is read in; tested on every row change then.
bool reading_in(const Main_State &st)
{
    return st.Line_Cnt.size() == 1 && st.Line_Cnt.front() == u'0';
}

// Sizes the view to the whole file, then shows the body's lines from row 0,
// read from the line table.
void write_rows(Grid &view, const Main_State &st, const Body_Range &body)
{
    view.setRows(text_to_int16(st.Line_Cnt));
    view.show_rows_from_top(std::make_shared<const Code_Rows>(st.Src_Line, body));
}

// With every kind listed, the row's own lines; false for a row that has
// none (the title row, the empty row), left to the defined rules.
bool write_listed_body(Grid &view, const Main_State &st, int row)
{
    if (row < 1 || row > st.Proc_Body.size())
        return false;
    const Body_Range &body = st.Proc_Body[row - 1];
    write_rows(view, st, body);
    if (body.ended) {
        view.setRows(int(body.count));
        // A Declare or Event of one line keeps an empty row below it, so
        // that Enter moves onto the code as for any other row.
        if (body.count < 2)
            view.setRows(2);
    }
    return true;
}

} // namespace

void Frm_Read(const Main_State &st, const Panes &panes)
{
    Grid &view = *panes.Grid2;
    try {
        // A line count of 0 while a file is being read in: nothing to show.
        if (reading_in(st))
            return;
        const int r = panes.Grid1->Row();
        if (write_listed_body(view, st, r))
            return;
        if (r < 0 || r >= st.Proc_Head.size()) {
            view.setRows(text_to_int16(st.Line_Cnt));
            return;
        }
        if (r >= 1 && st.Proc_Head[r].isEmpty()) {
            // The empty row of a file without entries: an empty view.
            view.setRows(2);
            for (int i = 0; i < 2; ++i) {
                view.setRow(i);
                view.setText(QString());
            }
            return;
        }
        const Body_Range body = procedure_range(st.Src_Line, st.Proc_Head[r]);
        write_rows(view, st, body);
        if (body.ended)
            view.setRows(int(body.count));
    } catch (const Failure &) {
        // Silent: the view keeps what was written so far.
    }
}

void General_Read(const Main_State &st, const Panes &panes)
{
    Grid &view = *panes.Grid2;
    // A line count of 0 while a file is being read in fails the row count.
    if (!reading_in(st)) {
        try {
            if (write_listed_body(view, st, panes.Grid1->Row()))
                return;
            const Body_Range body = general_range(st.Src_Line);
            write_rows(view, st, body);
            if (body.ended) {
                view.setRows(int(body.count));
                return;
            }
        } catch (const Failure &) {
        }
    }
    // The section never ended, or something failed.
    try {
        view.setRows(2);
        view.setText(QString());
    } catch (const Failure &) {
    }
}

} // namespace mokuji
