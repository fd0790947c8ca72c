#include "core/text/text_file.h"

#include "core/platform/failure.h"
#include "core/platform/native_path.h"
#include "core/platform/system_error.h"
#include "core/platform/win_path.h"
#include "core/text/code_page.h"
#include "core/text/code_page_path.h"
#include "core/text/file_writer.h"
#include "core/text/line_decoder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <optional>

#ifndef Q_OS_WIN
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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

QString not_opened(const QString &shown, const QString &reason)
{
    return QCoreApplication::translate("mokuji", "%1 を開けません (%2)。").arg(shown, reason);
}

QString not_read(const QString &shown, const QString &reason)
{
    return QCoreApplication::translate("mokuji", "%1 を読めません (%2)。").arg(shown, reason);
}

#ifndef Q_OS_WIN
// Closes the file however the reading ends.
class File_Descriptor {
public:
    explicit File_Descriptor(int fd) : fd_(fd) {}
    ~File_Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    File_Descriptor(const File_Descriptor &) = delete;
    File_Descriptor &operator=(const File_Descriptor &) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// What QFileInfo tells of a path, looked at by its bytes: QFileInfo would
// lose those that are not UTF-8.
class Path_Info {
public:
    explicit Path_Info(const QByteArray &native) : exists_(::stat(native.constData(), &st_) == 0) {}
    bool exists() const { return exists_; }
    bool isDir() const { return exists_ && S_ISDIR(st_.st_mode); }
    bool isFile() const { return exists_ && S_ISREG(st_.st_mode); }
    qint64 size() const { return exists_ ? qint64(st_.st_size) : 0; }

private:
    struct stat st_ {};
    bool exists_;
};
#endif

// Reads the file in pieces, each handed to `piece`, after `size` is told
// what the file's size is. Throws as read_file_bytes().
template <class Size, class Piece>
void read_file_pieces(const QString &path, const QString &written, Size size, Piece piece)
{
    // Named as the platform writes paths ("\" on Windows).
    const QString shown = QDir::toNativeSeparators(path);
#ifndef Q_OS_WIN
    // A path that exists as given is what resolve_path() would give: one
    // look at it does for both.
    QByteArray native = native_path(path);
    Path_Info info(native);
    if (!info.exists() || !written.isEmpty()) {
        const QString real = resolve_path(path, written);
        if (real != path) {
            native = native_path(real);
            info = Path_Info(native);
        }
    }
#else
    const QString real = resolve_path(path, written);
    const QFileInfo info(real);
#endif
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
    const Failure not_a_file(
        QCoreApplication::translate("mokuji", "%1 はファイルではありません。").arg(shown));
#ifndef Q_OS_WIN
    // Opened without waiting (a FIFO put in its place meanwhile, a device),
    // and only what it is now is read.
    const File_Descriptor fd(
        ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0)
        throw Failure(not_opened(shown, system_error_text(errno)));
    struct stat st;
    if (::fstat(fd.get(), &st) != 0)
        throw Failure(not_read(shown, system_error_text(errno)));
    if (!S_ISREG(st.st_mode))
        throw not_a_file;
    if (st.st_size > max_file_size)
        throw too_large;
    const qint64 file_size = st.st_size;
    if (file_size == 0) {
        // A kernel's pseudo-file says 0 and may hold bytes or wait for them:
        // one look while a read cannot wait tells it from an empty file.
        char probe;
        const ssize_t n = ::read(fd.get(), &probe, 1);
        if (n < 0)
            throw Failure(not_read(shown, system_error_text(errno)));
        if (n > 0)
            throw not_a_file;
    }
    // O_NONBLOCK stays: it changes nothing for a regular file's reads.
    const auto read_piece = [&fd](char *data, qint64 wanted) -> qint64 {
        for (;;) {
            const ssize_t n = ::read(fd.get(), data, size_t(wanted));
            if (n >= 0 || errno != EINTR)
                return n;
        }
    };
    const auto read_error = [&shown] { return Failure(not_read(shown, system_error_text(errno))); };
#else
    if (!info.isFile())
        throw not_a_file;
    QFile file(real);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(not_opened(shown, file.errorString()));
    const qint64 file_size = std::min(file.size(), max_file_size);
    const auto read_piece = [&file](char *data, qint64 wanted) { return file.read(data, wanted); };
    const auto read_error = [&shown, &file] {
        return Failure(not_read(shown, file.errorString()));
    };
#endif
    failing_on_bad_alloc([&] {
        size(file_size);
        // No more than the size said: a file that grows meanwhile, or one
        // that never ends, is read only that far. Small pieces, and a small
        // file's no larger than the file: each of many reading threads
        // holds only that much at a time, and leaves no larger hole among
        // what it keeps.
        QByteArray chunk(qsizetype(std::clamp<qint64>(file_size, 1, 16 * 1024)), Qt::Uninitialized);
        qint64 total = 0;
        while (total < file_size) {
            const qint64 got =
                read_piece(chunk.data(), std::min(qint64(chunk.size()), file_size - total));
            if (got < 0)
                throw read_error();
            if (got == 0)
                break;
            total += got;
            piece(QByteArrayView(chunk.constData(), got));
        }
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

// The piece of text decoded at a time: what one read gives.
constexpr qint64 text_piece = 16 * 1024;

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
    } catch (const Write_Failure &f) {
        // Named as it was given, with the same reason.
        const Write_Failure shown(f.kind(), QDir::toNativeSeparators(path), f.reason(),
                                  f.old_file_kept());
        throw shown;
    }
}

} // namespace mokuji
