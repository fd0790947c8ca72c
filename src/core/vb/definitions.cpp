#include "core/vb/definitions.h"

#include "core/vb/lexer.h"

#include <QStringView>
#include <QVarLengthArray>

namespace mokuji {

namespace {

// VB allows at most 24 continuations in one statement; a file that goes on
// longer is not VB, and joining it all would only cost memory.
constexpr int max_continuations = 24;

bool is_type_suffix(QChar c)
{
    switch (c.unicode()) {
    case '%':
    case '&':
    case '!':
    case '#':
    case '@':
    case '$':
    case '^': return true;
    default: return false;
    }
}

// Reads words of one statement.
struct Cursor {
    QStringView s;
    qsizetype i = 0;

    bool at_end() const { return i >= s.size(); }
    void skip_blanks()
    {
        while (i < s.size() && is_blank(s[i]))
            ++i;
    }
    bool blank_follows() const { return i < s.size() && is_blank(s[i]); }
    // A run of name characters beginning with a letter; empty (and nothing
    // read) when the next character cannot begin one.
    QStringView word()
    {
        if (at_end() || !is_name_start(s[i]))
            return {};
        const qsizetype start = i;
        while (i < s.size() && is_name_char(s[i]))
            ++i;
        return s.sliced(start, i - start);
    }
    // A keyword counts only when blanks follow it: "Sub:" or "Subtotal" is
    // not the keyword Sub.
    // With consume false, only tells whether the keyword comes next.
    bool keyword(QLatin1String kw, bool consume = true)
    {
        // Compared in place: nearly every try fails on the first letter.
        const qsizetype n = kw.size();
        if (s.size() - i <= n)
            return false;
        for (qsizetype k = 0; k < n; ++k) {
            if ((s[i + k].unicode() | 0x20) != (char16_t(kw[k].unicode()) | 0x20))
                return false;
        }
        if (!is_blank(s[i + n]))
            return false;
        if (!consume)
            return true;
        i += n;
        skip_blanks();
        return true;
    }
    // A defined name, its type suffix read and dropped.
    QStringView name()
    {
        const QStringView w = word();
        if (!w.isEmpty() && i < s.size() && is_type_suffix(s[i]))
            ++i;
        return w;
    }
    QChar peek() const { return at_end() ? QChar() : s[i]; }
};

using Statements = QVarLengthArray<QStringView, 4>;

// The statements of a logical line: split at ':' (not the ":=" of a named
// argument), without the comment (' or Rem) that may end it.
Statements statements_of(QStringView line)
{
    Statements out;
    Lexer lexer(line);
    Token token;
    qsizetype start = 0;
    while (lexer.next_break(token)) {
        if (token.kind == Token_Kind::Colon) {
            out.append(line.sliced(start, token.start - start));
            start = token.start + 1;
        } else if (token.kind == Token_Kind::Comment) {
            // A Rem begins a statement of its own: nothing of one stands before it.
            if (line[token.start] == QLatin1Char('\''))
                out.append(line.sliced(start, token.start - start));
            return out;
        }
    }
    out.append(line.sliced(start));
    return out;
}

// The parenthesised list that begins at s[open], closing parenthesis
// included; up to the end when it does not close.
QStringView parenthesised(QStringView s, qsizetype open)
{
    const QStringView list = s.sliced(open);
    Lexer lexer = Lexer::inside_statement(list);
    Token token;
    int depth = 0;
    while (lexer.next(token)) {
        if (token.kind != Token_Kind::Other)
            continue;
        if (list[token.start] == QLatin1Char('('))
            ++depth;
        else if (list[token.start] == QLatin1Char(')') && --depth == 0)
            return list.first(token.start + 1);
    }
    QStringView rest = list;
    while (!rest.isEmpty() && is_blank(rest.back()))
        rest.chop(1);
    return rest;
}

// The first '(' outside literals from s[from] on, or -1.
qsizetype first_open_paren(QStringView s, qsizetype from)
{
    Lexer lexer = Lexer::inside_statement(s.sliced(from));
    Token token;
    while (lexer.next(token)) {
        if (token.kind == Token_Kind::Other && s[from + token.start] == QLatin1Char('('))
            return from + token.start;
    }
    return -1;
}

// The second word of an "End ..." statement, or empty.
QStringView end_what(QStringView statement)
{
    Cursor c{statement};
    c.skip_blanks();
    // A line number may stand before it ("100 End Sub").
    if (!c.at_end() && c.s[c.i].isDigit()) {
        while (!c.at_end() && c.s[c.i].isDigit())
            ++c.i;
        if (!c.blank_follows())
            return {};
        c.skip_blanks();
    }
    if (!c.keyword(QLatin1String("End")))
        return {};
    return c.word();
}

bool ends_procedure(QStringView statement)
{
    const QStringView w = end_what(statement);
    return same_word(w, QLatin1String("Sub")) || same_word(w, QLatin1String("Function"))
           || same_word(w, QLatin1String("Property"));
}

// Whether a statement beginning with this word can be a procedure header.
bool starts_header(QStringView w)
{
    if (w.size() < 3 || w.size() > 8)
        return false;
    for (const char *kw : {"Sub", "Function", "Property", "Public", "Private", "Friend", "Global",
                           "Static", "Declare", "Event", "Enum", "Type"}) {
        if (same_word(w, QLatin1String(kw)))
            return true;
    }
    return false;
}

QStringView trimmed_left(QStringView s)
{
    qsizetype i = 0;
    while (i < s.size() && is_blank(s[i]))
        ++i;
    return s.sliced(i);
}

// Whether the line is an `Attribute VB_Name = "..."` line, and its name.
bool is_vb_name_line(QStringView line, QString *name)
{
    // Cheap test first: nearly every line fails on its first letter.
    qsizetype i = 0;
    while (i < line.size() && is_blank(line[i]))
        ++i;
    if (i >= line.size() || (line[i] != QLatin1Char('A') && line[i] != QLatin1Char('a')))
        return false;
    Cursor c{line, i};
    if (!c.keyword(QLatin1String("Attribute")))
        return false;
    if (!same_word(c.word(), QLatin1String("VB_Name")))
        return false;
    c.skip_blanks();
    if (c.peek() != QLatin1Char('='))
        return false;
    ++c.i;
    c.skip_blanks();
    if (c.peek() != QLatin1Char('"'))
        return false;
    const qsizetype start = c.i + 1;
    const qsizetype close = line.indexOf(QLatin1Char('"'), start);
    if (name)
        *name = (close < 0 ? line.sliced(start) : line.sliced(start, close - start)).toString();
    return true;
}

// Index of the first `Attribute VB_Name = "..."` line and its name; -1 when
// there is none.
template <typename Lines> qsizetype vb_name_line(const Lines &lines, QString *name)
{
    for (qsizetype k = 0; k < lines.size(); ++k) {
        const auto &line = lines[k];
        if (is_vb_name_line(line, name))
            return k;
    }
    return -1;
}

class Finder {
public:
    explicit Finder(QString scope) : scope_(std::move(scope)) {}

