/*
 * Reads one VB source in a single pass and builds the table of what it declares, the line range of
 * each procedure and the With blocks. Physical lines are joined into logical ones, cut into
 * statements at colons, and each statement is told by its leading words. Whether a procedure, an
 * Enum or Type, or a With is open carries over from one statement to the next, so they must be
 * read in file order. Entries refer to each other by index, which stays right while the list
 * grows; the lookup by line relies on procedures being recorded in that order.
 */
#include "core/vb/file_scope.h"

#include "core/vb/lexer.h"

#include <QSet>
#include <QStringView>

#include <algorithm>

namespace mokuji {

namespace {

// A token with the line it stands on: a statement may go on over lines
// continued with " _".
struct Placed {
    int line = 0; // 1-based
    Token token;
    // A view into the scanner's decoded lines, good only while that scanner lives; what goes into
    // the result is copied to a QString first.
    QStringView text;
};

using Statement = QList<Placed>;

bool same_word(QStringView word, const char *keyword)
{
    // The namespace must be spelled out: inside the unnamed namespace the plain name finds this
    // overload first and hides the one for QLatin1String.
    return mokuji::same_word(word, QLatin1String(keyword));
}

bool is_char(const Placed &p, char c)
{
    // The kind is tested as well as the text, so a "(" inside a string or comment token does not
    // count as a parenthesis.
    return p.token.kind == Token_Kind::Other && p.text.size() == 1 && p.text[0] == QLatin1Char(c);
}

bool is_type_suffix(const Placed &p)
{
    // The suffix is a token of its own after the name: in "count% As Long" it has to be stepped
    // over before the "(" or "As" is looked for.
    return p.token.kind == Token_Kind::Other && p.text.size() == 1
           && QStringView(u"%&!#@$^").contains(p.text[0]);
}

// The first word of a line, for the quick look at lines inside procedures.
QStringView first_word(QStringView line)
{
    qsizetype i = 0;
    while (i < line.size() && is_blank(line[i]))
        ++i;
    qsizetype j = i;
    while (j < line.size() && is_name_char(line[j]))
        ++j;
    // For "  Dim x" i stops at 2 and j at 5, giving "Dim". A blank line, or one that begins with
    // punctuation, gives an empty view.
    return line.sliced(i, j - i);
}

// Inside a procedure only these begin a statement that declares or ends
// something.
bool may_declare(QStringView word)
{
    // Each keyword that statement() acts on inside a procedure must be listed here, or run()
    // passes over its line. Sub, Function and Property are in the list because a new header also
    // closes a procedure that has no End.
    for (const char *w : {"Dim", "Static", "ReDim", "Const", "End", "With", "Private", "Public",
                          "Friend", "Global", "Sub", "Function", "Property"}) {
        if (same_word(word, w))
            return true;
    }
    return false;
}

bool is_object_module_path(const QString &path)
{
    // Whatever does not end in .bas counts as an object module, an empty path included.
    return !path.endsWith(QLatin1String(".bas"), Qt::CaseInsensitive);
}

// Good for one run(): the result is moved out of it at the end. The Source_File is held by
// reference and must outlive the scanner.
class Scanner {
public:
    // The tokens of a statement view its lines: held decoded while it is read.
    explicit Scanner(const Source_File &file) : file_(file), lines_(file.lines.decoded()) {}

