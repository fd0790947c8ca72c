/*
 * Translates between the Language Server Protocol's JSON and the server's own values. Parameters
 * come in through document_path() and position_of(), which throw Request_Error when a value is
 * missing or unusable; a position stays in the client's units until column_of() is given the text
 * of its line. Answers go out in two ways: small ones as QJsonObjects, long ones as bytes appended
 * directly to a QByteArray, where strings must pass through append_json_string() or uri_json().
 * Nothing is remembered between calls, so the caller passes the position encoding each time.
 */
#include "apps/mokuji-lsp/protocol.h"

#include "core/platform/native_path.h"

#include <QDir>
#include <QJsonDocument>
#include <QUrl>

#include <algorithm>

#ifdef Q_OS_WIN
#include <string>
#include <windows.h>
#endif

namespace mokuji::lsp {

QString encoding_name(Position_Encoding encoding)
{
    return encoding == Position_Encoding::Utf8 ? QStringLiteral("utf-8") : QStringLiteral("utf-16");
}

// In UTF-8 the line is walked, adding up encoded lengths until the wanted byte count is reached.
// In "aあb", character 4 is 1 + 3 bytes and gives offset 2; character 2 falls inside "あ", the sum
// jumps from 1 to 4, and the result is -1.
qsizetype column_of(QStringView line, qint64 character, Position_Encoding encoding)
{
    if (character < 0)
        return -1;
    // In UTF-16 the character is the offset already and only the length limits it. The offset just
    // past the last unit is accepted, as a cursor may stand there.
    if (encoding == Position_Encoding::Utf16)
        return character <= line.size() ? qsizetype(character) : -1;
    qint64 bytes = 0;
    qsizetype i = 0;
    while (bytes < character && i < line.size()) {
        const char32_t u = line[i].unicode();
        // A surrogate pair is one character of four UTF-8 bytes but two units of the line, so both
        // counters step over the whole pair.
        if (line[i].isHighSurrogate() && i + 1 < line.size() && line[i + 1].isLowSurrogate()) {
            bytes += 4;
            i += 2;
        } else {
            // An unpaired surrogate is written as one byte, "?", so it counts as one.
            bytes += u < 0x80 || line[i].isSurrogate() ? 1 : u < 0x800 ? 2 : 3;
            ++i;
        }
    }
    return bytes == character ? i : -1;
}

qint64 character_of(QStringView line, qsizetype column, Position_Encoding encoding)
{
    // An offset outside the line is moved to its nearer end, so a range whose end overshoots still
    // stops at the line's end.
    column = qBound(qsizetype(0), column, line.size());
    if (encoding == Position_Encoding::Utf16)
        return column;
    return line.first(column).toUtf8().size();
}

QString path_of_uri(const QString &uri)
{
    // Strict parsing makes a malformed URI invalid instead of letting QUrl repair it into some
    // other path.
    const QUrl url(uri, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) != 0)
        return QString();
#ifdef Q_OS_WIN
    QString path = url.toLocalFile();
    // VS Code writes "file:///c%3A/...": its drive is the "C:" of every other path.
    if (path.size() >= 3 && path[0] == QLatin1Char('/') && path[2] == QLatin1Char(':')
        && path[1].isLetter())
        path.remove(0, 1);
    if (path.size() >= 2 && path[1] == QLatin1Char(':') && path[0].isLetter())
        path[0] = path[0].toUpper();
#else
    // The name's bytes as they were percent-encoded, whether UTF-8 or not
    // (toLocalFile() would make "%FF" a U+FFFD); a host as toLocalFile()
    // gives it.
    QString path =
        path_of_native(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
    if (!url.host().isEmpty())
        path = QStringLiteral("//") + url.host() + path;
#endif
    // Callers take the empty string to mean "no usable file: URI", so a relative path is refused
    // here too. cleanPath() then removes "." and ".." parts and doubled slashes, so that one file
    // does not appear under several spellings.
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return QString();
    return QDir::cleanPath(path);
}

namespace {

// The file: URI of a path as QUrl writes it, when the path is absolute and
// made of letters, digits, "-._~/" and characters past ASCII only (percent
// encoded as the name's bytes: UTF-8, or a byte of a name that is not);
// empty for any other. QUrl costs ten times more, once for every file of an
// answer.
QByteArray plain_file_uri(const QString &path)
{
    // A path starting with "//" names a host, which belongs in another part of the URI; that is
    // left to QUrl.
    bool plain = path.startsWith(QLatin1Char('/')) && !path.startsWith(QLatin1String("//"));
    for (qsizetype i = 0; plain && i < path.size(); ++i) {
        const char16_t c = path[i].unicode();
        // The pair is checked and skipped together, by this ++i and the loop's own. A high
        // surrogate without its partner ends the loop with plain false.
        if (QChar::isHighSurrogate(c)) {
            plain = i + 1 < path.size() && path[i + 1].isLowSurrogate();
            ++i;
            continue;
        }
        // A low surrogate met here has no high one before it. It passes only if escaped_byte()
        // knows it as a byte of the name. A blank, "%", "#" or "?" clears plain, as these need
        // QUrl's rules.
        plain = (c >= 0x80 && (!QChar::isLowSurrogate(c) || escaped_byte(path[i]) >= 0))
                || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                || c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
    }
    if (!plain)
        return QByteArray();
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = native_path(path);
    QByteArray out = QByteArrayLiteral("file://");
    // In the worst case each byte becomes three characters, so this one reservation is enough for
    // the loop.
    out.reserve(out.size() + utf8.size() * 3);
    for (const char ch : utf8) {
        const auto u = static_cast<unsigned char>(ch);
        if (u < 0x80) {
            out += ch;
        } else {
            // The high four bits give the first digit, the low four the second: "あ" is the bytes
            // E3 81 82 and becomes "%E3%81%82".
            out += '%';
            out += hex[u >> 4];
            out += hex[u & 15];
        }
    }
    return out;
}

#ifdef Q_OS_WIN

// The path as the disk spells it. A project may name a file in another case
// than the disk's, and a client knows its documents by the disk's. A path
// that leads elsewhere than the same name (a link, a substituted drive) is
// kept as it is.
QString disk_spelling(const QString &path)
{
    const QString native = QDir::toNativeSeparators(path);
    // An access of 0 asks for no reading or writing, and the sharing flags let others keep the
    // file open. FILE_FLAG_BACKUP_SEMANTICS is what allows a folder to be opened as well.
    const HANDLE file = CreateFileW(reinterpret_cast<const wchar_t *>(native.utf16()), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return path;
    std::wstring found(MAX_PATH, L'\0');
    DWORD n = GetFinalPathNameByHandleW(file, found.data(), DWORD(found.size()),
                                        FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    // On success n leaves out the terminating null; when the buffer is too small it is the size
    // needed. So n >= size means the path did not fit, and the call is made once more with room
    // for it.
    if (n >= found.size()) {
        found.resize(n + 1);
        n = GetFinalPathNameByHandleW(file, found.data(), DWORD(found.size()),
                                      FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    }
    CloseHandle(file);
    // Zero is a failure, and n can still be too large if the path grew between the two calls.
    // Either way the caller's spelling is kept.
    if (n == 0 || n >= found.size())
        return path;
    QString spelled = QString::fromWCharArray(found.data(), int(n));
    // The long-path prefix is taken off: "\\?\UNC\server\share" becomes "\\server\share", and
    // "\\?\C:\a" becomes "C:\a". The UNC form must be tested first, as it begins with the shorter
    // prefix too.
    if (spelled.startsWith(QLatin1String("\\\\?\\UNC\\")))
        spelled = QLatin1String("\\\\") + spelled.mid(8);
    else if (spelled.startsWith(QLatin1String("\\\\?\\")))
        spelled = spelled.mid(4);
    spelled = QDir::fromNativeSeparators(spelled);
    return spelled.compare(QDir::fromNativeSeparators(path), Qt::CaseInsensitive) == 0 ? spelled
                                                                                       : path;
}

#endif

} // namespace

QString uri_of_path(const QString &path)
{
#ifdef Q_OS_WIN
    return QString::fromUtf8(QUrl::fromLocalFile(disk_spelling(path)).toEncoded());
#else
    // Three ways, cheapest first: a plain path is encoded directly, one without escaped bytes goes
    // to QUrl whole, and the rest are percent-encoded by hand below.
    const QByteArray plain = plain_file_uri(path);
    if (!plain.isEmpty())
        return QString::fromLatin1(plain);
    if (std::none_of(path.begin(), path.end(), [](QChar c) { return escaped_byte(c) >= 0; }))
        return QString::fromUtf8(QUrl::fromLocalFile(path).toEncoded());
    // QUrl would write a byte of a name that is not UTF-8 as "%3F": it is
    // given percent-encoded, and QUrl keeps it so.
    QString encoded;
    // A "%" of the name itself must become "%25", because setPath() below reads percent sequences:
    // a file named "a%41" would otherwise turn into "aA". The remaining characters are left for
    // QUrl to encode.
    for (const QChar c : path) {
        const int byte = escaped_byte(c);
        if (byte >= 0)
            encoded += QStringLiteral("%%1").arg(uint(byte), 2, 16, QLatin1Char('0')).toUpper();
        else if (c == QLatin1Char('%'))
            encoded += QLatin1String("%25");
        else
            encoded += c;
    }
    // The URL of "/" supplies the file scheme; only its path is replaced afterwards.
    QUrl url = QUrl::fromLocalFile(QStringLiteral("/"));
    url.setPath(encoded, QUrl::TolerantMode);
    return QString::fromUtf8(url.toEncoded());
#endif
}

QByteArray uri_json(const QString &path)
{
    // A plain URI holds nothing JSON escapes.
    const QByteArray plain = plain_file_uri(path);
    if (!plain.isEmpty())
        return '"' + plain + '"';
    // Paths with a drive letter also come here, since plain_file_uri() accepts only those that
    // begin with a slash.
    return json_string(uri_of_path(path));
}

QString document_path(const QJsonObject &params)
{
    // A missing key, or a value of the wrong type, reads as an empty object, so a gap at either
    // level shows up as a uri that is no string.
    const QJsonValue uri =
        params.value(QLatin1String("textDocument")).toObject().value(QLatin1String("uri"));
    if (!uri.isString())
        throw Request_Error{error_code::invalid_params,
                            QStringLiteral("textDocument.uri is missing")};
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
    // JSON has one kind of number, hence isDouble(); a fraction is cut off below. Negative values
    // are not refused here: the column lookup turns them into -1.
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
    // The numbers are fixed by the protocol's SymbolKind. There is no default label, so a kind not
    // listed falls out of the switch and is shown as a variable.
    switch (kind) {
    case Definition_Kind::Sub:
    case Definition_Kind::Function:
    case Definition_Kind::Declare: return 12;    // Function
    case Definition_Kind::Property: return 7;    // Property
    case Definition_Kind::Event: return 24;      // Event
    case Definition_Kind::Enum: return 10;       // Enum
    case Definition_Kind::Enumerator: return 22; // EnumMember
    case Definition_Kind::Type: return 23;       // Struct
    case Definition_Kind::Member: return 8;      // Field
    case Definition_Kind::Constant: return 14;   // Constant
    }
    return 13; // Variable
}

QByteArray json_text(const QJsonValue &value)
{
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    // QJsonDocument holds only an object or an array at its top, so a bare value is written as the
    // one element of an array and the brackets are cut off: [7] gives 7.
    const QByteArray in_array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return in_array.mid(1, in_array.size() - 2);
}

QByteArray json_string(const QString &text)
{
    QByteArray out;
    append_json_string(out, text);
    return out;
}

namespace {

// A string already UTF-8, quoted and escaped.
void append_escaped(QByteArray &out, const QByteArray &utf8)
{
    static const char hex[] = "0123456789abcdef";
    out += '"';
    // Runs that need no escape go in whole: most strings are one run.
    const char *run = utf8.constData();
    const char *const end = run + utf8.size();
    for (const char *p = run; p != end; ++p) {
        const auto u = static_cast<unsigned char>(*p);
        // Bytes from 0x80 up pass as they are, since JSON text may hold UTF-8 directly.
        if (u >= 0x20 && u != '"' && u != '\\')
            continue;
        // The run before this byte is written and the next one starts after it: in a"b the runs
        // are a and b, with \" between them. The last run is written after the loop.
        out.append(run, p - run);
        run = p + 1;
        switch (u) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            out += "\\u00";
            out += hex[u >> 4];
            out += hex[u & 15];
        }
    }
    out.append(run, end - run);
    out += '"';
}

} // namespace

void append_json_string(QByteArray &out, QStringView text)
{
    static const char hex[] = "0123456789abcdef";
    // UTF-8 written straight into the answer, a piece at a time; a string
    // with a surrogate goes through toUtf8(), which knows what to do with a
    // lone one.
    const qsizetype start = out.size();
    char piece[256];
    qsizetype n = 0;
    const auto flush = [&] {
        append_bytes(out, QByteArrayView(piece, n));
        n = 0;
    };
    piece[n++] = '"';
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (n > qsizetype(sizeof piece) - 8)
            flush();
        if (u >= 0x80) {
            if (QChar::isSurrogate(u)) {
                // Earlier pieces of this string may have been flushed already, so out is cut back
                // to where the string began and the whole text is written again.
                out.truncate(start);
                append_escaped(out, text.toUtf8());
                return;
            }
            if (u < 0x800) {
                // The usual UTF-8 bit split: "あ" is U+3042, whose parts 3, 01 and 02 give E3, 81
                // and 82.
                piece[n++] = char(0xC0 | (u >> 6));
            } else {
                piece[n++] = char(0xE0 | (u >> 12));
                piece[n++] = char(0x80 | ((u >> 6) & 0x3F));
            }
            piece[n++] = char(0x80 | (u & 0x3F));
            continue;
        }
        if (u >= 0x20 && u != '"' && u != '\\') {
            piece[n++] = char(u);
            continue;
        }
        piece[n++] = '\\';
        switch (u) {
        case '"': piece[n++] = '"'; break;
        case '\\': piece[n++] = '\\'; break;
        case '\n': piece[n++] = 'n'; break;
        case '\r': piece[n++] = 'r'; break;
        case '\t': piece[n++] = 't'; break;
        case '\b': piece[n++] = 'b'; break;
        case '\f': piece[n++] = 'f'; break;
        default:
            piece[n++] = 'u';
            piece[n++] = '0';
            piece[n++] = '0';
            piece[n++] = hex[u >> 4];
            piece[n++] = hex[u & 15];
        }
    }
    piece[n++] = '"';
    flush();
}

QByteArray &Json_List::next()
{
    // The text starts as "[", so more than one byte means an element is there already. The caller
    // must append exactly one whole JSON value before the next call, or the commas no longer
    // match.
    if (text_.size() > 1)
        text_ += ',';
    return text_;
}

namespace {

// A number's digits, without a QByteArray of their own.
void append_number(QByteArray &out, qint64 n)
{
    char digits[24];
    char *p = digits + sizeof digits;
    const bool negative = n < 0;
    // The sign is dropped in unsigned arithmetic because the smallest qint64 has no positive
    // counterpart. The digits are then written backwards from the end of the buffer, last one
    // first; 20 characters are the longest result.
    quint64 u = negative ? 0 - quint64(n) : quint64(n);
    do {
        *--p = char('0' + u % 10);
        u /= 10;
    } while (u != 0);
    if (negative)
        *--p = '-';
    append_bytes(out, QByteArrayView(p, digits + sizeof digits - p));
}

} // namespace

void append_range(QByteArray &out, qint64 line, qint64 character0, qint64 character1)
{
    // Both ends share one line, and the characters must be in the client's encoding already. Only
    // fixed keys and numbers are joined, so nothing needs escaping.
    append_bytes(out, "{\"start\":{\"line\":");
    append_number(out, line);
    append_bytes(out, ",\"character\":");
    append_number(out, character0);
    append_bytes(out, "},\"end\":{\"line\":");
    append_number(out, line);
    append_bytes(out, ",\"character\":");
    append_number(out, character1);
    append_bytes(out, "}}");
}

QByteArray response_text(const QJsonValue &id, const QByteArray &result_text)
{
    // The id is repeated as the client wrote it, number or string. result_text is pasted in
    // unchecked: it must be one complete JSON value, "null" when there is nothing to say.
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
    // An id of null answers a message whose own id could not be read.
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
