#include "core/vb/lexer.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace mokuji {

namespace {

bool is_digit(char16_t u)
{
    return u >= '0' && u <= '9';
}

// What may stand between the hashes of a date literal: "1/2/2000",
// "January 2, 2000", "10:30:00 PM".
bool is_date_char(char16_t u)
{
    return is_ascii_letter(u) || is_digit(u) || u == ' ' || u == '\t' || u == '/' || u == '-'
           || u == '.' || u == ',' || u == ':';
}

bool is_rem(QStringView word)
{
    return word.size() == 3 && (word[0].unicode() | 0x20) == 'r'
           && (word[1].unicode() | 0x20) == 'e' && (word[2].unicode() | 0x20) == 'm';
}

} // namespace

Lexer::Lexer(QStringView line, bool in_comment) : s_(line), comment_(in_comment) {}

Lexer Lexer::inside_statement(QStringView piece)
{
    Lexer lexer(piece);
    lexer.statement_start_ = false;
    lexer.line_start_ = false;
    return lexer;
}

qsizetype Lexer::continued_length(QStringView line)
{
    qsizetype n = line.size();
    while (n > 0 && is_blank(line[n - 1]))
        --n;
    if (n == 0 || line[n - 1] != QLatin1Char('_'))
        return -1;
    --n;
    if (n > 0 && !is_blank(line[n - 1]))
        return -1;
    while (n > 0 && is_blank(line[n - 1]))
        --n;
    return n;
}

qsizetype Lexer::run_end(qsizetype from) const
{
    while (from < s_.size() && is_name_char(s_[from]))
        ++from;
    return from;
}

// The end of the date literal whose first hash is s_[hash], or -1 when the
// hash begins none (a file number "#1", a type suffix "x#").
qsizetype Lexer::date_end(qsizetype hash) const
{
    if (hash > 0 && is_name_char(s_[hash - 1]))
        return -1;
    bool digit = false;
    for (qsizetype j = hash + 1; j < s_.size(); ++j) {
        const char16_t u = s_[j].unicode();
        if (u == '#')
            return digit ? j + 1 : -1;
        if (!is_date_char(u))
            return -1;
        // A time's colons stand between digits; "#1, a: Print #2" is no date.
        if (u == ':' && !is_digit(s_[j - 1].unicode()))
            return -1;
        digit = digit || is_digit(u);
    }
    return -1;
}

bool Lexer::next(Token &token)
{
    const qsizetype n = s_.size();
    if (comment_) {
        // A continued comment from the line before is the whole line.
        if (i_ >= n)
            return false;
        token = {Token_Kind::Comment, i_, n - i_};
        i_ = n;
        return true;
    }
    while (i_ < n && is_blank(s_[i_]))
        ++i_;
    if (i_ >= n)
        return false;

    const qsizetype start = i_;
    const char16_t u = s_[i_].unicode();
    const bool first_on_line = line_start_;
    line_start_ = false;
    const auto make = [&](Token_Kind kind, qsizetype end) {
        i_ = end;
        token = {kind, start, end - start};
        return true;
    };
    const auto comment = [&] {
        comment_ = true;
        return make(Token_Kind::Comment, n);
    };

    if (u == '\'')
        return comment();
    if (u == ':') {
        if (i_ + 1 < n && s_[i_ + 1] == QLatin1Char('=')) {
            statement_start_ = false;
            return make(Token_Kind::Other, i_ + 1);
        }
        statement_start_ = true;
        return make(Token_Kind::Colon, i_ + 1);
    }
    const bool at_statement_start = statement_start_;
    statement_start_ = false;
    if (u == '"') {
        // A doubled quote inside the literal is one quote of its text.
        qsizetype j = i_ + 1;
        for (;;) {
            while (j < n && s_[j] != QLatin1Char('"'))
                ++j;
            if (j + 1 < n && s_[j + 1] == QLatin1Char('"')) {
                j += 2;
                continue;
            }
            break;
        }
        return make(Token_Kind::String, j < n ? j + 1 : n);
    }
    if (is_digit(u)) {
        // A line number keeps the statement's start: "10 Rem x" is a comment.
        statement_start_ = at_statement_start && first_on_line;
        qsizetype j = run_end(i_);
        if (j + 1 < n && s_[j] == QLatin1Char('.') && is_digit(s_[j + 1].unicode()))
            j = run_end(j + 1);
        // An exponent's sign: 1E+5, 2.5D-3.
        const char16_t last = s_[j - 1].unicode() | 0x20;
        if ((last == 'e' || last == 'd') && j + 1 < n
            && (s_[j] == QLatin1Char('+') || s_[j] == QLatin1Char('-'))
            && is_digit(s_[j + 1].unicode()))
            j = run_end(j + 1);
        return make(Token_Kind::Number, j);
    }
    if (u == '&' && i_ + 1 < n && (i_ == 0 || !is_name_char(s_[i_ - 1]))) {
        const char16_t radix = s_[i_ + 1].unicode() | 0x20;
        if (radix == 'h' || radix == 'o' || is_digit(s_[i_ + 1].unicode()))
            return make(Token_Kind::Number, run_end(i_ + 1));
    }
    if (u == '#') {
        const qsizetype end = date_end(i_);
        if (end > 0)
            return make(Token_Kind::Date, end);
        return make(Token_Kind::Other, i_ + 1);
    }
    if (is_name_char(s_[i_])) {
        const qsizetype j = run_end(i_);
        if (j - i_ == 1 && u == '_')
            return make(Token_Kind::Other, j);
        if (at_statement_start && is_rem(s_.sliced(i_, j - i_)))
            return comment();
        return make(Token_Kind::Name, j);
    }
    return make(Token_Kind::Other, i_ + 1);
}

