/*
 * Packs a file's lines into one buffer without line ends, plus an array of offsets, and reads
 * single lines back out of it. Each way of making a table fills a fresh Data, which copies of the
 * table then share as const. Data holds either decoded text, or bytes with the decoder for them;
 * readers tell the two apart by whether the decoder pointer is set. It is made only when there is
 * at least one line, so a null pointer means an empty table.
 */
#include "core/text/line_table.h"

#include "core/text/line_decoder.h"

namespace mokuji {

namespace {

// Takes the line ends out of `data` where it lies and gives where each line
// starts, and where the last ends: split at CR LF, a lone CR or a lone LF,
// no empty line after a final line end. Gives the length kept.
template <typename Char>
qsizetype split_in_place(Char *data, qsizetype n, std::vector<quint32> &starts)
{
    qsizetype lines = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (data[i] == Char('\n')
            || (data[i] == Char('\r') && (i + 1 == n || data[i + 1] != Char('\n'))))
            ++lines;
    }
    // Two more than the line ends: the leading 0, and the end of a last line that has no line end.
    starts.reserve(size_t(lines) + 2);
    // Each line moved down over the line ends before it.
    qsizetype kept = 0;
    qsizetype start = 0;
    starts.push_back(0);
    for (qsizetype i = 0; i < n; ++i) {
        const Char ch = data[i];
        if (ch != Char('\r') && ch != Char('\n')) {
            data[kept++] = ch;
            continue;
        }
        if (ch == Char('\r') && i + 1 < n && data[i + 1] == Char('\n'))
            ++i;
        start = i + 1;
        // The end of one line is also the start of the next. "ab\r\n\nc" becomes "abc" with starts
        // 0, 2, 2, 3: the lines "ab", "" and "c".
        starts.push_back(quint32(kept));
    }
    if (start < n)
        starts.push_back(quint32(kept));
    return kept;
}

} // namespace

Line_Text::Line_Text(const Code_Page_Table &table, QByteArrayView bytes)
{
    // No byte gives more than one character, no pair more than two.
    own_.resize(bytes.size());
    own_.resize(decode_line(table, bytes, own_.data()));
    // Taken after the last resize, which could move the buffer; the deleted copy keeps the view
    // from pointing into another object's buffer.
    view_ = QStringView(own_.constData(), own_.size());
}

Line_Table::Line_Table(const QStringList &lines)
{
    if (lines.isEmpty())
        return;
    auto d = std::make_shared<Data>();
    qsizetype size = 0;
    for (const QString &line : lines)
        size += line.size();
    d->text.reserve(size);
    d->starts.reserve(size_t(lines.size()) + 1);
    for (const QString &line : lines) {
        d->starts.push_back(quint32(d->text.size()));
        d->text.append(line);
    }
    d->starts.push_back(quint32(d->text.size()));
    d_ = std::move(d);
}

Line_Table Line_Table::of_text(QString text)
{
    Line_Table table;
    if (text.isEmpty())
        return table;
    // A file is read only up to a size far below 4 Gi characters.
    Q_ASSERT(text.size() < qsizetype(UINT32_MAX));
    auto d = std::make_shared<Data>();
    // data() detaches a shared string first, so a caller's own copy keeps its line ends.
    const qsizetype kept =
        split_in_place(reinterpret_cast<char16_t *>(text.data()), text.size(), d->starts);
    text.resize(kept);
    text.squeeze();
    d->text = std::move(text);
    table.d_ = std::move(d);
    return table;
}

Line_Table Line_Table::of_bytes(QByteArray bytes, int code_page)
{
    const Code_Page_Table *decoder = line_table_of(code_page);
    if (!decoder) {
        Text_Decoder text(code_page, bytes.size());
        text.append(bytes);
        bytes = QByteArray();
        return of_text(text.take_text());
    }
    Line_Table table;
    if (bytes.isEmpty())
        return table;
    Q_ASSERT(bytes.size() < qsizetype(UINT32_MAX));
    auto d = std::make_shared<Data>();
    // Splitting before decoding relies on CR and LF not being the second byte of a pair; in code
    // page 932 second bytes start at 0x40.
    const qsizetype kept = split_in_place(bytes.data(), bytes.size(), d->starts);
    bytes.resize(kept);
    bytes.squeeze();
    d->bytes = std::move(bytes);
    d->table = decoder;
    d->code_page = code_page;
    table.d_ = std::move(d);
    return table;
}

