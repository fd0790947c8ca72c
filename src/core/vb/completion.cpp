/*
 * Works out what may be typed at the cursor and builds the list of names to offer there.
 * completion_context reads the tokens before the cursor and settles the kind of place, the prefix
 * typed so far and, after a dot, the qualifier. The caller gathers its own names and hands them
 * over with that context to completion_items, which filters by the prefix, drops repeated labels
 * and adds VB's vocabulary. Nothing is kept between calls.
 */
#include "core/vb/completion.h"

#include "core/vb/builtins.h"
#include "core/vb/statement_tokens.h"

#include <QSet>

#include <algorithm>

namespace mokuji {

namespace {

// The statements whose first word is completed by more words: after "End "
// only "End If", "End Sub"... may follow, so the prefix reaches back there.
bool takes_more_words(QStringView first_word)
{
    // A first word missing here never has its prefix widened, so a new multi-word statement in the
    // table may need its first word added.
    for (const char *word : {"End", "Exit", "On", "Select", "Line", "Option", "Do", "Loop",
                             "Property", "Resume", "Declare"}) {
        if (is_word(first_word, word))
            return true;
    }
    return false;
}

// Blanks count as typed: "Select C" matches "Select Case", but with two blanks between the words
// it does not.
bool starts_a_statement_keyword(const QString &text)
{
    for (const Builtin &b : vb_builtins()) {
        if (b.kind == Builtin_Kind::Statement && b.name.contains(QLatin1Char(' '))
            && b.name.startsWith(text, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

Completion_Kind kind_of(Builtin_Kind kind)
{
    switch (kind) {
    case Builtin_Kind::Function: return Completion_Kind::Builtin_Function;
    case Builtin_Kind::Statement: return Completion_Kind::Keyword;
    case Builtin_Kind::Keyword: return Completion_Kind::Keyword;
    case Builtin_Kind::Constant: return Completion_Kind::Builtin_Constant;
    case Builtin_Kind::Object: return Completion_Kind::Builtin_Object;
    }
    return Completion_Kind::Keyword;
}

} // namespace

Completion_Kind completion_kind(Definition_Kind kind, const QString &kind_word)
{
    switch (kind) {
    case Definition_Kind::Sub: return Completion_Kind::Sub;
    case Definition_Kind::Function: return Completion_Kind::Function;
    case Definition_Kind::Property: return Completion_Kind::Property;
    // An empty kind_word, the default argument, makes a Declare a Function.
    case Definition_Kind::Declare:
        return kind_word.endsWith(QLatin1String("Sub"), Qt::CaseInsensitive)
                   ? Completion_Kind::Sub
                   : Completion_Kind::Function;
    case Definition_Kind::Event: return Completion_Kind::Event;
    case Definition_Kind::Enum: return Completion_Kind::Enum;
    case Definition_Kind::Enumerator: return Completion_Kind::Enum_Member;
    case Definition_Kind::Type: return Completion_Kind::Type;
    case Definition_Kind::Member: return Completion_Kind::Type_Member;
    case Definition_Kind::Constant: return Completion_Kind::Constant;
    }
    return Completion_Kind::Variable;
}

Completion_Context completion_context(const Line_Table &lines, int line, qsizetype column)
{
    Completion_Context context;
    const Tokens_Before before = tokens_before(lines, line, column);
    // The context is still None here, for which completion_items offers nothing.
    if (!before.valid)
        return context;
    const qsizetype col = before.column;
    context.prefix_start = col;
    const QList<Placed_Token> &tokens = before.tokens;

    // The tokens before the name being typed: all of them, or all but the
    // name the cursor is in or just after.
    qsizetype end = tokens.size();
    if (!tokens.isEmpty()) {
        const Placed_Token &last = tokens.back();
        // A token ending exactly at the cursor still touches it: in "Fo|" the end and col are both
        // 2.
        const bool touches = last.line == before.line && last.end() >= col;
        // Three letters "Rem" read as a comment, yet may be the start of a longer name such as
        // "Remove", so they are still completed.
        const bool rem_typed = last.kind == Token_Kind::Comment && last.length == 3
                               && last.end() == col && is_word(last.text, "Rem");
        if (before.in_comment && !rem_typed)
            return context;
        if (touches) {
            switch (last.kind) {
            case Token_Kind::String:
                // Only just after the closing quote does the string count as a finished token;
                // inside it nothing is offered.
                if (last.end() > col || !is_closed_string(last.text))
                    return context;
                break;
            case Token_Kind::Number: return context;
            case Token_Kind::Date:
                if (last.end() > col)
                    return context;
                break;
            case Token_Kind::Name:
            case Token_Kind::Comment: // "Rem" as typed so far
                // Only the part before the cursor counts: "Fo|rmat" gives "Fo".
                context.prefix = last.text.first(col - last.start).toString();
                context.prefix_start = last.start;
                // With the name itself left out, a name alone in its statement is seen below as a
                // statement's start.
                --end;
                break;
            case Token_Kind::Colon:
            case Token_Kind::Other: break;
            }
        }
    } else if (before.in_comment) {
        return context;
    }

    if (end > 0 && tokens[end - 1].is(Token_Kind::Other, '.')) {
        const qsizetype dot = end - 1;
        // Adjacency matters: with a blank between the number and the dot, the dot is taken as a
        // member access.
        if (dot > 0 && adjacent(tokens[dot - 1], tokens[dot])
            && tokens[dot - 1].kind == Token_Kind::Number)
            return context; // "1." is a number being typed
        context.kind = Completion_Context_Kind::Member;
        context.qualifier = qualifier_before(tokens, dot);
        return context;
    }

    const qsizetype begin = statement_begin(tokens, end);
    if (begin == end) {
        context.kind = Completion_Context_Kind::Statement_Start;
        return context;
    }
    context.kind = Completion_Context_Kind::Expression;

    // "End I", "On Error ": the words typed since the statement's start.
    const Placed_Token &first = tokens[begin];
    // prefix_start is a column of the cursor's line, so a statement begun on an earlier, continued
    // line cannot have its prefix widened.
    if (first.kind == Token_Kind::Name && first.line == before.line
        && takes_more_words(first.text)) {
        // In "    End S|" first.start is 4 and col is 9, giving "End S". Replacing from column 4
        // avoids "End End Sub" when that item is chosen.
        const QString typed = lines.string(before.line).mid(first.start, col - first.start);
        if (typed.contains(QLatin1Char(' ')) && starts_a_statement_keyword(typed)) {
            context.kind = Completion_Context_Kind::Statement_Start;
            context.prefix = typed;
            context.prefix_start = first.start;
        }
    }
    return context;
}

QList<Completion_Item> completion_items(const Completion_Context &context,
                                        const QList<Completion_Candidate> &candidates, int limit,
                                        bool *incomplete)
{
    QList<Completion_Item> items;
    if (incomplete)
        *incomplete = false;
    if (context.kind == Completion_Context_Kind::None)
        return items;
    // A negative limit acts as 0: no items, though *incomplete still becomes true if a name
    // matches.
    limit = std::max(limit, 0);

    // Sort texts of one width, so that they sort as numbers.
    const int width = int(qMax<qsizetype>(5, QString::number(limit).size()));
    QSet<QString> seen;
    bool full = false;
    // Adds an item unless its label is taken; false once the list is full
    // and one more would have come.
    const auto add = [&](const QString &label, const QString &detail, Completion_Kind kind,
                         const QString &documentation) {
        if (!label.startsWith(context.prefix, Qt::CaseInsensitive))
            return true;
        // Candidates are added first, so a project's name hides a built-in of the same name.
        const QString key = label.toCaseFolded();
        if (seen.contains(key))
            return true;
        // Tested after the prefix and duplicate checks, so exactly `limit` matches leave the list
        // complete; only a further distinct match sets full.
        if (items.size() >= limit) {
            full = true;
            return false;
        }
        seen.insert(key);
        Completion_Item item;
        item.label = label;
        item.detail = detail;
        item.kind = static_cast<int>(kind);
        // The size before appending is the item's index: the first gets "00000".
        item.sort_text = QStringLiteral("%1").arg(items.size(), width, 10, QLatin1Char('0'));
        item.filter_text = label;
        item.documentation = documentation;
        items.append(item);
        return true;
    };

    QList<qsizetype> order(candidates.size());
    for (qsizetype i = 0; i < order.size(); ++i)
        order[i] = i;
    // Stability keeps equal ranks in the caller's order: ranks 1, 0, 1 give indices 1, 0, 2.
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return candidates[a].rank < candidates[b].rank;
    });
    for (const qsizetype i : order) {
        const Completion_Candidate &c = candidates[i];
        if (!add(c.name, c.detail, static_cast<Completion_Kind>(c.kind), QString()))
            break;
    }

    if (!full && context.kind != Completion_Context_Kind::Member) {
        const bool statement = context.kind == Completion_Context_Kind::Statement_Start;
        const QList<Builtin> &builtins = vb_builtins();
        // Statements first where one starts, then what an expression holds.
        for (int pass = statement ? 0 : 1; pass < 2 && !full; ++pass) {
            for (const Builtin &b : builtins) {
                // Pass 0 takes statements alone, pass 1 all the rest. For a word that is both,
                // such as Date, the statement's entry is therefore kept at a statement's start.
                if ((b.kind == Builtin_Kind::Statement) != (pass == 0))
                    continue;
                if (!add(b.name, b.signature, kind_of(b.kind), b.description))
                    break;
            }
        }
    }
    if (incomplete)
        *incomplete = full;
    return items;
}

} // namespace mokuji