    File_Scope run()
    {
        const Line_Table &lines = lines_;
        // The index is taken from the address, which works because file_ is const: the loop walks
        // the same storage that constData() points to.
        for (const Definition &d : file_.definitions)
            definitions_by_line_[d.line].append(int(&d - file_.definitions.constData()));
        int first = 0;
        for (int i = 0; i < int(lines.size()); ++i) {
            // Reading starts after the VB_Name line, so a designer block above it is not taken for
            // code. Without such a line first stays 0 and the whole text is read.
            if (vb_name_line(i)) {
                first = i + 1;
                break;
            }
        }
        scope_.object_module = is_object_module_path(file_.path);
        bool in_comment = false;
        Statement logical;
        for (int i = first; i < int(lines.size());) {
            const Line_Text text = lines[i];
            // Most of a procedure's body need not be lexed. A line is passed over only if nothing
            // on it can matter: no colon that could put a Dim later on the line, no declaring
            // first word, and no continuation that would draw in the next line. Inside a continued
            // comment the lexer must run, to learn where the comment ends.
            if (!in_comment && procedure_ >= 0 && !text.contains(QLatin1Char(':'))
                && !may_declare(first_word(text)) && Lexer::continued_length(text) < 0) {
                ++i;
                continue;
            }
            logical.clear();
            i = logical_line(i, in_comment, logical);
            statements(logical);
        }
        // A procedure still open at the end of the text reaches to the last line. This also ends
        // its With blocks, so the loop below finds only those opened outside a procedure.
        close_procedure(int(lines.size()));
        for (With_Block &w : open_withs_) {
            w.last = int(lines.size());
            scope_.withs.append(w);
        }
        // Blocks are appended as they close, so an inner With comes before the one around it;
        // sorting puts them in order of their opening lines.
        std::sort(scope_.withs.begin(), scope_.withs.end(),
                  [](const With_Block &a, const With_Block &b) { return a.first < b.first; });
        // A server keeps the table of every file: no room left to grow.
        scope_.declared.squeeze();
        scope_.procedures.squeeze();
        scope_.withs.squeeze();
        scope_.declared_at.squeeze();
        // A member is not moved by a plain return, so without std::move the whole table would be
        // copied.
        return std::move(scope_);
    }

private:
    bool vb_name_line(int i)
    {
        const QStringView line = lines_.text_view(i);
        // The cheap test on the first letter spares most lines a lexer. With no module name there
        // is nothing to declare, and no line matches.
        if (file_.module.isEmpty() || !first_word(line).startsWith(u'A', Qt::CaseInsensitive))
            return false;
        Lexer lexer(line);
        Token t;
        QStringView words[2];
        int n = 0;
        while (lexer.next(t)) {
            const QStringView w = lexer.text(t);
            if (n < 2 && t.kind == Token_Kind::Name)
                words[n++] = w;
            else if (n == 2 && t.kind == Token_Kind::String) {
                // Only a line of the form Attribute VB_Name = "..." gets this far. The symbol
                // takes its name from file_.module, and its start is one past the string token's,
                // so that it points behind the opening quote.
                if (!same_word(words[0], "Attribute") || !same_word(words[1], "VB_Name"))
                    return false;
                Declared d;
                d.symbol.name = file_.module;
                d.symbol.kind = Symbol_Kind::Module;
                d.symbol.line = i + 1;
                d.symbol.start = t.start + 1;
                d.symbol.access = QStringLiteral("public");
                d.folded = d.symbol.name.toCaseFolded();
                scope_.module_symbol = int(scope_.declared.size());
                d.canonical = scope_.module_symbol;
                scope_.declared.append(d);
                scope_.declared_at.insert(File_Scope::position_key(i + 1, t.start + 1),
                                          scope_.module_symbol);
                return true;
            } else if (!(n == 2 && t.kind == Token_Kind::Other && w == u"="))
                return false;
        }
        return false;
    }

    // The tokens of the logical line starting at line index i; returns the
    // index after it.
    int logical_line(int i, bool &in_comment, Statement &out)
    {
        const Line_Table &lines = lines_;
        for (;;) {
            const QStringView text = lines.text_view(i);
            Lexer lexer(text, in_comment);
            Token t;
            bool comment = false;
            // Remembers whether this physical line gave any token: after a blank line, out.last()
            // would belong to the line before, or not exist.
            const qsizetype size_before = out.size();
            while (lexer.next(t)) {
                out.append({i + 1, t, lexer.text(t)});
                comment = comment || t.kind == Token_Kind::Comment;
            }
            in_comment = lexer.comment_continues();
            ++i;
            // A comment that ends in " _" does not continue the statement. It goes on through
            // in_comment instead, which the caller passes back in for the next logical line.
            const bool continued = !comment && out.size() > size_before && is_char(out.last(), '_')
                                   && Lexer::continued_length(text) >= 0;
            if (!continued || i >= int(lines.size()))
                return i;
            // The underscore only joins the lines, so it is dropped; the tokens of both lines then
            // stand side by side, each with its own line number.
            out.removeLast();
        }
    }

