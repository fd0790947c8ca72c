#include "core/text/text_file.h"

#include "core/platform/failure.h"
#include "core/platform/win_path.h"
#include "core/text/code_page.h"
#include "core/text/file_writer.h"
#include "core/text/line_decoder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace mokuji {

QByteArrayList split_lines(const QByteArray &bytes)
{
    return failing_on_bad_alloc([&bytes] {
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
    });
}

namespace {

// Reads the file in pieces, each handed to `piece`, after `size` is told
// what the file's size is. Throws as read_file_bytes().
template <class Size, class Piece>
void read_file_pieces(const QString &path, const QString &written, Size size, Piece piece)
{
    const QString real = resolve_path(path, written);
    // Named as the platform writes paths ("\" on Windows).
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo info(real);
    if (!info.exists())
        throw Failure(QCoreApplication::translate("mokuji", "%1 が見つかりません。").arg(shown));
    if (info.isDir())
        throw Failure(QCoreApplication::translate("mokuji", "%1 はフォルダです。").arg(shown));
    // A pipe or a device would block the read or never end it.
    if (!info.isFile())
        throw Failure(
            QCoreApplication::translate("mokuji", "%1 はファイルではありません。").arg(shown));
    const File_Too_Large too_large(
        QCoreApplication::translate("mokuji", "%1 は 64 MB を超えているため開けません。")
            .arg(shown));
    if (info.size() > max_file_size)
        throw too_large;
    QFile file(real);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(QCoreApplication::translate("mokuji", "%1 を開けません。").arg(shown));
    failing_on_bad_alloc([&] {
        size(info.size());
        // Read in pieces, so a file that grows meanwhile is stopped at the limit too.
        QByteArray chunk(64 * 1024, Qt::Uninitialized);
        qint64 got = 0;
        qint64 total = 0;
        while ((got = file.read(chunk.data(), chunk.size())) > 0) {
            total += got;
            if (total > max_file_size)
                throw too_large;
            piece(QByteArrayView(chunk.constData(), got));
        }
        if (got < 0 || file.error() != QFileDevice::NoError)
            throw Failure(QCoreApplication::translate("mokuji", "%1 を読めません。").arg(shown));
    });
}

} // namespace

QByteArray read_file_bytes(const QString &path, const QString &written)
{
    QByteArray bytes;
    read_file_pieces(
        path, written, [&bytes](qint64 size) { bytes.reserve(size); },
        [&bytes](QByteArrayView piece) { bytes.append(piece); });
    return bytes;
}

QString read_file_text(const QString &path, int code_page, const QString &written)
{
    std::optional<Text_Decoder> decoder;
    read_file_pieces(
        path, written, [&](qint64 size) { decoder.emplace(code_page, size); },
        [&](QByteArrayView piece) { decoder->append(piece); });
    return failing_on_bad_alloc([&] { return decoder->take_text(); });
}

namespace {

// Splits text that comes piece by piece as split_text_lines() splits it
// whole.
class Line_Splitter {
public:
    explicit Line_Splitter(const std::function<void(QStringView)> &each) : each_(each) {}

    // Hands out the lines that `text` ends, and gives how many characters
    // they took; the rest is the start of the next line. At the end, that
    // rest is a line too.
    qsizetype split(QStringView text, bool end)
    {
        const QChar *data = text.data();
        const qsizetype n = text.size();
        qsizetype start = 0;
        if (after_cr_ && n > 0) {
            after_cr_ = false;
            if (data[0] == QLatin1Char('\n'))
                start = 1;
        }
        // What is left of a line was looked through already.
        for (qsizetype i = std::max(start, scanned_); i < n; ++i) {
            const char16_t ch = data[i].unicode();
            if (ch != '\r' && ch != '\n')
                continue;
            each_(text.sliced(start, i - start));
            if (ch == '\r') {
                if (i + 1 == n)
                    after_cr_ = true;
                else if (data[i + 1] == QLatin1Char('\n'))
                    ++i;
            }
            start = i + 1;
        }
        if (end && start < n) {
            each_(text.sliced(start));
            start = n;
        }
        scanned_ = n - start;
        return start;
    }

private:
    const std::function<void(QStringView)> &each_;
    bool after_cr_ = false; // a CR ended the last text: an LF first is its line end
    qsizetype scanned_ = 0; // characters of the rest without a line end
};

// The piece of text decoded at a time: about what one read gives.
constexpr qint64 text_piece = 64 * 1024;

} // namespace

void read_file_lines(const QString &path, int code_page,
                     const std::function<void(QStringView line)> &each)
{
    std::optional<Text_Decoder> decoder;
    Line_Splitter lines(each);
    read_file_pieces(
        path, QString(),
        [&](qint64 size) { decoder.emplace(code_page, std::min(size, text_piece)); },
        [&](QByteArrayView piece) {
            decoder->append(piece);
            decoder->drop(lines.split(decoder->text(), false));
        });
    failing_on_bad_alloc([&] {
        decoder->finish();
        decoder->drop(lines.split(decoder->text(), true));
    });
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

QStringList read_text_lines(const QString &path, int code_page, Tabs tabs)
{
    return failing_on_bad_alloc(
        [&path, code_page, tabs] { return decode_lines(read_file_bytes(path), code_page, tabs); });
}

void write_text_lines(const QString &path, const QStringList &lines, int code_page)
{
    QByteArray bytes;
    for (const QString &line : lines) {
        bytes += encode_ansi(line, code_page);
        bytes += "\r\n";
    }
    try {
        write_file_bytes(resolve_path(path), bytes);
    } catch (const Failure &) {
        throw Failure(QCoreApplication::translate("mokuji", "%1 に書き込めません。")
                          .arg(QDir::toNativeSeparators(path)));
    }
}

} // namespace mokuji
