#include "apps/mokuji-lsp/protocol.h"

#include <QDir>
#include <QJsonDocument>
#include <QUrl>

namespace mokuji::lsp {

QString encoding_name(Position_Encoding encoding)
{
    return encoding == Position_Encoding::Utf8 ? QStringLiteral("utf-8")
                                               : QStringLiteral("utf-16");
}

qsizetype column_of(const QString &line, qint64 character, Position_Encoding encoding)
{
    if (character < 0)
        return -1;
    if (encoding == Position_Encoding::Utf16)
        return character <= line.size() ? qsizetype(character) : -1;
    qint64 bytes = 0;
    qsizetype i = 0;
    while (bytes < character && i < line.size()) {
        const char32_t u = line[i].unicode();
        if (line[i].isHighSurrogate() && i + 1 < line.size()) {
            bytes += 4;
            i += 2;
        } else {
            bytes += u < 0x80 ? 1 : u < 0x800 ? 2 : 3;
            ++i;
        }
    }
    return bytes == character ? i : -1;
}

qint64 character_of(const QString &line, qsizetype column, Position_Encoding encoding)
{
    column = qBound(qsizetype(0), column, line.size());
    if (encoding == Position_Encoding::Utf16)
        return column;
    return QStringView(line).first(column).toUtf8().size();
}

QString path_of_uri(const QString &uri)
{
    const QUrl url(uri, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) != 0)
        return QString();
    const QString path = url.toLocalFile();
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return QString();
    return QDir::cleanPath(path);
}

QString uri_of_path(const QString &path)
{
    return QString::fromUtf8(QUrl::fromLocalFile(path).toEncoded());
}

QString document_path(const QJsonObject &params)
{
    const QJsonValue uri = params.value(QLatin1String("textDocument"))
                               .toObject()
                               .value(QLatin1String("uri"));
    if (!uri.isString())
        throw Request_Error{error_code::invalid_params, QStringLiteral("textDocument.uri is missing")};
    const QString path = path_of_uri(uri.toString());
    if (path.isEmpty())
        throw Request_Error{error_code::invalid_params,
                            QStringLiteral("not a file: URI: %1").arg(uri.toString())};
    return path;
}

Position position_of(const QJsonObject &params)
{
    const QJsonObject p = params.value(QLatin1String("position")).toObject();
    const QJsonValue line = p.value(QLatin1String("line"));
    const QJsonValue character = p.value(QLatin1String("character"));
    if (!line.isDouble() || !character.isDouble())
        throw Request_Error{error_code::invalid_params, QStringLiteral("position is missing")};
    return {qint64(line.toDouble()), qint64(character.toDouble())};
}

QJsonObject position_json(qint64 line, qint64 character)
{
    return {{QStringLiteral("line"), line}, {QStringLiteral("character"), character}};
}

QJsonObject range_json(qint64 line0, qint64 character0, qint64 line1, qint64 character1)
{
    return {{QStringLiteral("start"), position_json(line0, character0)},
            {QStringLiteral("end"), position_json(line1, character1)}};
}

QJsonObject location_json(const QString &path, const QJsonObject &range)
{
    return {{QStringLiteral("uri"), uri_of_path(path)}, {QStringLiteral("range"), range}};
}

int symbol_kind(Definition_Kind kind)
{
    switch (kind) {
    case Definition_Kind::Sub:
    case Definition_Kind::Function:
    case Definition_Kind::Declare: return 12;   // Function
    case Definition_Kind::Property: return 7;   // Property
    case Definition_Kind::Event: return 24;     // Event
    case Definition_Kind::Enum: return 10;      // Enum
    case Definition_Kind::Enumerator: return 22; // EnumMember
    case Definition_Kind::Type: return 23;      // Struct
    case Definition_Kind::Member: return 8;     // Field
    case Definition_Kind::Constant: return 14;  // Constant
    }
    return 13; // Variable
}

QByteArray json_text(const QJsonValue &value)
{
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    const QByteArray in_array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return in_array.mid(1, in_array.size() - 2);
}

QByteArray json_string(const QString &text)
{
    QByteArray out;
    append_json_string(out, text);
    return out;
}

void append_json_string(QByteArray &out, QStringView text)
{
    static const char hex[] = "0123456789abcdef";
    out += '"';
    const QByteArray utf8 = text.toUtf8();
    for (const char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (u < 0x20) {
                out += "\\u00";
                out += hex[u >> 4];
                out += hex[u & 15];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

QByteArray &Json_List::next()
{
    if (text_.size() > 1)
        text_ += ',';
    return text_;
}

void append_range(QByteArray &out, qint64 line, qint64 character0, qint64 character1)
{
    const QByteArray l = QByteArray::number(line);
    out += "{\"start\":{\"line\":";
    out += l;
    out += ",\"character\":";
    out += QByteArray::number(character0);
    out += "},\"end\":{\"line\":";
    out += l;
    out += ",\"character\":";
    out += QByteArray::number(character1);
    out += "}}";
}

QByteArray response_text(const QJsonValue &id, const QByteArray &result_text)
{
    return "{\"jsonrpc\":\"2.0\",\"id\":" + json_text(id) + ",\"result\":" + result_text + '}';
}

QJsonObject response(const QJsonValue &id, const QJsonValue &result)
{
    return {{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
            {QStringLiteral("id"), id},
            {QStringLiteral("result"), result}};
}

QJsonObject error_response(const QJsonValue &id, int code, const QString &message)
{
    return {{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
            {QStringLiteral("id"), id},
            {QStringLiteral("error"),
             QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("message"), message}}}};
}

QJsonObject notification(const QString &method, const QJsonValue &params)
{
    return {{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
            {QStringLiteral("method"), method},
            {QStringLiteral("params"), params}};
}

} // namespace mokuji::lsp
