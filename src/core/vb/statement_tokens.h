// The tokens of a statement up to a place in a file's lines, its " _"
// continuation lines above followed: what completion and signature help read
// before the cursor. QtCore only.
#pragma once

#include "core/text/line_table.h"
#include "core/vb/lexer.h"

#include <QList>
#include <QStringList>
#include <QStringView>

namespace mokuji {

struct Placed_Token {
    Token_Kind kind = Token_Kind::Other;
    int line = 0;        // 0-based index into the lines
    qsizetype start = 0; // UTF-16 offset in that line
    qsizetype length = 0;
    QStringView text; // a view into Tokens_Before::held

    qsizetype end() const { return start + length; }
    bool is(Token_Kind k, char c) const
    {
        return kind == k && length == 1 && text[0] == QLatin1Char(c);
    }
};

struct Tokens_Before {
    bool valid = false;      // the line is one of the lines
    int line = 0;            // 0-based
    qsizetype column = 0;    // clamped to the line's length
    bool in_comment = false; // the place is inside a comment
    // Every token of the logical line that starts before the place, from its
    // first line on; the continuations' " _" left out. The last one may run
    // up to or past the place.
    QList<Placed_Token> tokens;
    QStringList held; // the lines the tokens view, from the first on
};

// The tokens before (line, column): line 1-based, column a UTF-16 offset.
Tokens_Before tokens_before(const Line_Table &lines, int line, qsizetype column);

// The index of the first token of the statement that a token at index `end`
// would belong to: after the last ':' before it, a leading line number, or a
// one-line If's Then or Else.
qsizetype statement_begin(const QList<Placed_Token> &tokens, qsizetype end);

// Whether a string literal's token ends with its closing quote; an open
// one runs to the line's end.
bool is_closed_string(QStringView text);

// Whether b begins right where a ends, on the same line.
bool adjacent(const Placed_Token &a, const Placed_Token &b);

// The expression written before the "." at tokens[dot], as its text: names
// joined by dots, with the parenthesised arguments of a call or an index
// ("a.b", "a(1).b"). Empty when nothing stands right before the dot (a With
// block's member); a leading "." of a longer chain stays (".a").
QString qualifier_before(const QList<Placed_Token> &tokens, qsizetype dot);

// Whether a word is `ascii` without regard to case.
bool is_word(QStringView word, const char *ascii);

} // namespace mokuji