bool Lexer::next_break(Token &token)
{
    const qsizetype n = s_.size();
    for (;;) {
        // Where a statement starts, a Rem or a line number is told apart by
        // its whole word.
        while (comment_ || statement_start_) {
            if (!next(token))
                return false;
            if (token.kind == Token_Kind::Colon || token.kind == Token_Kind::Comment)
                return true;
        }
        // Inside a statement only quotes, hashes and colons matter: no name,
        // number or other token holds one.
        while (i_ < n) {
            const char16_t u = s_[i_].unicode();
            if (u == '"' || u == '\'' || u == ':')
                break;
            if (u == '#') {
                const qsizetype end = date_end(i_);
                i_ = end > 0 ? end : i_ + 1;
            } else {
                ++i_;
            }
        }
        if (i_ >= n)
            return false;
        line_start_ = false;
        if (!next(token))
            return false;
        if (token.kind == Token_Kind::Colon || token.kind == Token_Kind::Comment)
            return true;
    }
}

// VB's reserved words: a line such as "Next" or "Loop" names no definition,
// even where an Enum has a member of that name.
bool is_vb_keyword(QStringView word)
{
    // Lower case, in order, for a binary search without making a string.
    static constexpr std::array<const char *, 96> keywords = {
        "alias",      "and",      "as",     "attribute",  "boolean",    "byref",    "byte",
        "byval",      "call",     "case",   "close",      "const",      "currency", "date",
        "declare",    "dim",      "do",     "double",     "each",       "else",     "elseif",
        "empty",      "end",      "enum",   "eqv",        "erase",      "error",    "event",
        "exit",       "false",    "for",    "friend",     "function",   "get",      "global",
        "gosub",      "goto",     "if",     "imp",        "implements", "in",       "input",
        "integer",    "is",       "let",    "lib",        "like",       "long",     "loop",
        "lset",       "me",       "mod",    "new",        "next",       "not",      "nothing",
        "null",       "object",   "on",     "open",       "option",     "optional", "or",
        "paramarray", "preserve", "print",  "private",    "property",   "public",   "put",
        "raiseevent", "redim",    "rem",    "resume",     "return",     "rset",     "select",
        "set",        "single",   "static", "step",       "stop",       "string",   "sub",
        "then",       "to",       "true",   "type",       "typeof",     "until",    "variant",
        "wend",       "while",    "with",   "withevents", "xor"};
    if (word.size() < 2 || word.size() > 10)
        return false;
    char folded[11] = {};
    for (qsizetype k = 0; k < word.size(); ++k) {
        const char16_t u = word[k].unicode();
        if (!is_ascii_letter(u))
            return false;
        folded[k] = char(u | 0x20);
    }
    const auto at =
        std::lower_bound(keywords.begin(), keywords.end(), folded,
                         [](const char *a, const char *b) { return std::strcmp(a, b) < 0; });
    return at != keywords.end() && std::strcmp(*at, folded) == 0;
}

} // namespace mokuji
