// Sources written with their expectations inside them: "^" marks the
// cursor, "[[" ... "]]" an expected range, "$name^" a named point and
// "$name[[" ... "]]" a named range. The marks are taken out of the text.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace mokuji::test {

struct Text_Range {
    int line = 0; // 1-based
    qsizetype start = 0;
    qsizetype length = 0;
    QString name; // empty for a range without one

    bool operator==(const Text_Range &o) const
    {
        return line == o.line && start == o.start && length == o.length;
    }
};

struct Text_Point {
    int line = 0; // 1-based; 0 when the text marks none
    qsizetype column = 0;
};

class Annotated_Source {
public:
    // Reads the annotated text; lines end at "\n". A range must stay on one
    // line; a mark left open or closed twice stops the test program.
    explicit Annotated_Source(const QString &annotated);

    const QStringList &lines() const { return lines_; }
    QString text() const { return lines_.join(QLatin1Char('\n')); }
    // The unnamed "^", or the one named.
    Text_Point point(const QString &name = QString()) const { return points_.value(name); }
    bool has_point(const QString &name = QString()) const { return points_.contains(name); }
    // Every range in order, named or not.
    const QList<Text_Range> &ranges() const { return ranges_; }

private:
    QStringList lines_;
    QHash<QString, Text_Point> points_;
    QList<Text_Range> ranges_;
};

} // namespace mokuji::test
