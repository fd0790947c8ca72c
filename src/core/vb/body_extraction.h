// The code view's lines: a procedure, or the declarations section, taken
// from the line table.
#pragma once

#include "core/vb/source_lines.h"

#include <QStringView>

namespace mokuji {

// Where a body is in the line table: its rows are src_line[first] and the
// count - 1 lines after it.
struct Body_Range {
    qsizetype first = 0;
    qsizetype count = 0;
    bool ended = false;
};

// From the first line equal to `head` to the first "End Sub" or
// "End Function" after it, both included.
Body_Range procedure_range(const Source_Lines &src_line, QStringView head);

// From the "Option Explicit" line to the line before the next header.
Body_Range general_range(const Source_Lines &src_line);

} // namespace mokuji
