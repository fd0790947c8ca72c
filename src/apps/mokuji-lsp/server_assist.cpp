// The server's help while typing and reading: semantic tokens, completion,
// signature help and the call hierarchy. Each handler reads its document's
// place and asks the core's functions.
#include "apps/mokuji-lsp/server.h"

#include "core/vb/builtins.h"
#include "core/vb/completion.h"
#include "core/vb/name_scope.h"
#include "core/vb/navigation.h"
#include "core/vb/semantic_tokens.h"
#include "core/vb/signature_help.h"

#include <QJsonArray>

#include <charconv>

namespace mokuji::lsp {

namespace {

// The legend's order is Token_Type's.
const char *const token_type_names[] = {"keyword",    "comment",  "string",    "number", "function",
                                        "property",   "variable", "parameter", "type",   "enum",
                                        "enumMember", "event",    "operator"};

} // namespace

// A token's type is sent as an index into tokenTypes, so the array's order is part of the
// protocol's data: moving one name recolours the tokens after it. The single modifier takes bit 0,
// which is why tokens_of() writes 1 for a declaration and 0 otherwise.
QJsonObject semantic_tokens_legend()
{
    QJsonArray types;
    for (const char *name : token_type_names)
        types.append(QLatin1String(name));
    return {{QStringLiteral("tokenTypes"), types},
            {QStringLiteral("tokenModifiers"), QJsonArray{QStringLiteral("declaration")}}};
}

// Takes first and last as 1-based lines, both included, and answers in the protocol's packed form:
// line, start, length, type and modifiers for each token. A file held by several projects is read
// through its first place alone.
QByteArray Server::tokens_of(const QString &path, int first, int last)
{
    const QList<Workspace::Place> places = workspace_.places(path);
    if (places.isEmpty())
        return QByteArrayLiteral("{\"data\":[]}");
    const Workspace::Place &place = places.first();
    const Line_Table &lines = place.index->files()[place.file].lines;
    // Callers may pass the largest int for "to the end", so last is cut to the file's length
    // before the core walks the lines.
    last = std::min(last, int(lines.size()));
    const QList<Semantic_Token> tokens =
        semantic_tokens(*place.index, place.file, first, last, scope_cache(place.index));
    QByteArray out = "{\"data\":[";
    out.reserve(tokens.size() * 16 + 16);
    int previous_line = 0;
    qint64 previous_start = 0;
    // Five numbers a token, written without a string each.
    char number[24];
    // One byte of the buffer is kept back from to_chars so that the separator can be written
    // straight after the digits. A 64-bit number needs at most 20 characters, so the conversion
    // always fits.
    auto put = [&](qint64 value, char after) {
        const auto written = std::to_chars(number, number + sizeof number - 1, value);
        *written.ptr = after;
        append_bytes(out, QByteArrayView(number, written.ptr + 1 - number));
    };
    for (const Semantic_Token &t : tokens) {
        const Line_Text text = lines[t.line - 1];
        const qint64 start = character_of(text, t.start, encoding_);
        // The end is converted on its own and the length taken as the difference, because a
        // character outside ASCII may count differently in the client's encoding than in UTF-16.
        const qint64 end = character_of(text, t.start + t.length, encoding_);
        const int line = t.line - 1;
        put(line - previous_line, ',');
        // The start is a difference only while the line stays the same; on a new line it counts
        // from the line's beginning.
        put(line == previous_line ? start - previous_start : start, ',');
        put(end - start, ',');
        put(int(t.type), ',');
        put(t.declaration ? 1 : 0, ',');
        previous_line = line;
        previous_start = start;
    }
    // Each number leaves a comma behind it, so the last one is dropped. Without tokens there is no
    // comma, and the chop would take the opening bracket instead.
    if (!tokens.isEmpty())
        out.chop(1);
    append_bytes(out, "]}");
    return out;
}

QByteArray Server::semantic_tokens_full(const Text_Document_Params &params)
{
    return tokens_of(params.path, 1, std::numeric_limits<int>::max());
}

QByteArray Server::semantic_tokens_range(const Range_Params &params)
{
    // A reversed or negative range gets an empty answer. The upper bound on the start keeps the
    // step to 1-based lines below from overflowing int.
    if (params.range.end.line < params.range.start.line || params.range.start.line < 0
        || params.range.start.line >= std::numeric_limits<int>::max())
        return QByteArrayLiteral("{\"data\":[]}");
    const qint64 last =
        std::min<qint64>(params.range.end.line + 1, std::numeric_limits<int>::max());
    return tokens_of(params.path, int(params.range.start.line + 1), int(last));
}

} // namespace mokuji::lsp

