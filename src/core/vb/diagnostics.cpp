#include "core/vb/diagnostics.h"

#include "core/platform/failure.h"
#include "core/platform/file_identity.h"
#include "core/platform/folder_names.h"
#include "core/platform/win_path.h"
#include "core/text/code_page_path.h"
#include "core/text/text_file.h"
#include "core/vb/lexer.h"
#include "core/vb/project_sources.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <vector>

namespace mokuji {

namespace {

// The first word of a line, read without the lexer: enough for the lines
// before the code.
QStringView first_word(QStringView line, qsizetype *after = nullptr)
{
    qsizetype i = 0;
    while (i < line.size() && is_blank(line[i]))
        ++i;
    const qsizetype start = i;
    while (i < line.size() && is_name_char(line[i]))
        ++i;
    if (after)
        *after = i;
    return line.sliced(start, i - start);
}

bool is_vb_name_line(QStringView line)
{
    qsizetype after = 0;
    if (!same_word(first_word(line, &after), QLatin1String("Attribute")))
        return false;
    return same_word(first_word(line.sliced(after)), QLatin1String("VB_Name"));
}

// Whether the line belongs to what a file without an Attribute VB_Name
// begins with: a VERSION line, Object lines and a Begin ... End block.
bool leading_line(QStringView line, int &depth)
{
    qsizetype after = 0;
    const QStringView w = first_word(line, &after);
    if (w.isEmpty() && line.trimmed().isEmpty())
        return true;
    const bool alone = after >= line.size() || is_blank(line[after]);
    if (same_word(w, QLatin1String("Begin")) && alone)
        ++depth;
    else if (same_word(w, QLatin1String("End")) && depth > 0 && alone)
        --depth;
    else if (depth == 0 && !same_word(w, QLatin1String("VERSION"))
             && !same_word(w, QLatin1String("Object")))
        return false;
    return true;
}

// The index of the first line of code: after the Attribute VB_Name line,
// or after the leading lines of a file without one.
int code_start(const Line_Table &lines)
{
    for (qsizetype k = 0; k < lines.size(); ++k) {
        const Line_Text line = lines[k];
        if (is_vb_name_line(line))
            return int(k + 1);
    }
    int depth = 0;
    int k = 0;
    for (; k < lines.size(); ++k) {
        const Line_Text line = lines[k];
        if (!leading_line(line, depth))
            break;
    }
    return k;
}

struct Tok {
    Token_Kind kind = Token_Kind::Other;
    int line = 0; // index into the lines
    qsizetype start = 0;
    qsizetype length = 0;
};

// Directive is #Const; Unknown is any other directive (#Region of a VB.NET
// file), which no VB5/6 file holds.
enum class Item_Kind { Code, If, Else_If, Else, End_If, Directive, Unknown };

// A logical line (physical lines joined by " _") or a # directive.
struct Item {
    Item_Kind kind = Item_Kind::Code;
    size_t begin = 0; // its tokens
    size_t end = 0;
    size_t next = 0; // of #If, #ElseIf, #Else: the next directive of that #If
};

enum class Block { Sub, Function, Property, If, For, Do, While, Select, With, Type, Enum };

bool is_procedure(Block b)
{
    return b == Block::Sub || b == Block::Function || b == Block::Property;
}

bool is_type_block(Block b)
{
    return b == Block::Type || b == Block::Enum;
}

QString opener_word(Block b)
{
    switch (b) {
    case Block::Sub: return QStringLiteral("Sub");
    case Block::Function: return QStringLiteral("Function");
    case Block::Property: return QStringLiteral("Property");
    case Block::If: return QStringLiteral("If");
    case Block::For: return QStringLiteral("For");
    case Block::Do: return QStringLiteral("Do");
    case Block::While: return QStringLiteral("While");
    case Block::Select: return QStringLiteral("Select Case");
    case Block::With: return QStringLiteral("With");
    case Block::Type: return QStringLiteral("Type");
    case Block::Enum: return QStringLiteral("Enum");
    }
    return QString();
}

QString closer_word(Block b)
{
    switch (b) {
    case Block::For: return QStringLiteral("Next");
    case Block::Do: return QStringLiteral("Loop");
    case Block::While: return QStringLiteral("Wend");
    case Block::Select: return QStringLiteral("End Select");
    default: return QStringLiteral("End ") + opener_word(b);
    }
}

// The block an `End X` closes, by X.
bool end_block(QStringView w, Block *b)
{
    static const struct {
        const char *word;
        Block block;
    } ends[] = {{"If", Block::If},     {"Select", Block::Select},     {"With", Block::With},
                {"Sub", Block::Sub},   {"Function", Block::Function}, {"Property", Block::Property},
                {"Type", Block::Type}, {"Enum", Block::Enum}};
    for (const auto &e : ends) {
        if (same_word(w, QLatin1String(e.word))) {
            *b = e.block;
            return true;
        }
    }
    return false;
}

struct Open_Block {
    Block kind = Block::Sub;
    int line = 0; // 1-based
    qsizetype start = 0;
    qsizetype end = 0;
};

struct Name_Place {
    int line = 0;
    QString kind; // "Property Get", "Property Let", ... or anything else
};

// Names of one scope, case-folded.
using Names = QHash<QString, QList<Name_Place>>;

class Checker {
public:
    // Tokens view their lines: held decoded while the file is checked.
    explicit Checker(const Line_Table &lines) : lines_(lines.decoded()) {}

