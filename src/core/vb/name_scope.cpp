/*
 * Binds a name on a line of VB source to its declaration, and from that finds a symbol's
 * occurrences, the names visible at a line and the members a "." offers. Scope_Cache keeps one
 * table per file and merges them into project-wide maps of public names and modules. Binder reads
 * both: it turns a qualifier into a Container and searches that, and looks up a bare name scope by
 * scope. A bound declaration travels as a file number and a position in that file's table, so the
 * index must not change while a Binder is in use.
 */
#include "core/vb/name_scope.h"

#include "core/vb/lexer.h"
#include "core/vb/source_indexer.h"

#include <QSet>
#include <QStringMatcher>

#include <algorithm>
#include <climits>

namespace mokuji {

namespace {

// Matches one-character Other tokens alone. The lexer gives a ':' between statements the kind
// Colon, so a ':' found here is the first half of ":=".
bool is_char(QStringView text, const Token &t, char c)
{
    return t.kind == Token_Kind::Other && t.length == 1 && text[t.start] == QLatin1Char(c);
}

// VB's keywords are short ASCII words: most names need no look in the set.
bool is_keyword(QStringView word)
{
    return is_vb_keyword(word);
}

// Whether other modules see the declaration without a qualifier.
bool is_public_name(const File_Scope &scope, int i)
{
    const Declared &d = scope.declared[i];
    // Of a Property's Get, Let and Set only the first is its own canonical, so the name counts
    // once. A scope_first above 0 marks a parameter, a local or a local Const.
    if (d.canonical != i || d.symbol.scope_first > 0 || d.symbol.access == QLatin1String("private"))
        return false;
    switch (d.symbol.kind) {
    // Enums, their members and Types are seen without a qualifier even when a class declares them.
    // Procedures, variables and constants of an object module need the object in front.
    case Symbol_Kind::Enum:
    case Symbol_Kind::Enum_Member:
    case Symbol_Kind::Type: return true;
    case Symbol_Kind::Procedure:
    case Symbol_Kind::Declare:
    case Symbol_Kind::Constant:
    case Symbol_Kind::Module_Variable: return !scope.object_module;
    default: return false;
    }
}

// Whether the declaration is one of the module's own names.
bool is_module_name(const File_Scope &scope, int i)
{
    const Declared &d = scope.declared[i];
    // The same two tests as in is_public_name(), but access is not looked at: a private name is
    // still the module's own, and callers from other files check for "private" themselves.
    if (d.canonical != i || d.symbol.scope_first > 0)
        return false;
    switch (d.symbol.kind) {
    // Names of these kinds are neither bound after "Me." or a module's name nor listed by
    // members().
    case Symbol_Kind::Parameter:
    case Symbol_Kind::Local:
    case Symbol_Kind::Type_Member:
    case Symbol_Kind::Module:
    case Symbol_Kind::Event: return false;
    default: return true;
    }
}

// What a "." can stand after: the members of an Enum or a Type, or the
// names of a module (a class by a variable of its type).
struct Container {
    // With None nothing binds after the ".". Members reads the list kept under `folded` in the
    // file's members table; Module means the names of the whole file and leaves `folded` empty.
    enum Kind { None, Members, Module } kind = None;
    int file = -1;
    QString folded; // the Enum or Type
};

// Does the binding for one caller. It keeps plain pointers into the cache's tables, so they hold
// only as long as the cache does not read a changed file again; make a new Binder after the index
// changes.
class Binder {
public:
    using Global = Scope_Cache::Global;

    Binder(const Project_Index &index, Scope_Cache &cache) : index_(index), cache_(cache) {}

    // The tables, looked up once for the Binder's life: a reader binds
    // thousands of names in a row.
    // The name folded into a buffer of the Binder's: valid until the next call.
    const QString &fold(QStringView name)
    {
        // The result is overwritten by the next fold(), so no call made while it is in use may
        // fold again. That is why the lookups below take an already folded name and use
        // toCaseFolded() for names of their own.
        fold_name(name, folded_);
        return folded_;
    }

    const File_Scope &scope(int file)
    {
        // Sized at the first call from the number of files then; a null entry means the table was
        // not asked for yet.
        if (scopes_.isEmpty())
            scopes_.resize(index_.files().size());
        if (!scopes_[file])
            scopes_[file] = &cache_.file(index_, file);
        return *scopes_[file];
    }
    const QHash<QString, QList<Global>> &publics()
    {
        // The first call makes the cache bring the tables of the whole project up to date; later
        // calls cost one pointer test.
        if (!publics_)
            publics_ = &cache_.public_names(index_);
        return *publics_;
    }
    const QHash<QString, QList<int>> &modules()
    {
        if (!modules_)
            modules_ = &cache_.modules(index_);
        return *modules_;
    }

