// A form file indexed for the procedure list with every kind shown (ﾂｰﾙ →
// すべて表示): a row for each procedure header the definitions parser finds,
// as mokuji-index lists them, the declarations row, and the lines each
// row's body spans.
#pragma once

#include "core/vb/body_extraction.h"
#include "core/vb/source_indexer.h"

#include <QList>

namespace mokuji {

struct All_Kinds_Index {
    Source_Lines lines;
    // In file order: Sub, Function, Property Get/Let/Set, Declare and Event
    // headers (kind None) and the declarations row (kind General), each
    // with its line, the line expanded as `head` and as `text` (the
    // declarations row's text is "General Declarations").
    QList<Source_Entry> entries;
    // entries[i]'s lines: a procedure to its own End line (to the end of the
    // file, not ended, without one), a Declare or Event its header's lines,
    // the declarations up to the first procedure or the end of the file.
    QList<Body_Range> bodies;
};

// The declarations row is at the first "Option Explicit" line, as in the
// defined list; without one, at the first line after the module's
// attributes (the Attribute VB_Name line and the Attribute lines after
// it), or line 1 when the file has none. It is left out when that line is
// past the end or opens a procedure. Throws File_Too_Long as
// index_source_text does.
All_Kinds_Index index_all_kinds(QString text, const QString &name);

} // namespace mokuji
