// The editor's unsaved texts, by file: what didOpen gives and didChange
// changes (whole or by ranges), until didClose.
#pragma once

#include "apps/mokuji-lsp/protocol.h"

#include <QHash>
#include <QJsonArray>
#include <QString>

namespace mokuji::lsp {

class Drafts {
public:
    void open(const QString &path, const QString &text) { texts_.insert(key(path), text); }
    // Applies contentChanges in order; a change whose range is not in the
    // text throws Request_Error and leaves the draft as it was.
    void change(const QString &path, const QJsonArray &changes, Position_Encoding encoding);
    void close(const QString &path) { texts_.remove(key(path)); }

    // The draft of a file, or nullptr when the editor has none open.
    const QString *text(const QString &path) const;

private:
    // On Windows one draft whatever the case its path is written in: the
    // project and the client may spell a file's name differently.
    static QString key(const QString &path);

    QHash<QString, QString> texts_;
};

// The UTF-16 offset in `text` of a position, or -1 when it is not in it.
qsizetype offset_of(const QString &text, qint64 line, qint64 character, Position_Encoding encoding);

} // namespace mokuji::lsp