    QList<Diagnostic> run()
    {
        read_items(code_start(lines_));
        // Directives that do not pair up, or that are not VB's, leave every
        // line in doubt.
        if (!match_directives())
            return {};
        run_items(0, items_.size());
        if (!state_.lost) {
            for (const Open_Block &b : state_.stack)
                unclosed(b);
        }
        std::stable_sort(diags_.begin(), diags_.end(),
                         [](const Diagnostic &a, const Diagnostic &b) {
                             return a.line != b.line ? a.line < b.line : a.start < b.start;
                         });
        return QList<Diagnostic>(diags_.begin(), diags_.end());
    }

private:
    struct State {
        std::vector<Open_Block> stack;
        // Where the blocks open cannot be told for sure (a #If whose branches
        // disagree, a statement read more than one way): nothing is reported
        // until a procedure's or a Type's start or end sets it right again.
        bool lost = false;
    };

    // --- Reading the lines into items ---

    void read_items(int from)
    {
        const int n = int(lines_.size());
        int k = from;
        while (k < n) {
            const Line_Text line = lines_[k];
            qsizetype p = 0;
            while (p < line.size() && is_blank(line[p]))
                ++p;
            if (p < line.size() && line[p] == QLatin1Char('#')) {
                items_.push_back({directive_kind(line.sliced(p + 1)), toks_.size(), toks_.size()});
                ++k;
                continue;
            }
            Item item;
            item.begin = toks_.size();
            for (;;) {
                const Line_Text line = lines_[k];
                Lexer lexer(line);
                Token t;
                const size_t line_begin = toks_.size();
                while (lexer.next(t))
                    toks_.push_back({t.kind, k, t.start, t.length});
                ++k;
                if (lexer.comment_continues()) {
                    // The next lines are comment too while each ends in " _".
                    while (k < n) {
                        const bool more = continued(lines_, k);
                        ++k;
                        if (!more)
                            break;
                    }
                    break;
                }
                if (toks_.size() > line_begin && toks_.back().kind == Token_Kind::Other
                    && toks_.back().length == 1 && text(toks_.size() - 1) == QLatin1Char('_')
                    && continued(lines_, k - 1)) {
                    toks_.pop_back();
                    if (k < n)
                        continue;
                }
                break;
            }
            item.end = toks_.size();
            items_.push_back(item);
        }
    }