    void logical_line(QStringView text, int line)
    {
        const QStringView t = trimmed_left(text);
        if (t.isEmpty() || t[0] == QLatin1Char('\'') || t[0] == QLatin1Char('#'))
            return;
        // Most lines are inside procedures, and there only an End or a header
        // matters: a line of one statement is decided by its first word.
        if (state_ == State::Procedure && !t.contains(QLatin1Char(':'))) {
            Cursor c{t};
            const QStringView w = c.word();
            if (same_word(w, QLatin1String("End")) || (w.isEmpty() && t[0].isDigit())) {
                if (ends_procedure(t))
                    state_ = State::Top;
                return;
            }
            if (!starts_header(w))
                return;
        }
        const Statements st = statements_of(t);
        if (st.isEmpty())
            return;
        switch (state_) {
        case State::Procedure: {
            for (const QStringView s : st) {
                if (ends_procedure(s)) {
                    state_ = State::Top;
                    return;
                }
            }
            // A header here means an End was missed; take it as a header.
            Cursor c{st[0]};
            c.skip_blanks();
            if (starts_header(c.word()))
                top_level(st, line, true);
            return;
        }
        case State::Enum:
        case State::Type: block_member(st, line); return;
        case State::Top: top_level(st, line, false); return;
        }
    }

    QList<Definition> take() { return std::move(found_); }

private:
    enum class State { Top, Procedure, Enum, Type };

    Definition &add(QStringView name, Definition_Kind kind, QString kind_word, int line,
                    QString access)
    {
        Definition d;
        d.name = name.toString();
        d.kind = kind;
        d.kind_word = std::move(kind_word);
        d.line = line;
        d.scope = scope_;
        d.access = std::move(access);
        found_.append(std::move(d));
        return found_.last();
    }