    // Finds the declaration that token `t` of a line means. A name after a "." is searched in what
    // its qualifier stands for; a name at a declared position is that declaration; a keyword goes
    // through keyword_name(); the rest is a plain lookup(). The tokens must come from `text`, and
    // `text` must be that line, because their offsets are matched with the declared positions.
    std::optional<Global> bind(int file, int line, QStringView text, const QList<Token> &tokens,
                               qsizetype t, int depth = 0)
    {
        const Token &token = tokens[t];
        // Each qualifier to the left costs one level of recursion: in "a.b.c" the c is bound at
        // depth 0, b at 1 and a at 2. A name with more than 16 qualifiers stays unbound.
        if (token.kind != Token_Kind::Name || depth > 16)
            return std::nullopt;
        const QStringView word = QStringView(text).sliced(token.start, token.length);
        // A named argument ("x:=1") names a parameter of what is called.
        if (t + 1 < tokens.size() && is_char(text, tokens[t + 1], ':'))
            return std::nullopt;
        // After "!" stands a key that is looked up in a collection at run time, not a declared
        // name.
        if (t > 0 && is_char(text, tokens[t - 1], '!'))
            return std::nullopt;
        if (t > 0 && is_char(text, tokens[t - 1], '.')) {
            // The token before the ".", or -1 when the line begins with the ".". The blank is
            // measured before q moves over an argument list: in ".Add .Name" Add ends at 4 and the
            // second "." starts at 5, so Name belongs to the With.
            qsizetype q = t - 2;
            // A "." after a blank begins a With member: ".Add .Name" passes
            // the object's Name to its Add.
            const bool after_blank =
                q >= 0 && tokens[t - 1].start > tokens[q].start + tokens[q].length;
            // Steps back over an argument list or index to the name in front of it. In "a(b(1)).c"
            // the count goes 1, 2, 1, 0 and stops at the outer "(", so q lands on a.
            if (q >= 0 && is_char(text, tokens[q], ')')) {
                int open = 0;
                for (; q >= 0; --q) {
                    if (is_char(text, tokens[q], ')'))
                        ++open;
                    else if (is_char(text, tokens[q], '(') && --open == 0)
                        break;
                }
                --q;
            }
            Container c;
            if (q >= 0 && tokens[q].kind == Token_Kind::Name && !after_blank) {
                const QStringView qualifier =
                    QStringView(text).sliced(tokens[q].start, tokens[q].length);
                if (qualifier.compare(QLatin1String("Me"), Qt::CaseInsensitive) == 0) {
                    c = {Container::Module, file, QString()};
                } else {
                    // The qualifier is bound by the same rules, so a chain resolves from its
                    // leftmost name to the right. If one link has no known declaration, the names
                    // after it stay unbound.
                    const std::optional<Global> g = bind(file, line, text, tokens, q, depth + 1);
                    if (!g)
                        return std::nullopt;
                    c = container_of(*g);
                }
            } else if (q < 0 || after_blank
                       || !(tokens[q].kind == Token_Kind::String
                            || tokens[q].kind == Token_Kind::Number)) {
                // Reached when the "." opens the line, follows a blank, or follows something like
                // "=" or "(". A "." directly after a string or number leaves the container at
                // None, so nothing binds.
                c = with_container(file, line);
            }
            // The word is folded only now, since the recursive bind() above uses the same buffer.
            return member(c, file, fold(word));
        }
        const File_Scope &fs = scope(file);
        const auto at = fs.declared_at.constFind(File_Scope::position_key(line, token.start));
        const QString &folded = fold(word);
        if (at != fs.declared_at.cend()) {
            // At a declaration the position decides, not the name: a local that hides a module
            // variable binds to itself here. The canonical one is returned so that a Property Let
            // leads to the same symbol as its Get when the Get comes first.
            const Declared &d = fs.declared[*at];
            if (!d.tentative)
                return Global{file, d.canonical};
            // For a ReDim, lookup() first tries whatever else is in scope and falls back to the
            // ReDim's own local last.
            return lookup(file, line, folded);
        }
        // Tested after the declared positions, so that the name in "Public Function Error" has
        // already been bound as a declaration.
        if (is_keyword(word))
            return keyword_name(file, line, text, tokens, t, folded);
        return lookup(file, line, folded);
    }

