/*
 * Turns the JSON parameters of requests into typed structs and writes positions, ranges and call
 * hierarchy items back as JSON text. The from_json() overloads pick members out of the object and
 * pass the required ones through small checking helpers, which end in refuse() when a value has
 * the wrong type. Some optional members and lists are read leniently instead, falling back to a
 * default or an empty list. The to_json() overloads build on each other and only append, so the
 * caller's buffer may already hold the start of a message.
 */
#include "apps/mokuji-lsp/messages.h"

#include <QJsonArray>

#include <cmath>

namespace mokuji::lsp {

namespace {

// Never returns, so the helpers below can use the value right after their check.
[[noreturn]] void refuse(const QString &what)
{
    throw Request_Error{error_code::invalid_params, what};
}

// A missing member arrives here as an undefined value and is refused like one of the wrong type;
// `what` only names it in the message.
QJsonObject object_of(const QJsonValue &v, const char *what)
{
    if (!v.isObject())
        refuse(QStringLiteral("%1 must be an object").arg(QLatin1String(what)));
    return v.toObject();
}

// A whole number that JSON carries exactly. One below zero or past the end
// is left to the handler: it finds nothing there.
qint64 count_of(const QJsonValue &v, const char *what)
{
    const double d = v.toDouble();
    // The size is tested before the cast, because converting a double that qint64 cannot hold is
    // undefined. The round trip then finds fractions: 1.5 becomes 1 and no longer matches, while
    // -3 passes.
    if (!v.isDouble() || !(std::abs(d) < 9007199254740992.0) || d != double(qint64(d)))
        refuse(QStringLiteral("%1 must be a whole number").arg(QLatin1String(what)));
    return qint64(d);
}

QString string_of(const QJsonValue &v, const char *what)
{
    if (!v.isString())
        refuse(QStringLiteral("%1 must be a string").arg(QLatin1String(what)));
    return v.toString();
}

// For a URI the request cannot do without: an empty path from path_of_uri() is an error here,
// whereas paths_of() skips it.
QString path_of(const QJsonValue &uri, const char *what)
{
    const QString text = string_of(uri, what);
    const QString path = path_of_uri(text);
    if (path.isEmpty())
        refuse(QStringLiteral("not a file: URI: %1").arg(text));
    return path;
}

QString document_of(const QJsonObject &o)
{
    return path_of(object_of(o.value(QLatin1String("textDocument")), "textDocument")
                       .value(QLatin1String("uri")),
                   "textDocument.uri");
}

Position position_from(const QJsonValue &v, const char *what)
{
    const QJsonObject p = object_of(v, what);
    // Braced values are evaluated in order, so when both are wrong the message names the line.
    return {count_of(p.value(QLatin1String("line")), "line"),
            count_of(p.value(QLatin1String("character")), "character")};
}

Range range_from(const QJsonValue &v, const char *what)
{
    const QJsonObject r = object_of(v, what);
    return {position_from(r.value(QLatin1String("start")), "range.start"),
            position_from(r.value(QLatin1String("end")), "range.end")};
}

// A document's version, -1 when it has none (or none JSON can carry).
qint64 version_of(const QJsonObject &document)
{
    // A bad version is not refused. It counts as not given, and Drafts then leaves out its check
    // for old edits.
    const QJsonValue v = document.value(QLatin1String("version"));
    return v.isDouble() && v.toDouble() >= 0 && v.toDouble() < 9007199254740992.0
               ? qint64(v.toDouble())
               : -1;
}

// An entry that yields no path is skipped, so one odd URI does not lose the others; the result can
// be shorter than the array.
QStringList paths_of(const QJsonArray &array)
{
    QStringList paths;
    for (const QJsonValue &item : array) {
        const QString path = path_of_uri(item.toObject().value(QLatin1String("uri")).toString());
        if (!path.isEmpty())
            paths.append(path);
    }
    return paths;
}

} // namespace

// Only a missing or null value becomes an empty object; an array or any other type is still
// refused.
void from_json(const QJsonValue &v, QJsonObject &out)
{
    // A method without params may leave them out.
    out = v.isUndefined() || v.isNull() ? QJsonObject() : object_of(v, "params");
}

void from_json(const QJsonValue &v, Text_Document_Params &out)
{
    out.path = document_of(object_of(v, "params"));
}

// The path is stored before the position is read, so `out` may be half filled when this throws and
// must not be used then.
void from_json(const QJsonValue &v, Text_Document_Position_Params &out)
{
    const QJsonObject o = object_of(v, "params");
    out.path = document_of(o);
    out.position = position_from(o.value(QLatin1String("position")), "position");
}

void from_json(const QJsonValue &v, Reference_Params &out)
{
    Text_Document_Position_Params at;
    from_json(v, at);
    out.path = at.path;
    out.position = at.position;
    // The call above has already proved that v is an object. A missing context turns into an empty
    // object and then an undefined value, for which toBool() gives its default, true.
    const QJsonValue include = v.toObject()
                                   .value(QLatin1String("context"))
                                   .toObject()
                                   .value(QLatin1String("includeDeclaration"));
    out.include_declaration = include.toBool(true);
}

void from_json(const QJsonValue &v, Workspace_Symbol_Params &out)
{
    const QJsonValue query = object_of(v, "params").value(QLatin1String("query"));
    // Only a missing query means the empty one; null is not a string and is refused.
    out.query = query.isUndefined() ? QString() : string_of(query, "query");
}

void from_json(const QJsonValue &v, Rename_Params &out)
{
    Text_Document_Position_Params at;
    from_json(v, at);
    out.path = at.path;
    out.position = at.position;
    // Checks the type alone: an empty name or one that is no identifier gets through to the
    // handler.
    out.new_name = string_of(v.toObject().value(QLatin1String("newName")), "newName");
}

// The order of start and end is not checked, so a handler can receive a range that ends before it
// starts.
void from_json(const QJsonValue &v, Range_Params &out)
{
    const QJsonObject o = object_of(v, "params");
    out.path = document_of(o);
    out.range = range_from(o.value(QLatin1String("range")), "range");
}

void from_json(const QJsonValue &v, Did_Open_Params &out)
{
    const QJsonObject document =
        object_of(object_of(v, "params").value(QLatin1String("textDocument")), "textDocument");
    out.path = path_of(document.value(QLatin1String("uri")), "textDocument.uri");
    // The text is required even for an empty file, where it must be an empty string.
    out.text = string_of(document.value(QLatin1String("text")), "textDocument.text");
    out.version = version_of(document);
}

void from_json(const QJsonValue &v, Did_Change_Params &out)
{
    const QJsonObject o = object_of(v, "params");
    out.path = document_of(o);
    // document_of() has already refused a textDocument that is no object, so this conversion loses
    // nothing.
    out.version = version_of(o.value(QLatin1String("textDocument")).toObject());
    // A missing or mistyped list becomes an empty one, which Drafts applies as no change to the
    // text.
    out.changes = o.value(QLatin1String("contentChanges")).toArray();
}

void from_json(const QJsonValue &v, Cancel_Params &out)
{
    // Kept as the raw value, because a JSON-RPC id may be a number or a string.
    out.id = object_of(v, "params").value(QLatin1String("id"));
}

void from_json(const QJsonValue &v, File_Change_Params &out)
{
    out.paths = paths_of(object_of(v, "params").value(QLatin1String("changes")).toArray());
}

void from_json(const QJsonValue &v, Folders_Change_Params &out)
{
    // A missing event gives two empty lists rather than an error.
    const QJsonObject event = object_of(v, "params").value(QLatin1String("event")).toObject();
    out.added = paths_of(event.value(QLatin1String("added")).toArray());
    out.removed = paths_of(event.value(QLatin1String("removed")).toArray());
}

void from_json(const QJsonValue &v, Call_Hierarchy_Params &out)
{
    // The client sends back an item it was given, so these member names must match those to_json()
    // writes for Call_Hierarchy_Item. Only the detail may be missing; it is then empty.
    const QJsonObject item = object_of(object_of(v, "params").value(QLatin1String("item")), "item");
    out.item.name = string_of(item.value(QLatin1String("name")), "item.name");
    out.item.kind = int(count_of(item.value(QLatin1String("kind")), "item.kind"));
    out.item.detail = item.value(QLatin1String("detail")).toString();
    out.item.path = path_of(item.value(QLatin1String("uri")), "item.uri");
    out.item.range = range_from(item.value(QLatin1String("range")), "item.range");
    out.item.selection =
        range_from(item.value(QLatin1String("selectionRange")), "item.selectionRange");
}

void to_json(QByteArray &out, const Position &position)
{
    append_bytes(out, "{\"line\":");
    out += QByteArray::number(position.line);
    append_bytes(out, ",\"character\":");
    out += QByteArray::number(position.character);
    out += '}';
}

void to_json(QByteArray &out, const Range &range)
{
    append_bytes(out, "{\"start\":");
    to_json(out, range.start);
    append_bytes(out, ",\"end\":");
    to_json(out, range.end);
    out += '}';
}

void to_json(QByteArray &out, const Call_Hierarchy_Item &item)
{
    append_bytes(out, "{\"name\":");
    append_json_string(out, item.name);
    append_bytes(out, ",\"kind\":");
    out += QByteArray::number(item.kind);
    append_bytes(out, ",\"detail\":");
    append_json_string(out, item.detail);
    append_bytes(out, ",\"uri\":");
    // No quotes are added around the URI here, unlike the keys: uri_json() has to supply a
    // complete JSON value.
    append_bytes(out, uri_json(item.path));
    append_bytes(out, ",\"range\":");
    to_json(out, item.range);
    append_bytes(out, ",\"selectionRange\":");
    to_json(out, item.selection);
    out += '}';
}

} // namespace mokuji::lsp
