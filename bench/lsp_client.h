// A running mokuji-lsp that the language server's rows talk to through its
// pipes, as an editor does: framed JSON-RPC messages written to its standard
// input, answers and notifications read from its standard output.
#pragma once

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QUrl>

inline QByteArray frame(const QJsonObject &message)
{
    const QByteArray body = QJsonDocument(message).toJson(QJsonDocument::Compact);
    return "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

inline QJsonObject request(int id, const QString &method, const QJsonObject &params)
{
    return {{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}};
}

inline QJsonObject notification(const QString &method, const QJsonObject &params)
{
    return {{"jsonrpc", "2.0"}, {"method", method}, {"params", params}};
}

inline QString uri(const QString &path)
{
    return QString::fromUtf8(QUrl::fromLocalFile(path).toEncoded());
}

inline QJsonObject position(const QString &path, int line, int character)
{
    return {{"textDocument", QJsonObject{{"uri", uri(path)}}},
            {"position", QJsonObject{{"line", line}, {"character", character}}}};
}

class Server {
public:
    // `capabilities` are the client's, as initialize sends them.
    explicit Server(const QString &root, const QJsonObject &capabilities = QJsonObject())
    {
        process_.setProcessChannelMode(QProcess::SeparateChannels);
        process_.setStandardErrorFile(QProcess::nullDevice());
        process_.start(QStringLiteral(MOKUJI_LSP_PROGRAM), QStringList());
        if (!process_.waitForStarted(10000))
            qFatal("mokuji-lsp did not start");
        process_.write(frame(request(next_id_++, "initialize",
                                     {{"rootUri", uri(root)}, {"capabilities", capabilities}})));
        process_.write(frame(notification("initialized", QJsonObject())));
    }
    ~Server()
    {
        call("shutdown", {});
        process_.write(frame({{"jsonrpc", "2.0"}, {"method", "exit"}}));
        process_.closeWriteChannel();
        if (!process_.waitForFinished(10000))
            process_.kill();
    }
    Server(const Server &) = delete;
    Server &operator=(const Server &) = delete;

    QJsonValue call(const QString &method, const QJsonObject &params)
    {
        return result_of(call_unread(method, params));
    }

    // The answer's bytes as they arrived, not read as JSON yet: reading a
    // megabyte of JSON is the client's work, not the server's.
    QByteArray call_unread(const QString &method, const QJsonObject &params)
    {
        return answer(send(method, params));
    }

    // Writes a request without waiting; answer() waits for it.
    int send(const QString &method, const QJsonObject &params)
    {
        const int id = next_id_++;
        process_.write(frame(request(id, method, params)));
        return id;
    }

    void notify(const QString &method, const QJsonObject &params)
    {
        process_.write(frame(notification(method, params)));
    }

    // The answer to request `id`, skipping what comes before it.
    QByteArray answer(int id)
    {
        const QByteArray wanted = "\"id\":" + QByteArray::number(id) + ",";
        for (;;) {
            const QByteArray body = read_body();
            // The server writes an answer's id before its result.
            if (body.left(64).contains(wanted)
                || QJsonDocument::fromJson(body).object().value("id") == QJsonValue(id))
                return body;
        }
    }

    // The parameters of the next publishDiagnostics for `version` of the
    // document at `path`, skipping what comes before it.
    QJsonObject diagnostics(const QString &path, int version)
    {
        const QString wanted = uri(path);
        for (;;) {
            const QByteArray body = read_body();
            if (!body.contains("textDocument/publishDiagnostics"))
                continue;
            const QJsonObject params =
                QJsonDocument::fromJson(body).object().value("params").toObject();
            if (params.value("uri").toString() == wanted
                && params.value("version").toInt() == version)
                return params;
        }
    }

    static QJsonValue result_of(const QByteArray &body)
    {
        return QJsonDocument::fromJson(body).object().value("result");
    }

    // Peak resident memory so far, from /proc.
    double peak_rss_mib() const
    {
        QFile status(QStringLiteral("/proc/%1/status").arg(process_.processId()));
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
        }
        return 0;
    }

    qint64 process_id() const { return process_.processId(); }

private:
    QByteArray read_body()
    {
        for (;;) {
            const qsizetype end = buffer_.indexOf("\r\n\r\n");
            if (end >= 0) {
                const qsizetype length = buffer_.mid(16, end - 16).toLongLong();
                if (buffer_.size() >= end + 4 + length) {
                    const QByteArray body = buffer_.mid(end + 4, length);
                    buffer_.remove(0, end + 4 + length);
                    return body;
                }
            }
            if (!process_.waitForReadyRead(30000))
                qFatal("no answer from mokuji-lsp");
            buffer_ += process_.readAllStandardOutput();
        }
    }

    QProcess process_;
    QByteArray buffer_;
    int next_id_ = 1;
};