    // A procedure or event may be named as a keyword ("Public Function
    // Error", "Event Error"): the name binds to it after RaiseEvent, after
    // Call and inside an expression; anywhere else the word is VB's.
    std::optional<Global> keyword_name(int file, int line, QStringView text,
                                       const QList<Token> &tokens, qsizetype t,
                                       const QString &folded)
    {
        // "Error = x" inside Function Error sets what it returns.
        if (t == 0 || tokens[t - 1].kind == Token_Kind::Colon) {
            // At a statement's start the word counts as a name only before "=", and then only when
            // it finds a procedure. "Next" or "Loop" alone stays VB's.
            if (t + 1 >= tokens.size() || !is_char(text, tokens[t + 1], '='))
                return std::nullopt;
            const std::optional<Global> g = lookup(file, line, folded);
            if (g && scope(g->file).declared[g->declared].symbol.kind == Symbol_Kind::Procedure)
                return g;
            return std::nullopt;
        }
        // The token before the word decides. After a name only RaiseEvent and Call let it bind, so
        // the Error of "On Error" does not. After an operator or "(" it does, as in "x =
        // Error(1)". After a literal, a ")" or a "#" it does not, as with the Then of "If f(1)
        // Then".
        const Token &before = tokens[t - 1];
        const QStringView word = QStringView(text).sliced(before.start, before.length);
        Symbol_Kind wanted = Symbol_Kind::Procedure;
        if (before.kind == Token_Kind::Name) {
            if (word.compare(QLatin1String("RaiseEvent"), Qt::CaseInsensitive) == 0)
                wanted = Symbol_Kind::Event;
            else if (word.compare(QLatin1String("Call"), Qt::CaseInsensitive) != 0)
                return std::nullopt;
        } else if (before.kind != Token_Kind::Other || word == u")" || word == u"#") {
            return std::nullopt;
        }
        const std::optional<Global> g = lookup(file, line, folded);
        if (!g)
            return std::nullopt;
        // The declaration found must also be of the kind the place asks for; a Declare counts as a
        // procedure because it is called like one.
        const Symbol_Kind kind = scope(g->file).declared[g->declared].symbol.kind;
        if (kind == wanted || (wanted == Symbol_Kind::Procedure && kind == Symbol_Kind::Declare))
            return g;
        return std::nullopt;
    }

    // A name without a qualifier at a line: the procedure's own, the
    // module's, the project's public ones, a ReDim's local, a module.
    std::optional<Global> lookup(int file, int line, const QString &folded)
    {
        // The first match wins, so the order of these steps is the rule by which one name hides
        // another. names_in_scope() adds its names in the same order; change both together.
        const File_Scope &fs = scope(file);
        const Procedure_Scope *p = fs.procedure_at(line);
        if (p) {
            // Tentative names are passed over in this round: a ReDim declares a local only if
            // neither the module nor the project has the name.
            for (int n : p->names) {
                if (!fs.declared[n].tentative && fs.declared[n].folded == folded)
                    return Global{file, n};
            }
        }
        const auto own = fs.module_level.constFind(folded);
        if (own != fs.module_level.cend())
            return Global{file, fs.declared[own->first()].canonical};
        const auto &publics = this->publics();
        const auto other = publics.constFind(folded);
        if (other != publics.cend()) {
            // The module's own names were tried above, so its entries in the project's map are
            // skipped. When several other files declare the name, the first in the index's order
            // is taken.
            for (const Global &g : *other) {
                if (g.file != file)
                    return g;
            }
        }
        // Names that are not tentative would have returned in the first round, so what matches now
        // is a ReDim's local.
        if (p) {
            for (int n : p->names) {
                if (fs.declared[n].folded == folded)
                    return Global{file, n};
            }
        }
        // A module's own name comes last, so any declaration of that name found above hides it.
        const auto &modules = this->modules();
        const auto module = modules.constFind(folded);
        if (module != modules.cend())
            return Global{module->first(), scope(module->first()).module_symbol};
        return std::nullopt;
    }

    // What a "." after this declaration reaches. A module gives its names and an Enum its members;
    // a variable, parameter, function or Type member gives those of its declared `As` type. A
    // Type's own name gives nothing, since its members need a value of that Type.
    Container container_of(const Global &g)
    {
        const Declared &d = scope(g.file).declared[g.declared];
        switch (d.symbol.kind) {
        case Symbol_Kind::Module: return {Container::Module, g.file, QString()};
        case Symbol_Kind::Enum: return {Container::Members, g.file, d.folded};
        case Symbol_Kind::Type:
        case Symbol_Kind::Enum_Member:
        case Symbol_Kind::Event: return {};
        // The type is searched from the file that declares the name, not from the one that uses
        // it, since a private Type is visible there.
        default: return type_container(g.file, d.symbol.type_name);
        }
    }

