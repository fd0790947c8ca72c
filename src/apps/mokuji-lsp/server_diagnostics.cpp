// The server's diagnostics: a source file's faults when the editor opens or
// changes it, and a project file's missing sources on their lines.
#include "apps/mokuji-lsp/server.h"

#include "core/platform/failure.h"
#include "core/text/text_file.h"
#include "core/vb/diagnostics.h"

namespace mokuji::lsp {

namespace {

void append_diagnostic(QByteArray &out, const Line_Table &lines, const Diagnostic &d,
                       Position_Encoding encoding, const QByteArray &uri)
{
    const int line = d.line - 1;
    // Read with value() rather than an index, since check_projects may pass an empty table when
    // the project file could not be read.
    const Line_Text text = lines.value(line);
    append_bytes(out, "{\"range\":");
    to_json(out, Range{{line, character_of(text, d.start, encoding)},
                       {line, character_of(text, d.end, encoding)}});
    append_bytes(out, ",\"severity\":");
    // In the protocol 1 is an error and 2 a warning; whatever is not an Error goes out as a
    // warning.
    out += d.severity == Diagnostic_Severity::Error ? '1' : '2';
    append_bytes(out, ",\"source\":\"mokuji\",\"code\":");
    append_json_string(out, d.code);
    append_bytes(out, ",\"message\":");
    append_json_string(out, d.message);
    // Zero or less means there is no related line. The location reuses uri, so the related line is
    // taken to be in the same file, and its range covers the whole line.
    if (d.related_line > 0) {
        const int related = d.related_line - 1;
        append_bytes(out, ",\"relatedInformation\":[{\"location\":{\"uri\":");
        append_bytes(out, uri);
        append_bytes(out, ",\"range\":");
        const Line_Text related_text = lines.value(related);
        const qint64 end = character_of(related_text, related_text.size(), encoding);
        to_json(out, Range{{related, 0}, {related, end}});
        append_bytes(out, "},\"message\":\"here\"}]");
    }
    out += '}';
}

} // namespace

// The client replaces all it held for this URI with the list sent, so an empty list clears the
// file's earlier diagnostics.
void Server::publish_diagnostics(const QString &path, const Line_Table &lines,
                                 const QList<Diagnostic> &found)
{
    // The URI comes ready as a JSON string, quotes included, which is why it is appended as it is.
    const QByteArray &uri = uri_text(path);
    QByteArray text = "{\"jsonrpc\":\"2.0\",\"method\":\"textDocument/publishDiagnostics\","
                      "\"params\":{\"uri\":";
    append_bytes(text, uri);
    const qint64 version = drafts_.version(path);
    if (version >= 0 && diagnostic_versions_) {
        append_bytes(text, ",\"version\":");
        text += QByteArray::number(version);
    }
    append_bytes(text, ",\"diagnostics\":[");
    for (qsizetype k = 0; k < found.size(); ++k) {
        if (k)
            text += ',';
        append_diagnostic(text, lines, found[k], encoding_, uri);
    }
    append_bytes(text, "]}}");
    // After one failed write the flag stays set and later calls skip the transport.
    if (!output_gone_ && !transport_.write(text))
        output_gone_ = true;
}

void Server::check_document(const QString &path)
{
    const QList<Workspace::Place> places = workspace_.places(path);
    if (path.endsWith(QLatin1String(".vbp"), Qt::CaseInsensitive)) {
        check_projects(path);
        return;
    }
    if (places.isEmpty()) {
        // Unreadable: what was said of it before no longer holds.
        publish_diagnostics(path, {}, {});
        return;
    }
    // The check reads only the file's own lines, so any project holding the file would do and the
    // first is taken.
    const Source_File &file = places.first().index->files()[places.first().file];
    publish_diagnostics(file.path, file.lines, check_source(file.lines));
}

void Server::check_projects(const QString &only)
{
    for (const Workspace::Project_View &project : workspace_.projects()) {
        if (!only.isEmpty() && Workspace::clean(only) != project.vbp)
            continue;
        const QList<Diagnostic> found = check_project(project.vbp, project.code_page);
        // A project without faults says nothing unless the editor has it open.
        if (found.isEmpty() && only.isEmpty() && !published_.contains(project.vbp))
            continue;
        QStringList lines;
        if (!found.isEmpty()) {
            try {
                lines = read_text_lines(project.vbp, project.code_page);
            } catch (const Failure &) {
                // Gone meanwhile: the ranges start each line.
            }
        }
        // With faults, then none, then none again, an unfiltered run publishes the faults, then
        // one empty list that clears them, then nothing.
        if (found.isEmpty())
            published_.remove(project.vbp);
        else
            published_.insert(project.vbp);
        publish_diagnostics(project.vbp, lines, found);
    }
}

} // namespace mokuji::lsp
