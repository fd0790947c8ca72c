#include "core/vb/body_extraction.h"

#include "core/state/grid.h"
#include "core/state/main_state.h"
#include "core/state/panes.h"
#include "core/platform/failure.h"
#include "core/platform/int16.h"

namespace mokuji {

Body procedure_body(const QStringList &src_line, const QString &head)
{
    Body body;
    bool found = false;
    for (const QString &line : src_line) {
        if (!found && line == head)
            found = true;
        if (!found)
            continue;
        body.rows.append(line);
        if (line == QLatin1String("End Sub") || line == QLatin1String("End Function")) {
            body.ended = true;
            break;
        }
    }
    return body;
}

Body general_body(const QStringList &src_line)
{
    Body body;
    bool started = false;
    for (const QString &line : src_line) {
        if (line == QLatin1String("Option Explicit"))
            started = true;
        if (!started)
            continue;
        if (line.startsWith(QLatin1String("Function"))
            || line.startsWith(QLatin1String("Private Sub"))
            || line.startsWith(QLatin1String("Public Function"))) {
            body.ended = true;
            break;
        }
        body.rows.append(line);
    }
    return body;
}

namespace {

// Sizes the view to the whole file, then writes the rows from row 0.
void write_rows(Grid &view, const Main_State &st, const QStringList &rows)
{
    view.setRows(text_to_int16(st.Line_Cnt));
    view.write_rows_from_top(rows);
}

} // namespace

void Frm_Read(const Main_State &st, const Panes &panes)
{
    Grid &view = *panes.Grid2;
    try {
        // A line count of 0 while a file is being read in: nothing to show.
        if (st.Line_Cnt == QLatin1String("0"))
            return;
        const int r = panes.Grid1->Row();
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
        const Body body = procedure_body(st.Src_Line, st.Proc_Head[r]);
        write_rows(view, st, body.rows);
        if (body.ended)
            view.setRows(int(body.rows.size()));
    } catch (const Failure &) {
        // Silent: the view keeps what was written so far.
    }
}

void General_Read(const Main_State &st, const Panes &panes)
{
    Grid &view = *panes.Grid2;
    // A line count of 0 while a file is being read in fails the row count.
    if (st.Line_Cnt != QLatin1String("0")) {
        try {
            const Body body = general_body(st.Src_Line);
            write_rows(view, st, body.rows);
            if (body.ended) {
                view.setRows(int(body.rows.size()));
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
