// Fuzz target: the language server's message handling. The input's bytes
// are what a client writes, after an initialize of a small CP932 project
// with Japanese names; they go through the real framing (Stream_Transport
// over in-memory files) into the real server. Nothing may crash or hang, and
// everything written must be whole framed messages: "Content-Length: N",
// a blank line, N bytes of a JSON-RPC 2.0 object, and nothing else.
// Every file: URI of a message is moved into the project's folder, so the
// input reads no other file of the machine and no folder is walked but the
// project's.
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

#ifdef Q_OS_WIN
#include <fcntl.h>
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

// The project every input talks about, made once.
const QString &project_folder()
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
QByteArray confined(const QByteArray &input)
{
    // "file:///C:/..." on Windows: the drive follows the third slash.
    const QByteArray root = QUrl::fromLocalFile(project_folder()).toEncoded() + '/';
    QByteArray out;
    qsizetype i = 0;
    for (;;) {
        const qsizetype at = input.toLower().indexOf("file:", i);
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

// The real framing, each message's body confined after it.
class Confined_Transport : public lsp::Transport {
public:
    Confined_Transport(int in, int out) : stream_(in, out) {}
    lsp::Incoming read() override
    {
        lsp::Incoming in = stream_.read();
        if (in.kind == lsp::Incoming::Message)
            in.body = confined(in.body);
        return in;
    }
    bool ready() override { return stream_.ready(); }
    bool write(const QByteArray &body) override { return stream_.write(body); }
    void resynchronise() override { stream_.resynchronise(); }

private:
    lsp::Stream_Transport stream_;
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
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const int in = memory_file(initialize + input);
    const int out = memory_file(QByteArray());
    {
        Confined_Transport transport(in, out);
        lsp::Server server(transport, 932);
        const int status = server.run();
        FUZZ_CHECK(status == 0 || status == 1);
    }
    check_framed(contents(out));
    ::close(in);
    ::close(out);
    return 0;
}
