// The code view's lines: a procedure, or the declarations section, taken
// from the line table.
#pragma once

#include "core/vb/source_lines.h"

#include <QString>
#include <QStringList>

namespace mokuji {

struct Body {
    QStringList rows;
    bool ended = false; // an end line was found
};

// Where a body is in the line table: its rows are src_line[first] and the
// count - 1 lines after it.
struct Body_Range {
    qsizetype first = 0;
    qsizetype count = 0;
    bool ended = false;
};

Body_Range procedure_range(const QStringList &src_line, const QString &head);
Body_Range general_range(const QStringList &src_line);

// The same in a file's lines held as one text: what the code view shows.
Body_Range procedure_range(const Source_Lines &src_line, QStringView head);
Body_Range general_range(const Source_Lines &src_line);

// From the first line equal to `head` to the first "End Sub" or
// "End Function" after it, both included.
Body procedure_body(const QStringList &src_line, const QString &head);

// From the "Option Explicit" line to the line before the next header.
Body general_body(const QStringList &src_line);

} // namespace mokuji