    void block_member(const Statements &st, int line)
    {
        const QStringView w = end_what(st[0]);
        if (!w.isEmpty()) {
            if (same_word(w, QLatin1String(state_ == State::Enum ? "Enum" : "Type")))
                state_ = State::Top;
            return;
        }
        // A header means the block's End was missed.
        const State before = state_;
        if (top_level(st, line, true) || state_ != before)
            return;
        Cursor c{st[0]};
        c.skip_blanks();
        QStringView name;
        if (c.peek() == QLatin1Char('[')) {
            const qsizetype close = c.s.indexOf(QLatin1Char(']'), c.i + 1);
            if (close > c.i + 1)
                name = c.s.sliced(c.i + 1, close - c.i - 1);
        } else {
            name = c.name();
        }
        if (name.isEmpty())
            return;
        if (state_ == State::Enum)
            add(name, Definition_Kind::Enumerator, QStringLiteral("Enumerator"), line,
                block_access_)
                .parent = block_name_;
        else
            add(name, Definition_Kind::Member, QStringLiteral("Member"), line, block_access_)
                .parent = block_name_;
    }

    // Returns whether the statement was a definition header (or a Const).
    // With headers_only, a statement that is not one is left for the caller.
    bool top_level(const Statements &st, int line, bool headers_only)
    {
        Cursor c{st[0]};
        c.skip_blanks();
        QString access;
        bool is_static = false;
        bool modified = false;
        for (;;) {
            if (c.keyword(QLatin1String("Public")) || c.keyword(QLatin1String("Global")))
                access = QStringLiteral("public");
            else if (c.keyword(QLatin1String("Private")))
                access = QStringLiteral("private");
            else if (c.keyword(QLatin1String("Friend")))
                access = QStringLiteral("friend");
            else if (c.keyword(QLatin1String("Static")))
                is_static = true;
            else
                break;
            modified = true;
        }
        // Inside a procedure no statement begins with Public, Private, Friend
        // or Global, nor with Declare or Event: one that does means the
        // procedure's End was missed, and the module level goes on.
        // The same holds in an Enum or Type block.
        if (headers_only
            && (!access.isEmpty()
                || (state_ == State::Procedure
                    && (c.keyword(QLatin1String("Declare"), false)
                        || c.keyword(QLatin1String("Event"), false))))) {
            state_ = State::Top;
            headers_only = false;
        }
        const QString def_access = access.isEmpty() ? QStringLiteral("public") : access;

        if (c.keyword(QLatin1String("Sub")))
            return procedure(c, st, line, Definition_Kind::Sub, QStringLiteral("Sub"), def_access,
                             is_static);
        if (c.keyword(QLatin1String("Function")))
            return procedure(c, st, line, Definition_Kind::Function, QStringLiteral("Function"),
                             def_access, is_static);
        if (c.keyword(QLatin1String("Property"))) {
            QString word;
            if (c.keyword(QLatin1String("Get")))
                word = QStringLiteral("Property Get");
            else if (c.keyword(QLatin1String("Let")))
                word = QStringLiteral("Property Let");
            else if (c.keyword(QLatin1String("Set")))
                word = QStringLiteral("Property Set");
            else
                return false;
            return procedure(c, st, line, Definition_Kind::Property, word, def_access, is_static);
        }
        if (c.keyword(QLatin1String("Declare"))) {
            c.keyword(QLatin1String("PtrSafe"));
            QString word;
            if (c.keyword(QLatin1String("Sub")))
                word = QStringLiteral("Declare Sub");
            else if (c.keyword(QLatin1String("Function")))
                word = QStringLiteral("Declare Function");
            else
                return false;
            const QStringView name = c.name();
            if (name.isEmpty())
                return false;
            Definition &d = add(name, Definition_Kind::Declare, word, line, def_access);
            const qsizetype open = first_open_paren(c.s, c.i);
            if (open >= 0)
                d.signature = parenthesised(c.s, open).toString();
            return true;
        }
        if (c.keyword(QLatin1String("Event"))) {
            const QStringView name = c.name();
            if (name.isEmpty())
                return false;
            Definition &d =
                add(name, Definition_Kind::Event, QStringLiteral("Event"), line, def_access);
            c.skip_blanks();
            if (c.peek() == QLatin1Char('('))
                d.signature = parenthesised(c.s, c.i).toString();
            return true;
        }
        const bool is_enum = c.keyword(QLatin1String("Enum"));
        if (is_enum || c.keyword(QLatin1String("Type"))) {
            const QStringView name = c.name();
            // "Type As Integer" is a member of a Type named Type, not a block.
            if (name.isEmpty() || same_word(name, QLatin1String("As")))
                return false;
            add(name, is_enum ? Definition_Kind::Enum : Definition_Kind::Type,
                is_enum ? QStringLiteral("Enum") : QStringLiteral("Type"), line, def_access);
            state_ = is_enum ? State::Enum : State::Type;
            block_name_ = name.toString();
            block_access_ = def_access;
            return true;
        }
        // Inside a procedure a Const is local; inside a block nothing else is
        // a definition.
        if (headers_only)
            return modified;
        // Constants: "Const A = 1, B = 2", and more Const statements after ':'.
        bool any = false;
        for (qsizetype k = 0; k < st.size(); ++k) {
            Cursor s = c;
            QString const_access = access;
            if (k > 0) {
                s = Cursor{st[k]};
                s.skip_blanks();
                const_access.clear();
                for (;;) {
                    if (s.keyword(QLatin1String("Public")) || s.keyword(QLatin1String("Global")))
                        const_access = QStringLiteral("public");
                    else if (s.keyword(QLatin1String("Private")))
                        const_access = QStringLiteral("private");
                    else if (!s.keyword(QLatin1String("Friend")))
                        break;
                }
            }
            if (!s.keyword(QLatin1String("Const")))
                continue;
            constants(s, line, const_access.isEmpty() ? QStringLiteral("private") : const_access);
            any = true;
        }
        return any;
    }

