#include "core/text/file_writer.h"

#include "core/platform/failure.h"
#include "core/platform/native_path.h"
#include "core/platform/system_error.h"

#include <QCoreApplication>
#include <QFileDevice>
#include <QRandomGenerator>

#include <utility>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QDir>
#include <QSaveFile>
#include <windows.h>

#include <algorithm>
#endif

namespace mokuji {

namespace {

const QLatin1String temporary_mark(".mokuji-");
const QLatin1String temporary_end(".tmp");

QString write_failure_text(Write_Failure::Kind kind, const QString &path, const QString &reason)
{
    if (kind == Write_Failure::Kind::Read_Only)
        return QCoreApplication::translate("mokuji", "%1 は読み取り専用です。").arg(path);
    if (reason.isEmpty())
        return QCoreApplication::translate("mokuji", "%1 に書き込めません。").arg(path);
    return QCoreApplication::translate("mokuji", "%1 に書き込めません (%2)。").arg(path, reason);
}

} // namespace

Write_Failure::Write_Failure(Kind kind, const QString &path, const QString &reason,
                             bool old_file_kept)
    : Failure(write_failure_text(kind, path, reason)), kind_(kind), path_(path), reason_(reason),
      old_file_kept_(old_file_kept)
{}

QString Write_Failure::message() const
{
    return write_failure_text(kind_, path_, reason_);
}

bool is_temporary_file_name(const QString &name)
{
    // ".NAME.mokuji-XXXXXXXX.tmp", XXXXXXXX in lower-case hex.
    const qsizetype hex = name.size() - temporary_end.size() - 8;
    if (!name.startsWith(QLatin1Char('.')) || !name.endsWith(temporary_end)
        || hex - temporary_mark.size() < 2
        || QStringView(name).sliced(hex - temporary_mark.size(), temporary_mark.size())
               != temporary_mark)
        return false;
    for (const QChar c : QStringView(name).sliced(hex, 8)) {
        if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            && !(c >= QLatin1Char('a') && c <= QLatin1Char('f')))
            return false;
    }
    return true;
}

namespace {

// The pieces gathered into writes of this size: a line at a time would be a
// system call a line.
constexpr qsizetype gathered_size = 64 * 1024;

// A sink that hands its pieces to `out` in large writes; a piece at least
// that large goes as it is, uncopied.
class Gathering_Sink final : public Byte_Sink {
public:
    using Out = std::function<bool(const char *data, qsizetype size)>;
    explicit Gathering_Sink(Out out) : out_(std::move(out)) {}

    bool put(QByteArrayView piece) override
    {
        if (failed_)
            return false;
        if (buffer_.size() + piece.size() > gathered_size && !flush())
            return false;
        if (piece.size() >= gathered_size)
            return send(piece.data(), piece.size());
        if (buffer_.capacity() < gathered_size)
            buffer_.reserve(gathered_size);
        buffer_.append(piece);
        return true;
    }
    // What is gathered, written now.
    bool flush()
    {
        if (failed_)
            return false;
        if (buffer_.isEmpty())
            return true;
        const bool sent = send(buffer_.constData(), buffer_.size());
        buffer_.resize(0);
        return sent;
    }
    // How many bytes went out.
    qint64 sent() const { return sent_; }

private:
    bool send(const char *data, qsizetype size)
    {
        failed_ = !out_(data, size);
        if (!failed_)
            sent_ += size;
        return !failed_;
    }

    Out out_;
    QByteArray buffer_;
    qint64 sent_ = 0;
    bool failed_ = false;
};

// Every piece made and written, the last gathered ones too.
bool write_through(Gathering_Sink &sink, const Byte_Pieces &pieces)
{
    return pieces(sink) && sink.flush();
}

} // namespace

bool write_device_pieces(QIODevice &device, const Byte_Pieces &pieces)
{
    Gathering_Sink sink(
        [&device](const char *data, qsizetype size) { return device.write(data, size) == size; });
    if (!write_through(sink, pieces))
        return false;
    if (auto *file = qobject_cast<QFileDevice *>(&device))
        return file->flush() && file->error() == QFileDevice::NoError;
    return true;
}

void write_file_bytes(const QString &path, const QByteArray &bytes)
{
    write_file_pieces(path, bytes.size(), [&bytes](Byte_Sink &sink) { return sink.put(bytes); });
}

#ifdef Q_OS_UNIX