namespace mokuji::lsp {

namespace {

// The numbers are the protocol's CompletionItemKind values, fixed by the standard and unrelated to
// the order of Completion_Kind. Several VB kinds share a number where the protocol has no closer
// one: a Sub is shown as a function, a Form as a class and a Control as a field.
int completion_item_kind(Completion_Kind kind)
{
    switch (kind) {
    case Completion_Kind::Variable:
    case Completion_Kind::Parameter: return 6;
    case Completion_Kind::Constant:
    case Completion_Kind::Builtin_Constant: return 21;
    case Completion_Kind::Sub:
    case Completion_Kind::Function:
    case Completion_Kind::Builtin_Function: return 3;
    case Completion_Kind::Property: return 10;
    case Completion_Kind::Event: return 23;
    case Completion_Kind::Enum: return 13;
    case Completion_Kind::Enum_Member: return 20;
    case Completion_Kind::Type: return 22;
    case Completion_Kind::Type_Member:
    case Completion_Kind::Control: return 5;
    case Completion_Kind::Module:
    case Completion_Kind::Builtin_Object: return 9;
    case Completion_Kind::Class:
    case Completion_Kind::Form: return 7;
    case Completion_Kind::Keyword: return 14;
    }
    // Reached for a value that no case names, which the cast from a plain int in completion()
    // would allow; the client then shows plain text.
    return 1;
}

// The parsed definition is asked first, since it carries the word the name was declared with. The
// symbol's own kind is the fallback when its definition number is negative or out of range, and
// there a procedure that is no property counts as a Function.
Completion_Kind kind_of_symbol(const Project_Index &index, const Symbol &s)
{
    const Source_File &file = index.files()[s.file];
    if (s.definition >= 0 && s.definition < file.definitions.size()) {
        const Definition &d = file.definitions[s.definition];
        return completion_kind(d.kind, d.kind_word);
    }
    switch (s.kind) {
    case Symbol_Kind::Parameter: return Completion_Kind::Parameter;
    case Symbol_Kind::Constant: return Completion_Kind::Constant;
    case Symbol_Kind::Type_Member: return Completion_Kind::Type_Member;
    case Symbol_Kind::Enum_Member: return Completion_Kind::Enum_Member;
    case Symbol_Kind::Enum: return Completion_Kind::Enum;
    case Symbol_Kind::Type: return Completion_Kind::Type;
    case Symbol_Kind::Event: return Completion_Kind::Event;
    // A module's kind comes from its file's extension in either case, so Main.FRM is a Form; what
    // is neither .frm nor .cls is a plain Module.
    case Symbol_Kind::Module:
        if (file.path.endsWith(QLatin1String(".frm"), Qt::CaseInsensitive))
            return Completion_Kind::Form;
        if (file.path.endsWith(QLatin1String(".cls"), Qt::CaseInsensitive))
            return Completion_Kind::Class;
        return Completion_Kind::Module;
    case Symbol_Kind::Procedure:
        return s.property ? Completion_Kind::Property : Completion_Kind::Function;
    default: return Completion_Kind::Variable;
    }
}

// Gives the grey text beside a completion item: the kind word and signature of a definition, the
// file as written for a module, or "As Long" for a variable of that type. An empty result makes
// completion() leave the detail out.
QString detail_of_symbol(const Project_Index &index, const Symbol &s)
{
    const Source_File &file = index.files()[s.file];
    if (s.definition >= 0 && s.definition < file.definitions.size()) {
        const Definition &d = file.definitions[s.definition];
        return (d.kind_word + QLatin1Char(' ') + d.signature).trimmed();
    }
    if (s.kind == Symbol_Kind::Module)
        return file.written;
    return s.type_name.isEmpty() ? QString() : QStringLiteral("As ") + s.type_name;
}

// Lower means nearer: 0 for a name with a scope of its own inside the file, 1 for the rest of this
// file, 2 for other files, 3 for module names. Modules are tested before the file, so the current
// module's own name is a 3 as well.
int rank_of(const Symbol &s, int file)
{
    if (s.scope_first > 0)
        return 0;
    if (s.kind == Symbol_Kind::Module)
        return 3;
    return s.file == file ? 1 : 2;
}

// A function's name given a value in its own body (`Foo = 1`) is its
// result, not a call.
bool assigns_result(QStringView text, qsizetype end)
{
    // `end` is the offset just past the name. For `Foo = 1` it is 3, the blank is skipped and the
    // sign at 4 gives true; for `Foo(2)` the bracket at 3 gives false.
    while (end < text.size() && is_blank(text[end]))
        ++end;
    return end < text.size() && text[end] == QLatin1Char('=');
}

// The procedures of one side of a call, in the order their first call
// comes, each with the ranges of its calls.
class Calls {
public:
    // The ranges' text to add to for `item`'s procedure.
    QByteArray &ranges_of(const Call_Hierarchy_Item &item)
    {
        // A procedure is known by its path and first line, so calls found through two projects
        // that hold the same file gather under one entry.
        const QString key = item.path + QLatin1Char(':') + QString::number(item.range.start.line);
        qsizetype at = seen_.value(key, -1);
        if (at < 0) {
            at = calls_.size();
            // The entry's number is kept, not its address, because appending to the list may move
            // the entries.
            seen_.insert(key, at);
            calls_.append({item, {}});
        }
        // The comma is written here, ahead of the range to come, so the caller must add exactly
        // one range after each call. The reference is good only until the next call, which may
        // grow the list.
        QByteArray &ranges = calls_[at].ranges;
        if (!ranges.isEmpty())
            ranges += ',';
        return ranges;
    }
    // [{"from" or "to": item, "fromRanges": [...]}, ...]
    QByteArray text(const char *side) const
    {
        // Without calls this gives an empty array, which tells the client that the procedure was
        // found but has none; the handlers answer null when it was not found. `side` goes in
        // unescaped and must be a plain key.
        QByteArray out = "[";
        for (qsizetype k = 0; k < calls_.size(); ++k) {
            if (k)
                out += ',';
            append_bytes(out, "{\"");
            append_bytes(out, side);
            append_bytes(out, "\":");
            to_json(out, calls_[k].item);
            append_bytes(out, ",\"fromRanges\":[");
            append_bytes(out, calls_[k].ranges);
            append_bytes(out, "]}");
        }
        out += ']';
        return out;
    }

private:
    struct Call {
        Call_Hierarchy_Item item;
        // Already JSON text: the ranges parted by commas, without the brackets that text() puts
        // round them.
        QByteArray ranges;
    };
    QList<Call> calls_;
    QHash<QString, qsizetype> seen_;
};

const QByteArray empty_completion = QByteArrayLiteral("{\"isIncomplete\":false,\"items\":[]}");

} // namespace

// Turns a client's position into a line and UTF-16 column of the indexed text. It fails for a file
// in no project, a line outside the file or a column that cannot be converted, and `at` may then
// be half filled. The line stays 0-based, so callers add 1 before asking the core.
bool Server::line_at(const QString &path, const Position &position, Line_At &at)
{
    at.places = workspace_.places(path);
    if (at.places.isEmpty())
        return false;
    const Workspace::Place &place = at.places.first();
    const Line_Table &lines = place.index->files()[place.file].lines;
    if (position.line < 0 || position.line >= lines.size())
        return false;
    at.line = int(position.line);
    const Line_Text text = lines[at.line];
    at.column = column_of(text, position.character, encoding_);
    return at.column >= 0;
}

QByteArray Server::completion(const Text_Document_Position_Params &params)
{
    Line_At at;
    if (!line_at(params.path, params.position, at))
        return empty_completion;
    const Workspace::Place &place = at.places.first();
    const Project_Index &index = *place.index;
    const Line_Table &lines = index.files()[place.file].lines;
    // The context says what may be typed here: nothing, a member after a qualifier, or a free
    // name. It also holds where the prefix begins, which sets the range to be replaced.
    const Completion_Context context = completion_context(lines, at.line + 1, at.column);
    if (context.kind == Completion_Context_Kind::None)
        return empty_completion;
    Scope_Cache &cache = scope_cache(&index);
    const QList<Symbol> symbols =
        context.kind == Completion_Context_Kind::Member
            ? members_after(index, place.file, at.line + 1, context.qualifier, cache)
            : names_in_scope(index, place.file, at.line + 1, cache);
    QList<Completion_Candidate> candidates;
    candidates.reserve(symbols.size());
    // Holds pointers into `symbols`, which must therefore outlive it and stay unchanged. Keys are
    // case-folded because VB names ignore case.
    QHash<QString, const Symbol *> by_name;
    for (const Symbol &s : symbols) {
        candidates.append({s.name, detail_of_symbol(index, s), int(kind_of_symbol(index, s)),
                           rank_of(s, place.file)});
        by_name.insert(s.name.toCaseFolded(), &s);
    }
    bool incomplete = false;
    // The core filters and cuts the list to the limit. When it was cut, isIncomplete makes the
    // client ask again as the user types on, instead of filtering a list that lacks some names.
    const QList<Completion_Item> items =
        completion_items(context, candidates, max_completion_items, &incomplete);
    const Line_Text text = lines[at.line];
    // Each item replaces the typed prefix up to the cursor. With `x = Ms` and the cursor at 6, the
    // prefix starts at 4 and the range is 4 to 6, so accepting an item does not leave the `Ms` in
    // front of it.
    Range replaced{{at.line, character_of(text, context.prefix_start, encoding_)},
                   {at.line, character_of(text, at.column, encoding_)}};
    QByteArray out =
        incomplete ? "{\"isIncomplete\":true,\"items\":[" : "{\"isIncomplete\":false,\"items\":[";
    for (qsizetype k = 0; k < items.size(); ++k) {
        const Completion_Item &item = items[k];
        if (k)
            out += ',';
        append_bytes(out, "{\"label\":");
        append_json_string(out, item.label);
        append_bytes(out, ",\"kind\":");
        out += QByteArray::number(completion_item_kind(Completion_Kind(item.kind)));
        if (!item.detail.isEmpty()) {
            append_bytes(out, ",\"detail\":");
            append_json_string(out, item.detail);
        }
        append_bytes(out, ",\"sortText\":");
        append_json_string(out, item.sort_text);
        append_bytes(out, ",\"filterText\":");
        append_json_string(out, item.filter_text);
        append_bytes(out, ",\"textEdit\":{\"range\":");
        to_json(out, replaced);
        append_bytes(out, ",\"newText\":");
        append_json_string(out, item.label);
        // What resolve needs to find the item's documentation again.
        append_bytes(out, "},\"data\":");
        // The spelling must match exactly as well, so an item whose label differs in case from the
        // symbol is not tied to that symbol. Items without a symbol, keywords among them, go out
        // under "builtin".
        const Symbol *s = by_name.value(item.label.toCaseFolded());
        if (s && s->name == item.label) {
            append_bytes(out, "{\"uri\":");
            append_bytes(out, uri_text(index.files()[s->file].path));
            append_bytes(out, ",\"line\":");
            // The line stays 1-based and the start in UTF-16, unlike the positions meant for the
            // client. Only completion_resolve() reads them, and it hands them to the core
            // unconverted, so both ends must change together.
            out += QByteArray::number(s->line);
            append_bytes(out, ",\"start\":");
            out += QByteArray::number(s->start);
            out += '}';
        } else {
            append_bytes(out, "{\"builtin\":");
            append_json_string(out, item.label);
            out += '}';
        }
        out += '}';
    }
    append_bytes(out, "]}");
    return out;
}

// Finds the documentation for one item from the data that completion() put in it, which spares
// working it out for a whole list. The item goes back with all its fields, and unchanged if
// nothing is found.
QByteArray Server::completion_resolve(const QJsonObject &item)
{
    QJsonObject out = item;
    const QJsonObject data = item.value(QLatin1String("data")).toObject();
    QString documentation;
    if (data.contains(QLatin1String("builtin"))) {
        // A label that is no known builtin, such as a keyword, simply gets no documentation. Both
        // texts are filled in by one arg() call, so a percent sign and digit inside the signature
        // are not taken for a placeholder.
        if (const Builtin *b = find_builtin(data.value(QLatin1String("builtin")).toString()))
            documentation = QStringLiteral("```vb\n%1\n```\n%2").arg(b->signature, b->description);
    } else {
        const QString path = path_of_uri(data.value(QLatin1String("uri")).toString());
        const int line = data.value(QLatin1String("line")).toInt();
        const qsizetype start = data.value(QLatin1String("start")).toInt();
        const QList<Workspace::Place> places =
            path.isEmpty() ? QList<Workspace::Place>() : workspace_.places(path);
        if (!places.isEmpty()) {
            const Workspace::Place &place = places.first();
            // The symbol is looked up afresh, since the text may have been edited after the list
            // was made; if no name is bound there now, the item stays without documentation.
            const std::optional<Symbol> s =
                mokuji::symbol_at(*place.index, place.file, line, start, scope_cache(place.index));
            if (s)
                documentation = symbol_hover_text(*place.index, *s);
        }
    }
    if (!documentation.isEmpty()) {
        // For a client without Markdown the code fence is cut out: the opening line goes with its
        // line break and the closing one with the break before it, so `Sub Foo()` is followed
        // directly by the description's line.
        if (!markdown_)
            documentation.remove(QStringLiteral("```vb\n")).remove(QStringLiteral("\n```"));
        out.insert(QStringLiteral("documentation"),
                   QJsonObject{{QStringLiteral("kind"), markdown_ ? QStringLiteral("markdown")
                                                                  : QStringLiteral("plaintext")},
                               {QStringLiteral("value"), documentation}});
    }
    return json_text(out);
}

// Answers null wherever no call surrounds the cursor or its name has no known signature. The
// project's own definitions are tried before the builtins, so a procedure that reuses a builtin's
// name shows its own parameters.
QByteArray Server::signature_help(const Text_Document_Position_Params &params)
{
    Line_At at;
    if (!line_at(params.path, params.position, at))
        return QByteArrayLiteral("null");
    const Workspace::Place &place = at.places.first();
    const Project_Index &index = *place.index;
    const Call_At call = call_at(index.files()[place.file].lines, at.line + 1, at.column);
    if (!call.found)
        return QByteArrayLiteral("null");
    std::optional<Signature> signature;
    const QString qualifier = call.member ? call.qualifier : QString();
    // A member call whose qualifier is empty is not looked up at all: searching by the bare name
    // could show an unrelated procedure.
    if (!call.member || !qualifier.isEmpty()) {
        for (const Project_Index::Entry &e :
             resolve_definitions(index, place.file, call.name, qualifier)) {
            const Definition &d = index.definition(e);
            // Only what can be called or raised has parameters to show. The first such definition
            // is taken, and other kinds of the same name are passed over.
            if (d.kind == Definition_Kind::Sub || d.kind == Definition_Kind::Function
                || d.kind == Definition_Kind::Property || d.kind == Definition_Kind::Declare
                || d.kind == Definition_Kind::Event) {
                signature = definition_signature(d);
                break;
            }
        }
    }
    // Members are kept out here too, so `x.Left(` does not show the builtin function Left. Builtin
    // constants and objects have no signature to give.
    if (!signature && !call.member) {
        const Builtin *b = find_builtin(call.name);
        if (b && b->kind == Builtin_Kind::Function)
            signature = builtin_signature(*b);
    }
    if (!signature)
        return QByteArrayLiteral("null");
    QByteArray out = "{\"signatures\":[{\"label\":";
    append_json_string(out, signature->label);
    if (!signature->documentation.isEmpty()) {
        append_bytes(out, ",\"documentation\":");
        append_json_string(out, signature->documentation);
    }
    append_bytes(out, ",\"parameters\":[");
    // Each parameter as its place in the label, so that two alike are told apart.
    qsizetype from = qMax<qsizetype>(0, signature->label.indexOf(QLatin1Char('(')));
    for (qsizetype k = 0; k < signature->parameters.size(); ++k) {
        const QString &p = signature->parameters[k];
        if (k)
            out += ',';
        // The search starts at the opening bracket, so that a parameter is not found in the
        // procedure's name. In `Add(A, B)` the parameter A is found at 4, not 0, giving [4,5], and
        // B gives [7,8]; the end is exclusive.
        const qsizetype at_label = signature->label.indexOf(p, from);
        append_bytes(out, "{\"label\":");
        // A parameter that does not occur in the label as written is sent as its text, the other
        // form the protocol allows, and the search position stays where it was.
        if (at_label < 0) {
            append_json_string(out, p);
        } else {
            out += '[';
            out += QByteArray::number(character_of(signature->label, at_label, encoding_));
            out += ',';
            out +=
                QByteArray::number(character_of(signature->label, at_label + p.size(), encoding_));
            out += ']';
            // Moving past each match keeps the parameters in order and stops a later one from
            // matching inside an earlier one.
            from = at_label + p.size();
        }
        out += '}';
    }
    append_bytes(out, "]}],\"activeSignature\":0,\"activeParameter\":");
    out += QByteArray::number(active_parameter_index(*signature, call.active_parameter));
    out += '}';
    return out;
}

// ---- call hierarchy ----

std::optional<Call_Hierarchy_Item> Server::hierarchy_item(const Project_Index &index,
                                                          const Symbol &s)
{
    // Only procedures and Declare statements take part in the hierarchy. Both call handlers use
    // the empty result to drop variables, types and other names.
    if (s.kind != Symbol_Kind::Procedure && s.kind != Symbol_Kind::Declare)
        return std::nullopt;
    const Source_File &file = index.files()[s.file];
    // Without a parsed definition the item covers just its header line.
    int last = s.line;
    if (s.definition >= 0 && s.definition < file.definitions.size())
        last = definition_end_line(file.lines, file.definitions[s.definition]);
    Call_Hierarchy_Item item;
    item.name = s.name;
    item.kind = 12; // Function
    item.detail = file.module;
    item.path = file.path;
    const Line_Text header = file.lines.value(s.line - 1);
    const Line_Text end = file.lines.value(last - 1);
    item.range = {{s.line - 1, 0}, {last - 1, character_of(end, end.size(), encoding_)}};
    item.selection = {{s.line - 1, character_of(header, s.start, encoding_)},
                      {s.line - 1, character_of(header, s.start + s.name.size(), encoding_)}};
    return item;
}

// The first step of a call hierarchy: the item given here comes back from the client in the
// requests for incoming and outgoing calls. A name that is no procedure gives null.
QByteArray Server::prepare_call_hierarchy(const Text_Document_Position_Params &params)
{
    Target target;
    if (!symbol_at_position(params.path, params.position, target))
        return QByteArrayLiteral("null");
    const std::optional<Call_Hierarchy_Item> item = hierarchy_item(*target.index, target.symbol);
    if (!item)
        return QByteArrayLiteral("null");
    QByteArray out = "[";
    to_json(out, *item);
    out += ']';
    return out;
}

// No state is kept between the requests, so the procedure is bound again from the start of its
// name. If an edit has moved the name since, this may fail or find another symbol.
bool Server::item_symbol(const Call_Hierarchy_Item &item, Target &target)
{
    const Position at{item.selection.start.line, item.selection.start.character};
    return symbol_at_position(item.path, at, target);
}

// Turns the places that use the procedure into callers, by finding the procedure round each place.
// A caller with several calls becomes one entry with several ranges.
QByteArray Server::incoming_calls(const Call_Hierarchy_Params &params)
{
    Target target;
    if (!item_symbol(params.item, target))
        return QByteArrayLiteral("null");
    Calls callers;
    for (const Found_Place &p : places_of(target, false)) {
        // The scopes must come from the index the place was found in, since the file's number
        // means something only there.
        Scope_Cache &cache = scope_cache(p.index);
        const File_Scope &scope = cache.file(*p.index, p.occurrence.file);
        const Procedure_Scope *procedure = scope.procedure_at(p.occurrence.line);
        // A place outside any procedure has no caller to show.
        if (!procedure || procedure->symbol < 0)
            continue;
        // A copy, so that setting the file number below leaves the cached scope untouched.
        Symbol caller = scope.declared[procedure->symbol].symbol;
        caller.file = p.occurrence.file;
        const Line_Text text = p.file->lines.value(p.occurrence.line - 1);
        // Only inside the target itself can its name be the result. In `Foo = Foo(n - 1)` the
        // first Foo is dropped and the second kept as a recursive call.
        if (caller.file == target.symbol.file && caller.line == target.symbol.line
            && assigns_result(text, p.occurrence.start + p.occurrence.length))
            continue;
        const std::optional<Call_Hierarchy_Item> item = hierarchy_item(*p.index, caller);
        if (!item)
            continue;
        QByteArray &ranges = callers.ranges_of(*item);
        append_occurrence(ranges, p);
    }
    return callers.text("from");
}

// Reads the item's lines again token by token and binds each name, as no list of calls is kept.
// Names that bind to procedures or Declares become the callees.
QByteArray Server::outgoing_calls(const Call_Hierarchy_Params &params)
{
    Target target;
    if (!item_symbol(params.item, target))
        return QByteArrayLiteral("null");
    const Project_Index &index = *target.index;
    const int file = target.symbol.file;
    const Line_Table &lines = index.files()[file].lines;
    Scope_Cache &cache = scope_cache(&index);
    // The range is what the client sent back, 0-based, and may be older than the text; it is
    // turned into 1-based lines and held within the file here and at the loop's start.
    const int first = int(params.item.range.start.line) + 1;
    const int last = std::min<qint64>(params.item.range.end.line + 1, lines.size());
    Calls callees;
    // A VB comment can run on over a line continuation, so the first line may begin inside one;
    // its words must not count as calls. The bounds are tested first because the line is used as
    // an index.
    bool in_comment =
        first >= 1 && first <= lines.size() && line_starts_in_comment(lines, first - 1);
    for (int line = std::max(first, 1); line <= last; ++line) {
        const Line_Text text = lines[line - 1];
        Lexer lexer(text, in_comment);
        Token t;
        while (lexer.next(t)) {
            if (t.kind != Token_Kind::Name)
                continue;
            const std::optional<Symbol> s = mokuji::symbol_at(index, file, line, t.start, cache);
            // Leaves out names that bind to nothing and the declaration itself, such as the
            // procedure's name in its own header.
            if (!s || (s->file == file && s->line == line && s->start == t.start))
                continue;
            // The same rule as in incoming_calls(): the procedure's name being given its result is
            // no call.
            if (s->file == file && s->line == target.symbol.line
                && assigns_result(text, t.start + t.length))
                continue;
            const std::optional<Call_Hierarchy_Item> item = hierarchy_item(index, *s);
            if (!item)
                continue;
            QByteArray &ranges = callees.ranges_of(*item);
            // The ranges lie in the calling procedure's file, not the callee's: the protocol
            // counts fromRanges from the caller in both directions.
            append_range(ranges, line - 1, character_of(text, t.start, encoding_),
                         character_of(text, t.start + t.length, encoding_));
        }
        // Taken once the line's tokens are used up, so that the next line knows whether it starts
        // within a comment.
        in_comment = lexer.comment_continues();
    }
    return callees.text("to");
}

} // namespace mokuji::lsp