    void statements(const Statement &logical)
    {
        // The member is reused for every statement, so statement() and what it calls must not
        // write to it while they read.
        Statement &st = statement_;
        st.clear();
        for (const Placed &p : logical) {
            if (p.token.kind == Token_Kind::Comment)
                break;
            if (p.token.kind == Token_Kind::Colon) {
                // Two colons in a row or a trailing one give an empty statement, which statement()
                // ignores. A label such as "Again:" becomes a statement of one word that declares
                // nothing.
                statement(st);
                st.clear();
                continue;
            }
            st.append(p);
        }
        statement(st);
    }

    int add(const Placed &name, Symbol_Kind kind, int statement_line)
    {
        Declared d;
        d.symbol.name = shared(name.text.toString());
        d.symbol.kind = kind;
        d.symbol.line = name.line;
        d.symbol.start = name.token.start;
        fold_name(d.symbol.name, d.folded);
        // A name already in lower case folds to itself, so name and folded then share one string.
        d.folded = shared(d.folded);
        const int index = int(scope_.declared.size());
        d.canonical = index;
        // The file's definitions are looked up by the line on which the statement begins, not the
        // line of the name, which may be further down after a continuation. The name is compared
        // too, since one line can define several.
        for (int def : definitions_by_line_.value(statement_line)) {
            if (file_.definitions[def].name.compare(d.symbol.name, Qt::CaseInsensitive) == 0)
                d.symbol.definition = def;
        }
        scope_.declared.append(d);
        scope_.declared_at.insert(File_Scope::position_key(name.line, name.token.start), index);
        return index;
    }

    void module_level(int index)
    {
        // Keyed by the folded name and holding a list, so that two declarations of one name are
        // both kept.
        scope_.module_level[scope_.declared[index].folded].append(index);
    }

    void close_procedure(int last)
    {
        if (procedure_ < 0)
            return;
        Procedure_Scope &p = scope_.procedures[procedure_];
        p.last = std::max(p.first, last);
        // Only now is the end known, so parameters and locals get their range here; a name missing
        // from p.names would be left without one.
        for (int n : std::as_const(p.names)) {
            scope_.declared[n].symbol.scope_first = p.first;
            scope_.declared[n].symbol.scope_last = p.last;
        }
        procedure_ = -1;
        // A With cannot outlast its procedure, so one left open ends with it and does not affect
        // the next procedure.
        for (With_Block &w : open_withs_) {
            w.last = p.last;
            scope_.withs.append(w);
        }
        open_withs_.clear();
    }

    // Skips a parenthesised group starting at st[k]; returns the index after it.
    static qsizetype skip_group(const Statement &st, qsizetype k)
    {
        // st[k] must be the opening parenthesis. For "(a(1), b) As" depth goes 1, 2, 1, 0 and the
        // index of "As" is returned; a group that is never closed gives st.size().
        int depth = 0;
        for (; k < st.size(); ++k) {
            if (is_char(st[k], '('))
                ++depth;
            else if (is_char(st[k], ')') && --depth == 0)
                return k + 1;
        }
        return k;
    }

    // "As [New] T[.U]" from st[k]: the type's name, k moved past it.
    // One string for each spelling: a file declares the same few names and
    // types (i, Long) again and again, and a server keeps every file's table.
    QString shared(const QString &text)
    {
        if (text.isEmpty())
            return text;
        const auto found = strings_.constFind(text);
        if (found != strings_.cend())
            return *found;
        strings_.insert(text);
        return text;
    }