namespace {

// A leftover younger than this may be a writer's that has not locked it yet.
constexpr time_t stale_after_seconds = 10;

// While a file is written, a full disk or a file-size limit makes the write
// fail instead of killing the program, and so does a reader that went away.
// While a file is replaced, an interrupt also waits until the rename, so a
// Ctrl-C leaves no temporary file behind; a direct write (to a slow reader)
// stays interruptible.
class Signal_Guard {
public:
    explicit Signal_Guard(bool hold_interrupts) : held_(hold_interrupts)
    {
        if (held_) {
            sigset_t set;
            sigemptyset(&set);
            for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
                sigaddset(&set, s);
            pthread_sigmask(SIG_BLOCK, &set, &old_mask_);
        }
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGXFSZ, &ignore, &old_xfsz_);
        sigaction(SIGPIPE, &ignore, &old_pipe_);
    }
    ~Signal_Guard()
    {
        sigaction(SIGPIPE, &old_pipe_, nullptr);
        sigaction(SIGXFSZ, &old_xfsz_, nullptr);
        if (held_)
            pthread_sigmask(SIG_SETMASK, &old_mask_, nullptr);
    }
    Signal_Guard(const Signal_Guard &) = delete;
    Signal_Guard &operator=(const Signal_Guard &) = delete;

private:
    bool held_;
    sigset_t old_mask_;
    struct sigaction old_xfsz_;
    struct sigaction old_pipe_;
};

Write_Failure unwritable(const QString &shown, int error, bool old_file_kept)
{
    return Write_Failure(Write_Failure::Kind::Unwritable, shown, system_error_text(error),
                         old_file_kept);
}

Write_Failure read_only(const QString &shown)
{
    return Write_Failure(Write_Failure::Kind::Read_Only, shown, QString(), true);
}

// Whether the user may not write the file: no write bit at all (which root
// would write through), or none for this user.
bool is_read_only(const QByteArray &path, const struct stat &st)
{
    if ((st.st_mode & 0222) == 0)
        return true;
    if (::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) == 0)
        return false;
    return errno == EACCES || errno == EPERM || errno == EROFS;
}

// Writes at the file's position on; the bytes, or errno set.
bool write_all(int fd, const char *p, qsizetype left)
{
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

// A sink writing to fd, which keeps the errno of a failed write.
class Fd_Sink {
public:
    Fd_Sink(const Fd_Sink &) = delete;
    Fd_Sink &operator=(const Fd_Sink &) = delete;
    explicit Fd_Sink(int fd)
        : sink_([this, fd](const char *data, qsizetype size) {
              if (write_all(fd, data, size))
                  return true;
              error_ = errno;
              return false;
          })
    {}
    // Every piece made and written; else error() says why.
    bool write(const Byte_Pieces &pieces)
    {
        if (write_through(sink_, pieces))
            return true;
        if (error_ == 0)
            error_ = EIO;
        return false;
    }
    int error() const { return error_; }
    qint64 sent() const { return sink_.sent(); }

private:
    Gathering_Sink sink_;
    int error_ = 0;
};

// The name a chain of symbolic links ends at (the path itself when it is no
// link); empty for a loop or a link that cannot be read.
QByteArray final_name(QByteArray path)
{
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st;
        if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        QByteArray target(4096, Qt::Uninitialized);
        const ssize_t n = ::readlink(path.constData(), target.data(), size_t(target.size()));
        if (n <= 0 || n >= target.size())
            return {};
        target.truncate(n);
        if (!target.startsWith('/')) {
            const qsizetype slash = path.lastIndexOf('/');
            target.prepend(path.left(slash + 1));
        }
        path = target;
    }
    return {};
}

// Leftovers of killed writers: our name, a regular file of this user, held
// by no writer and not written to lately. The folder is read with readdir():
// a name filter would compile a regular expression for every write.
void remove_stale_leftovers(const QByteArray &folder)
{
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return;
    while (const struct dirent *entry = ::readdir(dir)) {
        const QByteArray native(entry->d_name);
        if (!native.startsWith('.') || !is_temporary_file_name(path_of_native(native)))
            continue;
        const QByteArray path = folder + '/' + native;
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st;
        const bool ours = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()
                          && st.st_mtime < ::time(nullptr) - stale_after_seconds;
        if (ours && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.constData());
        ::close(fd);
    }
    ::closedir(dir);
}