    bool procedure(Cursor &c, const Statements &st, int line, Definition_Kind kind, QString word,
                   QString access, bool is_static)
    {
        const QStringView name = c.name();
        if (name.isEmpty())
            return false;
        Definition &d = add(name, kind, std::move(word), line, std::move(access));
        d.is_static = is_static;
        c.skip_blanks();
        if (c.peek() == QLatin1Char('('))
            d.signature = parenthesised(c.s, c.i).toString();
        state_ = State::Procedure;
        for (qsizetype k = 1; k < st.size(); ++k) {
            if (ends_procedure(st[k])) {
                state_ = State::Top;
                break;
            }
        }
        return true;
    }

    // The names of "A = 1, B As Long = 2": split at commas outside literals
    // and parentheses.
    void constants(Cursor &c, int line, const QString &access)
    {
        const QStringView s = c.s.sliced(c.i);
        Lexer lexer = Lexer::inside_statement(s);
        Token token;
        int depth = 0;
        qsizetype start = 0;
        const auto part = [&](qsizetype end) {
            Cursor part{s.sliced(start, end - start)};
            part.skip_blanks();
            const QStringView name = part.name();
            if (!name.isEmpty())
                add(name, Definition_Kind::Constant, QStringLiteral("Const"), line, access);
            start = end + 1;
        };
        while (lexer.next(token)) {
            if (token.kind != Token_Kind::Other)
                continue;
            const QChar ch = s[token.start];
            if (ch == QLatin1Char('('))
                ++depth;
            else if (ch == QLatin1Char(')'))
                --depth;
            else if (ch == QLatin1Char(',') && depth <= 0)
                part(token.start);
        }
        part(s.size());
    }

