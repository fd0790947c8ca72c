// What to offer where a name is being typed: the context at the cursor
// (a statement's start, an expression, a member after "X.", or nothing
// inside a comment, string or number), and the items for it from the
// caller's names in scope and VB's own vocabulary (builtins.h). The caller
// finds the names; these functions read only the lines. QtCore only.
#pragma once

#include "core/vb/definitions.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace mokuji {

// What an item is; a front end maps it to its own kinds.
enum class Completion_Kind {
    Variable,
    Parameter,
    Constant,
    Sub,
    Function,
    Property,
    Event,
    Enum,
    Enum_Member,
    Type,
    Type_Member,
    Module,
    Class,
    Form,
    Control,
    Keyword,          // VB's statements and expression keywords
    Builtin_Function, // Mid, Format...
    Builtin_Constant, // vbCrLf...
    Builtin_Object,   // App, Err, Debug...
};

// The kind of a project's definition: a Declare is a Sub or a Function by
// its kind_word ("Declare Sub", "Declare Function").
Completion_Kind completion_kind(Definition_Kind kind, const QString &kind_word = QString());

// One name the caller offers: a name in scope or a member.
struct Completion_Candidate {
    QString name;
    QString detail; // shown beside the name (a signature, "Module1", "As Long")
    int kind = 0;   // a Completion_Kind
    int rank = 0;   // 0 for the nearest scope (locals), higher further out
};

enum class Completion_Context_Kind {
    Statement_Start, // where a statement begins: VB's statements are offered
    Expression,      // anywhere else a name may be written
    Member,          // after "X.": the members of the qualifier
    None,            // in a comment, a string, a number or a date: nothing
};

struct Completion_Context {
    Completion_Context_Kind kind = Completion_Context_Kind::None;
    // The part of the name typed before the cursor ("Fo" of "Fo|o"), and
    // where it starts in the cursor's line: an item replaces the text from
    // prefix_start to the cursor. After a statement keyword that more words
    // complete ("End ", "Exit S", "On Error "), the prefix holds those words
    // from the statement's start, blanks included.
    QString prefix;
    qsizetype prefix_start = 0;
    // Member only: the expression before the ".", as written ("X", "Me",
    // "a.b", "a(1)"). Empty for a "." that nothing stands before: the object
    // of the enclosing With block; ".a" for the member a of it.
    QString qualifier;
};

// What is being typed at (line, column) of a file's lines: line 1-based,
// column a UTF-16 offset into the line as decoded (TABs kept), clamped to
// the line. " _" continuations are followed upwards. A line outside the
// lines gives None.
Completion_Context completion_context(const Line_Table &lines, int line, qsizetype column);

struct Completion_Item {
    QString label;
    QString detail;
    int kind = 0; // a Completion_Kind
    // The item's place in the list as a sortable text ("00000", "00001"...):
    // clients sorting by it keep the order given.
    QString sort_text;
    QString filter_text;
    QString documentation; // a built-in's one-line description; else empty
};

// The items for a context, in this order: the caller's candidates (names in
// scope, or the members after the qualifier) by rank, nearest first, equal
// ranks in the order given; then VB's statements at a statement start; then
// the built-in functions, keywords, constants and objects (at a statement
// start too, where MsgBox or DoEvents begins one). Only names that start
// with the prefix without regard to case (an empty prefix keeps all); each
// label once without regard to case, the first kept. At most `limit`
// items; *incomplete (when given) says whether more matched. None gives no
// item, Member only the candidates.
QList<Completion_Item> completion_items(const Completion_Context &context,
                                        const QList<Completion_Candidate> &candidates, int limit,
                                        bool *incomplete);

} // namespace mokuji
