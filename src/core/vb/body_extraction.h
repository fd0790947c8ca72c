// The code view's lines: a procedure, or the declarations section, taken
// from the line table.
#pragma once

#include <QString>
#include <QStringList>

namespace mokuji {

struct Body {
    QStringList rows;
    bool ended = false; // an end line was found
};

// From the first line equal to `head` to the first "End Sub" or
// "End Function" after it, both included.
Body procedure_body(const QStringList &src_line, const QString &head);

// From the "Option Explicit" line to the line before the next header.
Body general_body(const QStringList &src_line);

} // namespace mokuji