    static Item_Kind directive_kind(QStringView rest)
    {
        qsizetype after = 0;
        const QStringView w = first_word(rest, &after);
        if (same_word(w, QLatin1String("If")))
            return Item_Kind::If;
        if (same_word(w, QLatin1String("ElseIf")))
            return Item_Kind::Else_If;
        if (same_word(w, QLatin1String("Else")))
            return Item_Kind::Else;
        if (same_word(w, QLatin1String("EndIf")))
            return Item_Kind::End_If;
        if (same_word(w, QLatin1String("End"))
            && same_word(first_word(rest.sliced(after)), QLatin1String("If")))
            return Item_Kind::End_If;
        if (same_word(w, QLatin1String("Const")))
            return Item_Kind::Directive;
        return Item_Kind::Unknown;
    }

    bool match_directives()
    {
        std::vector<size_t> open; // the last directive of each #If open
        for (size_t i = 0; i < items_.size(); ++i) {
            switch (items_[i].kind) {
            case Item_Kind::If: open.push_back(i); break;
            case Item_Kind::Unknown: return false;
            case Item_Kind::Else_If:
            case Item_Kind::Else:
                if (open.empty())
                    return false;
                items_[open.back()].next = i;
                open.back() = i;
                break;
            case Item_Kind::End_If:
                if (open.empty())
                    return false;
                items_[open.back()].next = i;
                open.pop_back();
                break;
            default: break;
            }
        }
        return open.empty();
    }

    // --- Tokens ---

    QStringView text(size_t i) const
    {
        const Tok &t = toks_[i];
        return lines_.text_view(t.line).sliced(t.start, t.length);
    }
    // Tokens past the logical line being read are none.
    bool is_word(size_t i, const char *keyword) const
    {
        return i < end_ && toks_[i].kind == Token_Kind::Name
               && same_word(text(i), QLatin1String(keyword));
    }
    bool is_char(size_t i, char c) const
    {
        return i < end_ && toks_[i].kind == Token_Kind::Other && toks_[i].length == 1
               && text(i) == QLatin1Char(c);
    }

    // --- Running the items, #If by #If ---

    void run_items(size_t from, size_t to)
    {
        size_t i = from;
        while (i < to) {
            const Item &item = items_[i];
            if (item.kind == Item_Kind::Code) {
                code_line(item);
                ++i;
            } else if (item.kind == Item_Kind::If) {
                i = conditional(i);
            } else {
                ++i;
            }
        }
    }

    // Each branch read from the same state; what follows is checked only
    // when every branch (an empty one where there is no #Else) leaves the
    // same blocks open without a fault of its own. Returns the item after
    // the #End If.
    size_t conditional(size_t i)
    {
        const State before = state_;
        const size_t mark = diags_.size();
        ++depth_;
        bool agree = true;
        bool has_else = false;
        State first;
        size_t b = i;
        while (items_[b].kind != Item_Kind::End_If) {
            const size_t e = items_[b].next;
            has_else = has_else || items_[b].kind == Item_Kind::Else;
            state_ = before;
            run_items(b + 1, e);
            if (diags_.size() != mark || state_.lost)
                agree = false;
            diags_.resize(mark);
            if (b == i)
                first = state_;
            else if (!same_blocks(first, state_))
                agree = false;
            b = e;
        }
        if (!has_else && !same_blocks(first, before))
            agree = false;
        --depth_;
        if (agree) {
            state_ = std::move(first);
        } else {
            state_ = before;
            state_.lost = true;
        }
        return b + 1;
    }

    static bool same_blocks(const State &a, const State &b)
    {
        return std::equal(
            a.stack.begin(), a.stack.end(), b.stack.begin(), b.stack.end(),
            [](const Open_Block &x, const Open_Block &y) { return x.kind == y.kind; });
    }

    // --- Statements ---

