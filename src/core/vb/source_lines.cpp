/*
 * Cuts a decoded text into lines without copying them. The constructor jumps from one control
 * character to the next and records, through Data::add, a start, a length and a TAB flag for each
 * line, plus the indexes that marked() returns. The finished Data is then held as shared const, so
 * copies of a Source_Lines read the same text and table. Expanding TABs waits until a line is
 * taken out or compared, and lines without TABs take a shorter path.
 */
#include "core/vb/source_lines.h"

#include <QDebug>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mokuji {

namespace {

// How many characters from `p` on, up to `n`, are no control characters
// (below U+0020): line ends and TABs are among them, the rest is rare.
qsizetype printable_run(const char16_t *p, qsizetype n)
{
    qsizetype k = 0;
#if defined(__SSE2__)
    const __m128i below = _mm_set1_epi16(0x1F);
    const __m128i zero = _mm_setzero_si128();
    for (; k + 8 <= n; k += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + k));
        // Zero where the character is U+001F or below.
        const __m128i control = _mm_cmpeq_epi16(_mm_subs_epu16(v, below), zero);
        const unsigned mask = unsigned(_mm_movemask_epi8(control));
        if (mask != 0)
            return k + __builtin_ctz(mask) / 2;
    }
#endif
    while (k < n && p[k] >= 0x20)
        ++k;
    return k;
}

} // namespace

Source_Lines::Source_Lines(QString text)
{
    auto data = std::make_shared<Data>();
    data->text = std::move(text);
    const auto *chars = reinterpret_cast<const char16_t *>(data->text.constData());
    const qsizetype n = data->text.size();
    // About 40 characters a line in a form file.
    data->spans.reserve(size_t(n / 32 + 2));
    data->spans.push_back(Span{});
    qsizetype start = 0;
    bool tabs = false;
    qsizetype i = 0;
    while (i < n) {
        i += printable_run(chars + i, n - i);
        if (i >= n)
            break;
        const char16_t ch = chars[i];
        if (ch == u'\t') {
            tabs = true;
        } else if (ch == u'\r' || ch == u'\n') {
            data->add(start, i, tabs);
            if (ch == u'\r' && i + 1 < n && chars[i + 1] == u'\n')
                ++i;
            start = i + 1;
            tabs = false;
        }
        ++i;
    }
    // A text that ends in a line end has start == n here and gets no further slot: "a" and "a\n"
    // both yield slots 0 and 1.
    if (start < n)
        data->add(start, n, tabs);
    data_ = std::move(data);
}

void Source_Lines::Data::add(qsizetype start, qsizetype end, bool tabs)
{
    const Span span{qint32(start), qint32(end - start), tabs};
    // Must run before the push_back below, while spans.size() is still the index this line will
    // get.
    if (!tabs && span.length > 0 && can_be_marked(QStringView(text).sliced(start, 1)))
        marked.push_back(qint32(spans.size()));
    spans.push_back(span);
}

const std::vector<qint32> &Source_Lines::marked() const
{
    static const std::vector<qint32> none;
    return data_ ? data_->marked : none;
}

bool Source_Lines::can_be_marked(QStringView line)
{
    if (line.isEmpty())
        return false;
    const char16_t first = line[0].unicode();
    return first == u'O' || first == u'P' || first == u'F' || first == u'E';
}

QString Source_Lines::operator[](qsizetype j) const
{
    const QStringView line = raw(j);
    if (!has_tabs(j))
        return line.toString();
    const qsizetype tabs = line.count(u'\t');
    // Each TAB goes and four blanks come, a net growth of three: "\ta\tb" has size 4 and two TABs,
    // so 10 characters, eight blanks and then "ab".
    QString expanded(line.size() + 3 * tabs, Qt::Uninitialized);
    QChar *out = expanded.data();
    for (qsizetype k = 0; k < 4 * tabs; ++k)
        *out++ = u' ';
    for (const QChar ch : line) {
        if (ch != u'\t')
            *out++ = ch;
    }
    return expanded;
}

bool Source_Lines::equals(qsizetype j, QStringView line) const
{
    const QStringView own = raw(j);
    if (!has_tabs(j))
        return own == line;
    const qsizetype tabs = own.count(u'\t');
    // Once the sizes agree, the two loops below read exactly line.size() characters, so line[k]
    // needs no range check of its own.
    if (line.size() != own.size() + 3 * tabs)
        return false;
    qsizetype k = 0;
    for (; k < 4 * tabs; ++k) {
        if (line[k] != u' ')
            return false;
    }
    for (const QChar ch : own) {
        if (ch != u'\t' && line[k++] != ch)
            return false;
    }
    return true;
}

QStringList Source_Lines::to_list() const
{
    QStringList lines;
    lines.reserve(size());
    for (qsizetype j = 0; j < size(); ++j)
        lines.append((*this)[j]);
    return lines;
}

bool operator==(const Source_Lines &a, const Source_Lines &b)
{
    if (a.same_text(b))
        return true;
    if (a.size() != b.size())
        return false;
    for (qsizetype j = 0; j < a.size(); ++j) {
        const bool plain = !a.has_tabs(j) && !b.has_tabs(j);
        // With a TAB on either side, a's line is expanded into a string and b's is compared with
        // it in place, so a TAB line equals one that has the blanks already.
        if (plain ? a.raw(j) != b.raw(j) : !b.equals(j, a[j]))
            return false;
    }
    return true;
}

bool operator==(const Source_Lines &a, const QStringList &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype j = 0; j < a.size(); ++j) {
        if (!a.equals(j, b[j]))
            return false;
    }
    return true;
}

QDebug operator<<(QDebug debug, const Source_Lines &lines)
{
    return debug << lines.to_list();
}

} // namespace mokuji