    // Without "As" at st[k] the result is empty and k stays put, so callers need not test first.
    // "As New Lib.Item" gives "Lib.Item"; "As String * 5" gives "String" and leaves k on the "*".
    static QString as_type(const Statement &st, qsizetype &k)
    {
        if (k >= st.size() || st[k].token.kind != Token_Kind::Name || !same_word(st[k].text, "As"))
            return QString();
        ++k;
        if (k < st.size() && same_word(st[k].text, "New"))
            ++k;
        QString type;
        while (k < st.size() && st[k].token.kind == Token_Kind::Name) {
            type += st[k].text;
            ++k;
            // The dot is taken only if a token follows it, so a type still being typed, "As Lib."
            // at the end of a statement, gives "Lib".
            if (k + 1 < st.size() && is_char(st[k], '.')) {
                type += QLatin1Char('.');
                ++k;
            } else {
                break;
            }
        }
        return type;
    }

    // A list of names "a As T, b() As U = 1" from st[k] to `end`, split at
    // commas outside parentheses; each name declared as `kind`.
    QList<int> names(const Statement &st, qsizetype k, qsizetype end, Symbol_Kind kind,
                     int statement_line, bool parameters)
    {
        QList<int> out;
        while (k < end) {
            // These words stand before the name and are not part of it. The parameter words are
            // skipped only in a parameter list.
            while (k < end && st[k].token.kind == Token_Kind::Name
                   && (same_word(st[k].text, "WithEvents") || same_word(st[k].text, "Preserve")
                       || (parameters
                           && (same_word(st[k].text, "Optional") || same_word(st[k].text, "ByVal")
                               || same_word(st[k].text, "ByRef")
                               || same_word(st[k].text, "ParamArray")))))
                ++k;
            if (k < end && is_char(st[k], '['))
                ++k;
            if (k < end && st[k].token.kind == Token_Kind::Name) {
                const int index = add(st[k], kind, statement_line);
                out.append(index);
                ++k;
                if (k < end && (is_type_suffix(st[k]) || is_char(st[k], ']')))
                    ++k;
                // Array bounds are jumped over whole, so in "a(1, 2) As Long, b" the comma between
                // the bounds does not split the list.
                if (k < end && is_char(st[k], '('))
                    k = skip_group(st, k);
                scope_.declared[index].symbol.type_name = shared(as_type(st, k));
            }
            // On to the next comma outside parentheses.
            int depth = 0;
            // Passes over what is left of the entry, such as a value or a default. In "a = f(1,
            // 2), b" the first comma is met at depth 1 and the second, at depth 0, ends the entry.
            for (; k < end; ++k) {
                if (is_char(st[k], '('))
                    ++depth;
                else if (is_char(st[k], ')'))
                    --depth;
                else if (is_char(st[k], ',') && depth <= 0)
                    break;
            }
            ++k;
        }
        return out;
    }

