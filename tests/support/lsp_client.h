// The real mokuji-lsp spoken to through its pipes, as a test client: framed
// messages in, every byte it writes read back as frames, notifications and
// diagnostics kept; the small CP932 project with Japanese names the tests
// share, and the texts their checks compare. Header only: each test program
// that includes it names the server's executable in MOKUJI_LSP_PROGRAM.
#pragma once

#include "support/core_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <stdexcept>

namespace mokuji::test::lsp_client {

inline const QString program = QStringLiteral(MOKUJI_LSP_PROGRAM);

inline const QStringList common_lines = {
    "Attribute VB_Name = \"共通\"",                 // 1
    "Option Explicit",                              // 2
    "Public Const 最大件数 = 10",                   // 3
    "Public Enum 色",                               // 4
    "    赤",                                       // 5
    "    青",                                       // 6
    "End Enum",                                     // 7
    "Public Type 顧客情報",                         // 8
    "    番号 As Long",                             // 9
    "End Type",                                     // 10
    "Public Sub 合計する(ByVal n As Long)",         // 11
    "    n = n + 最大件数 ' 合計する in a comment", // 12
    "End Sub",                                      // 13
    "Private Sub 内部処理()",                       // 14
    "End Sub",                                      // 15
    "Public Function 税込(ByVal 金額 As Long, _",   // 16
    "        ByVal 率 As Long) As Long",            // 17
    "    税込 = 金額 * 率 / 100",                   // 18
    "End Function",                                 // 19
};

// 合計する also stands in a string and in a comment that " _" carries on to row 9, and 内部処理 is private
// both here and in common_lines, so a search by text alone finds too much.
inline const QStringList form_lines = {
    "VERSION 5.00",                   // 1
    "Begin VB.Form 画面",             // 2
    "End",                            // 3
    "Attribute VB_Name = \"画面\"",   // 4
    "Private Sub Form_Load()",        // 5
    "    合計する 1",                 // 6
    "    MsgBox \"合計する\"",        // 7
    "    ' 合計する _",               // 8
    "      合計する continued",       // 9
    "    x = 色.赤 + 税込(100, 110)", // 10
    "    内部処理: 印刷",             // 11
    "End Sub",                        // 12
    "Private Sub 内部処理()",         // 13
    "    Call 共通.合計する(2)",      // 14
    "End Sub",                        // 15
};

inline const QStringList class_lines = {
    "VERSION 1.0 CLASS",
    "BEGIN",
    "  MultiUse = -1  'True",
    "END",
    "Attribute VB_Name = \"顧客\"", // 5
    "Public Sub 印刷()",            // 6
    "End Sub",                      // 7
    "Private Sub 呼ぶ()",           // 8
    "    ' 何も呼ばない _",         // 9
    "    印刷",                     // 10: still the comment
    "End Sub",                      // 11
};

// 印刷 is public here and in class_lines, and it is also the tail of 設定印刷, so a whole name and a
// part of one give different results.
inline const QStringList report_lines = {
    "Attribute VB_Name = \"帳票\"", // 1
    "Public Sub 印刷()",            // 2
    "End Sub",                      // 3
    "Public Sub 設定印刷()",        // 4
    "End Sub",                      // 5
};

// The length counts bytes, not characters, so `body` must already be encoded: one kanji such as 印
// adds three in UTF-8.
inline QByteArray frame(const QByteArray &body)
{
    return "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

inline QByteArray json(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// How long the server may take to start or answer before a test calls it
// stuck: under Wine, with the whole suite running side by side, a process
// start alone can take seconds.
inline constexpr int patience_ms = 60000;

// The real server, spoken to through its pipes.
class Lsp {
public:
    // The environment has to be set before the start, as a running process no longer takes it.
    // `root` is only stored here; initialize() sends it.
    explicit Lsp(const QString &root = QString(),
                 const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment(),
                 const QStringList &arguments = {})
        : root_(root)
    {
        process.setProcessEnvironment(env);
        process.start(program, arguments);
        if (!process.waitForStarted(patience_ms))
            throw std::runtime_error("mokuji-lsp did not start");
    }
    // Covers a test that ended before finish(), for instance by an exception: the server is killed
    // and given up to five seconds to go, so that it doesn't outlive the test.
    ~Lsp()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    // Adds no header, so a test can also send a broken or partial frame. QProcess buffers the
    // bytes and writes them out during a later wait, such as the one in read().
    void send_raw(const QByteArray &bytes) { process.write(bytes); }
    void send(const QJsonObject &message) { send_raw(frame(json(message))); }

    // Ids count up from 1 for each client; pass the returned one to answer().
    int request(const QString &method, const QJsonObject &params = {})
    {
        const int id = next_id_++;
        send({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}});
        return id;
    }
    void notify(const QString &method, const QJsonObject &params = {})
    {
        send({{"jsonrpc", "2.0"}, {"method", method}, {"params", params}});
    }

    // The next message; every byte of the output must be a frame.
    QJsonObject read()
    {
        // `output_` may hold part of a frame or several frames, so each round first tries to take
        // one from it and waits for more bytes only when none is complete.
        for (;;) {
            const qsizetype end = output_.indexOf("\r\n\r\n");
            if (end >= 0) {
                const QByteArray header = output_.left(end);
                // A line feed inside the header would mean a second field, or stray output ahead
                // of the frame; just the one length line is accepted.
                if (!header.startsWith("Content-Length: ") || header.contains('\n'))
                    throw std::runtime_error("not a frame on standard output: "
                                             + output_.left(200).toStdString());
                bool ok = false;
                const int length = header.mid(16).toInt(&ok);
                if (!ok)
                    throw std::runtime_error("bad Content-Length: " + header.toStdString());
                // The 4 is the blank-line separator. For "Content-Length: 2", `end` is 17, the
                // body starts at 21 and the frame is complete at 23 bytes; what follows stays for
                // the next call.
                if (output_.size() >= end + 4 + length) {
                    const QByteArray body = output_.mid(end + 4, length);
                    output_.remove(0, end + 4 + length);
                    QJsonParseError error;
                    const QJsonDocument d = QJsonDocument::fromJson(body, &error);
                    if (error.error != QJsonParseError::NoError || !d.isObject())
                        throw std::runtime_error("a frame that is no JSON object");
                    return d.object();
                }
            } else if (!output_.isEmpty()
                       && !QByteArray("Content-Length: ").startsWith(output_.left(16))) {
                throw std::runtime_error("not a frame on standard output: "
                                         + output_.left(200).toStdString());
            }
            // The limit applies to each wait for new bytes, not to the whole message.
            if (!process.waitForReadyRead(patience_ms))
                throw std::runtime_error("no answer from mokuji-lsp");
            output_ += process.readAllStandardOutput();
        }
    }

    // The answer to request `id`; notifications before it are kept.
    QJsonObject answer(int id)
    {
        for (;;) {
            const QJsonObject m = read();
            if (m.value("method") == "textDocument/publishDiagnostics") {
                // A later message for the same URI replaces the earlier one, so an emptied list
                // clears the old problems.
                diagnostics.insert(m["params"]["uri"].toString(), m["params"].toObject());
                continue;
            }
            // The log's information lines (the code page chosen) apart from
            // the problems it reports.
            if (m.value("method") == "window/logMessage" && m["params"]["type"].toInt() == 3) {
                log_info.append(m["params"]["message"].toString());
                continue;
            }
            if (m.contains("method") && !m.contains("id")) {
                notifications.append(m);
                continue;
            }
            if (m.value("id") == QJsonValue(id))
                return m;
            // These are dropped without a reply and are not kept in `notifications`.
            if (m.contains("method"))
                continue; // the server's own requests
            // Answers are not stored for later, so with several requests open they must be
            // collected in the order in which they arrive.
            throw std::runtime_error("an answer to another id: " + json(m).toStdString());
        }
    }

    // Throws on an error answer; a test that expects an error uses request() and answer() instead.
    QJsonValue call(const QString &method, const QJsonObject &params = {})
    {
        const QJsonObject a = answer(request(method, params));
        if (a.contains("error"))
            throw std::runtime_error(method.toStdString() + " failed: " + json(a).toStdString());
        return a.value("result");
    }

    // Comes before the other requests of a session. "initialized" is sent only after the answer
    // has arrived, and a client made without a root leaves "rootUri" out.
    void initialize(const QJsonObject &capabilities = {}, const QJsonObject &options = {})
    {
        QJsonObject params{{"processId", QJsonValue()}, {"capabilities", capabilities}};
        if (!options.isEmpty())
            params.insert("initializationOptions", options);
        if (!root_.isEmpty())
            params.insert("rootUri", uri(root_));
        initialize_result = call("initialize", params).toObject();
        notify("initialized");
    }

    // Ends the session; the exit status.
    int finish(bool shut_down = true)
    {
        // Passing false skips the request, so a test can see the exit status of a session ended
        // without it.
        if (shut_down)
            call("shutdown");
        notify("exit");
        // The server also meets the end of its input once the pending bytes, "exit" among them,
        // are written.
        process.closeWriteChannel();
        if (!process.waitForFinished(patience_ms))
            throw std::runtime_error("mokuji-lsp did not exit");
        // A crash gives -1, to keep it apart from an ordinary exit code.
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    // The result is percent-encoded. `diagnostics` is keyed by the server's own spelling, so a
    // lookup with this text needs both to match exactly.
    static QString uri(const QString &path)
    {
        return QString::fromUtf8(QUrl::fromLocalFile(path).toEncoded());
    }

    QProcess process;
    QJsonObject initialize_result;
    // Filled only while answer() runs, without diagnostics and information log lines, which have
    // their own members. A message taken directly with read() is not kept.
    QList<QJsonObject> notifications;
    // The last diagnostics published for each document, by URI.
    QHash<QString, QJsonObject> diagnostics;
    QStringList log_info;

private:
    QString root_;
    // Bytes received but not yet returned as messages.
    QByteArray output_;
    int next_id_ = 1;
};

inline QJsonObject at(const QString &path, int line, int character)
{
    return {{"textDocument", QJsonObject{{"uri", Lsp::uri(path)}}},
            {"position", QJsonObject{{"line", line}, {"character", character}}}};
}

inline QJsonObject document(const QString &path)
{
    return {{"textDocument", QJsonObject{{"uri", Lsp::uri(path)}}}};
}

// "file:line:start-end" of each location, 1-based lines, in order.
inline QString places(const QJsonValue &locations)
{
    QStringList out;
    for (const QJsonValue &v : locations.toArray()) {
        const QJsonObject l = v.toObject();
        const QJsonObject r = l.value("range").toObject();
        const QJsonObject s = r.value("start").toObject();
        out << QStringLiteral("%1:%2:%3-%4")
                   .arg(QFileInfo(QUrl(l.value("uri").toString()).toLocalFile()).fileName())
                   .arg(s.value("line").toInt() + 1)
                   .arg(s.value("character").toInt())
                   .arg(r.value("end").toObject().value("character").toInt());
    }
    return out.join(QLatin1Char(' '));
}

// The messages of the notifications of `method` the server sent, in order.
inline QStringList messages(const Lsp &lsp, const char *method)
{
    // Looks only at what answer() has already stored and doesn't wait for more. Information log
    // lines are in `log_info` instead.
    QStringList out;
    for (const QJsonObject &n : lsp.notifications) {
        if (n.value("method") == QLatin1String(method))
            out << n.value("params").toObject().value("message").toString();
    }
    return out;
}

// "name kind line[children]" of document symbols, one a line.
inline QString symbols(const QJsonValue &list, const QString &indent = QString())
{
    QString out;
    for (const QJsonValue &v : list.toArray()) {
        QJsonObject s = v.toObject();
        if (!s.contains("range")) // flat: the name's place
            s.insert("range", s.value("location").toObject().value("range"));
        out +=
            indent
            + QStringLiteral("%1 %2 %3-%4\n")
                  .arg(s.value("name").toString())
                  .arg(s.value("kind").toInt())
                  .arg(s.value("range").toObject().value("start").toObject().value("line").toInt()
                       + 1)
                  .arg(s.value("range").toObject().value("end").toObject().value("line").toInt()
                       + 1);
        // Each level is indented by two more spaces; a symbol without children gives an empty
        // array, which ends the recursion.
        out += symbols(s.value("children"), indent + "  ");
    }
    return out;
}

} // namespace mokuji::test::lsp_client