    QString scope_;
    State state_ = State::Top;
    QString block_name_;
    QString block_access_;
    QList<Definition> found_;
};

// Whether the line belongs to what a file without an Attribute VB_Name
// begins with before its code: a VERSION line, Object lines and a
// Begin ... End block (`depth` counts the Begins open), blank lines among
// them.
bool leading_line(QStringView line, int &depth)
{
    Cursor c{line};
    c.skip_blanks();
    if (c.at_end())
        return true;
    const QStringView w = c.word();
    const bool alone = c.at_end() || c.blank_follows();
    if (same_word(w, QLatin1String("Begin")) && alone)
        ++depth;
    else if (same_word(w, QLatin1String("End")) && depth > 0 && alone)
        --depth;
    else if (depth == 0 && !same_word(w, QLatin1String("VERSION"))
             && !same_word(w, QLatin1String("Object")))
        return false;
    return true;
}

QList<QStringView> views_of(const QStringList &lines)
{
    QList<QStringView> views;
    views.reserve(lines.size());
    for (const QString &l : lines)
        views.append(l);
    return views;
}

} // namespace

QString kind_name(Definition_Kind kind)
{
    switch (kind) {
    case Definition_Kind::Sub: return QStringLiteral("sub");
    case Definition_Kind::Function: return QStringLiteral("function");
    case Definition_Kind::Property: return QStringLiteral("property");
    case Definition_Kind::Declare: return QStringLiteral("declare");
    case Definition_Kind::Event: return QStringLiteral("event");
    case Definition_Kind::Enum: return QStringLiteral("enum");
    case Definition_Kind::Enumerator: return QStringLiteral("enumerator");
    case Definition_Kind::Type: return QStringLiteral("type");
    case Definition_Kind::Member: return QStringLiteral("member");
    case Definition_Kind::Constant: return QStringLiteral("constant");
    }
    return QString();
}

QString module_name(const QStringList &lines)
{
    QString name;
    vb_name_line(views_of(lines), &name);
    return name;
}

QString module_name(const QList<QStringView> &lines)
{
    QString name;
    vb_name_line(lines, &name);
    return name;
}

QString module_name(const Line_Table &lines)
{
    QString name;
    vb_name_line(lines, &name);
    return name;
}

QList<Definition> find_definitions(const QStringList &lines)
{
    return find_definitions(views_of(lines));
}

QList<Definition> find_definitions(const QList<QStringView> &lines)
{
    Definition_Reader reader;
    for (const QStringView line : lines)
        reader.add_line(line);
    return reader.take();
}

QList<Definition> find_definitions(const Line_Table &lines)
{
    Definition_Reader reader;
    for (const Line_Text &line : lines)
        reader.add_line(line);
    return reader.take();
}

// Until the first Attribute VB_Name, the lines are read as a file without
// one reads them; at that line all is begun afresh, with its name.
struct Definition_Reader::State {
    Finder finder{QString()};
    QString scope;
    bool named = false;     // the Attribute VB_Name line was read
    bool leading = true;    // in the lines before the code of a file without one
    int depth = 0;          // of the leading Begin ... End block
    int line = 0;           // the lines read
    bool continued = false; // a header continued with " _" is being joined
    QString joined;         // its parts so far
    int joined_line = 0;    // its first line
    int continuations = 0;  // its lines joined after the first
};

Definition_Reader::Definition_Reader() : d_(std::make_unique<State>()) {}

Definition_Reader::~Definition_Reader() = default;

void Definition_Reader::add_line(QStringView line)
{
    State &s = *d_;
    ++s.line;
    if (!s.named) {
        QString name;
        if (is_vb_name_line(line, &name)) {
            const int read = s.line;
            *d_ = State();
            d_->named = true;
            d_->leading = false;
            d_->line = read;
            d_->finder = Finder(name);
            d_->scope = std::move(name);
            return;
        }
        if (s.leading) {
            if (leading_line(line, s.depth))
                return;
            s.leading = false;
        }
    }
    if (s.continued) {
        const QStringView next = trimmed_left(line);
        const qsizetype cut = Lexer::continued_length(next);
        const QStringView part = cut >= 0 ? next.first(cut) : next;
        if (!s.joined.endsWith(QLatin1Char('(')) && !part.startsWith(QLatin1Char(')'))
            && !s.joined.isEmpty() && !part.isEmpty())
            s.joined += QLatin1Char(' ');
        s.joined += part;
        if (cut < 0 || ++s.continuations >= max_continuations) {
            s.continued = false;
            s.finder.logical_line(s.joined, s.joined_line);
        }
        return;
    }
    const qsizetype cut = Lexer::continued_length(line);
    if (cut < 0) {
        s.finder.logical_line(line, s.line);
        return;
    }
    s.joined = line.first(cut).toString();
    s.joined_line = s.line;
    s.continuations = 0;
    s.continued = true;
}

QList<Definition> Definition_Reader::take(QString *module)
{
    State &s = *d_;
    if (s.continued) {
        s.continued = false;
        s.finder.logical_line(s.joined, s.joined_line);
    }
    if (module)
        *module = s.scope;
    // Kept for the file's life: no room left over from growing.
    QList<Definition> out = s.finder.take();
    out.squeeze();
    return out;
}

} // namespace mokuji