    // A procedure's, Declare's or Event's header from its name at st[k].
    void header(const Statement &st, qsizetype k, Symbol_Kind kind, const QString &access,
                bool property)
    {
        if (k >= st.size() || st[k].token.kind != Token_Kind::Name)
            return;
        if (kind == Symbol_Kind::Procedure)
            close_procedure(st[0].line - 1);
        const int symbol = add(st[k], kind, st[0].line);
        Declared &d = scope_.declared[symbol];
        d.symbol.access = access;
        d.symbol.property = property;
        const QString folded = d.folded;
        // The Get, Let and Set of one property count as one name. If Get is entry 7 and Let is
        // entry 9, Let takes 7 as its canonical and is not listed at module level again. A Sub of
        // the same name is no property and stays separate.
        if (property) {
            for (int other : scope_.module_level.value(folded)) {
                if (scope_.declared[other].symbol.property)
                    d.canonical = scope_.declared[other].canonical;
            }
        }
        if (d.canonical == symbol)
            scope_.module_level[folded].append(symbol);
        ++k;
        if (k < st.size() && is_type_suffix(st[k]))
            ++k;
        // A Declare's Lib "x" Alias "y" stand before its parameters.
        while (k < st.size() && !is_char(st[k], '(') && !same_word(st[k].text, "As"))
            ++k;
        QList<int> parameters;
        if (k < st.size() && is_char(st[k], '(')) {
            const qsizetype close = skip_group(st, k);
            parameters = names(st, k + 1, close - 1, Symbol_Kind::Parameter, st[0].line, true);
            k = close;
        }
        // Indexed anew, not through d: adding the parameters may have moved the list's storage and
        // left that reference dangling.
        scope_.declared[symbol].symbol.type_name = shared(as_type(st, k));
        Procedure_Scope p;
        p.symbol = symbol;
        p.first = st[0].line;
        p.last = st.last().line;
        p.names = parameters;
        for (int n : std::as_const(parameters))
            scope_.declared[n].symbol.parent = scope_.declared[symbol].symbol.name;
        scope_.procedures.append(p);
        // Only a real procedure has a body and stays open. A Declare or Event ends with its own
        // statement, so its parameters get their range at once, as close_procedure() will not see
        // them.
        if (kind == Symbol_Kind::Procedure)
            procedure_ = int(scope_.procedures.size()) - 1;
        else
            for (int n : std::as_const(parameters)) {
                scope_.declared[n].symbol.scope_first = p.first;
                scope_.declared[n].symbol.scope_last = p.last;
            }
    }

    void local_names(const QList<int> &found)
    {
        // Needs an open procedure, since procedure_ is used as the index; callers test for that
        // first. Listing the names in p.names is what later gives them their range.
        Procedure_Scope &p = scope_.procedures[procedure_];
        const QString &parent = scope_.declared[p.symbol].symbol.name;
        for (int n : found) {
            scope_.declared[n].symbol.parent = parent;
            p.names.append(n);
        }
    }

