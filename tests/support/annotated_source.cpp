/*
 * Turns a marked text into plain lines, points and sorted ranges in one pass over its characters.
 * A mark's place is the length of the plain line built so far, so marks before it on the line
 * don't shift it. Opened ranges wait on a stack until their "]]", and inner ones close first,
 * which is why the list is sorted at the end. Misplaced marks stop the program through qFatal.
 */
#include "support/annotated_source.h"

#include <QtGlobal>

#include <algorithm>

namespace mokuji::test {

namespace {

bool is_mark_name_char(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

} // namespace

Annotated_Source::Annotated_Source(const QString &annotated)
{
    QList<Text_Range> open;
    for (const QString &raw : annotated.split(QLatin1Char('\n'))) {
        const int line = int(lines_.size()) + 1;
        QString plain;
        for (qsizetype i = 0; i < raw.size(); ++i) {
            // "$name" before a "^" or "[[" names it.
            QString name;
            // A "$name" counts only when a mark follows directly: "a$p^b" becomes "ab" with point
            // p at column 1. Otherwise `name` stays empty and the "$" is kept as text.
            if (raw[i] == u'$') {
                qsizetype j = i + 1;
                while (j < raw.size() && is_mark_name_char(raw[j]))
                    ++j;
                if (j < raw.size() && (raw[j] == u'^' || raw.mid(j, 2) == QLatin1String("[["))) {
                    name = raw.mid(i + 1, j - i - 1);
                    i = j;
                }
            }
            if (raw[i] == u'^') {
                if (points_.contains(name))
                    qFatal("annotated source: point \"%s\" marked twice", qPrintable(name));
                points_.insert(name, {line, plain.size()});
            } else if (raw.mid(i, 2) == QLatin1String("[[")) {
                open.append({line, plain.size(), 0, name});
                ++i;
            } else if (raw.mid(i, 2) == QLatin1String("]]") && !open.isEmpty()) {
                Text_Range r = open.takeLast();
                if (r.line != line)
                    qFatal("annotated source: a range goes over line %d", r.line);
                r.length = plain.size() - r.start;
                ranges_.append(r);
                ++i;
            } else {
                plain += raw[i];
            }
        }
        lines_.append(plain);
    }
    if (!open.isEmpty())
        qFatal("annotated source: a range opened on line %d is not closed", open.first().line);
    std::sort(ranges_.begin(), ranges_.end(), [](const Text_Range &a, const Text_Range &b) {
        return a.line != b.line ? a.line < b.line : a.start < b.start;
    });
}

} // namespace mokuji::test
