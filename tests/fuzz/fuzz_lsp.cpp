// Fuzz target: the language server's message handling. The input's first
// byte says how large the pieces it arrives in may be (1 to 64 KiB), the
// second seeds their sizes, the third picks the project's code page. Up to
// the first "Content-Length" (in any case) the rest is a project, made on
// disk as fuzz_project_files.h says; when there is none, a small CP932
// project with Japanese names is used. From there on it is what a client
// writes, after an initialize of that project; it goes through the real
// framing (Stream_Transport over a pipe, fed piece by piece whenever the
// server reads or asks whether a message is ready) into the real server.
// Nothing may crash or hang, and everything written must be whole framed
// messages: "Content-Length: N", a blank line, N bytes of a JSON-RPC 2.0
// object, and nothing else. Every file: URI of a message is moved into the
// project's folder, so the input reads no other file of the machine and no
// folder is walked but the project's.
#include "fuzz_project_files.h"
#include "fuzz_support.h"

#include "apps/mokuji-lsp/server.h"
#include "apps/mokuji-lsp/transport.h"
#include "core/text/code_page.h"

#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrl>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <random>
#include <thread>

#include <fcntl.h>
#ifdef Q_OS_WIN
#include <io.h>
#include <sys/stat.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

using namespace mokuji;

namespace {

void write_cp932(const QString &path, const QStringList &lines)
{
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly));
    file.write(encode_ansi(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), 932));
}

// The project of an input that makes none, made once.
const QString &default_project_folder()
{
    static QTemporaryDir dir;
    static const QString folder = [] {
        FUZZ_CHECK(dir.isValid());
        const QString f = dir.path();
        write_cp932(f + QStringLiteral("/売上.vbp"),
                    {QStringLiteral("Type=Exe"), QStringLiteral("Module=mod共通; mod共通.bas"),
                     QStringLiteral("Class=cls顧客; cls顧客.cls")});
        write_cp932(f + QStringLiteral("/mod共通.bas"),
                    {QStringLiteral("Attribute VB_Name = \"mod共通\""),
                     QStringLiteral("Option Explicit"),
                     QStringLiteral("Public Const 最大件数 = 100 ' 最大"),
                     QStringLiteral("Public Enum 区分"), QStringLiteral("  区分_売上 = 1"),
                     QStringLiteral("End Enum"),
                     QStringLiteral("Public Function 売上集計(ByVal 件数 As Long) As Long"),
                     QStringLiteral("\t売上集計 = 件数 + 最大件数 ' 売上集計"),
                     QStringLiteral("\tMsgBox \"売上集計\""), QStringLiteral("End Function")});
        write_cp932(f + QStringLiteral("/cls顧客.cls"),
                    {QStringLiteral("VERSION 1.0 CLASS"), QStringLiteral("BEGIN"),
                     QStringLiteral("END"), QStringLiteral("Attribute VB_Name = \"cls顧客\""),
                     QStringLiteral("Private Sub 顧客更新()"),
                     QStringLiteral("  Call 売上集計(1): x = mod共通.売上集計(2)"),
                     QStringLiteral("End Sub")});
        return f;
    }();
    return folder;
}

QByteArray framed(const QByteArray &body)
{
    return "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// "file:" and the slashes after it, without regard to case, become the
// project's folder.
QByteArray confined(const QByteArray &input, const QString &folder)
{
    // "file:///C:/..." on Windows: the drive follows the third slash.
    const QByteArray root = QUrl::fromLocalFile(folder).toEncoded() + '/';
    const QByteArray lower = input.toLower();
    QByteArray out;
    qsizetype i = 0;
    for (;;) {
        const qsizetype at = lower.indexOf("file:", i);
        if (at < 0)
            break;
        out += input.mid(i, at - i);
        out += root;
        i = at + 5;
        while (i < input.size() && input[i] == '/')
            ++i;
    }
    out += input.mid(i);
    return out;
}

// The real framing over a pipe that this end fills: a piece of the input
// each time the server asks whether a message is ready, and as many as a
// whole message needs when it reads one. A read that waits for more than
// that (the body of a message too large to keep is skipped to its end) is
// fed by a helper until it comes back. Each message's body is confined
// after it.
class Piece_Transport : public lsp::Transport {
public:
    Piece_Transport(const QByteArray &input, const QString &folder, qsizetype largest,
                    unsigned seed, int out)
        : input_(input), folder_(folder), largest_(largest), sizes_(seed),
          stream_(open_pipe(), out), helper_([this] { help(); })
    {}
    ~Piece_Transport() override
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        helper_.join();
        close_writer();
        ::close(reader_);
    }
    lsp::Incoming read() override
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            while (!stream_.ready() && feed()) {
            }
            reading_ = true;
        }
        wake_.notify_all();
        lsp::Incoming in = stream_.read();
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            reading_ = false;
        }
        wake_.notify_all();
        if (in.kind == lsp::Incoming::Message)
            in.body = confined(in.body, folder_);
        return in;
    }
    bool ready() override
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        feed();
        return stream_.ready();
    }
    bool write(const QByteArray &body) override { return stream_.write(body); }
    void resynchronise() override { stream_.resynchronise(); }