    void statement(const Statement &st)
    {
        qsizetype k = 0;
        // A line number or a label does not change what follows.
        if (k < st.size() && st[k].token.kind == Token_Kind::Number)
            ++k;
        // Lines of conditional compilation are passed over but the code in their branches is not,
        // so names from every branch are declared.
        if (k >= st.size() || is_char(st[k], '#'))
            return;
        const QStringView w = st[k].text;
        // Tested before the members of an open block, or "End Enum" would be read as a member.
        // Other forms, such as "End If", change nothing here, and a lone "End" falls through as a
        // plain statement.
        if (same_word(w, "End") && k + 1 < st.size()) {
            const QStringView what = st[k + 1].text;
            if (same_word(what, "Sub") || same_word(what, "Function")
                || same_word(what, "Property"))
                close_procedure(st[k + 1].line);
            else if (same_word(what, "With") && !open_withs_.isEmpty()) {
                // The innermost With is the last in the list, so that is the one to close.
                With_Block b = open_withs_.takeLast();
                b.last = st[k].line;
                scope_.withs.append(b);
            } else if (same_word(what, "Enum") || same_word(what, "Type"))
                block_ = -1;
            return;
        }
        // Comes before modifiers and keywords are read, so that in a Type the line "Static As
        // Long" declares a member called Static.
        if (block_ >= 0) {
            block_member(st, k);
            return;
        }
        QString access;
        bool dim = false;
        bool is_static = false;
        // Modifiers may come in any number, as in "Private Static Sub". The loop stops at the
        // first other word, leaving k on the keyword or on the first variable's name.
        for (; k < st.size() && st[k].token.kind == Token_Kind::Name; ++k) {
            const QStringView m = st[k].text;
            if (same_word(m, "Public") || same_word(m, "Global"))
                access = QStringLiteral("public");
            else if (same_word(m, "Private"))
                access = QStringLiteral("private");
            else if (same_word(m, "Friend"))
                access = QStringLiteral("friend");
            else if (same_word(m, "Dim"))
                dim = true;
            else if (same_word(m, "Static"))
                is_static = true;
            else
                break;
        }
        if (k >= st.size())
            return;
        const QStringView kw = st[k].text;
        // The default for procedures, Declares, Events, Enums and Types. Constants and variables
        // of the module default to private and work that out below.
        const QString def_access = access.isEmpty() ? QStringLiteral("public") : access;
        if (same_word(kw, "Sub") || same_word(kw, "Function")) {
            header(st, k + 1, Symbol_Kind::Procedure, def_access, false);
            return;
        }
        if (same_word(kw, "Property") && k + 1 < st.size()
            && (same_word(st[k + 1].text, "Get") || same_word(st[k + 1].text, "Let")
                || same_word(st[k + 1].text, "Set"))) {
            header(st, k + 2, Symbol_Kind::Procedure, def_access, true);
            return;
        }
        if (procedure_ < 0 && same_word(kw, "Declare")) {
            ++k;
            if (k < st.size() && same_word(st[k].text, "PtrSafe"))
                ++k;
            if (k < st.size()
                && (same_word(st[k].text, "Sub") || same_word(st[k].text, "Function")))
                header(st, k + 1, Symbol_Kind::Declare, def_access, false);
            return;
        }
        if (procedure_ < 0 && same_word(kw, "Event")) {
            header(st, k + 1, Symbol_Kind::Event, def_access, false);
            return;
        }
        // A following "As" means a variable that is itself called Type or Enum: "Public Type As
        // Long" goes on to the variable branch at the end.
        if (procedure_ < 0 && (same_word(kw, "Enum") || same_word(kw, "Type")) && k + 1 < st.size()
            && st[k + 1].token.kind == Token_Kind::Name && !same_word(st[k + 1].text, "As")) {
            const bool is_enum = same_word(kw, "Enum");
            block_ = add(st[k + 1], is_enum ? Symbol_Kind::Enum : Symbol_Kind::Type, st[0].line);
            scope_.declared[block_].symbol.access = def_access;
            module_level(block_);
            return;
        }
        if (same_word(kw, "Const")) {
            const QList<int> found =
                names(st, k + 1, st.size(), Symbol_Kind::Constant, st[0].line, false);
            for (int n : found) {
                if (procedure_ < 0) {
                    scope_.declared[n].symbol.access =
                        access.isEmpty() ? QStringLiteral("private") : access;
                    module_level(n);
                }
            }
            if (procedure_ >= 0)
                local_names(found);
            return;
        }
        if (same_word(kw, "ReDim")) {
            if (procedure_ < 0)
                return;
            const QList<int> found =
                names(st, k + 1, st.size(), Symbol_Kind::Local, st[0].line, false);
            // ReDim either resizes an array declared elsewhere or declares a new one. The
            // statement alone does not tell which, so its names are marked.
            for (int n : found)
                scope_.declared[n].tentative = true;
            local_names(found);
            return;
        }
        if (same_word(kw, "With")) {
            With_Block b;
            b.first = st[k].line;
            for (qsizetype j = k + 1; j < st.size();) {
                // A leading dot refers to the With around this one and is kept as an empty first
                // link: ".Font" gives "", "Font", while "a.b(1).c" gives "a", "b", "c".
                if (is_char(st[j], '.') && j == k + 1) {
                    b.chain.append(QString());
                    ++j;
                } else if (st[j].token.kind == Token_Kind::Name && !same_word(st[j].text, "New")) {
                    b.chain.append(st[j].text.toString());
                    ++j;
                    if (j < st.size() && is_char(st[j], '('))
                        j = skip_group(st, j);
                    if (j < st.size() && is_char(st[j], '.'))
                        ++j;
                    else
                        break;
                } else {
                    // An expression that cannot be followed by names, such as "New Item", leaves
                    // the chain empty. The block is still recorded, so that its End With finds its
                    // own partner.
                    b.chain.clear();
                    break;
                }
            }
            open_withs_.append(b);
            return;
        }
        // With no modifier and no keyword matched above, this is an ordinary statement such as a
        // call or an assignment.
        if (!dim && !is_static && access.isEmpty())
            return;
        if (procedure_ >= 0) {
            local_names(names(st, k, st.size(), Symbol_Kind::Local, st[0].line, false));
            return;
        }
        for (int n : names(st, k, st.size(), Symbol_Kind::Module_Variable, st[0].line, false)) {
            scope_.declared[n].symbol.access = access.isEmpty() || access == QLatin1String("friend")
                                                   ? QStringLiteral("private")
                                                   : access;
            module_level(n);
        }
    }

