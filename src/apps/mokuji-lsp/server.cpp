/*
 * Runs the language server: it queues incoming messages, hands them one at a time to the handler
 * registered for their method, and writes the answers. run() fills the queue through take(),
 * handle() parts notifications from requests, and answer() checks the state and turns exceptions
 * into error answers. The handlers read workspace_, which is given the editors' unsaved texts in
 * drafts_ and is loaded once, by ensure_loaded(). state_ goes from Uninitialized to Running in
 * initialize() and to Shut_Down in shutdown(). A failed write sets output_gone_, which stops
 * further output and ends the loop.
 */
#include "apps/mokuji-lsp/server.h"

#include "core/platform/failure.h"
#include "core/platform/native_path.h"
#include "core/platform/version.h"
#include "core/vb/lexer.h"
#include "core/vb/navigation.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSet>
#include <optional>

#include <algorithm>
#include <cstdio>

namespace mokuji::lsp {

namespace {

// A missing key, or a value that is no object, reads as an empty object. A path broken at any step
// therefore ends in an empty object, and callers need no check of their own on the way.
QJsonObject object_at(const QJsonObject &o, std::initializer_list<const char *> keys)
{
    QJsonObject at = o;
    for (const char *key : keys)
        at = at.value(QLatin1String(key)).toObject();
    return at;
}

// Whether `later` makes `earlier` moot: both change one document, and
// `later` gives its whole text.
bool replaces(const QJsonObject &earlier, const QJsonObject &later)
{
    const QLatin1String did_change("textDocument/didChange");
    // A message with an id expects an answer, so only notifications may be dropped.
    if (earlier.value(QLatin1String("method")) != did_change
        || later.value(QLatin1String("method")) != did_change
        || earlier.contains(QLatin1String("id")) || later.contains(QLatin1String("id")))
        return false;
    const QJsonObject params = later.value(QLatin1String("params")).toObject();
    const QJsonValue uri = object_at(params, {"textDocument"}).value(QLatin1String("uri"));
    // The URIs are compared as written. Two spellings of one file are simply not merged, which
    // costs time but loses nothing.
    if (!uri.isString()
        || object_at(earlier, {"params", "textDocument"}).value(QLatin1String("uri")) != uri)
        return false;
    // A change without a range carries the whole text and wipes out what came before it, so one
    // such change anywhere in the list is enough. Changes after it in the same message build on
    // that text.
    for (const QJsonValue &change : params.value(QLatin1String("contentChanges")).toArray()) {
        if (change.isObject() && !change.toObject().contains(QLatin1String("range")))
            return true;
    }
    return false;
}

bool lists(const QJsonValue &array, const QString &value)
{
    // A capability the client did not send reads as an empty array, which contains nothing.
    return array.toArray().contains(value);
}

// The column of a position in a place's file; -1 past its lines or past
// the end of its line.
qsizetype column_in(const Workspace::Place &place, qint64 line, qint64 character,
                    Position_Encoding encoding)
{
    // The line is checked before the table is indexed. Callers must test for -1 before they use
    // the column.
    const Line_Table &lines = place.index->files()[place.file].lines;
    if (line < 0 || line >= lines.size())
        return -1;
    const Line_Text text = lines[line];
    return column_of(text, character, encoding);
}

// Where line k of the table ends, in the client's characters.
qint64 end_character(const Line_Table &lines, qsizetype k, Position_Encoding encoding)
{
    const Line_Text text = lines.value(k);
    return character_of(text, text.size(), encoding);
}

// Where a definition's name starts on its header line: as word_positions()
// finds it, without reading the line token by token when only plain words
// and blanks come before it (a header's keywords), which is nearly always.
qsizetype name_start(QStringView text, const QString &name)
{
    // The name is as the header writes it; a keyword before it that is the
    // same without regard to case (Property Get get) is left to the lexer.
    const qsizetype at = text.indexOf(name);
    // From here on each check can only clear plain, and a line that fails one goes to
    // word_positions(). For "Private Sub Load()" and Load, at is 12, only letters and blanks come
    // before it, and "(" follows, so 12 is returned.
    bool plain = at >= 0 && !name.isEmpty() && is_name_start(text[at]);
    bool ascii = true;
    for (qsizetype i = 0; plain && i < at; ++i) {
        const char16_t u = text[i].unicode();
        plain = is_ascii_letter(u) || (u >= '0' && u <= '9') || u == '_' || u == ' ' || u == '\t';
    }
    for (qsizetype i = 0; plain && ascii && i < name.size(); ++i)
        ascii = name[i].unicode() < 0x80;
    // By now the text before the name is known to be ASCII, so the search for the same word in
    // another case is made for ASCII names.
    if (plain && ascii)
        plain = !text.first(at).contains(name, Qt::CaseInsensitive);
    // The match must not be the tail of a longer word: "load" is found inside "Reload", but the
    // "e" before it rules it out.
    if (plain && at > 0)
        plain = !is_name_char(text[at - 1]);
    if (plain) {
        // Nor may it be the beginning of a longer word. Any other character after the name, such
        // as a type suffix, is left to the lexer too.
        const qsizetype end = at + name.size();
        plain = end == text.size() || text[end] == QLatin1Char(' ')
                || text[end] == QLatin1Char('\t') || text[end] == QLatin1Char('(');
    }
    // When the lexer does not find the name either, the line's first column stands in.
    return plain ? at : word_positions(text, name).value(0, 0);
}

} // namespace

// Fills the two tables that handle() and answer() look in. Handlers that return a QByteArray
// answer requests, and what they return must be complete JSON text; those returning void serve
// notifications, which get no answer. A method that initialize() advertises must be registered
// here, or the client is told that it is unknown.
Server::Server(Transport &transport, int code_page)
    : transport_(transport), workspace_(code_page, drafts_)
{
    on(QStringLiteral("initialize"), &Server::initialize);
    on(QStringLiteral("shutdown"), &Server::shutdown);
    on(QStringLiteral("textDocument/documentSymbol"), &Server::document_symbol);
    on(QStringLiteral("workspace/symbol"), &Server::workspace_symbol);
    on(QStringLiteral("textDocument/definition"), &Server::definition);
    on(QStringLiteral("textDocument/references"), &Server::references);
    on(QStringLiteral("textDocument/hover"), &Server::hover);
    on(QStringLiteral("textDocument/foldingRange"), &Server::folding_range);
    on(QStringLiteral("textDocument/documentHighlight"), &Server::document_highlight);
    on(QStringLiteral("textDocument/prepareRename"), &Server::prepare_rename);
    on(QStringLiteral("textDocument/rename"), &Server::rename);
    on(QStringLiteral("textDocument/completion"), &Server::completion);
    on(QStringLiteral("completionItem/resolve"), &Server::completion_resolve);
    on(QStringLiteral("textDocument/signatureHelp"), &Server::signature_help);
    on(QStringLiteral("textDocument/semanticTokens/full"), &Server::semantic_tokens_full);
    on(QStringLiteral("textDocument/semanticTokens/range"), &Server::semantic_tokens_range);
    on(QStringLiteral("textDocument/prepareCallHierarchy"), &Server::prepare_call_hierarchy);
    on(QStringLiteral("callHierarchy/incomingCalls"), &Server::incoming_calls);
    on(QStringLiteral("callHierarchy/outgoingCalls"), &Server::outgoing_calls);

    on(QStringLiteral("initialized"), &Server::initialized);
    on(QStringLiteral("exit"), &Server::exit);
    on(QStringLiteral("$/cancelRequest"), &Server::cancel_request);
    on(QStringLiteral("textDocument/didOpen"), &Server::did_open);
    on(QStringLiteral("textDocument/didChange"), &Server::did_change);
    on(QStringLiteral("textDocument/didClose"), &Server::did_close);
    on(QStringLiteral("workspace/didChangeWatchedFiles"), &Server::did_change_watched_files);
    on(QStringLiteral("workspace/didChangeWorkspaceFolders"),
       &Server::did_change_workspace_folders);
}

int Server::run()
{
    while (!exiting_ && !output_gone_) {
        // With nothing queued the loop reads one message and starts over, as that message may have
        // been answered or noted inside take() and left the queue empty.
        if (queued_.isEmpty()) {
            const Incoming in = transport_.read();
            if (in.kind == Incoming::End)
                break;
            take(in);
            continue;
        }
        const Queued first = queued_.takeFirst();
        // queued_bytes_ is the sum of the queued messages' sizes, so it changes wherever the queue
        // does: here, and twice in take().
        queued_bytes_ -= first.bytes;
        const QJsonObject &message = first.message;
        // Set before more messages are read: this one has left the queue, and cancel_request()
        // would otherwise not recognise its id. It is undefined for a notification.
        current_id_ = message.value(QLatin1String("id"));
        // Messages that have arrived meanwhile may cancel this one.
        while (!queue_full() && transport_.ready()) {
            const Incoming in = transport_.read();
            // The end of input leaves only the inner loop; the message in hand and those already
            // queued are still handled.
            if (in.kind == Incoming::End)
                break;
            take(in);
        }
        handle(message);
    }
    // After a shutdown with the output intact the status is 0 even if the input ended without an
    // exit notification. In other cases exit_status_ decides, which exit() sets.
    return state_ == State::Shut_Down && !output_gone_ ? 0 : exit_status_;
}

// A message that cannot be read is answered at once; a readable one waits
// in the queue, a cancellation is noted at once.
void Server::take(const Incoming &in)
{
    // The error answers in this function carry a null id, since no id could be read from the
    // message. For a bad header or an oversized message there is no body to look at.
    switch (in.kind) {
    case Incoming::Bad_Header:
        send(error_response(QJsonValue(), error_code::parse_error,
                            QStringLiteral("a message without a valid Content-Length")));
        return;
    case Incoming::Too_Large:
        send(error_response(QJsonValue(), error_code::invalid_request,
                            QStringLiteral("a message over 64 MiB, skipped")));
        return;
    case Incoming::End: return;
    case Incoming::Message: break;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(in.body, &error);
    if (error.error != QJsonParseError::NoError) {
        send(error_response(QJsonValue(), error_code::parse_error,
                            QStringLiteral("not JSON: %1").arg(error.errorString())));
        // A body that does not parse may have been cut at a wrong length, leaving the input
        // somewhere inside a message, so the transport is told before the next read.
        transport_.resynchronise();
        return;
    }
    // This body did parse, so its length was right and the transport is left alone. An array,
    // JSON-RPC's form for a batch, is refused here as well.
    if (!document.isObject()) {
        send(error_response(QJsonValue(), error_code::invalid_request,
                            QStringLiteral("a message must be a JSON object")));
        return;
    }
    const QJsonObject message = document.object();
    // A cancellation must not wait its turn: in the queue it would come up only after the request
    // it is meant to stop had been answered.
    if (message.value(QLatin1String("method")) == QLatin1String("$/cancelRequest")) {
        Cancel_Params params;
        from_json(message.value(QLatin1String("params")), params);
        cancel_request(params);
        return;
    }
    const qsizetype bytes = in.body.size();
    // A flood of whole texts of one document is as good as its last.
    if (!queued_.isEmpty() && replaces(queued_.last().message, message)) {
        // Only the newest queued message is compared. Whatever stands between two changes, a
        // request for instance, must still see the text as it was at that point.
        queued_bytes_ -= queued_.last().bytes;
        queued_.removeLast();
    }
    queued_.append({message, bytes});
    queued_bytes_ += bytes;
}

bool Server::queue_full() const
{
    // The limits are tested before a message is read, not when it is added, so the last one may
    // carry the bytes past their limit. When full, run() stops reading ahead and works the queue
    // off first.
    return queued_.size() >= max_queued_messages || queued_bytes_ >= max_queued_bytes;
}

void Server::handle(const QJsonObject &message)
{
    const QJsonValue method = message.value(QLatin1String("method"));
    // Asked with contains() because an id of null is still an id: such a message is not a
    // notification and is refused further down.
    const bool has_id = message.contains(QLatin1String("id"));
    const QJsonValue id = message.value(QLatin1String("id"));
    if (!method.isString()) {
        // Answers to the server's own requests need nothing.
        if (has_id
            && (message.contains(QLatin1String("result"))
                || message.contains(QLatin1String("error"))))
            return;
        send(error_response(has_id ? id : QJsonValue(), error_code::invalid_request,
                            QStringLiteral("a message without a method")));
        return;
    }
    const QJsonValue params = message.value(QLatin1String("params"));
    if (!has_id) {
        const auto found = notifications_.constFind(method.toString());
        // Notifications have no answer in JSON-RPC, so an unknown one is dropped without a word.
        if (found == notifications_.constEnd())
            return;
        // Before initialize only exit is obeyed; the rest would load a workspace whose roots are
        // not known yet.
        if (state_ == State::Uninitialized && method != QLatin1String("exit"))
            return;
        // With no id there is nothing to send an error answer to, so a failure goes to the
        // client's log and the loop carries on.
        try {
            found.value()(params);
        } catch (const Request_Error &e) {
            log_to_client(e.message);
        } catch (const std::exception &e) {
            log_to_client(QString::fromLocal8Bit(e.what()));
        }
        return;
    }
    if (!id.isString() && !id.isDouble()) {
        send(error_response(QJsonValue(), error_code::invalid_request,
                            QStringLiteral("an id must be a number or a string")));
        return;
    }
    answer(id, method.toString(), params);
}

void Server::answer(const QJsonValue &id, const QString &method, const QJsonValue &params)
{
    // Tested before anything else, so that the id leaves cancelled_ however the request would have
    // ended.
    if (cancelled(id)) {
        send(error_response(id, error_code::request_cancelled, QStringLiteral("cancelled")));
        return;
    }
    const auto found = requests_.constFind(method);
    if (state_ == State::Uninitialized && method != QLatin1String("initialize")) {
        send(error_response(id, error_code::server_not_initialized,
                            QStringLiteral("initialize first")));
        return;
    }
    // This covers shutdown itself: a second one gets an error, not another null.
    if (state_ == State::Shut_Down) {
        send(error_response(id, error_code::invalid_request,
                            QStringLiteral("the server is shut down")));
        return;
    }
    if (found == requests_.constEnd()) {
        send(error_response(id, error_code::method_not_found,
                            QStringLiteral("unknown method: %1").arg(method)));
        return;
    }
    try {
        // initialize comes before the roots are known and shutdown needs no project, so neither
        // loads anything. For the others the load happens here if no notification has caused it
        // yet.
        if (method != QLatin1String("initialize") && method != QLatin1String("shutdown")) {
            ensure_loaded();
            workspace_.check_times();
        }
        // Files may have moved in the indexes since the last answer.
        last_file_ = nullptr;
        // The result is complete before a byte of it is written. A handler that throws therefore
        // leaves no half message behind, and the catch blocks can still send a proper error for
        // the same id.
        const QByteArray result = found.value()(params);
        if (!output_gone_ && !transport_.write(response_text(id, result)))
            output_gone_ = true;
    } catch (const Request_Error &e) {
        send(error_response(id, e.code, e.message));
    } catch (const std::bad_alloc &) {
        // std::bad_alloc is itself a std::exception, so it has to be caught before the general
        // case.
        send(error_response(id, error_code::internal_error, QStringLiteral("out of memory")));
    } catch (const std::exception &e) {
        send(error_response(id, error_code::internal_error, QString::fromLocal8Bit(e.what())));
    }
    // Problems found while reading files are sent after the answer, whether it was a result or an
    // error.
    report_failures();
}

bool Server::cancelled(const QJsonValue &id)
{
    const qsizetype at = cancelled_.indexOf(id);
    if (at < 0)
        return false;
    // An entry serves once. If it stayed, a later request with the same id would be refused too.
    cancelled_.removeAt(at);
    return true;
}

void Server::send(const QJsonObject &message)
{
    // After the first failed write nothing more is attempted, and run() ends at its next turn.
    if (!output_gone_ && !transport_.write(json_text(message)))
        output_gone_ = true;
}

void Server::log(const QString &text)
{
    std::fprintf(stderr, "mokuji-lsp: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

void Server::log_to_client(const QString &text)
{
    log(text);
    // Type 2 is the protocol's MessageType for a warning; 3, used for the code page notes below,
    // is information.
    send(notification(QStringLiteral("window/logMessage"),
                      QJsonObject{{QStringLiteral("type"), 2}, {QStringLiteral("message"), text}}));
}

void Server::report_failures(bool load)
{
    // Which code page each project was read in, and why: the log's first lines.
    for (const QString &note : workspace_.take_code_page_notes())
        send(notification(
            QStringLiteral("window/logMessage"),
            QJsonObject{{QStringLiteral("type"), 3}, {QStringLiteral("message"), note}}));
    const QStringList failures = workspace_.take_failures();
    for (const QString &message : failures)
        send(notification(
            QStringLiteral("window/logMessage"),
            QJsonObject{{QStringLiteral("type"), 2}, {QStringLiteral("message"), message}}));
    // Each failure goes to the log, but only a load adds a message box, and just one for all of
    // them. The calls made after each answer would otherwise keep interrupting the user.
    if (!load || failures.isEmpty())
        return;
    // translate() puts the last argument in place of %n, so three failures show a 3 in the
    // sentence.
    const QString summary = QCoreApplication::translate(
        "mokuji-lsp", "プロジェクトに書かれた %n 個のファイルを読めません。", nullptr,
        int(failures.size()));
    send(notification(
        QStringLiteral("window/showMessage"),
        QJsonObject{{QStringLiteral("type"), 2}, {QStringLiteral("message"), summary}}));
}

void Server::ensure_loaded()
{
    if (loaded_)
        return;
    // Set before the work starts: a call made from within the load returns at once, and a load
    // that throws is not repeated for each later message.
    loaded_ = true;
    workspace_.set_roots(roots_pending_);
    report_failures(true);
    check_projects();
}

// ---- lifecycle ----

QByteArray Server::initialize(const QJsonObject &params)
{
    // answer() lets initialize through in the Running state too, so a second one has to be refused
    // here, before it can change the encoding or the roots.
    if (state_ != State::Uninitialized)
        throw Request_Error{error_code::invalid_request, QStringLiteral("initialized already")};
    const QJsonObject capabilities = params.value(QLatin1String("capabilities")).toObject();
    // The client's order is its preference; UTF-16 is everyone's fallback.
    QJsonValue encodings =
        object_at(capabilities, {"general"}).value(QLatin1String("positionEncodings"));
    // offsetEncoding is considered only when the standard's positionEncodings is absent. The
    // choice is remembered because the result must then repeat the encoding under the same key.
    const bool offset_encoding =
        !encodings.isArray() && capabilities.value(QLatin1String("offsetEncoding")).isArray();
    if (offset_encoding)
        encodings = capabilities.value(QLatin1String("offsetEncoding"));
    // The first encoding known here wins and others are passed over: "utf-32", "utf-8" gives
    // UTF-8, while "utf-16", "utf-8" stops at once and leaves encoding_ as it was.
    for (const QJsonValue &e : encodings.toArray()) {
        if (e == QLatin1String("utf-16"))
            break;
        if (e == QLatin1String("utf-8")) {
            encoding_ = Position_Encoding::Utf8;
            break;
        }
    }
    // ALE counts columns in bytes and has no capability to say so: its
    // users ask for UTF-8 in the initialization options.
    if (!encodings.isArray()
        && object_at(params, {"initializationOptions"}).value(QLatin1String("positionEncoding"))
               == QLatin1String("utf-8"))
        encoding_ = Position_Encoding::Utf8;
    // The client's code page wins over the command line's; one that cannot
    // be read leaves the default.
    const QJsonValue code_page =
        object_at(params, {"initializationOptions"}).value(QLatin1String("codePage"));
    // A value that is not an integer is passed on as 0. The warning may go out before the answer
    // to initialize, as the protocol allows window/logMessage at that point.
    if (!code_page.isUndefined() && !code_page.isNull()
        && !workspace_.set_code_page(code_page.toInt(0)))
        send(notification(
            QStringLiteral("window/logMessage"),
            QJsonObject{
                {QStringLiteral("type"), 2},
                {QStringLiteral("message"),
                 QCoreApplication::translate(
                     "mokuji-lsp", "codePage %1 は読めないコードページです。既定で読みます。")
                     .arg(code_page.toVariant().toString())}}));
    const QJsonObject text_document = capabilities.value(QLatin1String("textDocument")).toObject();
    // A capability the client leaves out reads as false. Such a client gets the flat list from
    // document_symbol() and no watcher registration from initialized().
    hierarchical_symbols_ = object_at(text_document, {"documentSymbol"})
                                .value(QLatin1String("hierarchicalDocumentSymbolSupport"))
                                .toBool();
    markdown_ = lists(object_at(text_document, {"hover"}).value(QLatin1String("contentFormat")),
                      QStringLiteral("markdown"));
    watch_registration_ = object_at(capabilities, {"workspace", "didChangeWatchedFiles"})
                              .value(QLatin1String("dynamicRegistration"))
                              .toBool();
    document_changes_ = object_at(capabilities, {"workspace", "workspaceEdit"})
                            .value(QLatin1String("documentChanges"))
                            .toBool();
    diagnostic_versions_ = object_at(text_document, {"publishDiagnostics"})
                               .value(QLatin1String("versionSupport"))
                               .toBool();

    QStringList roots;
    for (const QJsonValue &folder : params.value(QLatin1String("workspaceFolders")).toArray()) {
        // A folder whose URI is not a file: URI gives an empty path and is skipped; the other
        // folders still count.
        const QString path = path_of_uri(folder.toObject().value(QLatin1String("uri")).toString());
        if (!path.isEmpty())
            roots.append(path);
    }
    // Only without a usable workspace folder are the older parameters read, rootUri before
    // rootPath. Their single root must exist as a folder, or the server starts with no roots.
    if (roots.isEmpty()) {
        QString root = path_of_uri(params.value(QLatin1String("rootUri")).toString());
        if (root.isEmpty())
            root = params.value(QLatin1String("rootPath")).toString();
        if (!root.isEmpty() && is_folder(root))
            roots.append(root);
    }
    // Read at the first request that needs them, after the answer.
    roots_pending_ = roots;
    // Set once the parameters have been read: an exception before this line leaves the server
    // Uninitialized, and the client may try again. From here on handle() lets notifications
    // through.
    state_ = State::Running;

    // The client sends and expects characters in the positionEncoding given here, so encoding_
    // must not change afterwards. A change value of 2 means incremental sync: did_change()
    // receives edits with ranges, not just whole texts.
    QJsonObject server_capabilities{
        {QStringLiteral("positionEncoding"), encoding_name(encoding_)},
        {QStringLiteral("textDocumentSync"),
         QJsonObject{{QStringLiteral("openClose"), true}, {QStringLiteral("change"), 2}}},
        {QStringLiteral("documentSymbolProvider"), true},
        {QStringLiteral("workspaceSymbolProvider"), true},
        {QStringLiteral("definitionProvider"), true},
        {QStringLiteral("referencesProvider"), true},
        {QStringLiteral("hoverProvider"), true},
        {QStringLiteral("foldingRangeProvider"), true},
        {QStringLiteral("documentHighlightProvider"), true},
        {QStringLiteral("renameProvider"), QJsonObject{{QStringLiteral("prepareProvider"), true}}},
        {QStringLiteral("completionProvider"),
         QJsonObject{{QStringLiteral("triggerCharacters"), QJsonArray{QStringLiteral(".")}},
                     {QStringLiteral("resolveProvider"), true}}},
        {QStringLiteral("signatureHelpProvider"),
         QJsonObject{{QStringLiteral("triggerCharacters"),
                      QJsonArray{QStringLiteral("("), QStringLiteral(","), QStringLiteral(" ")}},
                     {QStringLiteral("retriggerCharacters"), QJsonArray{QStringLiteral(",")}}}},
        {QStringLiteral("semanticTokensProvider"),
         QJsonObject{{QStringLiteral("legend"), semantic_tokens_legend()},
                     {QStringLiteral("full"), true},
                     {QStringLiteral("range"), true}}},
        {QStringLiteral("callHierarchyProvider"), true},
        {QStringLiteral("workspace"),
         QJsonObject{{QStringLiteral("workspaceFolders"),
                      QJsonObject{{QStringLiteral("supported"), true},
                                  {QStringLiteral("changeNotifications"), true}}}}},
    };
    QJsonObject result{
        {QStringLiteral("capabilities"), server_capabilities},
        {QStringLiteral("serverInfo"),
         QJsonObject{{QStringLiteral("name"), QStringLiteral("mokuji-lsp")},
                     {QStringLiteral("version"), QStringLiteral("%1.%2.%3")
                                                     .arg(version_major)
                                                     .arg(version_minor)
                                                     .arg(version_revision)}}},
    };
    // The key stands beside capabilities, not inside them, and is sent only to a client that used
    // it.
    if (offset_encoding)
        result.insert(QStringLiteral("offsetEncoding"), encoding_name(encoding_));
    return json_text(result);
}

void Server::initialized(const QJsonObject &)
{
    // Loading here keeps the answer to initialize quick, and it usually happens before the user
    // asks for anything.
    ensure_loaded();
    if (!watch_registration_)
        return;
    // Each extension is listed in both cases because a client may match the pattern with regard to
    // case.
    const QJsonObject watcher{
        {QStringLiteral("globPattern"),
         QStringLiteral("**/*.{vbp,VBP,frm,FRM,bas,BAS,cls,CLS,ctl,CTL,pag,PAG,dob,DOB,dsr,DSR}")}};
    const QJsonObject registration{
        {QStringLiteral("id"), QStringLiteral("mokuji-watch")},
        {QStringLiteral("method"), QStringLiteral("workspace/didChangeWatchedFiles")},
        {QStringLiteral("registerOptions"),
         QJsonObject{{QStringLiteral("watchers"), QJsonArray{watcher}}}}};
    QJsonObject request =
        notification(QStringLiteral("client/registerCapability"),
                     QJsonObject{{QStringLiteral("registrations"), QJsonArray{registration}}});
    // The id turns the notification into a request. The client's answer has an id and a result but
    // no method, and handle() drops it on those grounds. The counter keeps the ids apart.
    request.insert(QStringLiteral("id"), QStringLiteral("mokuji-%1").arg(next_request_id_++));
    send(request);
}

QByteArray Server::shutdown(const QJsonObject &)
{
    // The process stays alive after this and waits for exit; answer() refuses further requests
    // while notifications are still handled.
    state_ = State::Shut_Down;
    return QByteArrayLiteral("null");
}

void Server::exit(const QJsonObject &)
{
    exiting_ = true;
    // The protocol asks for status 1 when exit comes without a shutdown before it. run() stops
    // after this notification, and messages still queued behind it are not handled.
    exit_status_ = state_ == State::Shut_Down ? 0 : 1;
}

void Server::cancel_request(const Cancel_Params &params)
{
    const QJsonValue &id = params.id;
    // Only a request not answered yet can be cancelled; the rest are kept
    // from piling up.
    bool waiting = id == current_id_;
    for (const Queued &q : std::as_const(queued_))
        waiting = waiting || q.message.value(QLatin1String("id")) == id;
    // A queued notification has no id, and a cancellation without one could compare equal to it,
    // so the type is tested as well. An id accepted here is taken out again by cancelled() when
    // its request comes up.
    if ((id.isString() || id.isDouble()) && waiting)
        cancelled_.append(id);
}

// ---- documents ----

void Server::did_open(const Did_Open_Params &params)
{
    const QString path = Workspace::clean(params.path);
    // The draft is stored before the first load, so that the workspace can already find the
    // editor's text in drafts_ and need not start from the file on disk. draft_changed() must
    // follow the change to drafts_ for the same reason.
    drafts_.open(path, params.text, params.version);
    ensure_loaded();
    workspace_.draft_changed(path);
    check_document(path);
}

void Server::did_change(const Did_Change_Params &params)
{
    const QString path = Workspace::clean(params.path);
    // The ranges count in the client's characters, so the encoding goes along. A non-empty result
    // is the message saying that the draft was given up.
    const QString dropped = drafts_.change(path, params.version, params.changes, encoding_);
    ensure_loaded();
    workspace_.draft_changed(path);
    // LSP has no way to ask for the text again: the client is told, and the
    // file on disk stands in until the editor opens it again.
    if (!dropped.isEmpty())
        log_to_client(dropped);
    check_document(path);
}

void Server::did_close(const Text_Document_Params &params)
{
    const QString path = Workspace::clean(params.path);
    // The draft has to be gone before the workspace is told, so that it looks at the file on disk
    // again. The check comes last and sees that text.
    drafts_.close(path);
    ensure_loaded();
    workspace_.draft_changed(path);
    check_document(path);
}

void Server::did_change_watched_files(const File_Change_Params &params)
{
    ensure_loaded();
    for (const QString &path : params.paths) {
        workspace_.disk_changed(path);
        // Only a project file changes which files belong together, so only then are the caches
        // emptied and that project checked again.
        if (path.endsWith(QLatin1String(".vbp"), Qt::CaseInsensitive)) {
            // A project read again may leave its old files' tables behind.
            scope_caches_.clear();
            check_projects(path);
        }
    }
    // Reported once, after all the paths, so that one burst of changes makes a single report.
    report_failures();
}

void Server::did_change_workspace_folders(const Folders_Change_Params &params)
{
    // Before the first load only the pending list is edited, and ensure_loaded() will read it.
    // After it the workspace's own list is the one that counts.
    QStringList roots = loaded_ ? workspace_.roots() : roots_pending_;
    for (const QString &path : params.removed)
        roots.removeAll(path);
    // Additions come after removals, so a folder named in both stays. One that is already a root
    // is not added twice.
    for (const QString &path : params.added) {
        if (!roots.contains(path))
            roots.append(path);
    }
    roots_pending_ = roots;
    if (loaded_) {
        workspace_.set_roots(roots);
        // The tables of projects gone would keep their texts.
        scope_caches_.clear();
    }
    // The summary box belongs to a load, and roots are read here only when the workspace had been
    // loaded before.
    report_failures(loaded_);
}

// ---- answers ----

bool Server::word_at_position(const QString &path, const Position &position, At &at)
{
    // Finds the word under a position for the handlers that need one. A false result means that
    // the file is in no index, that the position is outside the text, or that no word stands
    // there; at is then only partly filled and must not be used.
    at.path = path;
    at.places = workspace_.places(at.path);
    if (at.places.isEmpty())
        return false;
    at.line = int(position.line);
    // The first place supplies the text; the other places the file has stay in at.places for the
    // caller. The column is tested next, because word_at() needs a real offset and not -1.
    at.column = column_in(at.places.first(), position.line, position.character, encoding_);
    if (at.column < 0)
        return false;
    const Word_Span span =
        word_at(at.places.first().index->files()[at.places.first().file].lines, at.line, at.column);
    at.word = span.text;
    at.qualifier = span.qualifier;
    at.word_start = span.start;
    return !at.word.isEmpty();
}

QJsonObject Server::name_range(QStringView line_text, int line, const QString &name,
                               qsizetype start) const
{
    // start and the name's size count UTF-16 units, and each end is converted by itself. With
    // UTF-8, a two-character name "あい" after four ASCII characters runs from 4 to 10, not to 6.
    return range_json(line, character_of(line_text, start, encoding_), line,
                      character_of(line_text, start + name.size(), encoding_));
}

void Server::append_name_range(QByteArray &out, QStringView line_text, int line,
                               const QString &name, qsizetype start) const
{
    append_range(out, line, character_of(line_text, start, encoding_),
                 character_of(line_text, start + name.size(), encoding_));
}

void Server::append_location(QByteArray &out, const Source_File &file, int line,
                             const QString &name, qsizetype start)
{
    // Answers list a file's places together, mostly.
    if (&file != last_file_) {
        // The file is recognised by its address, which holds only while the indexes stay as they
        // are; answer() therefore resets last_file_ before each handler. last_uri_ points into
        // uri_texts_ and is replaced on the next change of file, the only time this function may
        // insert there.
        last_file_ = &file;
        last_uri_ = &uri_text(file.path);
    }
    append_bytes(out, "{\"uri\":");
    append_bytes(out, *last_uri_);
    append_bytes(out, ",\"range\":");
    const Line_Text text = file.lines.value(line);
    append_name_range(out, text, line, name, start);
    out += '}';
}

const QByteArray &Server::uri_text(const QString &path)
{
    // The text is kept by path because making it can be dear: on Windows uri_of_path() opens the
    // file to learn its spelling. Use the returned reference before the next call, which may
    // insert and move the entries.
    auto found = uri_texts_.find(path);
    if (found == uri_texts_.end())
        found = uri_texts_.insert(path, uri_json(path));
    return found.value();
}

QByteArray Server::document_symbol(const Text_Document_Params &params)
{
    const QList<Workspace::Place> places = workspace_.places(params.path);
    QJsonArray out;
    // A file outside the indexes gets an empty list, not an error.
    if (places.isEmpty())
        return json_text(out);
    const Source_File &file = places.first().index->files()[places.first().file];
    const QString uri = uri_of_path(file.path);
    QJsonArray children;
    QJsonObject parent;
    // Closes the Enum or Type that is open, if there is one, and adds it with the children
    // collected so far. An empty parent means that none is open.
    auto flush_parent = [&] {
        if (parent.isEmpty())
            return;
        parent.insert(QStringLiteral("children"), children);
        out.append(parent);
        parent = QJsonObject();
        children = QJsonArray();
    };
    for (const Definition &d : file.definitions) {
        const int line = d.line - 1;
        const Line_Text text = file.lines.value(line);
        const qsizetype start = name_start(text, d.name);
        const QJsonObject selection = name_range(text, line, d.name, start);
        // The range runs from the first column of the header to the end of the last line. It has
        // to contain the selection range, which covers the name alone, or clients reject the
        // symbol.
        const int last = definition_end_line(file.lines, d) - 1;
        const QJsonObject range =
            range_json(line, 0, last, end_character(file.lines, last, encoding_));
        const bool member = !d.parent.isEmpty();
        // The flat form has no children, so a member names its Enum or Type as the container and
        // other definitions name their module.
        if (!hierarchical_symbols_) {
            out.append(QJsonObject{
                {QStringLiteral("name"), d.name},
                {QStringLiteral("kind"), symbol_kind(d.kind)},
                {QStringLiteral("location"),
                 QJsonObject{{QStringLiteral("uri"), uri}, {QStringLiteral("range"), selection}}},
                {QStringLiteral("containerName"), member ? d.parent : file.module}});
            continue;
        }
        QJsonObject symbol{
            {QStringLiteral("name"), d.name},
            {QStringLiteral("detail"), (d.kind_word + QLatin1Char(' ') + d.signature).trimmed()},
            {QStringLiteral("kind"), symbol_kind(d.kind)},
            {QStringLiteral("range"), range},
            {QStringLiteral("selectionRange"), selection}};
        // Relies on members following their Enum or Type in the list. For Enum Color with Red and
        // Blue, Color is held open, both become its children, and the next Sub closes it. A member
        // whose parent is not the open one is listed at the top level.
        if (member && !parent.isEmpty()
            && parent.value(QLatin1String("name")).toString() == d.parent) {
            children.append(symbol);
            continue;
        }
        flush_parent();
        if (d.kind == Definition_Kind::Enum || d.kind == Definition_Kind::Type)
            parent = symbol;
        else
            out.append(symbol);
    }
    // Without this an Enum or Type at the end of the file would be lost with its children.
    flush_parent();
    return json_text(out);
}

QByteArray Server::workspace_symbol(const Workspace_Symbol_Params &params)
{
    const QString &query = params.query;
    const QString folded = query.toCaseFolded();
    // An entry means something only in the index it came from, so the two are kept together.
    struct Hit {
        bool begins;
        const Project_Index *index;
        Project_Index::Entry entry;
    };
    QList<Hit> hits;
    QSet<Place_Key> seen;
    const QList<const Project_Index *> indexes = workspace_.indexes();
    // One index gives them in order already, each once.
    const bool one = indexes.size() == 1;
    for (const Project_Index *index : indexes) {
        for (int position : index->filter(query)) {
            const Project_Index::Entry &e = index->entries()[position];
            if (one) {
                // The flag is not looked at in this case, because the sort below is skipped; true
                // merely fills the place.
                hits.append({true, index, e});
                continue;
            }
            const Definition &d = index->definition(e);
            // A file shared by two projects is in both indexes; path and line together make its
            // definitions count once, for the first index that has them.
            const Place_Key key{index->files()[e.file].path, d.line, 0};
            if (seen.contains(key))
                continue;
            seen.insert(key);
            hits.append({d.name.toCaseFolded().startsWith(folded), index, e});
        }
    }
    // Each index gives those beginning with the query first; so must all.
    if (!one)
        std::stable_sort(hits.begin(), hits.end(), [](const Hit &a, const Hit &b) {
            // For the query "lo", Load comes before Reload; within each group the names are
            // ordered without regard to case. The sort is stable, so equal names stay in the order
            // of their projects.
            if (a.begins != b.begins)
                return a.begins;
            return a.index->definition(a.entry).name.compare(b.index->definition(b.entry).name,
                                                             Qt::CaseInsensitive)
                   < 0;
        });
    Json_List out;
    // A rough size for each hit that saves most of the regrowing; a longer entry still fits, as
    // the text can grow.
    out.reserve(hits.size() * 256);
    for (const Hit &hit : std::as_const(hits)) {
        const Source_File &file = hit.index->files()[hit.entry.file];
        const Definition &d = hit.index->definition(hit.entry);
        const Line_Text text = file.lines.value(d.line - 1);
        const qsizetype start = name_start(text, d.name);
        // This refers to the list's own text, so one whole object must be appended to it before
        // next() is called again. The fixed keys are written as they are, while names go through
        // append_json_string().
        QByteArray &o = out.next();
        append_bytes(o, "{\"name\":");
        append_json_string(o, d.name);
        append_bytes(o, ",\"kind\":");
        o += QByteArray::number(symbol_kind(d.kind));
        append_bytes(o, ",\"location\":");
        append_location(o, file, d.line - 1, d.name, start);
        append_bytes(o, ",\"containerName\":");
        append_json_string(o, d.parent.isEmpty() ? file.module : d.parent);
        o += '}';
    }
    return out.text();
}

QByteArray Server::folding_range(const Text_Document_Params &params)
{
    const QList<Workspace::Place> places = workspace_.places(params.path);
    QJsonArray out;
    if (places.isEmpty())
        return json_text(out);
    for (const Line_Span &span :
         procedure_spans(places.first().index->files()[places.first().file])) {
        if (span.last > span.first)
            out.append(QJsonObject{{QStringLiteral("startLine"), span.first - 1},
                                   {QStringLiteral("endLine"), span.last - 1}});
    }
    return json_text(out);
}

} // namespace mokuji::lsp
