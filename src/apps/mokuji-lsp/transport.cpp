#include "apps/mokuji-lsp/transport.h"

#include <QList>

#include <cerrno>
#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <poll.h>
#include <sys/uio.h>
#include <unistd.h>
#endif

namespace mokuji::lsp {

namespace {

constexpr qsizetype chunk = 64 * 1024;
// Headers are a line or two; past this, no header end is coming.
constexpr qsizetype max_header_bytes = 8 * 1024;

const QByteArray header_end = QByteArrayLiteral("\r\n\r\n");
// Must stay lower case: both searches compare it with lowercased input.
const QByteArray length_name = QByteArrayLiteral("content-length");

// The Content-Length of a header block, or -1 when it has none that is a
// number.
qint64 content_length(const QByteArray &header)
{
    qint64 length = -1;
    for (const QByteArray &line : header.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0 || line.left(colon).trimmed().toLower() != length_name)
            continue;
        bool ok = false;
        const qint64 n = line.mid(colon + 1).trimmed().toLongLong(&ok);
        if (!ok || n < 0)
            return -1;
        length = n;
    }
    return length;
}

#ifdef Q_OS_WIN

// The descriptors' handles are read and written as they are: no text mode
// turns "\n" into "\r\n" in a frame.
HANDLE handle_of(int fd)
{
    return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

qint64 read_some(int fd, char *bytes, qint64 size)
{
    DWORD n = 0;
    if (!ReadFile(handle_of(fd), bytes, DWORD(size), &n, nullptr))
        return -1; // a broken pipe is the end
    return qint64(n);
}

// A pipe says how much has arrived; anything else (a file) never waits.
bool input_waiting(int fd)
{
    DWORD available = 0;
    if (!PeekNamedPipe(handle_of(fd), nullptr, 0, nullptr, &available, nullptr))
        return GetFileType(handle_of(fd)) != FILE_TYPE_PIPE;
    return available > 0;
}

bool write_all(int fd, const char *bytes, qint64 size)
{
    while (size > 0) {
        DWORD done = 0;
        const DWORD take = DWORD(std::min<qint64>(size, 1 << 30));
        if (!WriteFile(handle_of(fd), bytes, take, &done, nullptr) || done == 0)
            return false;
        bytes += done;
        size -= done;
    }
    return true;
}

#else

qint64 read_some(int fd, char *bytes, qint64 size)
{
    return qint64(::read(fd, bytes, size_t(size)));
}

bool input_waiting(int fd)
{
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
}

#endif

} // namespace

Stream_Transport::Stream_Transport(int in, int out) : in_(in), out_(out) {}

bool Stream_Transport::fill()
{
    if (ended_)
        return false;
    char bytes[chunk];
    for (;;) {
        const qint64 n = read_some(in_, bytes, sizeof bytes);
        if (n > 0) {
            buffer_.append(bytes, n);
            return true;
        }
        if (n < 0 && errno == EINTR)
            continue;
        ended_ = true;
        return false;
    }
}

bool Stream_Transport::fill_if_ready()
{
    if (ended_)
        return false;
    if (!input_waiting(in_))
        return false;
    fill();
    return true;
}

// Drops what is buffered before the next "Content-Length" (without regard
// to case), keeping a tail that may be the beginning of one; false when
// none has arrived yet.
bool Stream_Transport::drop_to_header()
{
    const qsizetype at = buffer_.toLower().indexOf(length_name);
    if (at >= 0) {
        buffer_.remove(0, at);
        resyncing_ = false;
        return true;
    }
    if (buffer_.size() > length_name.size())
        buffer_.remove(0, buffer_.size() - length_name.size());
    return false;
}

bool Stream_Transport::skip_to_header()
{
    while (!drop_to_header()) {
        if (!fill())
            return false;
    }
    return true;
}

bool Stream_Transport::frame_buffered() const
{
    const qsizetype end = buffer_.indexOf(header_end);
    if (end < 0)
        return buffer_.size() > max_header_bytes;
    // For "Content-Length: 100" end is 19, so the frame is whole at 19 + 4 + 100 = 123 bytes. A
    // header without a usable length is ready as well, since read() reports it without its body.
    const qint64 length = content_length(buffer_.left(end));
    return length < 0 || length > max_message_bytes
           || buffer_.size() - (end + header_end.size()) >= length;
}

bool Stream_Transport::ready()
{
    // While resynchronising, read() waits for a header first: what comes
    // before one is no message ready.
    for (;;) {
        if ((!resyncing_ || drop_to_header()) && frame_buffered())
            return true;
        if (!fill_if_ready())
            return ended_;
    }
}

Incoming Stream_Transport::read()
{
    if (resyncing_ && !skip_to_header())
        return {Incoming::End, {}};
    qsizetype end;
    while ((end = buffer_.indexOf(header_end)) < 0) {
        if (buffer_.size() > max_header_bytes) {
            buffer_.clear();
            resyncing_ = true;
            return {Incoming::Bad_Header, {}};
        }
        if (!fill())
            return {Incoming::End, {}};
    }
    const qint64 length = content_length(buffer_.left(end));
    // Removed before the length is judged, so that a bad header is not found again by the
    // resynchronising search.
    buffer_.remove(0, end + header_end.size());
    if (length < 0) {
        resyncing_ = true;
        return {Incoming::Bad_Header, {}};
    }
    if (length > max_message_bytes) {
        // Skipped as it comes, never held.
        qint64 left = length;
        // If the input ends inside the body, this still gives Too_Large and the next read() gives
        // End.
        for (;;) {
            const qint64 take = std::min<qint64>(left, buffer_.size());
            buffer_.remove(0, take);
            left -= take;
            if (left == 0 || !fill())
                break;
        }
        return {Incoming::Too_Large, {}};
    }
    while (buffer_.size() < length) {
        if (!fill())
            return {Incoming::End, {}};
    }
    Incoming in{Incoming::Message, buffer_.left(length)};
    buffer_.remove(0, length);
    return in;
}

bool Stream_Transport::write(const QByteArray &body)
{
    const QByteArray header = "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
#ifdef Q_OS_WIN
    return write_all(out_, header.constData(), header.size())
           && write_all(out_, body.constData(), body.size());
#else
    // The header and the body in one call, the body not copied.
    const char *parts[] = {header.constData(), body.constData()};
    qsizetype left[] = {header.size(), body.size()};
    int part = 0;
    while (part < 2) {
        if (left[part] == 0) {
            ++part;
            continue;
        }
        iovec io[2];
        int n = 0;
        for (int p = part; p < 2; ++p)
            io[n++] = {const_cast<char *>(parts[p]), size_t(left[p])};
        const ssize_t done = ::writev(out_, io, n);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return false;
        qsizetype d = done;
        while (d > 0) {
            const qsizetype take = std::min(d, left[part]);
            parts[part] += take;
            left[part] -= take;
            d -= take;
            if (left[part] == 0)
                ++part;
        }
    }
    return true;
#endif
}

} // namespace mokuji::lsp