private:
    int open_pipe()
    {
        int fds[2];
#ifdef Q_OS_WIN
        // Room for every input the seeds hold, so a write never waits.
        FUZZ_CHECK(_pipe(fds, 1 << 22, _O_BINARY) == 0);
#else
        FUZZ_CHECK(::pipe(fds) == 0);
        // A full pipe takes the rest of the piece later.
        FUZZ_CHECK(::fcntl(fds[1], F_SETFL, O_NONBLOCK) == 0);
#endif
        reader_ = fds[0];
        writer_ = fds[1];
        return reader_;
    }
    void close_writer()
    {
        if (writer_ >= 0)
            ::close(writer_);
        writer_ = -1;
    }
    // Writes (part of) the next piece, or closes the pipe after the last;
    // false when nothing could be done. The mutex is held.
    bool feed()
    {
        if (writer_ < 0)
            return false;
        if (next_ >= input_.size()) {
            close_writer();
            return true;
        }
        const qsizetype piece = std::min<qsizetype>(
            1 + qsizetype(sizes_() % std::uint32_t(largest_)), input_.size() - next_);
        const auto n = ::write(writer_, input_.constData() + next_, unsigned(piece));
        if (n <= 0)
            return false;
        next_ += n;
        return true;
    }
    void help()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!done_ && writer_ >= 0) {
            wake_.wait(lock, [this] { return done_ || reading_; });
            // A read not back by now waits for more than it was fed.
            if (wake_.wait_for(lock, std::chrono::milliseconds(2),
                               [this] { return done_ || !reading_; }))
                continue;
            while (reading_ && !done_ && writer_ >= 0) {
                if (!feed()) {
                    lock.unlock();
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    lock.lock();
                }
            }
        }
    }

    QByteArray input_;
    QString folder_;
    qsizetype largest_;
    std::minstd_rand sizes_;
    qsizetype next_ = 0;
    int reader_ = -1;
    int writer_ = -1;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool reading_ = false;
    bool done_ = false;
    lsp::Stream_Transport stream_;
    std::thread helper_;
};

int memory_file(const QByteArray &bytes)
{
#ifdef Q_OS_WIN
    // No memfd: a file of its own that closing removes, read as bytes.
    static QTemporaryDir scratch;
    static int serial = 0;
    FUZZ_CHECK(scratch.isValid());
    const QString path = scratch.filePath(QString::number(serial++));
    const int fd =
        _wopen(reinterpret_cast<const wchar_t *>(path.utf16()),
               _O_RDWR | _O_CREAT | _O_EXCL | _O_BINARY | _O_TEMPORARY, _S_IREAD | _S_IWRITE);
#else
    const int fd = memfd_create("fuzz_lsp", 0);
#endif
    FUZZ_CHECK(fd >= 0);
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        FUZZ_CHECK(n > 0);
        done += n;
    }
    FUZZ_CHECK(::lseek(fd, 0, SEEK_SET) == 0);
    return fd;
}

QByteArray contents(int fd)
{
    QByteArray out;
    FUZZ_CHECK(::lseek(fd, 0, SEEK_SET) == 0);
    char buffer[65536];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        out.append(buffer, n);
    return out;
}

// Every byte written belongs to a whole framed JSON-RPC message.
void check_framed(const QByteArray &output)
{
    const QByteArray prefix = QByteArrayLiteral("Content-Length: ");
    qsizetype at = 0;
    while (at < output.size()) {
        FUZZ_CHECK(output.mid(at, prefix.size()) == prefix);
        const qsizetype end = output.indexOf("\r\n\r\n", at);
        FUZZ_CHECK(end > at);
        bool ok = false;
        const qsizetype length =
            output.mid(at + prefix.size(), end - at - prefix.size()).toLongLong(&ok);
        FUZZ_CHECK(ok && length >= 0 && end + 4 + length <= output.size());
        QJsonParseError error;
        const QJsonDocument message = QJsonDocument::fromJson(output.mid(end + 4, length), &error);
        FUZZ_CHECK(error.error == QJsonParseError::NoError && message.isObject());
        const QJsonObject o = message.object();
        FUZZ_CHECK(o.value(QLatin1String("jsonrpc")) == QLatin1String("2.0"));
        const bool answer =
            o.contains(QLatin1String("result")) || o.contains(QLatin1String("error"));
        FUZZ_CHECK(answer != o.value(QLatin1String("method")).isString());
        FUZZ_CHECK(!answer || o.contains(QLatin1String("id")));
        at = end + 4 + length;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 3)
        return 0;
    const qsizetype largest = qsizetype(1) << (data[0] % 17);
    const unsigned seed = data[1];
    const QByteArray rest(reinterpret_cast<const char *>(data + 3), qsizetype(size - 3));
    const qsizetype header = rest.toLower().indexOf("content-length");
    const QByteArray preamble = rest.left(header < 0 ? rest.size() : header);
    const QByteArray input = rest.mid(preamble.size());

    QString folder = default_project_folder();
    int code_page = 932;
    static QTemporaryDir scratch;
    if (!preamble.isEmpty()) {
        FUZZ_CHECK(scratch.isValid());
        folder = QDir::cleanPath(scratch.filePath(QStringLiteral("p")));
        QDir(folder).removeRecursively();
        FUZZ_CHECK(QDir().mkpath(folder));
        fuzz::write_project(folder, preamble);
        code_page = fuzz::code_page_from(data[2]);
    }

    const QByteArray initialize =
        framed(QJsonDocument(
                   QJsonObject{{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                               {QStringLiteral("id"), 0},
                               {QStringLiteral("method"), QStringLiteral("initialize")},
                               {QStringLiteral("params"),
                                // Confined like every URI: the project's folder.
                                QJsonObject{{QStringLiteral("rootUri"), QStringLiteral("file:///")},
                                            {QStringLiteral("capabilities"), QJsonObject()}}}})
                   .toJson(QJsonDocument::Compact));
    const int out = memory_file(QByteArray());
    {
        Piece_Transport transport(initialize + input, folder, largest, seed, out);
        lsp::Server server(transport, code_page);
        const int status = server.run();
        FUZZ_CHECK(status == 0 || status == 1);
    }
    check_framed(contents(out));
    ::close(out);
    return 0;
}