    // The members of a declared `As` type seen from a file: a Type of the
    // project, or a class.
    Container type_container(int file, const QString &type_name)
    {
        // A type written with a qualifier, such as "Lib.Thing", is not resolved, and neither is a
        // declaration without `As`.
        if (type_name.isEmpty() || type_name.contains(QLatin1Char('.')))
            return {};
        const QString folded = type_name.toCaseFolded();
        const File_Scope &fs = scope(file);
        // The file's own Types come first, private ones included, then the project's public ones,
        // then a module or class of that name. An Enum of that name is passed over: a variable of
        // an Enum type has no members.
        for (int i : fs.module_level.value(folded)) {
            if (fs.declared[i].symbol.kind == Symbol_Kind::Type)
                return {Container::Members, file, folded};
        }
        for (const Global &g : publics().value(folded)) {
            if (scope(g.file).declared[g.declared].symbol.kind == Symbol_Kind::Type)
                return {Container::Members, g.file, folded};
        }
        const QList<int> named = modules().value(folded);
        if (!named.isEmpty())
            return {Container::Module, named.first(), QString()};
        return {};
    }

    // What ".x" stands after at a line: the object of the innermost With
    // holding it (of those before `before`).
    Container with_container(int file, int line, qsizetype before = LLONG_MAX)
    {
        // A With belongs to the procedure it stands in. Blocks that start before the procedure's
        // first line are out of reach; outside a procedure the floor is 0.
        const File_Scope &fs = scope(file);
        const Procedure_Scope *p = fs.procedure_at(line);
        const int floor = p ? p->first : 0;
        qsizetype w = std::upper_bound(fs.withs.begin(), fs.withs.end(), line,
                                       [](int l, const With_Block &b) { return l < b.first; })
                      - fs.withs.begin();
        w = std::min(w, before);
        for (--w; w >= 0 && fs.withs[w].first >= floor; --w) {
            if (fs.withs[w].last >= line)
                break;
        }
        // An empty chain means the With's object is no plain name. The answer is then nothing, not
        // the enclosing With, whose members would be the wrong ones.
        if (w < 0 || fs.withs[w].first < floor || fs.withs[w].chain.isEmpty())
            return {};
        const With_Block &block = fs.withs[w];
        Container c;
        qsizetype k = 0;
        if (block.chain[0].isEmpty()) {
            // "With .b" inside another With: the chain starts at the enclosing object. Passing w
            // shuts out this block itself, which also begins at block.first; without it the call
            // would find the same block again and never end.
            c = with_container(file, block.first, w);
        } else if (block.chain[0].compare(QLatin1String("Me"), Qt::CaseInsensitive) == 0) {
            c = {Container::Module, file, QString()};
        } else {
            const std::optional<Global> g =
                lookup(file, block.first, block.chain[0].toCaseFolded());
            if (!g)
                return {};
            c = container_of(*g);
        }
        // The first entry is resolved, so the walk goes on from the second. For {"a", "b", "c"}
        // the b is searched in what a holds and c in what b holds, and the result is what c holds.
        for (++k; k < block.chain.size(); ++k) {
            const std::optional<Global> m = member(c, file, block.chain[k].toCaseFolded());
            if (!m)
                return {};
            c = container_of(*m);
        }
        return c;
    }

    // Finds one folded name in a container. `from` is the file that asks: another file does not
    // get a module's private names, while members of an Enum or a Type carry no such test.
    std::optional<Global> member(const Container &c, int from, const QString &folded)
    {
        if (c.kind == Container::None)
            return std::nullopt;
        const File_Scope &fs = scope(c.file);
        if (c.kind == Container::Members) {
            for (int i : fs.members.value(c.folded)) {
                if (fs.declared[i].folded == folded)
                    return Global{c.file, i};
            }
            return std::nullopt;
        }
        for (int i : fs.module_level.value(folded)) {
            const int canonical = fs.declared[i].canonical;
            if (is_module_name(fs, canonical)
                && (from == c.file
                    || fs.declared[canonical].symbol.access != QLatin1String("private")))
                return Global{c.file, canonical};
        }
        return std::nullopt;
    }

    // Lists what member() would find in the same container, in the order of declaration. The two
    // share their tests for access and kind, so that a listed name also binds; keep them in step.
    QList<Global> members(const Container &c, int from)
    {
        QList<Global> out;
        if (c.kind == Container::None)
            return out;
        const File_Scope &fs = scope(c.file);
        if (c.kind == Container::Members) {
            for (int i : fs.members.value(c.folded))
                out.append({c.file, i});
            return out;
        }
        for (int i = 0; i < int(fs.declared.size()); ++i) {
            if (is_module_name(fs, i)
                && (from == c.file || fs.declared[i].symbol.access != QLatin1String("private")))
                out.append({c.file, i});
        }
        return out;
    }

