// The words of VB source lines: names, numbers, string and date literals,
// comments (' and Rem) and the continuation " _" that carries a comment onto
// the next line. The definitions parser and the reference search read lines
// through it, so both agree on what a name is. QtCore only.
#pragma once

#include "core/text/line_table.h"

#include <QString>
#include <QStringView>

namespace mokuji {

// A blank between words: a space or a TAB.
inline bool is_blank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

inline bool is_ascii_letter(char16_t u)
{
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

// A name is ASCII letters, digits and "_", and any character from U+00A0 on
// that is no space and not U+FFFD (double-byte characters, Japanese names,
// symbols like "○" or "・" are letters to VB; U+FFFD is what undecodable
// bytes became). A defined name begins with a letter.
inline bool is_wide_name_char(QChar c)
{
    const char16_t u = c.unicode();
    return u >= 0xA0 && u != 0xFFFD && !c.isSpace();
}

inline bool is_name_char(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return is_ascii_letter(u) || (u >= '0' && u <= '9') || u == '_';
    return is_wide_name_char(c);
}

inline bool is_name_start(QChar c)
{
    return is_ascii_letter(c.unicode()) || is_wide_name_char(c);
}

// A word of the line against a keyword (ASCII letters, and "_"), without
// regard to case; inline, as it is asked of every word.
inline bool same_word(QStringView word, QLatin1String keyword)
{
    if (word.size() != keyword.size())
        return false;
    for (qsizetype k = 0; k < word.size(); ++k) {
        const char16_t a = word[k].unicode();
        const char16_t b = char16_t(keyword[k].unicode());
        if (a != b && ((a | 0x20) != (b | 0x20) || !is_ascii_letter(b)))
            return false;
    }
    return true;
}

enum class Token_Kind {
    Name,    // a run of name characters not starting with a digit
    Number,  // 12, 1.5E+3, &HFF, &O17: no name is used inside one
    String,  // "..." with "" inside, the quotes included; an open one runs to the end
    Date,    // #1/2/2000 10:00:00 AM#, the hashes included
    Comment, // from ' or a Rem at the start of a statement to the end of the line
    Colon,   // ':' between statements (not the ":=" of a named argument)
    Other,   // one character of anything else that is no blank
};

struct Token {
    Token_Kind kind = Token_Kind::Other;
    qsizetype start = 0;
    qsizetype length = 0;
};

// Reads the tokens of one line in order, blanks skipped. A statement starts
// at the line's beginning, after a ':' and after a leading line number;
// only there is Rem a comment.
class Lexer {
public:
    // With in_comment, the line goes on a comment from the line before and is
    // all comment.
    explicit Lexer(QStringView line, bool in_comment = false);

    // Reads a piece from inside a statement (a parameter list, what follows
    // Const): no Rem there begins a comment, no number is a line number.
    static Lexer inside_statement(QStringView piece);

    // The next token; false at the end of the line.
    bool next(Token &token);

    // The next token that is a Colon or a Comment; false when the line ends
    // first. What lies between is read as next() reads it, only faster.
    bool next_break(Token &token);

    QStringView text(const Token &token) const { return s_.sliced(token.start, token.length); }

    // Once every token is read: whether the line ends in a comment that a
    // continuation " _" goes on with the next line.
    bool comment_continues() const { return comment_ && continued_length(s_) >= 0; }

    // The length of a line without its continuation " _" and the blanks
    // before it, or -1 when the line does not end with one.
    static qsizetype continued_length(QStringView line);

private:
    qsizetype date_end(qsizetype hash) const;
    qsizetype run_end(qsizetype from) const;

    QStringView s_;
    qsizetype i_ = 0;
    bool statement_start_ = true;
    bool line_start_ = true;
    bool comment_ = false;
};

// Whether line k of the table ends with a continuation " _".
inline bool continued(const Line_Table &lines, qsizetype k)
{
    const Line_Text line = lines[k];
    return Lexer::continued_length(line) >= 0;
}

// VB's reserved words (`Next`, `Call`, `Loop`...), without regard to case:
// such a word names no definition of the project.
bool is_vb_keyword(QStringView word);

} // namespace mokuji