    void code_line(const Item &item)
    {
        size_t i = item.begin;
        const size_t e = item.end;
        end_ = e;
        after_else_ = false;
        // A line number.
        if (i < e && toks_[i].kind == Token_Kind::Number)
            ++i;
        bool single_if = false;
        while (i < e) {
            const Token_Kind kind = toks_[i].kind;
            if (kind == Token_Kind::Colon) {
                ++i;
                continue;
            }
            if (kind == Token_Kind::Comment)
                break;
            i = statement(i, statement_end(i + 1, e), e, single_if);
        }
    }

    // A statement ends at a ':', a comment, or an Else (of a one-line If).
    size_t statement_end(size_t from, size_t e) const
    {
        for (size_t j = from; j < e; ++j) {
            const Token_Kind kind = toks_[j].kind;
            if (kind == Token_Kind::Colon || kind == Token_Kind::Comment || is_word(j, "Else"))
                return j;
        }
        return e;
    }

    bool in_procedure() const
    {
        return !state_.stack.empty() && is_procedure(state_.stack.front().kind);
    }
    bool at_module_level() const { return state_.stack.empty(); }

    // Reads the statement of tokens [i, stop); returns where the next one
    // begins (e, the line's end, when the rest of the line is done).
    size_t statement(size_t i, size_t stop, size_t e, bool &single_if)
    {
        if (is_word(i, "Attribute"))
            return e;
        if (!state_.lost && !state_.stack.empty() && is_type_block(state_.stack.back().kind))
            return type_member(i, stop, e, single_if);
        if (toks_[i].kind != Token_Kind::Name)
            return stop;
        if (is_word(i, "If"))
            return if_statement(i, stop, e, single_if);
        if (is_word(i, "ElseIf")) {
            for (size_t j = i + 1; j < stop; ++j) {
                if (is_word(j, "Then"))
                    return j + 1;
            }
            return stop;
        }
        if (is_word(i, "Else")) {
            after_else_ = true;
            return i + 1;
        }
        if (is_word(i, "End")) {
            Block b;
            if (i + 1 < stop && toks_[i + 1].kind == Token_Kind::Name && end_block(text(i + 1), &b))
                close_any(b, i, i + 1);
            return stop;
        }
        if (is_word(i, "For"))
            open(Block::For, i, i);
        else if (is_word(i, "Do"))
            open(Block::Do, i, i);
        else if (is_word(i, "While"))
            open(Block::While, i, i);
        else if (is_word(i, "With"))
            open(Block::With, i, i);
        else if (is_word(i, "Select") && i + 1 < stop && is_word(i + 1, "Case"))
            open(Block::Select, i, i + 1);
        else if (is_word(i, "Next"))
            next_statement(i, stop);
        else if (is_word(i, "Loop"))
            close(Block::Do, i, i);
        else if (is_word(i, "Wend"))
            close(Block::While, i, i);
        else if (is_word(i, "Dim"))
            variables(i + 1, stop, QStringLiteral("Dim"));
        else
            declaration(i, stop);
        return stop;
    }

    size_t if_statement(size_t i, size_t stop, size_t e, bool &single_if)
    {
        size_t then = stop;
        for (size_t j = i + 1; j < stop; ++j) {
            if (is_word(j, "Then")) {
                then = j;
                break;
            }
        }
        if (then == stop) {
            lose();
            return e;
        }
        const size_t after = then + 1;
        if (after >= e || toks_[after].kind == Token_Kind::Comment) {
            // "Else If c Then" at a line's end may be read as ElseIf or as
            // a nested If.
            if (single_if || after_else_)
                lose();
            else
                open(Block::If, i, i);
            return e;
        }
        // "Then:" and "Then Rem" are read one way by one VB and another way
        // by another.
        if (toks_[after].kind == Token_Kind::Colon || is_word(after, "Rem")) {
            lose();
            return e;
        }
        single_if = true;
        return after;
    }

