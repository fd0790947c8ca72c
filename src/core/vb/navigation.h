// What an editor asks of a project's index at a place in a file: the word
// under the cursor, the definitions it names (VB's scope rules), the text
// shown for one, and the blocks of procedures. Plain functions over
// Project_Index, so a dialog can ask the same as the language server.
// QtCore only.
#pragma once

#include "core/vb/project_index.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace mokuji {

// An identifier of a line and the one before it when a "." joins them
// (`Module1.Count_Up`, `Colour.Red`).
struct Word_Span {
    QString text;        // empty when there is none
    qsizetype start = 0; // UTF-16 offset in the line
    QString qualifier;
};

// The identifier of line `line` (0-based) that `column` (a UTF-16 offset)
// is on, or that ends just before it; none inside a string literal or a
// comment (one that a line above continues with " _" too), nor past the end.
Word_Span word_at(const Line_Table &lines, int line, qsizetype column);

// The definitions `name` names when written in file `file` of the index, as
// VB finds them: one of that file (a Private one hides the others), else the
// Public and Friend ones of every file (several where VB would find it
// ambiguous), else any of that name. A qualifier that is a module or an
// Enum or Type keeps only its own. In entries() order.
QList<Project_Index::Entry> resolve_definitions(const Project_Index &index, int file,
                                                const QString &name,
                                                const QString &qualifier = QString());

// The last line (1-based) of a definition: its End Sub, End Function,
// End Property, End Enum or End Type for a block, else the last line of its
// header (continued with " _"). The header's line when no end is found.
int definition_end_line(const Line_Table &lines, const Definition &definition);

// A definition's header as one line: continuations joined, TABs made
// blanks, blanks around it dropped.
QString header_text(const Line_Table &lines, const Definition &definition);

// What a hover shows, in Markdown: the header in a vb code block, then the
// kind, the module, the file as the project writes it and the line.
QString hover_text(const Source_File &file, const Definition &definition);

// The lines a procedure (Sub, Function, Property) spans, 1-based.
struct Line_Span {
    int first = 0;
    int last = 0;
};
QList<Line_Span> procedure_spans(const Source_File &file);

// An editor's unsaved text as a source file, split and parsed as a file
// read from disk is.
Source_File source_of_text(const QString &path, const QString &written, const QString &text);

} // namespace mokuji
