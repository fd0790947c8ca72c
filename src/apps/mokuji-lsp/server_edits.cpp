// The server's answers that follow a name to its declaration: definition,
// references, highlights, hover and rename, all through the core's one
// resolution of every name in its scope.
#include "apps/mokuji-lsp/server.h"

#include "core/vb/navigation.h"
#include "core/vb/rename.h"

#include <QSet>

namespace mokuji::lsp {

namespace {

QString kind_text(const Symbol &s)
{
    switch (s.kind) {
    case Symbol_Kind::Parameter: return QStringLiteral("parameter");
    case Symbol_Kind::Local: return QStringLiteral("local");
    case Symbol_Kind::Module_Variable: return QStringLiteral("variable");
    case Symbol_Kind::Constant: return QStringLiteral("Const");
    case Symbol_Kind::Type_Member: return QStringLiteral("Member");
    case Symbol_Kind::Enum_Member: return QStringLiteral("Enumerator");
    case Symbol_Kind::Module: return QStringLiteral("module");
    default: return QString();
    }
}

} // namespace

QString symbol_hover_text(const Project_Index &index, const Symbol &s)
{
    const Source_File &file = index.files()[s.file];
    if (s.definition >= 0 && s.definition < file.definitions.size())
        return hover_text(file, file.definitions[s.definition]);
    // The declaring statement as written, then what it is and where.
    QString declaration = file.lines.string(s.line - 1).trimmed();
    declaration.replace(QLatin1Char('\t'), QLatin1Char(' '));
    QString what = kind_text(s);
    if (!s.parent.isEmpty())
        what += QStringLiteral(" of ") + s.parent;
    const QString where = file.module.isEmpty() ? QString() : file.module + QStringLiteral(" — ");
    return QStringLiteral("```vb\n%1\n```\n%2 — %3%4, line %5")
        .arg(declaration, what, where, file.written)
        .arg(s.line);
}

// One cache per project index, made on first use and keyed by the index's address. Lookups,
// occurrence searches and the rename checks share it.
Scope_Cache &Server::scope_cache(const Project_Index *index)
{
    return scope_caches_[index];
}

// Fills target step by step: places, line, word, then symbol and index. On false it may be half
// filled, so callers must not read symbol or index then. On true, index is the first project in
// which the name resolves, which need not be the one of places.first().
bool Server::symbol_at_position(const QString &path, const Position &position, Target &target)
{
    target.places = workspace_.places(path);
    if (target.places.isEmpty())
        return false;
    // The places are one file as seen by different projects, so the first one's text serves to
    // turn the client's position into a line and column.
    const Workspace::Place &place = target.places.first();
    const Line_Table &lines = place.index->files()[place.file].lines;
    if (position.line < 0 || position.line >= lines.size())
        return false;
    target.line = int(position.line);
    const Line_Text text = lines[target.line];
    const qsizetype column = column_of(text, position.character, encoding_);
    if (column < 0)
        return false;
    target.word = word_at(lines, target.line, column);
    for (const Workspace::Place &p : std::as_const(target.places)) {
        const std::optional<Symbol> found =
            mokuji::symbol_at(*p.index, p.file, target.line + 1, column, scope_cache(p.index));
        if (found) {
            target.symbol = *found;
            target.index = p.index;
            return true;
        }
    }
    return false;
}

// Gathers the name's occurrences from every project that holds the file the request came from.
// With declarations false, the declaring places are left out.
QList<Server::Found_Place> Server::places_of(const Target &target, bool declarations)
{
    QList<Found_Place> out;
    QSet<Place_Key> seen;
    const bool once = target.places.size() == 1;
    // A file in several projects: the name's places in each.
    for (const Workspace::Place &p : std::as_const(target.places)) {
        std::optional<Symbol> symbol = target.symbol;
        // A Symbol's file number is meaningful only within its own index, so for another project
        // the name is resolved afresh at the start of the same word. A project where it does not
        // resolve adds nothing.
        if (p.index != target.index) {
            const Line_Table &lines = p.index->files()[p.file].lines;
            const qsizetype column = target.word.start;
            symbol =
                mokuji::symbol_at(*p.index, p.file, target.line + 1, column, scope_cache(p.index));
            if (!symbol || lines.value(target.line).isEmpty())
                continue;
        }
        for (const Occurrence &o : occurrences(*p.index, *symbol, scope_cache(p.index))) {
            if (!declarations && o.declaration)
                continue;
            const Source_File &file = p.index->files()[o.file];
            if (!once) {
                const Place_Key key{file.path, o.line, o.start};
                if (seen.contains(key))
                    continue;
                seen.insert(key);
            }
            // The entry points into the index's files, so the list must be used before that index
            // changes.
            out.append({p.index, &file, o});
        }
    }
    return out;
}

// Appends the range of one occurrence. Start and end are converted separately, because a column
// and the client's character can differ: start 4 with length 3 converts columns 4 and 7, not 4 and
// a length.
void Server::append_occurrence(QByteArray &out, const Found_Place &place)
{
    const Line_Text text = place.file->lines.value(place.occurrence.line - 1);
    append_range(out, place.occurrence.line - 1,
                 character_of(text, place.occurrence.start, encoding_),
                 character_of(text, place.occurrence.start + place.occurrence.length, encoding_));
}

QByteArray Server::definition(const Text_Document_Position_Params &params)
{
    Target target;
    if (!symbol_at_position(params.path, params.position, target))
        return QByteArrayLiteral("null");
    const Symbol &s = target.symbol;
    // The declaration's file is looked up in target.index, the index that gave the symbol its file
    // number.
    const Source_File &file = target.index->files()[s.file];
    Json_List out;
    append_location(out.next(), file, s.line - 1, s.name, s.start);
    return out.text();
}

QByteArray Server::references(const Reference_Params &params)
{
    Target target;
    if (!symbol_at_position(params.path, params.position, target))
        return QByteArrayLiteral("null");
    Json_List out;
    for (const Found_Place &place : places_of(target, params.include_declaration)) {
        QByteArray &o = out.next();
        // Consecutive places in one file look up the URI only once. The two members must change
        // together, since last_uri_ is used whenever the file pointer matches.
        if (place.file != last_file_) {
            last_file_ = place.file;
            last_uri_ = &uri_text(place.file->path);
        }
        append_bytes(o, "{\"uri\":");
        append_bytes(o, *last_uri_);
        append_bytes(o, ",\"range\":");
        append_occurrence(o, place);
        o += '}';
    }
    return out.text();
}

// Marks the name's places within the requested file alone. A name that resolves to no declaration
// falls back to highlight_word, which matches plain words.
QByteArray Server::document_highlight(const Text_Document_Position_Params &params)
{
    Target target;
    if (!symbol_at_position(params.path, params.position, target))
        return highlight_word(params);
    const Workspace::Place &place = target.places.first();
    const QString &path = place.index->files()[place.file].path;
    Json_List out;
    for (const Found_Place &found : places_of(target, true)) {
        // places_of covers whole projects, so other files are dropped here. Paths are compared,
        // not pointers, because a place may have come through another project's index.
        if (found.file->path != path)
            continue;
        QByteArray &o = out.next();
        append_bytes(o, "{\"range\":");
        // In the protocol, kind 3 is a write and kind 1 plain text.
        append_occurrence(o, found);
        // The declaration is written; every other place reads or writes.
        append_bytes(o, found.occurrence.declaration ? ",\"kind\":3}" : ",\"kind\":1}");
    }
    return out.text();
}

QByteArray Server::hover(const Text_Document_Position_Params &params)
{
    Target target;
    if (!symbol_at_position(params.path, params.position, target))
        return QByteArrayLiteral("null");
    QString text = symbol_hover_text(*target.index, target.symbol);
    // A client without markdown gets the same text with the code fences cut out, so
    // symbol_hover_text needs only one form.
    if (!markdown_)
        text.remove(QStringLiteral("```vb\n")).remove(QStringLiteral("\n```"));
    // The text describes the declaration, but the range marks the word under the cursor, which
    // lies in the requested file.
    const Workspace::Place &place = target.places.first();
    const Line_Text line = place.index->files()[place.file].lines.value(target.line);
    return json_text(
        QJsonObject{{QStringLiteral("contents"),
                     QJsonObject{{QStringLiteral("kind"), markdown_ ? QStringLiteral("markdown")
                                                                    : QStringLiteral("plaintext")},
                                 {QStringLiteral("value"), text}}},
                    {QStringLiteral("range"),
                     name_range(line, target.line, target.word.text, target.word.start)}});
}

// A name the project does not declare (a control, a built-in): its uses in
// the file, as words.
QByteArray Server::highlight_word(const Text_Document_Position_Params &params)
{
    At at;
    if (!word_at_position(params.path, params.position, at))
        return QByteArrayLiteral("null");
    const Line_Table &lines = at.places.first().index->files()[at.places.first().file].lines;
    Json_List out;
    // line_uses gets this flag by pointer and it carries over from line to line, so the lines must
    // be visited in order from the first, even those without the word.
    bool in_comment = false;
    for (int j = 0; j < int(lines.size()); ++j) {
        const Line_Text text = lines[j];
        if (!line_uses(text, at.word, &in_comment))
            continue;
        for (qsizetype start : word_positions(text, at.word)) {
            QByteArray &o = out.next();
            append_bytes(o, "{\"range\":");
            append_name_range(o, text, j, at.word, start);
            append_bytes(o, ",\"kind\":1}");
        }
    }
    return out.text();
}

// ---- rename ----

Server::Target Server::rename_target(const Text_Document_Position_Params &params)
{
    // Both prepare_rename and rename start here, so they refuse the same targets for the same
    // reasons. Refusals are thrown, so a returned target has a resolved symbol and index.
    Target target;
    if (!symbol_at_position(params.path, params.position, target))
        throw Request_Error{error_code::request_failed,
                            QStringLiteral("no name here that the project declares")};
    const QString refusal =
        rename_target_refusal(*target.index, target.symbol, scope_cache(target.index));
    if (!refusal.isEmpty())
        throw Request_Error{error_code::request_failed, refusal};
    return target;
}

QByteArray Server::prepare_rename(const Text_Document_Position_Params &params)
{
    const Target target = rename_target(params);
    const Workspace::Place &place = target.places.first();
    const Line_Text line = place.index->files()[place.file].lines.value(target.line);
    QByteArray out = "{\"range\":";
    append_name_range(out, line, target.line, target.word.text, target.word.start);
    append_bytes(out, ",\"placeholder\":");
    // The placeholder is the symbol's own name, not the word as spelled under the cursor.
    append_json_string(out, target.symbol.name);
    out += '}';
    return out;
}

// Every check comes before any output: the target, the new name, then collisions. A refused rename
// therefore throws without producing a single edit.
QByteArray Server::rename(const Rename_Params &params)
{
    const Target target = rename_target({params.path, params.position});
    // Whether the symbol is a Type member is passed along because the new name is judged with
    // regard to it.
    const QString refusal =
        name_refusal(params.new_name, target.symbol.kind == Symbol_Kind::Type_Member);
    if (!refusal.isEmpty())
        throw Request_Error{error_code::request_failed, refusal};
    const QList<Found_Place> places = places_of(target, true);
    // The collision check works on one index, so it is given only the occurrences found through
    // that one.
    QList<Occurrence> own;
    for (const Found_Place &p : places) {
        if (p.index == target.index)
            own.append(p.occurrence);
    }
    const QString collision = collision_refusal(*target.index, target.symbol, own, params.new_name,
                                                scope_cache(target.index));
    if (!collision.isEmpty())
        throw Request_Error{error_code::request_failed, collision};

    // The edits of each file together, in the order the places came.
    QList<const Source_File *> files;
    // A hash has no dependable order, so files keeps the order of first appearance. Places in A,
    // B, A give the files A, B, with two edits under A.
    QHash<const Source_File *, QList<Occurrence>> edits;
    for (const Found_Place &p : places) {
        if (!edits.contains(p.file))
            files.append(p.file);
        edits[p.file].append(p.occurrence);
    }
    // The two answer forms nest differently: documentChanges is an array of objects with a version
    // each, while changes is one object keyed by URI. The closing brackets below must follow the
    // same choice.
    QByteArray out = document_changes_ ? "{\"documentChanges\":[" : "{\"changes\":{";
    for (qsizetype k = 0; k < files.size(); ++k) {
        const Source_File *file = files[k];
        if (k)
            out += ',';
        if (document_changes_) {
            append_bytes(out, "{\"textDocument\":{\"uri\":");
            append_bytes(out, uri_text(file->path));
            append_bytes(out, ",\"version\":");
            const qint64 version = drafts_.version(file->path);
            // A negative version means there is none to name, and the protocol takes null for a
            // document that is not open.
            out += version >= 0 ? QByteArray::number(version) : QByteArrayLiteral("null");
            append_bytes(out, "},\"edits\":[");
        } else {
            append_bytes(out, uri_text(file->path));
            append_bytes(out, ":[");
        }
        const QList<Occurrence> &list = edits[file];
        for (qsizetype j = 0; j < list.size(); ++j) {
            if (j)
                out += ',';
            append_bytes(out, "{\"range\":");
            // The index can be null here, since append_occurrence reads only the file and the
            // occurrence.
            append_occurrence(out, {nullptr, file, list[j]});
            append_bytes(out, ",\"newText\":");
            append_json_string(out, params.new_name);
            out += '}';
        }
        append_bytes(out, document_changes_ ? "]}" : "]");
    }
    append_bytes(out, document_changes_ ? "]}" : "}}");
    return out;
}

} // namespace mokuji::lsp
