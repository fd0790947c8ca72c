// Fuzz target: the indexer with both extractions. Every entry's line is the
// one a byte-level count of line ends gives, its text is that line decoded
// with its TABs moved in front, and for every row of the procedure list the
// extraction gives a run of the file's own lines that starts where it should
// and ends at an end line or at the end of the file.
#include "fuzz_support.h"

#include "core/text/code_page.h"
#include "core/text/line_decoder.h"
#include "core/vb/body_extraction.h"
#include "core/vb/source_indexer.h"
#include "support/line_table.h"

using namespace mokuji;
using mokuji::test::Body;
using mokuji::test::general_body;
using mokuji::test::general_range;
using mokuji::test::procedure_body;
using mokuji::test::procedure_range;

namespace {

bool is_end_line(const QString &line)
{
    return line == QLatin1String("End Sub") || line == QLatin1String("End Function");
}

// True when `rows` stand in `lines` one after another from slot `first`.
bool same_range(const Body_Range &a, const Body_Range &b)
{
    return a.first == b.first && a.count == b.count && a.ended == b.ended;
}

bool runs_from(const QStringList &lines, qsizetype first, const QStringList &rows)
{
    if (first < 0 || first + rows.size() > lines.size())
        return false;
    for (qsizetype k = 0; k < rows.size(); ++k) {
        if (lines[first + k] != rows[k])
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const int code_page = fuzz::code_page_from(data[0]);
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const QByteArrayList raw = fuzz::reference_split(bytes);
    if (raw.size() > max_source_lines)
        return 0;

    const Source_Index index = index_source(bytes, QStringLiteral("fuzz.frm"), code_page);
    FUZZ_CHECK(index.lines.size() == raw.size() + 1);
    FUZZ_CHECK(index.lines[0].isEmpty());
    for (qsizetype j = 1; j < index.lines.size(); ++j)
        FUZZ_CHECK(index.lines[j] == Tab_Expand(decode_ansi(raw[j - 1], code_page)));

    // The lines held as one text, as the window holds them, give the same
    // lines and the same bodies.
    Text_Decoder decoder(code_page, bytes.size());
    decoder.append(bytes);
    const Source_Lines text(decoder.take_text());
    FUZZ_CHECK(text == index.lines);
    FUZZ_CHECK(same_range(general_range(text), general_range(index.lines)));
    for (const QString &head : {QString(), index.lines.value(1), index.lines.last()})
        FUZZ_CHECK(same_range(procedure_range(text, head), procedure_range(index.lines, head)));

    int previous = 0;
    for (const Source_Entry &entry : index.entries) {
        FUZZ_CHECK(same_range(procedure_range(text, entry.head),
                              procedure_range(index.lines, entry.head)));
        FUZZ_CHECK(entry.line > previous && entry.line <= raw.size());
        previous = entry.line;
        FUZZ_CHECK(entry.head == index.lines[entry.line]);
        FUZZ_CHECK(entry.kind == entry_kind(entry.head));
        FUZZ_CHECK(entry.kind != Entry_Kind::None);
        FUZZ_CHECK(entry.text
                   == (entry.kind == Entry_Kind::General ? QStringLiteral("General Declarations")
                                                         : entry.head));

        // The body starts at the first line equal to the header.
        const Body body = procedure_body(index.lines, entry.head);
        const qsizetype first = index.lines.indexOf(entry.head);
        FUZZ_CHECK(first >= 1 && first <= entry.line);
        FUZZ_CHECK(!body.rows.isEmpty() && runs_from(index.lines, first, body.rows));
        FUZZ_CHECK(body.ended == is_end_line(body.rows.last()));
        for (qsizetype k = 0; k + 1 < body.rows.size(); ++k)
            FUZZ_CHECK(!is_end_line(body.rows[k]));
        if (!body.ended)
            FUZZ_CHECK(first + body.rows.size() == index.lines.size());
    }

    // The declarations section: from the first "Option Explicit" line to the
    // line before the next header, or nothing when there is none.
    const Body general = general_body(index.lines);
    const qsizetype start = index.lines.indexOf(QStringLiteral("Option Explicit"));
    if (start < 0) {
        FUZZ_CHECK(general.rows.isEmpty() && !general.ended);
    } else {
        FUZZ_CHECK(runs_from(index.lines, start, general.rows));
        for (const QString &row : general.rows)
            FUZZ_CHECK(entry_kind(row) == Entry_Kind::None
                       || entry_kind(row) == Entry_Kind::General);
        const qsizetype after = start + general.rows.size();
        if (general.ended) {
            const QString &next = index.lines[after];
            FUZZ_CHECK(next.startsWith(QLatin1String("Function"))
                       || next.startsWith(QLatin1String("Private Sub"))
                       || next.startsWith(QLatin1String("Public Function")));
        } else {
            FUZZ_CHECK(after == index.lines.size());
        }
    }
    return 0;
}