// A file of several names: its own bytes rewritten, so every name sees
// them. The size is reserved before the first byte changes, so a full disk
// or a file-size limit leaves the old text; concurrent runs take turns.
void write_in_place(const QByteArray &target, const struct stat &old, qint64 size,
                    const Byte_Pieces &pieces, const QString &shown)
{
    const Signal_Guard guard(true);
    const int fd = ::open(target.constData(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw unwritable(shown, errno, true);
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_dev != old.st_dev
        || st.st_ino != old.st_ino) {
        ::close(fd);
        throw unwritable(shown, ESTALE, true);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    ::flock(fd, LOCK_EX);
    ::fstat(fd, &st);
    if (size > 0) {
        const int reserved = ::posix_fallocate(fd, 0, off_t(size));
        if (reserved != 0) {
            // What was added past the old end goes again; the old bytes were
            // not touched.
            ::ftruncate(fd, st.st_size);
            ::close(fd);
            throw unwritable(shown, reserved, true);
        }
    }
    Fd_Sink sink(fd);
    bool made = false;
    try {
        made = sink.write(pieces);
    } catch (...) {
        // Nothing written yet: the old text is whole, its old length too.
        if (sink.sent() == 0)
            ::ftruncate(fd, st.st_size);
        ::close(fd);
        throw;
    }
    const bool written = made && ::ftruncate(fd, off_t(sink.sent())) == 0 && ::fsync(fd) == 0;
    const int error = made ? errno : sink.error();
    if (::close(fd) != 0 || !written)
        throw unwritable(shown, written ? errno : error, false);
}

// A regular file or a new name: a temporary file beside it, renamed over it.
void replace(const QByteArray &target, qint64 size, const Byte_Pieces &pieces, const QString &shown)
{
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0    ? QByteArray(".")
                              : slash == 0 ? QByteArray("/")
                                           : target.left(slash);
    const QByteArray name = target.mid(slash + 1);

    struct stat old;
    const bool exists = ::stat(target.constData(), &old) == 0;
    if (exists && is_read_only(target, old))
        throw read_only(shown);
    if (exists && S_ISREG(old.st_mode) && old.st_nlink > 1) {
        write_in_place(target, old, size, pieces, shown);
        return;
    }
    remove_stale_leftovers(folder);
    const Signal_Guard guard(true);
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        const QByteArray hex =
            QByteArray::number(QRandomGenerator::global()->generate(), 16).rightJustified(8, '0');
        temporary =
            folder + "/." + name.left(150) + temporary_mark.latin1() + hex + temporary_end.latin1();
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        throw unwritable(shown, errno, exists);
    // Held until the rename, so no other run takes it for a leftover.
    ::flock(fd, LOCK_EX);
    Fd_Sink sink(fd);
    bool made = false;
    const bool mode_kept = !exists || ::fchmod(fd, old.st_mode & 07777) == 0;
    try {
        made = mode_kept && sink.write(pieces);
    } catch (...) {
        ::unlink(temporary.constData());
        ::close(fd);
        throw;
    }
    const bool written =
        made && ::fsync(fd) == 0 && ::rename(temporary.constData(), target.constData()) == 0;
    const int error = !mode_kept || made ? errno : sink.error();
    if (!written)
        ::unlink(temporary.constData());
    ::close(fd);
    if (!written)
        throw unwritable(shown, error, exists);
}

// Nothing there is replaced, so no old file is kept: the bytes went to a
// device or a reader.
void write_directly(const QByteArray &path, const struct stat &st, const Byte_Pieces &pieces,
                    const QString &shown)
{
    if (is_read_only(path, st))
        throw read_only(shown);
    const Signal_Guard guard(false);
    // A FIFO without its reader fails at once instead of waiting for one.
    const int fd = ::open(path.constData(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw unwritable(shown, errno, false);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    Fd_Sink sink(fd);
    bool written = false;
    try {
        written = sink.write(pieces);
    } catch (...) {
        ::close(fd);
        throw;
    }
    if (::close(fd) != 0 || !written)
        throw unwritable(shown, written ? errno : sink.error(), false);
}

} // namespace

void write_file_pieces(const QString &path, qint64 size, const Byte_Pieces &pieces)
{
    const QByteArray native = native_path(path);
    if (native.isEmpty())
        throw unwritable(path, ENOENT, false);
    struct stat st;
    if (::stat(native.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            throw unwritable(path, EISDIR, false);
        if (!S_ISREG(st.st_mode)) {
            write_directly(native, st, pieces, path);
            return;
        }
    }
    const QByteArray target = final_name(native);
    if (target.isEmpty())
        throw unwritable(path, ELOOP, false);
    replace(target, size, pieces, path);
}

#else

namespace {

// ERROR_DIRECTORY_NOT_SUPPORTED, which mingw's headers lack.
constexpr unsigned long directory_not_supported = 336;

Write_Failure unwritable(const QString &shown, DWORD error, bool old_file_kept)
{
    return Write_Failure(Write_Failure::Kind::Unwritable, shown, system_error_text(error),
                         old_file_kept);
}

// Closed however the write ends.
class Handle {
public:
    explicit Handle(HANDLE h) : h_(h) {}
    ~Handle()
    {
        if (valid())
            CloseHandle(h_);
    }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    bool valid() const { return h_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return h_; }
    // Closed now, so that a failure to close is seen.
    bool close()
    {
        const bool closed = CloseHandle(h_) != 0;
        h_ = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    HANDLE h_;
};

// The file's names, 1 when they cannot be counted (it is then replaced).
DWORD names_of(const wchar_t *path)
{
    const Handle file(CreateFileW(path, FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    BY_HANDLE_FILE_INFORMATION info;
    if (!file.valid() || !GetFileInformationByHandle(file.get(), &info))
        return 1;
    return info.nNumberOfLinks;
}

bool move_to(HANDLE file, qint64 offset)
{
    LARGE_INTEGER at;
    at.QuadPart = offset;
    return SetFilePointerEx(file, at, nullptr, FILE_BEGIN) != 0;
}

bool write_all(HANDLE file, const char *p, qsizetype left)
{
    while (left > 0) {
        const DWORD piece = DWORD(std::min<qsizetype>(left, 1 << 30));
        DWORD written = 0;
        if (!WriteFile(file, p, piece, &written, nullptr) || written == 0)
            return false;
        p += written;
        left -= written;
    }
    return true;
}

// A file of several names: its own bytes rewritten, so every name sees
// them, as on Linux. It is made long enough before the first byte changes,
// so a full disk leaves the old text; one writer at a time.
void write_in_place(const wchar_t *path, qint64 size, const Byte_Pieces &pieces,
                    const QString &shown)
{
    Handle file(CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid())
        throw unwritable(shown, GetLastError(), true);
    LARGE_INTEGER old_size;
    if (!GetFileSizeEx(file.get(), &old_size))
        throw unwritable(shown, GetLastError(), true);
    if (size > old_size.QuadPart && !(move_to(file.get(), size) && SetEndOfFile(file.get()))) {
        const DWORD error = GetLastError();
        // What was added past the old end goes again; the old bytes were
        // not touched.
        if (move_to(file.get(), old_size.QuadPart))
            SetEndOfFile(file.get());
        throw unwritable(shown, error, true);
    }
    DWORD error = 0;
    Gathering_Sink sink([&](const char *data, qsizetype n) {
        if (write_all(file.get(), data, n))
            return true;
        error = GetLastError();
        return false;
    });
    bool made = false;
    try {
        made = move_to(file.get(), 0) && write_through(sink, pieces);
    } catch (...) {
        // Nothing written yet: the old text is whole, its old length too.
        if (sink.sent() == 0 && move_to(file.get(), old_size.QuadPart))
            SetEndOfFile(file.get());
        throw;
    }
    const bool written = made && SetEndOfFile(file.get()) && FlushFileBuffers(file.get());
    if (made || error == 0)
        error = GetLastError();
    if (!written)
        throw unwritable(shown, error, false);
    if (!file.close())
        throw unwritable(shown, GetLastError(), false);
}

} // namespace

void write_file_pieces(const QString &path, qint64 size, const Byte_Pieces &pieces)
{
    const QString native = QDir::toNativeSeparators(path);
    const auto *wide = reinterpret_cast<const wchar_t *>(native.utf16());
    const DWORD attributes = GetFileAttributesW(wide);
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        throw Write_Failure(Write_Failure::Kind::Unwritable, path,
                            system_error_text(directory_not_supported), false);
    if (exists && (attributes & FILE_ATTRIBUTE_READONLY))
        throw Write_Failure(Write_Failure::Kind::Read_Only, path, QString(), true);
    if (exists && names_of(wide) > 1) {
        write_in_place(wide, size, pieces, path);
        return;
    }
    // Qt 6.4's commit() can report success after a failed flush, so the
    // flush and the error are checked first.
    QSaveFile file(path);
    Gathering_Sink sink(
        [&file](const char *data, qsizetype n) { return file.write(data, n) == n; });
    bool made = false;
    try {
        made = file.open(QIODevice::WriteOnly) && write_through(sink, pieces);
    } catch (...) {
        file.cancelWriting();
        throw;
    }
    const bool written = made && file.flush() && file.error() == QFileDevice::NoError;
    const QString reason = file.errorString();
    if (!written) {
        file.cancelWriting();
        throw Write_Failure(Write_Failure::Kind::Unwritable, path, reason, exists);
    }
    if (!file.commit())
        throw Write_Failure(Write_Failure::Kind::Unwritable, path, file.errorString(), exists);
}

#endif

} // namespace mokuji