    void next_statement(size_t i, size_t stop)
    {
        // "Next i, j" closes two loops.
        int count = 1;
        int depth = 0;
        for (size_t j = i + 1; j < stop; ++j) {
            if (is_char(j, '('))
                ++depth;
            else if (is_char(j, ')'))
                --depth;
            else if (is_char(j, ',') && depth == 0)
                ++count;
        }
        for (int k = 0; k < count; ++k)
            close(Block::For, i, i);
    }

    // Inside a Type or Enum: its members, its End, or a statement that
    // shows its End was left out.
    size_t type_member(size_t i, size_t stop, size_t e, bool &single_if)
    {
        if (is_word(i, "End")) {
            Block b;
            if (i + 1 < stop && toks_[i + 1].kind == Token_Kind::Name && end_block(text(i + 1), &b))
                close_any(b, i, i + 1);
            return stop;
        }
        bool ends_block = false;
        for (const char *w : {"Public", "Private", "Friend", "Global", "Static", "Sub", "Function",
                              "Property", "Dim", "Const", "Declare", "Event", "Enum"}) {
            ends_block = ends_block || is_word(i, w);
        }
        // "Type As Integer" is a member named Type.
        ends_block = ends_block || (is_word(i, "Type") && !(i + 1 < stop && is_word(i + 1, "As")));
        if (ends_block) {
            unclosed(state_.stack.back());
            state_.stack.pop_back();
            return statement(i, stop, e, single_if);
        }
        const size_t name = name_at(i, stop);
        if (name != npos)
            record(members_, name, QStringLiteral("Member"));
        return stop;
    }

    // Words that begin or modify a VB.NET declaration: a file that has them
    // is not read by VB5/6's rules.
    bool is_dotnet_word(size_t i) const
    {
        for (const char *w :
             {"Protected", "Overrides", "Overridable", "Overloads", "Shared", "Shadows",
              "MustOverride", "NotOverridable", "Partial", "Imports", "Namespace", "Inherits",
              "Class", "Module", "Structure", "Interface"}) {
            if (is_word(i, w))
                return true;
        }
        return false;
    }

    // The modifiers, then what they modify.
    void declaration(size_t i, size_t stop)
    {
        if (is_dotnet_word(i)) {
            lose();
            return;
        }
        size_t j = i;
        bool access = false;
        bool is_static = false;
        for (; j < stop; ++j) {
            if (is_word(j, "Public") || is_word(j, "Private") || is_word(j, "Friend")
                || is_word(j, "Global"))
                access = true;
            else if (is_word(j, "Static"))
                is_static = true;
            else
                break;
        }
        if (j >= stop)
            return;
        if (j > i && is_dotnet_word(j)) {
            lose();
            return;
        }
        if (is_word(j, "Sub")) {
            procedure(Block::Sub, j, j + 1, stop, QStringLiteral("Sub"));
        } else if (is_word(j, "Function")) {
            procedure(Block::Function, j, j + 1, stop, QStringLiteral("Function"));
        } else if (is_word(j, "Property")) {
            for (const char *w : {"Get", "Let", "Set"}) {
                if (j + 1 < stop && is_word(j + 1, w)) {
                    procedure(Block::Property, j, j + 2, stop,
                              QStringLiteral("Property ") + QLatin1String(w));
                    return;
                }
            }
            lose();
        } else if (is_word(j, "Type") || is_word(j, "Enum")) {
            if (j + 1 >= stop || is_word(j + 1, "As") || toks_[j + 1].kind != Token_Kind::Name)
                return;
            const bool is_enum = is_word(j, "Enum");
            start_module_block({is_enum ? Block::Enum : Block::Type, toks_[j].line + 1,
                                toks_[j].start, toks_[j].start + toks_[j].length});
            members_.clear();
            record(is_enum ? enums_ : types_, j + 1, QStringLiteral("Type"));
        } else if (is_word(j, "Declare") || is_word(j, "Event")) {
            if (!at_module_level()) {
                lose();
                return;
            }
            const bool is_event = is_word(j, "Event");
            size_t k = j + 1;
            if (!is_event) {
                if (k < stop && is_word(k, "PtrSafe"))
                    ++k;
                if (k >= stop || (!is_word(k, "Sub") && !is_word(k, "Function")))
                    return;
                ++k;
            }
            if (k < stop && toks_[k].kind == Token_Kind::Name)
                record(is_event ? events_ : procedures_, k,
                       is_event ? QStringLiteral("Event") : QStringLiteral("Declare"));
        } else if (is_word(j, "Const")) {
            variables(j + 1, stop, QStringLiteral("Const"));
        } else if (access) {
            // Public, Private, Friend and Global stand at the module level
            // only.
            if (!at_module_level())
                lose();
            else
                variables(j, stop, QStringLiteral("Dim"));
        } else if (is_static && in_procedure()) {
            variables(j, stop, QStringLiteral("Dim"));
        }
    }

