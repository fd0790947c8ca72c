// The faults a VB compiler would stop on that can be told from one file's
// text alone (a block left open or closed by the wrong end, a name defined
// twice in one scope), and the project lines that name a file that is not
// there. Only what is certain is reported: a region the checks cannot read
// for sure (a #If whose branches disagree, a construct VB reads in more than
// one way) is left out rather than guessed at. QtCore only.
#pragma once

#include "core/text/line_table.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace mokuji {

enum class Diagnostic_Severity { Error, Warning };

struct Diagnostic {
    int line = 0;        // 1-based
    qsizetype start = 0; // UTF-16 offsets in the decoded line (TABs kept)
    qsizetype end = 0;
    Diagnostic_Severity severity = Diagnostic_Severity::Error;
    QString message; // English, one line: what is wrong
    // A short stable id: "unclosed-block", "wrong-end", "unmatched-end",
    // "duplicate-name", "missing-file", "unreadable-file".
    QString code;
    // The other end: the opening line of a wrongly closed block, the first
    // definition of a duplicate; 0 when there is none.
    int related_line = 0;
};

// The faults of one source file's lines (decoded, TABs kept; lines[0] is
// line 1), in line order:
// - "unclosed-block" on the keyword that opens a block left open (Sub,
//   Function, Property, block If, For, Do, While, Select Case, With, Type,
//   Enum), related_line 0;
// - "wrong-end" on an `End Sub`/`End Function`/`End Property`/`End Type`/
//   `End Enum` that closes another kind of procedure or block, related_line
//   the opening line;
// - "unmatched-end" on a closing statement with no block of its kind open;
// - "duplicate-name" on the second definition of a name in one scope
//   (procedures, Declares, Events, module-level variables and constants,
//   Types, Enums, a procedure's parameters and locals, the members of one
//   Type or Enum), related_line the first; without regard to case.
// The designer block, Attribute lines, comments and strings are no code.
// Anything inside #If ... #End If is reported only when every branch reads
// the same; a name defined inside one is not compared.
// Cheap enough for every change: about 9 ms for 30,000 lines.
QList<Diagnostic> check_source(const Line_Table &lines);

// The faults of a project file: each Form=, Module=, Class=, UserControl=,
// PropertyPage=, UserDocument= and Designer= line naming a file that is
// missing ("missing-file") or cannot be read ("unreadable-file": a folder,
// no read permission, not a regular file, too large), its range the file
// name on that line. Files are found as read_project_sources() finds them
// (relative to the project's folder, without regard to case, in code_page's
// bytes where not found as UTF-8) and opened as it opens them, so each
// listed file is read once. Empty when the project file itself cannot be
// read.
QList<Diagnostic> check_project(const QString &vbp_path, int code_page);

} // namespace mokuji
