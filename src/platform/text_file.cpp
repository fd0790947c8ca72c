#include "platform/text_file.h"

#include "platform/code_page.h"
#include "platform/failure.h"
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

QStringList read_text_lines(const QString &path, int code_page)
{
    const QByteArrayList raw = split_lines(read_file_bytes(path));
    QStringList lines;
    lines.reserve(raw.size());
    Ansi_Decoder decoder(code_page);
    for (const QByteArray &line : raw)
        lines.append(decoder.decode(line));
    return lines;
}

void write_text_lines(const QString &path, const QStringList &lines, int code_page)
{
    QByteArray bytes;
    for (const QString &line : lines) {
        bytes += encode_ansi(line, code_page);
        bytes += "\r\n";
    }
    QSaveFile file(resolve_path(path));
    // Qt 6.4's commit() reports success after a failed buffered flush, which
    // would put an empty or partial file in place of the old one: the flush
    // is checked first, and any failure drops the new file.
    const bool written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()
                         && file.flush() && file.error() == QFileDevice::NoError;
    if (!written) {
        file.cancelWriting();
        throw Failure(QStringLiteral("%1 に書き込めません。").arg(path));
    }
    if (!file.commit())
        throw Failure(QStringLiteral("%1 に書き込めません。").arg(path));
}

} // namespace mokuji
