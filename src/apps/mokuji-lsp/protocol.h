// The Language Server Protocol's types that this server uses and their
// JSON: error codes, positions in either encoding, file URIs, ranges,
// locations and symbol kinds. Nothing else.
#pragma once

#include "core/vb/definitions.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <algorithm>
#include <cstring>

namespace mokuji::lsp {

namespace error_code {
constexpr int parse_error = -32700;
constexpr int invalid_request = -32600;
constexpr int method_not_found = -32601;
constexpr int invalid_params = -32602;
constexpr int internal_error = -32603;
constexpr int server_not_initialized = -32002;
constexpr int request_cancelled = -32800;
constexpr int request_failed = -32803;
} // namespace error_code

// A failed request: answered with this code and message.
struct Request_Error {
    int code;
    QString message;
};

// How a position's character counts: UTF-16 code units (the default) or
// UTF-8 bytes.
enum class Position_Encoding { Utf16, Utf8 };

QString encoding_name(Position_Encoding encoding);

// The UTF-16 offset in `line` of a position's character, or -1 past the end
// (or inside a character). In UTF-8 an unpaired surrogate is one byte, as
// answers write it ("?").
qsizetype column_of(QStringView line, qint64 character, Position_Encoding encoding);
// The character of a UTF-16 offset in `line`.
qint64 character_of(QStringView line, qsizetype column, Position_Encoding encoding);

// The local path of a file: URI, or empty for any other URI.
QString path_of_uri(const QString &uri);
QString uri_of_path(const QString &path);
// json_string(uri_of_path(path)), cheaper.
QByteArray uri_json(const QString &path);

struct Position {
    qint64 line = 0;
    qint64 character = 0;
};

// textDocument.uri and position of a request's params; throws Request_Error
// when they are missing or not a file: URI.
QString document_path(const QJsonObject &params);
Position position_of(const QJsonObject &params);

QJsonObject position_json(qint64 line, qint64 character);
QJsonObject range_json(qint64 line0, qint64 character0, qint64 line1, qint64 character1);
QJsonObject location_json(const QString &path, const QJsonObject &range);

// The SymbolKind of a definition kind.
int symbol_kind(Definition_Kind kind);

// A value as JSON text, written by QJsonDocument.
QByteArray json_text(const QJsonValue &value);
// A string as JSON text, quoted and escaped as QJsonDocument writes it
// (without going through a document: a long answer has thousands).
QByteArray json_string(const QString &text);
void append_json_string(QByteArray &out, QStringView text);
// Appends bytes without QByteArray::append's checks for overlap: the long
// answers are thousands of short pieces.
inline void append_bytes(QByteArray &out, QByteArrayView bytes)
{
    const qsizetype at = out.size();
    if (out.capacity() < at + bytes.size())
        out.reserve(std::max(2 * out.capacity(), at + bytes.size()));
    out.resize(at + bytes.size());
    std::memcpy(out.data() + at, bytes.data(), size_t(bytes.size()));
}

// Long answers (thousands of locations or symbols) are put together as JSON
// text: strings by json_string(), objects by QJsonDocument, only brackets,
// commas and numbers are joined here. Building as many QJsonObjects would
// cost more time and memory than finding what they hold.
class Json_List {
public:
    void append(const QJsonObject &object) { next() += json_text(object); }
    // The text to append the next element to, after its comma.
    QByteArray &next();
    void reserve(qsizetype bytes) { text_.reserve(bytes); }
    QByteArray text() const { return text_ + ']'; }
    bool isEmpty() const { return text_.size() == 1; }

private:
    QByteArray text_ = QByteArrayLiteral("[");
};

// {"start":{"line":..,"character":..},"end":{..}} of a part of one line.
void append_range(QByteArray &out, qint64 line, qint64 character0, qint64 character1);

// The whole messages, as JSON text; result_text is JSON text already.
QByteArray response_text(const QJsonValue &id, const QByteArray &result_text);
QJsonObject response(const QJsonValue &id, const QJsonValue &result);
QJsonObject error_response(const QJsonValue &id, int code, const QString &message);
QJsonObject notification(const QString &method, const QJsonValue &params);

} // namespace mokuji::lsp
