/*
 * Serves the procedure list's cells from the index entries, making number texts only on reading,
 * and compares header lines.
 */
#include "core/state/procedure_rows.h"

#include "core/state/columns.h"

namespace mokuji {

QString Procedure_Rows::text(int row, int col) const
{
    const Source_Entry &entry = entries_[row];
    switch (col) {
    case Procedure_Column::Line: return Grid::number_text(entry.line);
    case Procedure_Column::Header: return entry.text;
    default: return QString();
    }
}

// Compares texts, so heads over different row objects are equal when every slot matches.
bool operator==(const Procedure_Heads &a, const Procedure_Heads &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype slot = 0; slot < a.size(); ++slot) {
        if (a[slot] != b[slot])
            return false;
    }
    return true;
}

} // namespace mokuji
