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
#include "core/vb/diagnostics.h"
#include "core/vb/name_scope.h"
#include "core/vb/navigation.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>

namespace mokuji::lsp {

// What is read ahead of the message being handled (to see cancellations
// early) is bounded, so a flood waits in the client's pipe, not here.
constexpr qsizetype max_queued_messages = 256;
constexpr qsizetype max_queued_bytes = 16 * 1024 * 1024;
// Completion gives at most this many items and says when there are more.
constexpr int max_completion_items = 200;

// The semantic tokens' types and modifiers, in the order their numbers say.
QJsonObject semantic_tokens_legend();
// What a hover shows of a declared name: a procedure's header, or the
// statement that declares a variable, with its kind and place.
QString symbol_hover_text(const Project_Index &index, const Symbol &symbol);

// A name's place in a file, to tell the places of a file that two
// projects hold apart from those found twice.
struct Place_Key {
    QString path;
    int line = 0;
    qsizetype start = 0;
    bool operator==(const Place_Key &o) const
    {
        return path == o.path && line == o.line && start == o.start;
    }
};

inline size_t qHash(const Place_Key &k, size_t seed = 0)
{
    return ::qHash(k.path, seed) ^ ::qHash(k.line) ^ ::qHash(k.start);
}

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
    QByteArray highlight_word(const Text_Document_Position_Params &params);
    QByteArray prepare_rename(const Text_Document_Position_Params &params);
    QByteArray rename(const Rename_Params &params);
    QByteArray completion(const Text_Document_Position_Params &params);
    QByteArray completion_resolve(const QJsonObject &item);
    QByteArray signature_help(const Text_Document_Position_Params &params);
    QByteArray semantic_tokens_full(const Text_Document_Params &params);
    QByteArray semantic_tokens_range(const Range_Params &params);
    QByteArray prepare_call_hierarchy(const Text_Document_Position_Params &params);
    QByteArray incoming_calls(const Call_Hierarchy_Params &params);
    QByteArray outgoing_calls(const Call_Hierarchy_Params &params);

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

    // The declared name at a request's position, as the core binds it.
    struct Target {
        QList<Workspace::Place> places;
        const Project_Index *index = nullptr; // of the place that bound it
        int line = 0;                         // 0-based
        Word_Span word;
        Symbol symbol;
    };
    bool symbol_at_position(const QString &path, const Position &position, Target &target);
    // A place VB binds to the target, in the index it was found in.
    struct Found_Place {
        const Project_Index *index = nullptr;
        const Source_File *file = nullptr;
        Occurrence occurrence;
    };
    QList<Found_Place> places_of(const Target &target, bool declarations);
    void append_occurrence(QByteArray &out, const Found_Place &place);
    Target rename_target(const Text_Document_Position_Params &params);
    Scope_Cache &scope_cache(const Project_Index *index);
    // The line of a request's position and its UTF-16 column.
    struct Line_At {
        QList<Workspace::Place> places;
        int line = 0;
        qsizetype column = 0;
    };
    bool line_at(const QString &path, const Position &position, Line_At &at);
    QByteArray tokens_of(const QString &path, int first, int last);
    std::optional<Call_Hierarchy_Item> hierarchy_item(const Project_Index &index,
                                                      const Symbol &symbol);
    bool item_symbol(const Call_Hierarchy_Item &item, Target &target);
    // Diagnostics: a document's faults, and the project files'.
    void publish_diagnostics(const QString &path, const Line_Table &lines,
                             const QList<Diagnostic> &found);
    void check_document(const QString &path);
    void check_projects(const QString &only = QString());
    QJsonObject name_range(QStringView line_text, int line, const QString &name,
                           qsizetype start) const;
    void append_name_range(QByteArray &out, QStringView line_text, int line, const QString &name,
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
    // The tables of each index's files, kept while their texts are the same.
    QHash<const Project_Index *, Scope_Cache> scope_caches_;
    QSet<QString> published_;                // project files with diagnostics shown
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
    bool document_changes_ = false;    // versioned edits in a WorkspaceEdit
    bool diagnostic_versions_ = false; // publishDiagnostics may say the version
    int next_request_id_ = 1;
};

} // namespace mokuji::lsp
