#include "apps/mokuji-lsp/drafts.h"

#include <QJsonObject>

namespace mokuji::lsp {

qsizetype offset_of(const QString &text, qint64 line, qint64 character, Position_Encoding encoding)
{
    if (line < 0)
        return -1;
    // Lines end at CR LF, a lone CR or a lone LF, as the protocol says.
    qsizetype start = 0;
    for (qint64 l = 0; l < line; ++l) {
        qsizetype i = start;
        while (i < text.size() && text[i] != u'\n' && text[i] != u'\r')
            ++i;
        if (i == text.size())
            return -1;
        start = i + (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n' ? 2 : 1);
    }
    qsizetype end = start;
    while (end < text.size() && text[end] != u'\n' && text[end] != u'\r')
        ++end;
    const qsizetype column = column_of(text.mid(start, end - start), character, encoding);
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

void Drafts::change(const QString &path, const QJsonArray &changes, Position_Encoding encoding)
{
    auto found = texts_.find(key(path));
    if (found == texts_.end())
        throw Request_Error{error_code::invalid_params, QStringLiteral("%1 is not open").arg(path)};
    QString text = found.value();
    for (const QJsonValue &c : changes) {
        const QJsonObject change = c.toObject();
        const QString new_text = change.value(QLatin1String("text")).toString();
        if (!change.contains(QLatin1String("range"))) {
            text = new_text;
            continue;
        }
        const QJsonObject range = change.value(QLatin1String("range")).toObject();
        const QJsonObject s = range.value(QLatin1String("start")).toObject();
        const QJsonObject e = range.value(QLatin1String("end")).toObject();
        const qsizetype from =
            offset_of(text, qint64(s.value(QLatin1String("line")).toDouble(-1)),
                      qint64(s.value(QLatin1String("character")).toDouble(-1)), encoding);
        const qsizetype to =
            offset_of(text, qint64(e.value(QLatin1String("line")).toDouble(-1)),
                      qint64(e.value(QLatin1String("character")).toDouble(-1)), encoding);
        if (from < 0 || to < from)
            throw Request_Error{error_code::invalid_params,
                                QStringLiteral("a change's range is not in %1").arg(path)};
        text.replace(from, to - from, new_text);
    }
    found.value() = text;
}

const QString *Drafts::text(const QString &path) const
{
    const auto found = texts_.constFind(key(path));
    return found == texts_.constEnd() ? nullptr : &found.value();
}

} // namespace mokuji::lsp
