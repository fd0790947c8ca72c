/*
 * Finds a body as a start index and a row count, scanning whole lines in order, then copies those
 * rows out with the ended flag. Matching is exact, so case and indentation count.
 */
#include "support/line_table.h"

namespace mokuji::test {

Body_Range procedure_range(const QStringList &src_line, const QString &head)
{
    Body_Range range;
    const qsizetype n = src_line.size();
    qsizetype i = 0;
    while (i < n && src_line[i] != head)
        ++i;
    // Without a match i equals n here, so the range is empty and stays not ended.
    range.first = i;
    for (; i < n; ++i) {
        const QString &line = src_line[i];
        if (line == QLatin1String("End Sub") || line == QLatin1String("End Function")) {
            range.ended = true;
            // Steps past the end line so the count includes it: head at 4 and End Sub at 6 give 7
            // - 4 = 3 rows.
            ++i;
            break;
        }
    }
    range.count = i - range.first;
    return range;
}

Body_Range general_range(const QStringList &src_line)
{
    Body_Range range;
    const qsizetype n = src_line.size();
    qsizetype i = 0;
    while (i < n && src_line[i] != QLatin1String("Option Explicit"))
        ++i;
    range.first = i;
    for (; i < n; ++i) {
        const QString &line = src_line[i];
        if (line.startsWith(QLatin1String("Function"))
            || line.startsWith(QLatin1String("Private Sub"))
            || line.startsWith(QLatin1String("Public Function"))) {
            // No step past the header here, so it stays out of the count.
            range.ended = true;
            break;
        }
    }
    range.count = i - range.first;
    return range;
}

namespace {

Body body_of(const QStringList &src_line, const Body_Range &range)
{
    return {src_line.mid(range.first, range.count), range.ended};
}

} // namespace

Body procedure_body(const QStringList &src_line, const QString &head)
{
    return body_of(src_line, procedure_range(src_line, head));
}

Body general_body(const QStringList &src_line)
{
    return body_of(src_line, general_range(src_line));
}

} // namespace mokuji::test