    void procedure(Block kind, size_t keyword, size_t name, size_t stop, const QString &kind_word)
    {
        const Tok &k = toks_[keyword];
        start_module_block({kind, k.line + 1, k.start, k.start + k.length});
        locals_.clear();
        if (name >= stop || toks_[name].kind != Token_Kind::Name)
            return;
        record(procedures_, name, kind_word);
        // The parameters, after a type suffix if there is one.
        size_t paren = name + 1;
        if (paren < stop && toks_[paren].kind == Token_Kind::Other && !is_char(paren, '('))
            ++paren;
        if (paren >= stop || !is_char(paren, '('))
            return;
        int depth = 1;
        bool part_start = true;
        for (size_t j = paren + 1; j < stop && depth > 0; ++j) {
            if (is_char(j, '(')) {
                ++depth;
            } else if (is_char(j, ')')) {
                --depth;
            } else if (is_char(j, ',') && depth == 1) {
                part_start = true;
            } else if (part_start && depth == 1) {
                if (is_word(j, "Optional") || is_word(j, "ByVal") || is_word(j, "ByRef")
                    || is_word(j, "ParamArray"))
                    continue;
                part_start = false;
                const size_t n = name_at(j, stop);
                if (n != npos)
                    record(locals_, n, QStringLiteral("Parameter"));
            }
        }
    }

    // "a, b(1 To 2) As Long, WithEvents c As X": each name, split at the
    // commas outside parentheses; locals inside a procedure, the module's
    // otherwise.
    void variables(size_t from, size_t stop, const QString &kind)
    {
        Names *names = nullptr;
        if (in_procedure())
            names = &locals_;
        else if (at_module_level())
            names = &module_;
        else
            return;
        int depth = 0;
        bool part_start = true;
        for (size_t j = from; j < stop; ++j) {
            if (is_char(j, '(')) {
                ++depth;
            } else if (is_char(j, ')')) {
                --depth;
            } else if (is_char(j, ',') && depth == 0) {
                part_start = true;
                continue;
            }
            if (!part_start || depth > 0)
                continue;
            if (is_word(j, "WithEvents"))
                continue;
            part_start = false;
            const size_t n = name_at(j, stop);
            if (n != npos)
                record(*names, n, kind);
        }
    }

    static constexpr size_t npos = size_t(-1);

    // The name at token j, "[name]" too; npos when there is none.
    size_t name_at(size_t j, size_t stop) const
    {
        if (j < stop && toks_[j].kind == Token_Kind::Name)
            return j;
        if (is_char(j, '[') && j + 2 < stop && toks_[j + 1].kind == Token_Kind::Name
            && is_char(j + 2, ']'))
            return j + 1;
        return npos;
    }

    // --- Blocks ---

    void lose() { state_.lost = true; }

    void open(Block kind, size_t first, size_t last)
    {
        if (state_.lost)
            return;
        // Such a statement outside a procedure means a header went unseen.
        if (!in_procedure()) {
            lose();
            return;
        }
        const Tok &t = toks_[first];
        state_.stack.push_back({kind, t.line + 1, t.start, token_end(first, last)});
    }

