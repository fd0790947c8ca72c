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
    // A version of -1 is none: the client did not say.
    void open(const QString &path, const QString &text, qint64 version = -1)
    {
        texts_.insert(key(path), {text, version, false});
    }
    // Applies contentChanges in order, as LSP defines them: a character past
    // a line's end is the line's end, a line past the last is the text's end.
    // An edit that still cannot be applied (a version older than the draft's,
    // a position inside a character or below zero, a range ending before it
    // starts) drops the draft, so the file is read from disk, and says why;
    // later changes are ignored until one gives the whole text. Empty when the
    // changes were applied. Throws Request_Error for a file not open.
    QString change(const QString &path, qint64 version, const QJsonArray &changes,
                   Position_Encoding encoding);
    void close(const QString &path) { texts_.remove(key(path)); }

    // The draft of a file, or nullptr when the editor has none open (or the
    // draft was dropped).
    const QString *text(const QString &path) const;
    // The version of a file's draft, -1 when it has none or no draft is open.
    qint64 version(const QString &path) const;

private:
    // On Windows one draft whatever the case its path is written in: the
    // project and the client may spell a file's name differently.
    static QString key(const QString &path);

    struct Draft {
        QString text;
        qint64 version = -1;
        bool dropped = false;
    };
    QHash<QString, Draft> texts_;
};

// The UTF-16 offset in `text` of a position, or -1 when it is below zero or
// inside a character. Past a line's end is the line's end, past the last
// line the text's end.
qsizetype offset_of(const QString &text, qint64 line, qint64 character, Position_Encoding encoding);

} // namespace mokuji::lsp