    Symbol symbol(const Global &g)
    {
        // The file's table leaves `file` at -1, so the copy handed out gets it here.
        Symbol s = scope(g.file).declared[g.declared].symbol;
        s.file = g.file;
        return s;
    }

private:
    const Project_Index &index_;
    Scope_Cache &cache_;
    QList<const File_Scope *> scopes_;
    QString folded_;
    const QHash<QString, QList<Global>> *publics_ = nullptr;
    const QHash<QString, QList<int>> *modules_ = nullptr;
};

// Reads a line into tokens. `in_comment` goes in as whether the line continues a comment and comes
// out as the same for the next line, so lines must be passed in order.
QList<Token> lex(QStringView line, bool &in_comment)
{
    QList<Token> out;
    Lexer lexer(line, in_comment);
    Token t;
    while (lexer.next(t))
        out.append(t);
    in_comment = lexer.comment_continues();
    return out;
}

// Lines count from 1 here, while the line table counts from 0.
bool valid_place(const Project_Index &index, int file, int line)
{
    return file >= 0 && file < int(index.files().size()) && line >= 1
           && line <= int(index.files()[file].lines.size());
}

} // namespace

// `index` counts from 0. It goes back to the first line of the run joined by " _" and lexes
// forward from there, because a continued line may equally be code: after "' note _" the next line
// is comment, after "x = 1 _" it is not. With no continuation before it, nothing is lexed.
bool line_starts_in_comment(const Line_Table &lines, int index)
{
    int first = index;
    while (first > 0 && first <= int(lines.size()) && continued(lines, first - 1))
        --first;
    bool in_comment = false;
    for (int j = first; j < index; ++j) {
        const Line_Text line = lines[j];
        lex(line, in_comment);
    }
    return in_comment;
}

// Returns the table of one file and reads it again only when the path or the text at that position
// differs. The reference is good until such a new reading, so do not hold it across a change of
// the index.
const File_Scope &Scope_Cache::file(const Project_Index &index, int file)
{
    const QList<Source_File> &files = index.files();
    if (files_.size() != files.size())
        files_.resize(files.size());
    Entry &e = files_[file];
    const Source_File &source = files[file];
    if (!e.scope || e.path != source.path || e.lines != source.lines) {
        e.path = source.path;
        e.lines = source.lines;
        e.scope = std::make_shared<const File_Scope>(scan_file_scope(source));
        // Tells update_project() that the merged maps no longer fit the tables.
        ++generation_;
    } else {
        // The same text in another table (the index's was copied since):
        // share it again, so that the next look compares one pointer.
        e.lines = source.lines;
    }
    return *e.scope;
}

void Scope_Cache::update_project(const Project_Index &index)
{
    // Looking at each file first brings the generation up to date before it is compared. The
    // number of files is compared too: dropping the last file re-reads nothing and so leaves the
    // generation as it was.
    for (int f = 0; f < int(index.files().size()); ++f)
        file(index, f);
    if (project_generation_ == generation_ && project_files_ == files_.size())
        return;
    public_.clear();
    modules_.clear();
    // Files are taken in index order, so the first entry under a name is from the lowest file
    // number. lookup() and type_container() rely on that order to choose among several.
    for (int f = 0; f < int(files_.size()); ++f) {
        const File_Scope &fs = *files_[f].scope;
        for (int i = 0; i < int(fs.declared.size()); ++i) {
            if (is_public_name(fs, i))
                public_[fs.declared[i].folded].append({f, i});
        }
        if (fs.module_symbol >= 0)
            modules_[fs.declared[fs.module_symbol].folded].append(f);
    }
    project_generation_ = generation_;
    project_files_ = files_.size();
}

const QHash<QString, QList<Scope_Cache::Global>> &
Scope_Cache::public_names(const Project_Index &index)
{
    update_project(index);
    return public_;
}

const QHash<QString, QList<int>> &Scope_Cache::modules(const Project_Index &index)
{
    update_project(index);
    return modules_;
}

// Keeps Binder out of the header. The index and the cache are held by reference and must outlive
// the Name_Binder.
struct Name_Binder::Impl {
    Impl(const Project_Index &index, Scope_Cache &cache) : index(index), binder(index, cache) {}
    const Project_Index &index;
    Binder binder;
};

Name_Binder::Name_Binder(const Project_Index &index, Scope_Cache &cache)
    : d_(std::make_unique<Impl>(index, cache))
{}

Name_Binder::~Name_Binder() = default;

std::optional<Scope_Cache::Global> Name_Binder::bind(int file, int line, QStringView text,
                                                     const QList<Token> &tokens, qsizetype t)
{
    // Binder indexes its tables without checks, so the place and the token number are checked
    // here.
    if (!valid_place(d_->index, file, line) || t < 0 || t >= tokens.size())
        return std::nullopt;
    return d_->binder.bind(file, line, text, tokens, t);
}

std::optional<Symbol> symbol_at(const Project_Index &index, int file, int line, qsizetype column,
                                Scope_Cache &cache)
{
    if (!valid_place(index, file, line))
        return std::nullopt;
    const Line_Table &lines = index.files()[file].lines;
    const Line_Text text = lines[line - 1];
    if (column < 0 || column > text.size())
        return std::nullopt;
    bool in_comment = line_starts_in_comment(lines, line - 1);
    const QList<Token> tokens = lex(text, in_comment);
    // A name the column is in or just after; none inside a literal or a
    // comment.
    qsizetype found = -1;
    // A column between two tokens touches both: in "a.b" column 1 is the end of a and the start of
    // ".", and a is taken. Only a column strictly inside a token that is no name ends the search.
    for (qsizetype t = 0; t < tokens.size() && tokens[t].start <= column; ++t) {
        const qsizetype end = tokens[t].start + tokens[t].length;
        if (tokens[t].kind != Token_Kind::Name && tokens[t].start < column && column < end)
            return std::nullopt;
        if (tokens[t].kind == Token_Kind::Name && column <= end)
            found = t;
    }
    if (found < 0)
        return std::nullopt;
    Binder binder(index, cache);
    const std::optional<Scope_Cache::Global> g = binder.bind(file, line, text, tokens, found);
    if (!g)
        return std::nullopt;
    return binder.symbol(*g);
}

std::optional<Symbol> symbol_at(const Project_Index &index, int file, int line, qsizetype column)
{
    Scope_Cache cache;
    return symbol_at(index, file, line, column, cache);
}

// Lists the places that bind to one symbol, its declarations included. Lines are first sifted by
// text; each word that matches is then bound by Binder, so a different variable of the same name
// is left out.
QList<Occurrence> occurrences(const Project_Index &index, const Symbol &symbol, Scope_Cache &cache)
{
    QList<Occurrence> out;
    if (!valid_place(index, symbol.file, symbol.line) || symbol.name.isEmpty())
        return out;
    const File_Scope &home = cache.file(index, symbol.file);
    // The symbol is found again by its position, not its name. If no declaration stands there any
    // more, the list is empty.
    const auto at = home.declared_at.constFind(File_Scope::position_key(symbol.line, symbol.start));
    if (at == home.declared_at.cend())
        return out;
    // A ReDim's local is its own target; for other declarations it is the canonical one, which is
    // what bind() returns for a use.
    const int target = home.declared[*at].tentative ? *at : home.declared[*at].canonical;
    const Symbol &declared = home.declared[target].symbol;
    // Twins of one name, kind and scope in one file (the branches of an
    // #If) are one name: uses bind to the first, and each is its place.
    QSet<int> targets{target};
    for (int i = 0; i < int(home.declared.size()); ++i) {
        const Declared &d = home.declared[i];
        if (i != target && d.canonical == i && !d.tentative
            && d.folded == home.declared[target].folded && d.symbol.kind == declared.kind
            && d.symbol.scope_first == declared.scope_first
            && d.symbol.parent.compare(declared.parent, Qt::CaseInsensitive) == 0)
            targets.insert(i);
    }
    const qsizetype length = declared.name.size();
    // Where VB may bind the name to it.
    int first_file = 0;
    int last_file = int(index.files().size()) - 1;
    int first_line = 1;
    int last_line = INT_MAX;
    // A local or parameter can be used only within its procedure's lines, a private name or an
    // Event only in its own file. The rest are searched in the whole project.
    if (declared.scope_first > 0) {
        first_file = last_file = symbol.file;
        first_line = declared.scope_first;
        last_line = declared.scope_last;
    } else if (declared.access == QLatin1String("private") || declared.kind == Symbol_Kind::Event) {
        first_file = last_file = symbol.file;
    }
    // A module's name stands in a string of its Attribute line, where the scan below sees no name
    // token, so its declaration is added by hand.
    if (declared.kind == Symbol_Kind::Module)
        out.append({symbol.file, declared.line, declared.start, length, true});
    Binder binder(index, cache);
    const QStringMatcher matcher(declared.name, Qt::CaseInsensitive);
    for (int f = first_file; f <= last_file; ++f) {
        const Line_Table &lines = index.files()[f].lines;
        const int last = std::min(last_line, int(lines.size()));
        bool in_comment = line_starts_in_comment(lines, first_line - 1);
        const Line_Table::Name_Filter filter = lines.name_filter(declared.name);
        for (int j = first_line - 1; j < last; ++j) {
            // Most lines are passed over before they are decoded.
            if (!in_comment && !lines.may_hold(j, filter))
                continue;
            const Line_Text text = lines[j];
            if (!in_comment && matcher.indexIn(text) < 0) {
                // A line without the name may still be a comment that runs on, and then a match on
                // the next line is no use of the name.
                if (Lexer::continued_length(text) >= 0)
                    lex(text, in_comment);
                continue;
            }
            const QList<Token> tokens = lex(text, in_comment);
            for (qsizetype t = 0; t < tokens.size(); ++t) {
                const Token &token = tokens[t];
                // The cheap tests come first, as binding costs far more. The length is compared
                // before the text, so "Total" does not stop at "TotalSum".
                if (token.kind != Token_Kind::Name || token.length != length
                    || QStringView(text)
                               .sliced(token.start, token.length)
                               .compare(declared.name, Qt::CaseInsensitive)
                           != 0)
                    continue;
                const std::optional<Scope_Cache::Global> g = binder.bind(f, j + 1, text, tokens, t);
                if (!g || g->file != symbol.file || !targets.contains(g->declared))
                    continue;
                // In the home file a place counts as a declaration when it declares a target, so
                // the Let of a Property counts along with its Get. A ReDim that bound to something
                // else in scope is a use.
                bool declaration = false;
                if (f == symbol.file) {
                    const auto d =
                        home.declared_at.constFind(File_Scope::position_key(j + 1, token.start));
                    if (d != home.declared_at.cend())
                        declaration = home.declared[*d].tentative
                                          ? targets.contains(*d)
                                          : targets.contains(home.declared[*d].canonical);
                }
                out.append({f, j + 1, token.start, length, declaration});
            }
        }
    }
    // The scan already goes by file and line; sorting puts the module's declaration, added first,
    // into its place.
    std::sort(out.begin(), out.end(), [](const Occurrence &a, const Occurrence &b) {
        return std::tie(a.file, a.line, a.start) < std::tie(b.file, b.line, b.start);
    });
    return out;
}

QList<Occurrence> occurrences(const Project_Index &index, const Symbol &symbol)
{
    Scope_Cache cache;
    return occurrences(index, symbol, cache);
}

QList<Reference> name_references(const Project_Index &index, const QString &text, int from,
                                 Scope_Cache &cache)
{
    const QString name = text.trimmed();
    if (name.isEmpty())
        return {};
    const QString folded = name.toCaseFolded();
    Binder binder(index, cache);
    // The declarations the name means: what `from` sees at its module level,
    // else every one of that name (a local's too).
    QList<Symbol> meant;
    if (from >= 0 && from < index.files().size()) {
        if (const std::optional<Scope_Cache::Global> g = binder.lookup(from, 0, folded))
            meant.append(binder.symbol(*g));
    }
    // From no module: the project's Public ones, where it has any.
    if (meant.isEmpty() && from < 0) {
        for (const Scope_Cache::Global &g : cache.public_names(index).value(folded))
            meant.append(binder.symbol(g));
    }
    if (meant.isEmpty()) {
        // Reached when `from` sees nothing of that name, or when no module is given and nothing
        // public has it. Each Property is taken once, and ReDims are left out.
        for (int f = 0; f < int(index.files().size()); ++f) {
            const File_Scope &fs = cache.file(index, f);
            for (int i = 0; i < int(fs.declared.size()); ++i) {
                const Declared &d = fs.declared[i];
                if (d.folded == folded && d.canonical == i && !d.tentative)
                    meant.append(binder.symbol({f, i}));
            }
        }
    }
    // A name the project declares nowhere (a control, a built-in): its uses
    // as a word.
    if (meant.isEmpty())
        return index.references(name, from);
    // The result has one entry per line. A line that uses the name twice, or uses two of the
    // declarations meant, is kept once through its key of file and line.
    QSet<qint64> seen;
    QList<std::pair<int, int>> lines;
    for (const Symbol &s : std::as_const(meant)) {
        for (const Occurrence &o : occurrences(index, s, cache)) {
            const qint64 key = (qint64(o.file) << 32) | o.line;
            if (!seen.contains(key)) {
                seen.insert(key);
                lines.append({o.file, o.line});
            }
        }
    }
    std::sort(lines.begin(), lines.end());
    QList<Reference> out;
    out.reserve(lines.size());
    for (const auto &[f, line] : lines)
        out.append({f, line, Tab_Expand(index.files()[f].lines[line - 1].toString())});
    return out;
}

// Lists the names usable without a qualifier at a line, each once. They are added in the order in
// which lookup() searches, and a name already seen is dropped, so an inner declaration hides an
// outer one.
QList<Symbol> names_in_scope(const Project_Index &index, int file, int line, Scope_Cache &cache)
{
    QList<Symbol> out;
    if (!valid_place(index, file, line))
        return out;
    Binder binder(index, cache);
    QSet<QString> seen;
    // Compares folded names, so "Total" and "TOTAL" are one name and the first added stays.
    const auto add = [&](int f, int i) {
        const Declared &d = cache.file(index, f).declared[i];
        if (seen.contains(d.folded))
            return;
        seen.insert(d.folded);
        out.append(binder.symbol({f, i}));
    };
    const File_Scope &fs = cache.file(index, file);
    const Procedure_Scope *p = fs.procedure_at(line);
    if (p) {
        for (int n : p->names) {
            if (!fs.declared[n].tentative)
                add(file, n);
        }
    }
    for (int i = 0; i < int(fs.declared.size()); ++i) {
        if (is_module_name(fs, i))
            add(file, i);
    }
    cache.public_names(index);
    for (int f = 0; f < int(index.files().size()); ++f) {
        const File_Scope &other = cache.file(index, f);
        for (int i = 0; f != file && i < int(other.declared.size()); ++i) {
            if (is_public_name(other, i))
                add(f, i);
        }
    }
    // The second round over the procedure's names brings in ReDim locals, where nothing added so
    // far has the name.
    if (p) {
        for (int n : p->names)
            add(file, n);
    }
    for (int f = 0; f < int(index.files().size()); ++f) {
        const File_Scope &other = cache.file(index, f);
        if (other.module_symbol >= 0)
            add(f, other.module_symbol);
    }
    return out;
}

QList<Symbol> names_in_scope(const Project_Index &index, int file, int line)
{
    Scope_Cache cache;
    return names_in_scope(index, file, line, cache);
}

// Lists what can follow `qualifier` and a "." at a line. An empty qualifier, or one that begins
// with ".", starts at the enclosing With.
QList<Symbol> members_after(const Project_Index &index, int file, int line,
                            const QString &qualifier, Scope_Cache &cache)
{
    QList<Symbol> out;
    if (!valid_place(index, file, line))
        return out;
    // "a(1).b" is read as "a.b": an element has its array's type.
    QString plain;
    int depth = 0;
    // Drops whatever stands in parentheses, nested ones too: "a(f(1).x).b" becomes "a.b", so a "."
    // inside an index does not split the chain.
    for (const QChar c : qualifier) {
        if (c == u'(')
            ++depth;
        else if (c == u')')
            --depth;
        else if (depth <= 0)
            plain += c;
    }
    QStringList parts = plain.split(QLatin1Char('.'));
    for (QString &part : parts)
        part = part.trimmed();
    Binder binder(index, cache);
    Container c;
    // Splitting an empty text still gives one empty part, so first() is valid here.
    if (parts.first().isEmpty()) {
        c = binder.with_container(file, line);
    } else if (parts.first().compare(QLatin1String("Me"), Qt::CaseInsensitive) == 0) {
        c = {Container::Module, file, QString()};
    } else {
        const std::optional<Scope_Cache::Global> g =
            binder.lookup(file, line, parts.first().toCaseFolded());
        if (!g)
            return out;
        c = binder.container_of(*g);
    }
    // Each further part is searched in what the part before it holds. A part that is not found, an
    // empty one as in "a..b" included, ends with an empty list.
    for (qsizetype k = 1; k < parts.size(); ++k) {
        const std::optional<Scope_Cache::Global> m =
            binder.member(c, file, parts[k].toCaseFolded());
        if (!m)
            return out;
        c = binder.container_of(*m);
    }
    for (const Scope_Cache::Global &g : binder.members(c, file))
        out.append(binder.symbol(g));
    return out;
}

QList<Symbol> members_after(const Project_Index &index, int file, int line,
                            const QString &qualifier)
{
    Scope_Cache cache;
    return members_after(index, file, line, qualifier, cache);
}

} // namespace mokuji