    void block_member(const Statement &st, qsizetype k)
    {
        const Declared &block = scope_.declared[block_];
        // Read before add(), which may move the list's storage; after it the block is looked up by
        // index again.
        const bool is_enum = block.symbol.kind == Symbol_Kind::Enum;
        if (is_char(st[k], '['))
            ++k;
        if (k >= st.size() || st[k].token.kind != Token_Kind::Name)
            return;
        const int n =
            add(st[k], is_enum ? Symbol_Kind::Enum_Member : Symbol_Kind::Type_Member, st[0].line);
        Symbol &s = scope_.declared[n].symbol;
        s.parent = scope_.declared[block_].symbol.name;
        s.access = scope_.declared[block_].symbol.access;
        ++k;
        if (k < st.size() && (is_type_suffix(st[k]) || is_char(st[k], ']')))
            ++k;
        if (k < st.size() && is_char(st[k], '('))
            k = skip_group(st, k);
        s.type_name = shared(as_type(st, k));
        scope_.members[s.parent.toCaseFolded()].append(n);
        // VB lets an enum's members be used without the enum's name, so they are listed at module
        // level too; a Type's members are reached only through their parent.
        if (is_enum)
            module_level(n);
    }

    const Source_File &file_;
    const Line_Table lines_;
    // Lives as long as the scanner only; the strings in the table are implicitly shared and keep
    // their own data.
    QSet<QString> strings_; // the names and types shared()
    File_Scope scope_;
    // From a 1-based line to indices into file_.definitions.
    QHash<int, QList<int>> definitions_by_line_;
    int procedure_ = -1; // the open procedure, into scope_.procedures
    int block_ = -1;     // the open Enum or Type, into scope_.declared
    QList<With_Block> open_withs_;
    Statement statement_; // kept for its capacity
};

} // namespace

void fold_name(QStringView name, QString &out)
{
    out.resize(name.size());
    QChar *to = out.data();
    for (qsizetype k = 0; k < name.size(); ++k) {
        const char16_t u = name[k].unicode();
        if (u < 0x80) {
            // Setting bit 0x20 turns an ASCII capital into its small letter: 'C' is 0x43 and
            // becomes 0x63, 'c'.
            to[k] = QChar(u >= 'A' && u <= 'Z' ? char16_t(u | 0x20) : u);
        } else if (u >= 0x3000 && u < 0xA000) {
            // Kana and CJK ideographs in this range have no case and are copied as they are.
            to[k] = QChar(u);
        } else {
            // Anything else needs Unicode's own folding. It is run on the whole name again,
            // replacing what was written so far.
            out = name.toString().toCaseFolded();
            return;
        }
    }
}

const Procedure_Scope *File_Scope::procedure_at(int line) const
{
    auto it = std::upper_bound(procedures.begin(), procedures.end(), line,
                               [](int l, const Procedure_Scope &p) { return l < p.first; });
    if (it == procedures.begin())
        return nullptr;
    --it;
    return line <= it->last ? &*it : nullptr;
}

File_Scope scan_file_scope(const Source_File &file)
{
    return Scanner(file).run();
}

} // namespace mokuji
