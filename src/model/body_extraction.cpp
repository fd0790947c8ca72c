/*
 * Copies part of the line table into the code view, one line to a row. Both functions first size
 * the grid for the whole file, write from the starting line on, and cut the grid to the rows used
 * when they meet the end. Source lines and count must already be in the state, as Frm_Open leaves
 * them.
 */
#include "model/body_extraction.h"

#include "core/main_state.h"
#include "platform/failure.h"
#include "platform/int16.h"
#include "ui/grid.h"
#include "ui/panes.h"

namespace mokuji {

void Frm_Read(const Main_State &st, const Panes &panes)
{
    Grid &view = *panes.Grid2;
    try {
        view.setRows(text_to_int16(st.Line_Cnt));
        // Rows of the procedure list and slots of Proc_Head run in parallel, so the row picks the
        // header to look for.
        const int r = panes.Grid1->Row();
        if (r < 0 || r >= st.Proc_Head.size())
            return;
        const QString &head = st.Proc_Head[r];
        bool found = false;
        int i = 0;
        for (const QString &line : st.Src_Line) {
            // The whole line must match; with two equal headers the first one is shown.
            if (!found && line == head)
                found = true;
            if (!found)
                continue;
            if (line == QLatin1String("End Sub") || line == QLatin1String("End Function")) {
                view.setRow(i);
                view.setText(line);
                // `i` is the row just written, counted from 0, so the row count is one more.
                view.setRows(i + 1);
                return;
            }
            view.setRow(i);
            view.setText(line);
            ++i;
        }
    } catch (const Failure &) {
        // Silent: the view keeps what was written so far.
    }
}

void General_Read(const Main_State &st, const Panes &panes)
{
    Grid &view = *panes.Grid2;
    try {
        view.setRows(text_to_int16(st.Line_Cnt));
        bool started = false;
        int i = 0;
        for (const QString &line : st.Src_Line) {
            if (line == QLatin1String("Option Explicit"))
                started = true;
            if (!started)
                continue;
            if (line.startsWith(QLatin1String("Function"))
                || line.startsWith(QLatin1String("Private Sub"))
                || line.startsWith(QLatin1String("Public Function"))) {
                // The header itself is not written: after five lines `i` is 5, which is just the
                // number of rows to keep.
                view.setRows(i);
                return;
            }
            view.setRow(i);
            view.setText(line);
            ++i;
        }
    } catch (const Failure &) {
    }
    // The section never ended, or something failed.
    try {
        // Tried apart from the loop, so that a failure here does not reach the caller either.
        view.setRows(2);
        view.setText(QString());
    } catch (const Failure &) {
    }
}

} // namespace mokuji
