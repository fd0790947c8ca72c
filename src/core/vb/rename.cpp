#include "core/vb/rename.h"

#include "core/vb/builtins.h"
#include "core/vb/lexer.h"
#include "core/vb/navigation.h"

#include <QSet>

namespace mokuji {

namespace {

// Said to an editor in the protocol's own words, as its other errors are.
QString tr(const char *text)
{
    return QString::fromUtf8(text);
}

QString fold(const QString &s)
{
    return s.toCaseFolded();
}

// How near a declaration is to a place that names it: VB takes the nearest.
enum Rank { Local_Rank, Module_Rank, Public_Rank, Module_Name_Rank, No_Rank };

Rank rank_of(const Symbol &s, int file)
{
    if (s.scope_first > 0)
        return Local_Rank;
    if (s.kind == Symbol_Kind::Module)
        return Module_Name_Rank;
    return s.file == file ? Module_Rank : Public_Rank;
}

struct Bound {
    Symbol symbol;
    Rank rank = No_Rank;
};

// What the bare name `folded` means at a line of a file, before the rename.
std::optional<Bound> bound_name(const Project_Index &index, Scope_Cache &cache, int file, int line,
                                const QString &folded)
{
    const File_Scope &scope = cache.file(index, file);
    auto symbol_of = [&](const File_Scope &s, int f, int i) {
        Symbol out = s.declared[s.declared[i].canonical >= 0 ? s.declared[i].canonical : i].symbol;
        out.file = f;
        return out;
    };
    if (const Procedure_Scope *procedure = scope.procedure_at(line)) {
        for (int i : procedure->names) {
            if (fold(scope.declared[i].symbol.name) == folded)
                return Bound{symbol_of(scope, file, i), Local_Rank};
        }
    }
    const auto own = scope.module_level.constFind(folded);
    if (own != scope.module_level.constEnd() && !own.value().isEmpty())
        return Bound{symbol_of(scope, file, own.value().first()), Module_Rank};
    const auto &publics = cache.public_names(index);
    const auto shared = publics.constFind(folded);
    if (shared != publics.constEnd() && !shared.value().isEmpty()) {
        const Scope_Cache::Global &g = shared.value().first();
        return Bound{symbol_of(cache.file(index, g.file), g.file, g.declared), Public_Rank};
    }
    const auto &modules = cache.modules(index);
    const auto module = modules.constFind(folded);
    if (module != modules.constEnd() && !module.value().isEmpty()) {
        const int f = module.value().first();
        const File_Scope &s = cache.file(index, f);
        if (s.module_symbol >= 0)
            return Bound{symbol_of(s, f, s.module_symbol), Module_Name_Rank};
    }
    return std::nullopt;
}

bool same_symbol(const Symbol &a, const Symbol &b)
{
    return a.file == b.file && a.line == b.line && a.start == b.start;
}

// The word of a line just before `start`, blanks skipped, is a ".": the
// name is a member, which no unqualified declaration hides.
bool after_dot(QStringView text, qsizetype start)
{
    qsizetype k = start - 1;
    while (k >= 0 && is_blank(text[k]))
        --k;
    return k >= 0 && text[k] == QLatin1Char('.');
}

// The names the file's object and designer give to event handlers'
// prefixes: its controls, WithEvents variables, the interfaces it
// implements, and the object itself (Form_Load, Class_Initialize...).
QSet<QString> handler_prefixes(const Line_Table &lines)
{
    QSet<QString> out;
    for (const char *word : {"Form", "MDIForm", "UserControl", "UserDocument", "PropertyPage",
                             "Class", "DataReport", "DataEnvironment"})
        out.insert(fold(QLatin1String(word)));
    for (const Line_Text &line : lines) {
        const QStringView text = line.trimmed();
        if (text.startsWith(QLatin1String("Begin "), Qt::CaseInsensitive)) {
            // Begin VB.CommandButton Command1
            const QList<QStringView> words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (words.size() >= 3)
                out.insert(fold(words[2].toString()));
            continue;
        }
        QList<QStringView> words;
        Lexer lexer(line);
        Token t;
        while (lexer.next(t) && t.kind == Token_Kind::Name)
            words.append(lexer.text(t));
        for (qsizetype k = 0; k + 1 < words.size(); ++k) {
            if (words[k].compare(QLatin1String("WithEvents"), Qt::CaseInsensitive) == 0
                || words[k].compare(QLatin1String("Implements"), Qt::CaseInsensitive) == 0)
                out.insert(words[k + 1].toString().toCaseFolded());
        }
    }
    return out;
}

// Whether some file of the project implements the module `module`.
bool implemented(const Project_Index &index, const QString &module)
{
    if (module.isEmpty())
        return false;
    for (const Source_File &file : index.files()) {
        for (const Line_Text &line : file.lines) {
            const QStringView text = line.trimmed();
            if (text.startsWith(QLatin1String("Implements "), Qt::CaseInsensitive)
                && text.mid(11).trimmed().compare(module, Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

// Names that never stand for each other: a Type's member (only written
// after a "."), and members of two blocks where one is declared.
bool apart(const Symbol &renamed, const Symbol &other)
{
    const bool member =
        renamed.kind == Symbol_Kind::Type_Member || renamed.kind == Symbol_Kind::Enum_Member;
    const bool other_member =
        other.kind == Symbol_Kind::Type_Member || other.kind == Symbol_Kind::Enum_Member;
    if (other.kind == Symbol_Kind::Type_Member || renamed.kind == Symbol_Kind::Type_Member)
        return renamed.kind != other.kind
               || renamed.parent.compare(other.parent, Qt::CaseInsensitive) != 0;
    return member && other_member && renamed.parent.compare(other.parent, Qt::CaseInsensitive) != 0;
}

} // namespace

QString rename_target_refusal(const Project_Index &index, const Symbol &symbol, Scope_Cache &cache)
{
    Q_UNUSED(cache);
    const Source_File &file = index.files()[symbol.file];
    switch (symbol.kind) {
    case Symbol_Kind::Module:
        return tr("%1 is a module's name: VB finds the module by it, and the project file "
                  "names the file, not the module")
            .arg(symbol.name);
    case Symbol_Kind::Event:
        return tr("%1 is an event: its handlers are named after it and VB binds them by "
                  "their names")
            .arg(symbol.name);
    case Symbol_Kind::Declare:
        if (symbol.definition >= 0) {
            const QString header = header_text(file.lines, file.definitions[symbol.definition]);
            if (word_positions(header, QStringLiteral("Alias")).isEmpty())
                return tr("%1 is declared without Alias: its name is the library's entry "
                          "point")
                    .arg(symbol.name);
        }
        break;
    case Symbol_Kind::Procedure: {
        const QSet<QString> prefixes = handler_prefixes(file.lines);
        const QString folded = fold(symbol.name);
        for (qsizetype k = folded.indexOf(QLatin1Char('_')); k > 0;
             k = folded.indexOf(QLatin1Char('_'), k + 1)) {
            if (prefixes.contains(folded.left(k)))
                return tr("%1 is an event handler or an interface's member: VB binds it by "
                          "its name")
                    .arg(symbol.name);
        }
        if (symbol.access != QLatin1String("private") && implemented(index, file.module))
            return tr("%1 is a member of %2, which another module implements: its "
                      "procedures are named after it")
                .arg(symbol.name, file.module);
        break;
    }
    default: break;
    }
    return QString();
}

QString name_refusal(const QString &new_name, bool member)
{
    if (new_name.isEmpty())
        return tr("the new name is empty");
    if (new_name.size() > 255)
        return tr("a VB name has at most 255 characters");
    if (!is_name_start(new_name[0]))
        return tr("%1 is not a VB name: it must begin with a letter").arg(new_name);
    for (QChar c : new_name) {
        if (!is_name_char(c))
            return tr("%1 is not a VB name: it holds \"%2\"").arg(new_name, QString(c));
    }
    // A Type's member is only ever written after a "." (`p.Type`).
    if (is_vb_keyword(new_name)
        && (!member || new_name.compare(QLatin1String("Rem"), Qt::CaseInsensitive) == 0))
        return tr("%1 is a VB keyword").arg(new_name);
    return QString();
}

QString collision_refusal(const Project_Index &index, const Symbol &symbol,
                          const QList<Occurrence> &places, const QString &new_name,
                          Scope_Cache &cache)
{
    const QString folded = fold(new_name);
    if (folded == fold(symbol.name))
        return QString();
    auto collides = [&](int file, int line) {
        return tr("%1 would collide with %2 in %3, line %4")
            .arg(symbol.name, new_name, index.files()[file].written)
            .arg(line);
    };
    // A member of a Type or an Enum: its block's other members.
    if (symbol.kind == Symbol_Kind::Type_Member || symbol.kind == Symbol_Kind::Enum_Member) {
        for (const Symbol &m :
             members_after(index, symbol.file, symbol.line, symbol.parent, cache)) {
            if (fold(m.name) == folded)
                return collides(m.file, m.line);
        }
        if (symbol.kind == Symbol_Kind::Type_Member)
            return QString();
    }
    // Where the renamed name is used, the new name must mean it alone; a
    // use after a "." is bound through its qualifier.
    for (const Occurrence &o : places) {
        const Line_Text line = index.files()[o.file].lines.value(o.line - 1);
        if (after_dot(line, o.start))
            continue;
        if (const std::optional<Bound> other = bound_name(index, cache, o.file, o.line, folded)) {
            if (other->rank <= rank_of(symbol, o.file) && !same_symbol(other->symbol, symbol)
                && !(o.declaration && apart(symbol, other->symbol)))
                return collides(other->symbol.file, other->symbol.line);
        }
    }
    // Where the new name is used already, the renamed declaration must not
    // take its place.
    const bool local = symbol.scope_first > 0;
    for (int f = 0; f < int(index.files().size()); ++f) {
        if ((local || symbol.access == QLatin1String("private")) && f != symbol.file)
            continue;
        const Line_Table &lines = index.files()[f].lines;
        const int first = local ? symbol.scope_first : 1;
        const int last = local ? std::min(symbol.scope_last, int(lines.size())) : int(lines.size());
        // A comment that a " _" carries on hides the lines it goes on to.
        bool in_comment =
            first >= 1 && first <= lines.size() && line_starts_in_comment(lines, first - 1);
        const Line_Table::Name_Filter filter = lines.name_filter(new_name);
        for (int line = first; line <= last; ++line) {
            // Most lines are passed over before they are decoded.
            if (!lines.may_hold(line - 1, filter)) {
                in_comment = false;
                continue;
            }
            const Line_Text text = lines[line - 1];
            if (!text.contains(new_name, Qt::CaseInsensitive)) {
                if (!text.endsWith(QLatin1Char('_')))
                    in_comment = false;
                else
                    line_uses(text, new_name, &in_comment);
                continue;
            }
            if (!line_uses(text, new_name, &in_comment))
                continue;
            for (qsizetype start : word_positions(text, new_name)) {
                if (after_dot(text, start))
                    continue;
                const std::optional<Symbol> other = symbol_at(index, f, line, start, cache);
                if (!other) {
                    // A built-in, a control or a name of no declaration.
                    return tr("%1 is used in %2, line %3, where %4 would take its place")
                        .arg(new_name, index.files()[f].written)
                        .arg(line)
                        .arg(symbol.name);
                }
                if (apart(symbol, *other))
                    continue;
                if (rank_of(symbol, f) <= rank_of(*other, f) && !same_symbol(*other, symbol))
                    return collides(other->file, other->line);
            }
        }
    }
    return QString();
}

} // namespace mokuji
