// The language server: messages in, answers out, one handler a method.
// The protocol's states (before initialize, running, shut down) and its
// errors live here; what an answer holds comes from the workspace and the
// core's navigation functions.
#pragma once

#include "apps/mokuji-lsp/drafts.h"
#include "apps/mokuji-lsp/messages.h"
#include "apps/mokuji-lsp/protocol.h"
#include "apps/mokuji-lsp/transport.h"
#include "apps/mokuji-lsp/workspace.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>

namespace mokuji::lsp {

// What is read ahead of the message being handled (to see cancellations
// early) is bounded, so a flood waits in the client's pipe, not here.
constexpr qsizetype max_queued_messages = 256;
constexpr qsizetype max_queued_bytes = 16 * 1024 * 1024;

class Server {
public:
    Server(Transport &transport, int code_page);
    // Reads and answers until exit or the end of the input; the exit status:
    // 0 after shutdown, 1 otherwise.
    int run();

private:
    // The method table: each handler takes its parameters parsed by their
    // from_json(), which refuses bad ones with invalid_params; a request's
    // handler gives its result as JSON text.
    using Request = std::function<QByteArray(const QJsonValue &params)>;
    using Notification = std::function<void(const QJsonValue &params)>;
    template <class Params>
    void on(const QString &method, QByteArray (Server::*handler)(const Params &))
    {
        requests_.insert(method, [this, handler](const QJsonValue &json) {
            Params params;
            from_json(json, params);
            return (this->*handler)(params);
        });
    }
    template <class Params> void on(const QString &method, void (Server::*handler)(const Params &))
    {
        notifications_.insert(method, [this, handler](const QJsonValue &json) {
            Params params;
            from_json(json, params);
            (this->*handler)(params);
        });
    }

    void take(const Incoming &incoming);
    bool queue_full() const;
    void handle(const QJsonObject &message);
    void answer(const QJsonValue &id, const QString &method, const QJsonValue &params);
    bool cancelled(const QJsonValue &id);
    void send(const QJsonObject &message);
    // Standard error, for the server's own failures: clients show every
    // line of it as an error.
    void log(const QString &text);
    // Logs, and tells the client in window/logMessage.
    void log_to_client(const QString &text);
    // Each file that could not be read is a line of the client's log; after
    // a load of the workspace one message on the screen says how many.
    void report_failures(bool load = false);
    void ensure_loaded();

    // The requests.
    QByteArray initialize(const QJsonObject &params);
    QByteArray shutdown(const QJsonObject &params);
    QByteArray document_symbol(const Text_Document_Params &params);
    QByteArray workspace_symbol(const Workspace_Symbol_Params &params);
    QByteArray definition(const Text_Document_Position_Params &params);
    QByteArray references(const Reference_Params &params);
    QByteArray hover(const Text_Document_Position_Params &params);
    QByteArray folding_range(const Text_Document_Params &params);
    QByteArray document_highlight(const Text_Document_Position_Params &params);

    // The notifications.
    void initialized(const QJsonObject &params);
    void exit(const QJsonObject &params);
    void cancel_request(const Cancel_Params &params);
    void did_open(const Did_Open_Params &params);
    void did_change(const Did_Change_Params &params);
    void did_close(const Text_Document_Params &params);
    void did_change_watched_files(const File_Change_Params &params);
    void did_change_workspace_folders(const Folders_Change_Params &params);

    // The word at a request's position in its file, and where the file is.
    struct At {
        QList<Workspace::Place> places;
        QString path;
        int line = 0;         // 0-based
        qsizetype column = 0; // UTF-16
        QString word;
        QString qualifier;
        qsizetype word_start = 0;
    };
    bool word_at_position(const QString &path, const Position &position, At &at);
    QJsonObject name_range(const QString &line_text, int line, const QString &name,
                           qsizetype start) const;
    void append_name_range(QByteArray &out, const QString &line_text, int line, const QString &name,
                           qsizetype start) const;
    // {"uri":..,"range":..} of a name on a line of a file.
    void append_location(QByteArray &out, const Source_File &file, int line, const QString &name,
                         qsizetype start);
    // json_text(uri) of a file, kept: every answer names the same few files.
    const QByteArray &uri_text(const QString &path);

    Transport &transport_;
    Drafts drafts_;
    Workspace workspace_;
    QHash<QString, Request> requests_;
    QHash<QString, Notification> notifications_;
    struct Queued {
        QJsonObject message;
        qsizetype bytes = 0; // of its body
    };
    QList<Queued> queued_;
    qsizetype queued_bytes_ = 0;
    QList<QJsonValue> cancelled_;
    QJsonValue current_id_; // of the request being answered
    QStringList roots_pending_;
    QHash<QString, QByteArray> uri_texts_;
    const Source_File *last_file_ = nullptr; // whose uri_text last_uri_ is
    const QByteArray *last_uri_ = nullptr;

    enum class State { Uninitialized, Running, Shut_Down };
    State state_ = State::Uninitialized;
    bool loaded_ = false;
    bool exiting_ = false;
    int exit_status_ = 1;
    bool output_gone_ = false;

    // What the client said it can do.
    Position_Encoding encoding_ = Position_Encoding::Utf16;
    bool hierarchical_symbols_ = false;
    bool markdown_ = false;
    bool watch_registration_ = false;
    int next_request_id_ = 1;
};

} // namespace mokuji::lsp