    // A procedure, Type or Enum starts at the module level: whatever is
    // still open was left open.
    void start_module_block(const Open_Block &block)
    {
        if (!state_.lost) {
            for (const Open_Block &b : state_.stack)
                unclosed(b);
        }
        state_.stack.clear();
        state_.lost = false;
        state_.stack.push_back(block);
    }

    void close_any(Block kind, size_t first, size_t last)
    {
        if (is_procedure(kind) || is_type_block(kind))
            close_module_block(kind, first, last);
        else
            close(kind, first, last);
    }

    void close(Block kind, size_t first, size_t last)
    {
        if (state_.lost)
            return;
        if (!in_procedure()) {
            if (at_module_level())
                lose();
            else
                unmatched(kind, first, last);
            return;
        }
        std::vector<Open_Block> &stack = state_.stack;
        for (size_t k = stack.size(); k-- > 1;) {
            if (stack[k].kind == kind) {
                for (size_t j = k + 1; j < stack.size(); ++j)
                    unclosed(stack[j]);
                stack.resize(k);
                return;
            }
        }
        unmatched(kind, first, last);
    }

    // The end of a procedure, Type or Enum: after it the module level goes
    // on, whatever came before.
    void close_module_block(Block kind, size_t first, size_t last)
    {
        std::vector<Open_Block> &stack = state_.stack;
        if (state_.lost) {
            stack.clear();
            state_.lost = false;
            return;
        }
        if (stack.empty()) {
            unmatched(kind, first, last);
            return;
        }
        const Open_Block bottom = stack.front();
        // An End Type inside a procedure, an End Sub inside a Type.
        if (is_procedure(kind) != is_procedure(bottom.kind) && !is_type_block(bottom.kind)) {
            unmatched(kind, first, last);
            return;
        }
        for (size_t j = 1; j < stack.size(); ++j)
            unclosed(stack[j]);
        if (bottom.kind != kind)
            wrong_end(bottom, first, last);
        stack.clear();
    }

    qsizetype token_end(size_t first, size_t last) const
    {
        const Tok &t = toks_[last].line == toks_[first].line ? toks_[last] : toks_[first];
        return t.start + t.length;
    }

    // --- Reports ---

    void add(int line, qsizetype start, qsizetype end, const QString &code, const QString &message,
             int related = 0)
    {
        Diagnostic d;
        d.line = line;
        d.start = start;
        d.end = end;
        d.code = code;
        d.message = message;
        d.related_line = related;
        diags_.push_back(std::move(d));
    }

    void unclosed(const Open_Block &b)
    {
        add(b.line, b.start, b.end, QStringLiteral("unclosed-block"),
            QStringLiteral("`%1` has no `%2`").arg(opener_word(b.kind), closer_word(b.kind)));
    }

    void wrong_end(const Open_Block &b, size_t first, size_t last)
    {
        const Tok &t = toks_[first];
        add(t.line + 1, t.start, token_end(first, last), QStringLiteral("wrong-end"),
            QStringLiteral("`%1` is closed by `%2`")
                .arg(opener_word(b.kind), closer_text(first, last)),
            b.line);
    }

    void unmatched(Block kind, size_t first, size_t last)
    {
        const Tok &t = toks_[first];
        add(t.line + 1, t.start, token_end(first, last), QStringLiteral("unmatched-end"),
            QStringLiteral("`%1` without `%2`").arg(closer_text(first, last), opener_word(kind)));
    }

    // "End Function" as VB writes it, whatever case the file has.
    QString closer_text(size_t first, size_t last) const
    {
        if (first == last)
            return text(first).toString();
        Block b;
        if (end_block(text(last), &b))
            return closer_word(b);
        return text(first).toString() + QLatin1Char(' ') + text(last).toString();
    }

