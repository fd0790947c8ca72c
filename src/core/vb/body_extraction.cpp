/*
 * Finds where a procedure or the declarations section lies in a line table and gives back a
 * position and a length, copying no lines itself. Both searches go by the table's marked slots
 * where they can and test the raw text there. A start that is not found gives an empty range
 * placed just past the last line.
 */
#include "core/vb/body_extraction.h"

#include <algorithm>

namespace mokuji {

namespace {

bool is_end_line(QStringView line)
{
    return is_ascii(line, QLatin1String("End Sub"))
           || is_ascii(line, QLatin1String("End Function"));
}

bool is_procedure_header(QStringView line)
{
    return starts_with_ascii(line, QLatin1String("Function"))
           || starts_with_ascii(line, QLatin1String("Private Sub"))
           || starts_with_ascii(line, QLatin1String("Public Function"));
}

// The first marked slot at `from` or after.
std::vector<qint32>::const_iterator marked_from(const Source_Lines &lines, qsizetype from)
{
    const std::vector<qint32> &marked = lines.marked();
    // The binary search relies on the marked slots being in ascending order.
    return std::lower_bound(marked.begin(), marked.end(), from);
}

} // namespace

// The lines that can equal a header, an end line or "Option Explicit" are
// the marked ones, so only they are looked at.
Body_Range procedure_range(const Source_Lines &src_line, QStringView head)
{
    Body_Range range;
    const qsizetype n = src_line.size();
    const std::vector<qint32> &marked = src_line.marked();
    qsizetype i = 0;
    if (Source_Lines::can_be_marked(head)) {
        const auto at = std::find_if(marked.begin(), marked.end(),
                                     [&](qint32 j) { return src_line.raw(j) == head; });
        i = at == marked.end() ? n : *at;
    } else {
        // A head that cannot be marked would be missed among the marked slots, so the lines are
        // compared one by one.
        while (i < n && !src_line.equals(i, head))
            ++i;
    }
    range.first = i;
    const auto end = std::find_if(marked_from(src_line, i), marked.end(),
                                  [&](qint32 j) { return is_end_line(src_line.raw(j)); });
    if (i < n && end != marked.end()) {
        range.ended = true;
        // One past the end line, so that it is counted: a head at 10 and its End Sub at 14 give a
        // count of 5.
        i = *end + 1;
    } else {
        i = n;
    }
    range.count = i - range.first;
    return range;
}

Body_Range general_range(const Source_Lines &src_line)
{
    Body_Range range;
    const std::vector<qint32> &marked = src_line.marked();
    const auto start = std::find_if(marked.begin(), marked.end(), [&](qint32 j) {
        return is_ascii(src_line.raw(j), QLatin1String("Option Explicit"));
    });
    if (start == marked.end()) {
        range.first = src_line.size();
        return range;
    }
    range.first = *start;
    const auto end = std::find_if(start, marked.end(),
                                  [&](qint32 j) { return is_procedure_header(src_line.raw(j)); });
    range.ended = end != marked.end();
    // The header stays out: Option Explicit at 2 and a header at 9 give 7 rows, 2 to 8.
    range.count = (range.ended ? *end : src_line.size()) - range.first;
    return range;
}

} // namespace mokuji
