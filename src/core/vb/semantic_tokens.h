// The colours an editor gives a file's words from what they are: keywords,
// comments, literals, and each name by the declaration it binds to (the
// same binding as name_scope.h). QtCore only.
#pragma once

#include "core/vb/name_scope.h"

#include <QList>

namespace mokuji {

enum class Token_Type {
    Keyword,
    Comment,
    String, // string and date literals
    Number,
    Function, // Sub, Function, Declare
    Property, // Property Get/Let/Set, Type members, a form's or class's Public variables
    Variable, // locals, module-level variables, constants
    Parameter,
    Type, // Type, class, form, module
    Enum,
    Enum_Member,
    Event,
    Operator,
};

struct Semantic_Token {
    int line = 0; // 1-based
    qsizetype start = 0;
    qsizetype length = 0;
    Token_Type type = Token_Type::Keyword;
    bool declaration = false; // the name where it is declared
};

// Tokens of lines first..last (1-based, inclusive, clipped to the file) of
// a file, in order, never overlapping, each on one line. A name bound to
// nothing the project declares (a built-in, a control) gets none.
QList<Semantic_Token> semantic_tokens(const Project_Index &index, int file, int first, int last,
                                      Scope_Cache &cache);
QList<Semantic_Token> semantic_tokens(const Project_Index &index, int file, int first, int last);

} // namespace mokuji
