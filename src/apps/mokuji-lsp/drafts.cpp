/*
 * Keeps the text of each open file in step with the editor's edits, and turns a line and character
 * into an offset in that text. A list of changes is worked out on a copy, which replaces the draft
 * only when the whole list went through. After a failure the entry stays in the table without its
 * text, and lookups answer as if the file were not open, until a whole text arrives. Entries are
 * found by key(), so every access to texts_ must go through it.
 */
#include "apps/mokuji-lsp/drafts.h"

#include <QJsonObject>

#include <cmath>

namespace mokuji::lsp {

namespace {

// A position's line or character: -1 when it is no whole number at or above
// zero. Past 2^53 a double holds no integer exactly; it is past every text.
qint64 position_number(const QJsonObject &position, const char *name)
{
    const QJsonValue v = position.value(QLatin1String(name));
    if (!v.isDouble())
        return -1;
    const double d = v.toDouble();
    // The negated test turns away NaN as well as numbers below zero. A fraction such as 1.5
    // differs from its floor, 1, and is refused too.
    if (!(d >= 0) || d != std::floor(d))
        return -1;
    return d < 9007199254740992.0 ? qint64(d) : qint64(9007199254740992);
}

qsizetype offset_of_position(const QString &text, const QJsonObject &position,
                             Position_Encoding encoding)
{
    return offset_of(text, position_number(position, "line"),
                     position_number(position, "character"), encoding);
}

// Applies changes[first..] to `text`; false with the reason when one cannot
// be.
bool apply(QString &text, const QJsonArray &changes, qsizetype first, Position_Encoding encoding,
           QString &why)
{
    // Order matters: each range counts in the text as the changes before it left it. Deleting
    // characters 0 to 1 of "abc" twice leaves "c".
    for (qsizetype i = first; i < changes.size(); ++i) {
        const QJsonObject change = changes[i].toObject();
        const QString new_text = change.value(QLatin1String("text")).toString();
        if (!change.contains(QLatin1String("range"))) {
            text = new_text;
            continue;
        }
        const QJsonObject range = change.value(QLatin1String("range")).toObject();
        const qsizetype from =
            offset_of_position(text, range.value(QLatin1String("start")).toObject(), encoding);
        const qsizetype to =
            offset_of_position(text, range.value(QLatin1String("end")).toObject(), encoding);
        if (from < 0 || to < 0) {
            // Counted from 1 over the whole array, even when `first` skipped some changes.
            why = QStringLiteral("change %1 has a position below zero or inside a character")
                      .arg(i + 1);
            return false;
        }
        if (to < from) {
            why = QStringLiteral("change %1 ends before it starts").arg(i + 1);
            return false;
        }
        text.replace(from, to - from, new_text);
    }
    return true;
}

} // namespace

qsizetype offset_of(const QString &text, qint64 line, qint64 character, Position_Encoding encoding)
{
    if (line < 0 || character < 0)
        return -1;
    // Lines end at CR LF, a lone CR or a lone LF, as the protocol says.
    qsizetype start = 0;
    // Ends with the text, so a huge line number costs at most one pass over it.
    for (qint64 l = 0; l < line; ++l) {
        qsizetype i = start;
        while (i < text.size() && text[i] != u'\n' && text[i] != u'\r')
            ++i;
        if (i == text.size())
            return text.size();
        start = i + (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n' ? 2 : 1);
    }
    qsizetype end = start;
    while (end < text.size() && text[end] != u'\n' && text[end] != u'\r')
        ++end;
    const QString line_text = text.mid(start, end - start);
    // The line's length is measured in the encoding's units, because `character` counts in them
    // too.
    if (character >= character_of(line_text, line_text.size(), encoding))
        return end;
    const qsizetype column = column_of(line_text, character, encoding);
    return column < 0 ? -1 : start + column;
}

QString Drafts::key(const QString &path)
{
#ifdef Q_OS_WIN
    return path.toCaseFolded();
#else
    return path;
#endif
}

QString Drafts::change(const QString &path, qint64 version, const QJsonArray &changes,
                       Position_Encoding encoding)
{
    auto found = texts_.find(key(path));
    if (found == texts_.end())
        throw Request_Error{error_code::invalid_params, QStringLiteral("%1 is not open").arg(path)};
    Draft &draft = found.value();
    // Stale needs a version on both sides, and an equal one passes: against a draft at 5, 4 is
    // stale while 5 and -1 are not.
    const bool stale = version >= 0 && draft.version >= 0 && version < draft.version;
    QString why;
    if (draft.dropped) {
        // Only the whole text brings it back; the changes before it are moot.
        qsizetype whole = -1;
        // Finds the last change without a range, since it replaces whatever came before it.
        for (qsizetype i = 0; i < changes.size(); ++i) {
            if (!changes[i].toObject().contains(QLatin1String("range")))
                whole = i;
        }
        QString text;
        if (whole >= 0 && !stale && apply(text, changes, whole, encoding, why)) {
            draft.text = text;
            draft.dropped = false;
            draft.version = version;
        }
        // Empty even if the draft stays dropped: the reason was already given when it was dropped.
        return QString();
    }
    QString text = draft.text;
    if (stale)
        why = QStringLiteral("version %1 is older than %2").arg(version).arg(draft.version);
    if (!stale && apply(text, changes, 0, encoding, why)) {
        draft.text = text;
        // An edit without a version keeps the known one, so later edits can still be checked for
        // age.
        if (version >= 0)
            draft.version = version;
        return QString();
    }
    // The editor's text is no longer known: answers come from the file on
    // disk rather than from a copy that drifts from it.
    draft.text.clear();
    draft.dropped = true;
    // A stale version must not lower the stored one, or other old edits would pass the check.
    if (!stale && version >= 0)
        draft.version = version;
    return QStringLiteral("%1: an edit cannot be applied (%2); the file is read from disk until "
                          "the editor opens it again")
        .arg(path, why);
}

const QString *Drafts::text(const QString &path) const
{
    // The pointer leads into texts_ and holds only until the table or this draft next changes.
    const auto found = texts_.constFind(key(path));
    return found == texts_.constEnd() || found.value().dropped ? nullptr : &found.value().text;
}

qint64 Drafts::version(const QString &path) const
{
    const auto found = texts_.constFind(key(path));
    return found == texts_.constEnd() || found.value().dropped ? -1 : found.value().version;
}

} // namespace mokuji::lsp
