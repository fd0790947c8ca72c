#include "platform/text_file.h"

#include "platform/code_page.h"
#include "platform/failure.h"
#include "platform/line_decoder.h"
#include "platform/win_path.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace mokuji {

QByteArrayList split_lines(const QByteArray &bytes)
{
    QByteArrayList lines;
    const char *data = bytes.constData();
    const qsizetype n = bytes.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char ch = data[i];
        if (ch != '\r' && ch != '\n')
            continue;
        lines.append(QByteArray(data + start, i - start));
        if (ch == '\r' && i + 1 < n && data[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(QByteArray(data + start, n - start));
    return lines;
}

QByteArray read_file_bytes(const QString &path)
{
    const QString real = resolve_path(path);
    const QFileInfo info(real);
    if (info.isDir())
        throw Failure(QStringLiteral("%1 はフォルダです。").arg(path));
    // A pipe or a device would block the read or never end it.
    if (info.exists() && !info.isFile())
        throw Failure(QStringLiteral("%1 はファイルではありません。").arg(path));
    QFile file(real);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("%1 を開けません。").arg(path));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Failure(QStringLiteral("%1 を読めません。").arg(path));
    return bytes;
}

QList<QStringView> split_text_lines(QStringView text)
{
    QList<QStringView> lines;
    const QChar *data = text.data();
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t ch = data[i].unicode();
        if (ch != '\r' && ch != '\n')
            continue;
        lines.append(text.sliced(start, i - start));
        if (ch == '\r' && i + 1 < n && data[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.sliced(start));
    return lines;
}

QStringList decode_lines(const QByteArray &bytes, Ansi_Decoder &decoder)
{
    const QString text = decoder.decode(bytes);
    const QList<QStringView> views = split_text_lines(text);
    QStringList lines;
    lines.reserve(views.size());
    for (const QStringView v : views)
        lines.append(v.toString());
    return lines;
}

QStringList decode_lines(const QByteArray &bytes, int code_page)
{
    Ansi_Decoder decoder(code_page);
    return decode_lines(bytes, decoder);
}

QStringList read_text_lines(const QString &path, int code_page)
{
    return decode_lines(read_file_bytes(path), code_page);
}

void write_text_lines(const QString &path, const QStringList &lines, int code_page)
{
    QByteArray bytes;
    for (const QString &line : lines) {
        bytes += encode_ansi(line, code_page);
        bytes += "\r\n";
    }
    QSaveFile file(resolve_path(path));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Failure(QStringLiteral("%1 に書き込めません。").arg(path));
}

} // namespace mokuji