Line_Table Line_Table::decoded() const
{
    if (!d_ || !d_->table)
        return *this;
    auto d = std::make_shared<Data>();
    // One character a byte is the most decoding gives, so `out` stays valid and large enough for
    // the whole loop.
    d->text.resize(d_->bytes.size());
    auto *out = reinterpret_cast<char16_t *>(d->text.data());
    d->starts.reserve(d_->starts.size());
    qsizetype used = 0;
    for (size_t k = 0; k + 1 < d_->starts.size(); ++k) {
        d->starts.push_back(quint32(used));
        const quint32 start = d_->starts[k];
        used += decode_line(*d_->table,
                            QByteArrayView(d_->bytes).sliced(start, d_->starts[k + 1] - start),
                            out + used);
    }
    d->starts.push_back(quint32(used));
    d->text.resize(used);
    d->text.squeeze();
    Line_Table table;
    table.d_ = std::move(d);
    return table;
}

Line_Table::Name_Filter Line_Table::name_filter(QStringView name) const
{
    Name_Filter filter;
    if (!d_ || !d_->table || d_->code_page != 932 || name.isEmpty())
        return filter;
    QByteArray lower;
    lower.reserve(name.size());
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        const bool word =
            (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
        // One character outside ASCII letters, digits and "_" gives up the filter, and may_hold()
        // then lets every line through.
        if (!word)
            return filter;
        lower.append(char(u >= 'A' && u <= 'Z' ? u + 32 : u));
    }
    filter.lower = std::move(lower);
    return filter;
}

// The filter must come from this table's name_filter(), as the code page is not checked again. A
// true may be mistaken: "foo" is found in "Foobar", and the second byte of a pair can equal a
// letter or "_". The reader still has to search the decoded line.
bool Line_Table::may_hold(qsizetype k, const Name_Filter &filter) const
{
    if (filter.lower.isEmpty() || !d_->table)
        return true;
    const quint32 start = d_->starts[size_t(k)];
    const auto *p = reinterpret_cast<const uchar *>(d_->bytes.constData()) + start;
    const qsizetype n = d_->starts[size_t(k) + 1] - start;
    // A continuation: its "_" last but for blanks.
    qsizetype end = n;
    while (end > 0 && (p[end - 1] == ' ' || p[end - 1] == '\t'))
        --end;
    if (end > 0 && p[end - 1] == '_')
        return true;
    const auto *name = reinterpret_cast<const uchar *>(filter.lower.constData());
    const qsizetype m = filter.lower.size();
    const auto lower = [](uchar b) { return b >= 'A' && b <= 'Z' ? uchar(b + 32) : b; };
    // A name longer than the line gives no round at all, so the answer is false.
    for (qsizetype i = 0; i + m <= n; ++i) {
        if (lower(p[i]) != name[0])
            continue;
        qsizetype j = 1;
        while (j < m && lower(p[i + j]) == name[j])
            ++j;
        if (j == m)
            return true;
    }
    return false;
}

QStringList Line_Table::to_list() const
{
    QStringList out;
    out.reserve(size());
    for (const Line_Text &line : *this)
        out.append(line.toString());
    return out;
}

bool operator==(const Line_Table &a, const Line_Table &b)
{
    if (a.d_ == b.d_)
        return true;
    if (a.size() != b.size())
        return false;
    if (a.size() == 0)
        return true;
    if (a.d_->table == b.d_->table && a.d_->starts == b.d_->starts
        && (a.d_->table ? a.d_->bytes == b.d_->bytes : a.d_->text == b.d_->text))
        return true;
    // Both are text with equally many lines, so a difference in text or starts means some line
    // differs. Differing bytes prove nothing yet: two undecodable ones both read as U+FFFD.
    if (a.d_->table == b.d_->table && !a.d_->table)
        return false;
    // Kept in two ways: line by line.
    for (qsizetype k = 0; k < a.size(); ++k) {
        const Line_Text x = a[k];
        const Line_Text y = b[k];
        if (x.view() != y.view())
            return false;
    }
    return true;
}

} // namespace mokuji
