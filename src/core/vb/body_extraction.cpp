#include "core/vb/body_extraction.h"

#include "core/state/grid.h"
#include "core/state/main_state.h"
#include "core/state/panes.h"
#include "core/platform/failure.h"
#include "core/platform/int16.h"

namespace mokuji {

Body_Range procedure_range(const QStringList &src_line, const QString &head)
{
    Body_Range range;
    const qsizetype n = src_line.size();
    qsizetype i = 0;
    while (i < n && src_line[i] != head)
        ++i;
    range.first = i;
    for (; i < n; ++i) {
        const QString &line = src_line[i];
        if (line == QLatin1String("End Sub") || line == QLatin1String("End Function")) {
            range.ended = true;
            ++i;
            break;
        }
    }
    range.count = i - range.first;
    return range;
}

Body_Range general_range(const QStringList &src_line)
{
    Body_Range range;
    const qsizetype n = src_line.size();
    qsizetype i = 0;
    while (i < n && src_line[i] != QLatin1String("Option Explicit"))
        ++i;
    range.first = i;
    for (; i < n; ++i) {
        const QString &line = src_line[i];
        if (line.startsWith(QLatin1String("Function"))
            || line.startsWith(QLatin1String("Private Sub"))
            || line.startsWith(QLatin1String("Public Function"))) {
            range.ended = true;
            break;
        }
    }
    range.count = i - range.first;
    return range;
}

namespace {

Body body_of(const QStringList &src_line, const Body_Range &range)
{
    return {src_line.mid(range.first, range.count), range.ended};
}

} // namespace

Body procedure_body(const QStringList &src_line, const QString &head)
{
    return body_of(src_line, procedure_range(src_line, head));
}

Body general_body(const QStringList &src_line)
{
    return body_of(src_line, general_range(src_line));
}

namespace {

// Sizes the view to the whole file, then writes the rows from row 0.
void write_rows(Grid &view, const Main_State &st, const Body_Range &body)
{
    view.setRows(text_to_int16(st.Line_Cnt));
    view.write_rows_from_top(st.Src_Line, body.first, body.count);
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
    if (st.Line_Cnt != QLatin1String("0")) {
        try {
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
