#include "core/vb/statement_tokens.h"

namespace mokuji {

namespace {

// VB refuses more than 24 continuations, so a logical line starts at most
// this far above; the bound keeps a pathological file linear.
constexpr int max_continued_lines = 25;

} // namespace

// A string literal closed by its quote; an open one runs to the line's end.
bool is_closed_string(QStringView text)
{
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('"'))
            continue;
        if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
            ++i;
            continue;
        }
        return i == text.size() - 1;
    }
    return false;
}

bool adjacent(const Placed_Token &a, const Placed_Token &b)
{
    return a.line == b.line && a.end() == b.start;
}

// The expression written before the "." at tokens[dot], as its text: names
// joined by dots, with the parenthesised arguments of a call or an index.
// Empty when nothing stands right before the dot (a With block's member);
// then a leading "." stays in the text of a longer chain (".a").
QString qualifier_before(const QList<Placed_Token> &tokens, qsizetype dot)
{
    qsizetype first = dot;
    qsizetype i = dot - 1;
    while (i >= 0 && adjacent(tokens[i], tokens[i + 1])) {
        if (tokens[i].is(Token_Kind::Other, ')')) {
            int depth = 0;
            qsizetype j = i;
            for (; j >= 0; --j) {
                if (tokens[j].is(Token_Kind::Other, ')'))
                    ++depth;
                else if (tokens[j].is(Token_Kind::Other, '(') && --depth == 0)
                    break;
            }
            if (j <= 0 || !adjacent(tokens[j - 1], tokens[j])
                || tokens[j - 1].kind != Token_Kind::Name)
                break;
            i = j - 1;
        } else if (tokens[i].kind != Token_Kind::Name) {
            break;
        }
        first = i;
        // Go on through a "." joined to the name on its left, or a leading
        // "." of a With block.
        if (i > 0 && tokens[i - 1].is(Token_Kind::Other, '.')
            && adjacent(tokens[i - 1], tokens[i])) {
            first = i - 1;
            i -= 2;
            continue;
        }
        break;
    }
    if (first == dot)
        return QString();
    QString out;
    for (qsizetype k = first; k < dot; ++k) {
        if (k > first && !adjacent(tokens[k - 1], tokens[k]))
            out += QLatin1Char(' ');
        out += tokens[k].text;
    }
    return out;
}

bool is_word(QStringView word, const char *ascii)
{
    return word.compare(QLatin1String(ascii), Qt::CaseInsensitive) == 0;
}

Tokens_Before tokens_before(const Line_Table &lines, int line, qsizetype column)
{
    Tokens_Before out;
    const int at = line - 1;
    if (at < 0 || at >= lines.size())
        return out;
    out.valid = true;
    out.line = at;
    out.column = qBound<qsizetype>(0, column, lines[at].size());

    int first = at;
    while (first > 0 && at - first < max_continued_lines && continued(lines, first - 1))
        --first;

    bool comment_goes_on = false;
    for (int i = first; i <= at; ++i)
        out.held.append(lines.string(i));
    for (int i = first; i <= at; ++i) {
        const QStringView text = out.held[i - first];
        const qsizetype stop = i == at ? out.column : Lexer::continued_length(text);
        if (comment_goes_on) {
            // A comment continued from the line above is all this line.
            if (i == at)
                out.in_comment = true;
            continue;
        }
        Lexer lexer = i == first ? Lexer(text) : Lexer::inside_statement(text);
        Token token;
        while (lexer.next(token)) {
            if (token.start >= stop)
                break;
            out.tokens.append({token.kind, i, token.start, token.length, lexer.text(token)});
            if (token.kind == Token_Kind::Comment) {
                comment_goes_on = true;
                if (i == at)
                    out.in_comment = true;
                break;
            }
        }
    }
    return out;
}

qsizetype statement_begin(const QList<Placed_Token> &tokens, qsizetype end)
{
    for (qsizetype i = end - 1; i >= 0; --i) {
        const Placed_Token &t = tokens[i];
        if (t.kind == Token_Kind::Colon)
            return i + 1;
        if (t.kind == Token_Kind::Name && (is_word(t.text, "Then") || is_word(t.text, "Else"))) {
            const bool member = i > 0 && tokens[i - 1].is(Token_Kind::Other, '.');
            const bool case_else = is_word(t.text, "Else") && i > 0
                                   && tokens[i - 1].kind == Token_Kind::Name
                                   && is_word(tokens[i - 1].text, "Case");
            if (!member && !case_else)
                return i + 1;
        }
    }
    // A line number before the statement: "10 Print x". Only the logical
    // line's first token can be one.
    if (end >= 1 && tokens[0].kind == Token_Kind::Number)
        return 1;
    return 0;
}

} // namespace mokuji
