/*
 * Turns a range of lines into coloured spans, using the lexer for token kinds and a name binder
 * for what each name refers to. Lines are lexed in order, since a comment carried on by " _"
 * passes its state from one line to the next. Comments, literals and operators are typed directly
 * from the token; a name is first bound to a declaration, whose kind gives its type, and only an
 * unbound name is tried as a keyword. Scopes come from the caller's cache, or from one made for
 * the call.
 */
#include "core/vb/semantic_tokens.h"

#include "core/vb/lexer.h"

#include <algorithm>

namespace mokuji {

namespace {

// `scope` must be the one that holds `d`, not the one using the name: object_module decides
// whether a public variable is shown as a property.
std::optional<Token_Type> type_of(const File_Scope &scope, const Declared &d)
{
    switch (d.symbol.kind) {
    case Symbol_Kind::Procedure:
        return d.symbol.property ? Token_Type::Property : Token_Type::Function;
    case Symbol_Kind::Declare: return Token_Type::Function;
    case Symbol_Kind::Event: return Token_Type::Event;
    case Symbol_Kind::Enum: return Token_Type::Enum;
    case Symbol_Kind::Enum_Member: return Token_Type::Enum_Member;
    case Symbol_Kind::Type:
    case Symbol_Kind::Module: return Token_Type::Type;
    case Symbol_Kind::Type_Member: return Token_Type::Property;
    case Symbol_Kind::Parameter: return Token_Type::Parameter;
    case Symbol_Kind::Module_Variable:
        // A form's or class's Public variable is a property of the object.
        return scope.object_module && d.symbol.access == QLatin1String("public")
                   ? Token_Type::Property
                   : Token_Type::Variable;
    case Symbol_Kind::Constant:
    case Symbol_Kind::Local: return Token_Type::Variable;
    }
    return std::nullopt;
}

bool is_operator(QChar c)
{
    return QStringView(u"+-*/\\^&=<>").contains(c);
}

} // namespace

QList<Semantic_Token> semantic_tokens(const Project_Index &index, int file, int first, int last,
                                      Scope_Cache &cache)
{
    QList<Semantic_Token> out;
    if (file < 0 || file >= int(index.files().size()))
        return out;
    const Line_Table &lines = index.files()[file].lines;
    first = std::max(first, 1);
    last = std::min(last, int(lines.size()));
    if (first > last)
        return out;
    const File_Scope &scope = cache.file(index, file);
    out.reserve(qsizetype(last - first + 1) * 4);
    Name_Binder binder(index, cache);
    // The line above the range may carry a comment into it, so the state is looked up here and not
    // assumed false.
    bool in_comment = line_starts_in_comment(lines, first - 1);
    // A line's tokens are gathered before any is typed, because binding gets the whole list and
    // the keyword test looks at the token before.
    QList<Token> tokens;
    for (int line = first; line <= last; ++line) {
        const Line_Text text = lines[line - 1];
        tokens.clear();
        Lexer lexer(text, in_comment);
        Token t;
        while (lexer.next(t))
            tokens.append(t);
        // Read only once the lexer has run to the end of the line; the next line's lexer starts
        // from it.
        in_comment = lexer.comment_continues();
        for (qsizetype k = 0; k < tokens.size(); ++k) {
            const Token &token = tokens[k];
            const auto add = [&](Token_Type type, bool declaration = false) {
                out.append({line, token.start, token.length, type, declaration});
            };
            switch (token.kind) {
            case Token_Kind::Comment: add(Token_Type::Comment); break;
            case Token_Kind::String:
            case Token_Kind::Date: add(Token_Type::String); break;
            case Token_Kind::Number: add(Token_Type::Number); break;
            case Token_Kind::Colon: break;
            case Token_Kind::Other:
                if (is_operator(text[token.start]))
                    add(Token_Type::Operator);
                break;
            case Token_Kind::Name: {
                // Binding goes before the keyword test, so a word the project declares takes its
                // declaration's type even when it is spelled like a keyword.
                const std::optional<Scope_Cache::Global> g =
                    binder.bind(file, line, text, tokens, k);
                if (g) {
                    // g->declared is an index into the declaring file's scope, so that scope must
                    // be fetched before it is used.
                    const File_Scope &home = g->file == file ? scope : cache.file(index, g->file);
                    const Declared &d = home.declared[g->declared];
                    const std::optional<Token_Type> type = type_of(home, d);
                    bool declaration = false;
                    if (g->file == file) {
                        // The token counts as a declaration only if an entry sits at this very
                        // position and leads to the bound one: a tentative entry must be that one
                        // itself, others are compared by their canonical index.
                        const auto at = scope.declared_at.constFind(
                            File_Scope::position_key(line, token.start));
                        declaration = at != scope.declared_at.cend()
                                      && (scope.declared[*at].tentative
                                              ? *at == g->declared
                                              : scope.declared[*at].canonical == g->declared);
                    }
                    // The length test spares longer names the keyword lookup. A word after a "."
                    // is a member, so an unbound `p.Type` gets no token.
                    if (type)
                        add(*type, declaration);
                } else if (token.length <= 10
                           && is_vb_keyword(QStringView(text).sliced(token.start, token.length))
                           && !(k > 0 && tokens[k - 1].kind == Token_Kind::Other
                                && text[tokens[k - 1].start] == u'.')) {
                    add(Token_Type::Keyword);
                }
                break;
            }
            }
        }
    }
    return out;
}

// The cache lives for this call only; a caller that asks repeatedly can keep one and use the other
// overload.
QList<Semantic_Token> semantic_tokens(const Project_Index &index, int file, int first, int last)
{
    Scope_Cache cache;
    return semantic_tokens(index, file, first, last, cache);
}

} // namespace mokuji
