// The code view's bodies read from a line table, one whole line after the
// other as the rules say: the plain reading the program's own search among
// the held text is checked against.
#pragma once

#include "core/vb/body_extraction.h"

#include <QString>
#include <QStringList>

namespace mokuji::test {

struct Body {
    QStringList rows;
    bool ended = false; // an end line was found
};

Body_Range procedure_range(const QStringList &src_line, const QString &head);
Body_Range general_range(const QStringList &src_line);

// From the first line equal to `head` to the first "End Sub" or
// "End Function" after it, both included.
Body procedure_body(const QStringList &src_line, const QString &head);

// From the "Option Explicit" line to the line before the next header.
Body general_body(const QStringList &src_line);

} // namespace mokuji::test
