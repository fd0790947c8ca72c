/*
 * Finds the call being typed at the cursor and breaks signature texts into parameters. call_at
 * reads only the tokens before the cursor, back to the start of the statement, and keeps a stack
 * of open parentheses with a comma count for each. The innermost one opened by a callable name
 * wins; if there is none, the statement itself is tried as a call without parentheses. The
 * signature builders and active_parameter_index are separate from that search: they give the
 * parameters and fit an argument's index to them.
 */
#include "core/vb/signature_help.h"

#include "core/vb/lexer.h"
#include "core/vb/statement_tokens.h"

namespace mokuji {

namespace {

// A statement that declares: the parenthesis after its first name is that
// name's own parameter list or bounds, not a call.
bool is_declaration(const Placed_Token &first)
{
    if (first.kind != Token_Kind::Name)
        return false;
    for (const char *word :
         {"Dim", "ReDim", "Static", "Const", "Private", "Public", "Global", "Friend", "Declare",
          "Sub", "Function", "Property", "Event", "Type", "Enum"}) {
        if (is_word(first.text, word))
            return true;
    }
    return false;
}

// Some of these characters are operators too, so the caller must also check what the token
// touches.
bool is_type_suffix(const Placed_Token &t)
{
    return t.kind == Token_Kind::Other && t.length == 1
           && QStringView(u"$%&!#@^").contains(t.text[0]);
}

// The "." must touch the name; after a blank it does not make the name a member.
bool follows_dot(const QList<Placed_Token> &tokens, qsizetype i)
{
    return i > 0 && tokens[i - 1].is(Token_Kind::Other, '.') && adjacent(tokens[i - 1], tokens[i]);
}

// A word VB reads as its own keyword: no call. Built-in functions spelled
// as keywords (String, Date, Error, Input) are calls.
bool is_keyword_not_call(const QList<Placed_Token> &tokens, qsizetype i)
{
    // After a "." even a keyword is a member's name, so this test comes before the lookup.
    if (follows_dot(tokens, i))
        return false;
    const QString word = tokens[i].text.toString();
    if (!is_vb_keyword(word))
        return false;
    const Builtin *builtin = find_builtin(word);
    return !builtin || builtin->kind != Builtin_Kind::Function;
}

// The index of the name that calls the "(" at tokens[open], or -1:
// `Foo(`, `Left$(`, `obj.Foo (`.
qsizetype called_name(const QList<Placed_Token> &tokens, qsizetype begin, qsizetype open)
{
    qsizetype i = open - 1;
    // In `Left$(` the "$" touches the "(" and is stepped over. In `a & (b` the blank keeps "&" an
    // operator, so no name is found and the parenthesis only groups.
    if (i >= begin && is_type_suffix(tokens[i]) && adjacent(tokens[i], tokens[open]))
        --i;
    if (i < begin || tokens[i].kind != Token_Kind::Name || is_keyword_not_call(tokens, i))
        return -1;
    return i;
}

Call_At call_of(const QList<Placed_Token> &tokens, qsizetype name, int commas)
{
    Call_At out;
    out.found = true;
    out.name = tokens[name].text.toString();
    out.member = follows_dot(tokens, name);
    // The index passed on is that of the ".", which follows_dot has just found at name - 1.
    if (out.member)
        out.qualifier = qualifier_before(tokens, name - 1);
    out.active_parameter = commas;
    return out;
}

} // namespace

Call_At call_at(const Line_Table &lines, int line, qsizetype column)
{
    const Tokens_Before before = tokens_before(lines, line, column);
    if (!before.valid || before.in_comment)
        return {};
    const QList<Placed_Token> &tokens = before.tokens;
    const qsizetype begin = statement_begin(tokens, tokens.size());
    const bool declaration = begin < tokens.size() && is_declaration(tokens[begin]);

    // The open parentheses, innermost last, each with the name that calls
    // it (-1 for a grouping one) and the commas read inside it so far; the
    // first is the statement itself.
    struct Open {
        qsizetype name = -1;
        int commas = 0;
    };
    QList<Open> open{Open{}};
    for (qsizetype i = begin; i < tokens.size(); ++i) {
        const Placed_Token &t = tokens[i];
        if (t.is(Token_Kind::Other, '(')) {
            // Only a declaration's outermost parentheses go unnamed: in `Dim a(Foo(1, ` the bounds
            // do, but Foo one level down is still a call.
            Open o;
            if (!(declaration && open.size() == 1))
                o.name = called_name(tokens, begin, i);
            open.append(o);
        } else if (t.is(Token_Kind::Other, ')')) {
            // The statement's own entry is never removed, so a stray ")" does no harm and
            // open.last() stays valid for the commas.
            if (open.size() > 1)
                open.removeLast();
        } else if (t.is(Token_Kind::Other, ',')) {
            ++open.last().commas;
        }
    }
    // Grouping parentheses are passed over: in `Foo(a, (b + ` the inner one has no name, so the
    // result is Foo with its one comma, parameter 1.
    for (qsizetype k = open.size() - 1; k >= 1; --k) {
        if (open[k].name >= 0)
            return call_of(tokens, open[k].name, open[k].commas);
    }

    // The statement form: `Foo a, b`, `obj.Move 0, `, `.Add x, `.
    qsizetype i = begin;
    // A leading "." belongs to a With block's member, so the name to test is the token after it.
    if (i < tokens.size() && tokens[i].is(Token_Kind::Other, '.'))
        ++i;
    if (i >= tokens.size() || tokens[i].kind != Token_Kind::Name
        || (!follows_dot(tokens, i) && is_vb_keyword(tokens[i].text.toString())))
        return {};
    // Each step crosses a "." and a name, all touching, so for `a.b.c 1, ` the call is c and not
    // a.
    while (i + 2 < tokens.size() && tokens[i + 1].is(Token_Kind::Other, '.')
           && adjacent(tokens[i], tokens[i + 1]) && adjacent(tokens[i + 1], tokens[i + 2])
           && tokens[i + 2].kind == Token_Kind::Name)
        i += 2;
    if (i + 1 < tokens.size()) {
        const Placed_Token &next = tokens[i + 1];
        // Arguments need a blank after the name; something touching it, as in `arr(1)`, or an "="
        // after it, as in `x = 1`, is no statement call.
        if (adjacent(tokens[i], next) || next.is(Token_Kind::Other, '='))
            return {};
    } else if (tokens[i].line == before.line && tokens[i].end() >= before.column) {
        // With `Foo` and the cursor at its end there is no call yet; one blank further, the call
        // is found at parameter 0. A name on an earlier joined line is complete already.
        return {}; // the name itself is being typed
    }
    // The first entry holds only commas outside all parentheses: `Foo a, Mid(b, 1), ` gives 2.
    return call_of(tokens, i, open.first().commas);
}

QStringList split_parameters(const QString &signature)
{
    QStringView list = QStringView(signature).trimmed();
    // The matching ")" ends the list and what follows is dropped: `(a As Long) As String` closes
    // at 10 and leaves `a As Long`. Parentheses inside strings are not counted. Without a match,
    // everything after the "(" is kept.
    if (list.startsWith(QLatin1Char('('))) {
        int depth = 0;
        bool in_string = false;
        qsizetype close = list.size();
        for (qsizetype i = 0; i < list.size(); ++i) {
            const QChar c = list[i];
            if (c == QLatin1Char('"'))
                in_string = !in_string;
            else if (!in_string && c == QLatin1Char('('))
                ++depth;
            else if (!in_string && c == QLatin1Char(')') && --depth == 0) {
                close = i;
                break;
            }
        }
        list = list.sliced(1, close - 1);
    }
    QStringList out;
    // Without this, "()" would give one empty parameter, as the text after the last comma is
    // always added.
    if (list.trimmed().isEmpty())
        return out;
    int depth = 0;
    bool in_string = false;
    qsizetype from = 0;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QChar c = list[i];
        if (c == QLatin1Char('"')) {
            in_string = !in_string; // a doubled quote toggles twice
        } else if (in_string) {
            continue;
        } else if (c == QLatin1Char('(') || c == QLatin1Char('[')) {
            ++depth;
        } else if (c == QLatin1Char(')') || c == QLatin1Char(']')) {
            // Held at 0, since a negative depth after an unmatched closer would keep later commas
            // from splitting.
            depth = qMax(0, depth - 1);
        } else if (c == QLatin1Char(',') && depth == 0) {
            out << list.sliced(from, i - from).trimmed().toString();
            from = i + 1;
        }
    }
    out << list.sliced(from).trimmed().toString();
    return out;
}

Signature definition_signature(const Definition &definition)
{
    Signature out;
    // The signature goes in unchanged and its parameters are only trimmed, so each can be found in
    // the label as it stands.
    out.label = definition.kind_word + QLatin1Char(' ') + definition.name + definition.signature;
    out.parameters = split_parameters(definition.signature);
    return out;
}

// The parameters come ready from the table, so nothing is split here.
Signature builtin_signature(const Builtin &builtin)
{
    return {builtin.signature, builtin.parameters, builtin.description};
}

int active_parameter_index(const Signature &signature, int argument)
{
    if (argument < 0)
        return 0;
    const QStringList &p = signature.parameters;
    // With `a` and `ParamArray b()`, argument 4 gives index 1; without the ParamArray it stays 4,
    // past the end. The empty check must come before p.last().
    if (argument >= p.size() && !p.isEmpty()
        && p.last().startsWith(QLatin1String("ParamArray"), Qt::CaseInsensitive))
        return int(p.size() - 1);
    return argument;
}

} // namespace mokuji