    // A name defined in `names`, unless inside a #If or where the blocks
    // are in doubt.
    void record(Names &names, size_t tok, const QString &kind)
    {
        if (depth_ > 0 || state_.lost)
            return;
        const Tok &t = toks_[tok];
        QList<Name_Place> &places = names[text(tok).toString().toCaseFolded()];
        for (const Name_Place &p : places) {
            // Property Get, Let and Set of one name are one property.
            const bool accessors = p.kind.startsWith(QLatin1String("Property "))
                                   && kind.startsWith(QLatin1String("Property ")) && p.kind != kind;
            if (accessors)
                continue;
            add(t.line + 1, t.start, t.start + t.length, QStringLiteral("duplicate-name"),
                QStringLiteral("`%1` is already defined on line %2")
                    .arg(text(tok).toString())
                    .arg(p.line),
                p.line);
            return;
        }
        places.append({t.line + 1, kind});
    }

    const Line_Table lines_;
    std::vector<Tok> toks_;
    std::vector<Item> items_;
    State state_;
    int depth_ = 0;           // of #If
    size_t end_ = 0;          // the tokens of the logical line being read
    bool after_else_ = false; // an Else began a statement of that line
    std::vector<Diagnostic> diags_;
    Names procedures_; // procedures and Declares
    Names events_;
    Names module_; // module-level variables and constants
    Names types_;
    Names enums_;
    Names locals_;  // the parameters and locals of the procedure open
    Names members_; // of the Type or Enum open
};

// --- Projects ---

// The file a project's name means, found as read_project_sources() finds
// it; empty when there is none.
QString listed_file(const QString &folder, const QString &written, int code_page,
                    Folder_Names &names)
{
    const QString named = folder + QLatin1Char('/') + written;
    if (file_identity(named))
        return absolute_clean(named);
    const QString resolved = absolute_clean(resolve_path(named, names));
    if (file_identity(resolved))
        return resolved;
    const QString found = code_page_path(folder, written, code_page, names);
    if (!found.isEmpty() && file_identity(found))
        return absolute_clean(found);
    return QString();
}

} // namespace

QList<Diagnostic> check_source(const Line_Table &lines)
{
    return Checker(lines).run();
}

QList<Diagnostic> check_project(const QString &vbp_path, int code_page)
{
    QStringList lines;
    try {
        lines = read_text_lines(vbp_path, code_page);
    } catch (const Failure &) {
        return {};
    }
    Folder_Names names;
    const QString project = absolute_clean(resolve_path(vbp_path, names));
    const qsizetype slash = project.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash <= 0 ? QStringLiteral("/") : project.left(slash);
    QList<Diagnostic> out;
    for (qsizetype k = 0; k < lines.size(); ++k) {
        const QStringView line = lines[k];
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0 || !is_source_key(QStringView(line).first(eq).trimmed()))
            continue;
        // Of "Name; file" the file; blanks around it are no part of it.
        qsizetype start = eq + 1;
        const qsizetype semi = line.indexOf(QLatin1Char(';'), start);
        if (semi >= 0)
            start = semi + 1;
        qsizetype end = line.size();
        while (start < end && line[start].isSpace())
            ++start;
        while (end > start && line[end - 1].isSpace())
            --end;
        if (start == end)
            continue;
        const QString written = line.mid(start, end - start).toString();
        Diagnostic d;
        d.line = int(k + 1);
        d.start = start;
        d.end = end;
        const QString path = listed_file(folder, written, code_page, names);
        if (path.isEmpty()) {
            d.code = QStringLiteral("missing-file");
            d.message = QStringLiteral("`%1` is not found").arg(written);
            out.append(d);
            continue;
        }
        try {
            read_file_bytes(path);
        } catch (const Failure &) {
            d.code = QStringLiteral("unreadable-file");
            d.message = QStringLiteral("`%1` cannot be read").arg(written);
            out.append(d);
        }
    }
    return out;
}

} // namespace mokuji
