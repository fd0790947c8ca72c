#include "core/text/line_decoder.h"

#include "core/text/code_page.h"
#include "core/text/cp932_table.h"
#include "core/text/text_file.h"

#include <QStringView>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mokuji {

namespace {

// What a lead byte and the byte after it give: `bytes` is 1 when that byte
// is no trail byte and starts afresh.
struct Pair {
    char16_t text[2];
    quint8 length;
    quint8 bytes;
};

enum class Kind : quint8 { Char, Lead, Tab, Line_End };

// Line ends and the control bytes Ansi_Decoder keeps apart are never trail
// bytes (nor lead bytes).
bool never_trail(int b)
{
    return b == '\r' || b == '\n' || b == 0x1A || b == 0x1C || b == 0x7F;
}

} // namespace

struct Code_Page_Table {
    std::array<Kind, 256> kind{};
    std::array<char16_t, 256> single{}; // a lead byte: alone at the end of a line
    std::array<int, 256> lead_row{};    // a lead byte's 256 entries in `pairs`
    std::vector<Pair> pairs;
    // Every byte alone gives one character and every pair at most two; else
    // lines go through Ansi_Decoder one by one.
    bool regular = true;
    // Printable ASCII and DEL give themselves, so they are copied 16 at a
    // time.
    bool ascii = false;
};

namespace {

std::unique_ptr<Code_Page_Table> build_table(int code_page)
{
    auto table = std::make_unique<Code_Page_Table>();
    Ansi_Decoder reference(code_page);
    for (int b = 0; b < 256; ++b) {
        const QString text = reference.decode(QByteArray(1, char(b)));
        if (text.size() != 1) {
            table->regular = false;
            return table;
        }
        table->single[b] = text[0].unicode();
        table->kind[b] = b == '\r' || b == '\n' ? Kind::Line_End
                         : b == '\t'            ? Kind::Tab
                                                : Kind::Char;
    }

    // A lead byte alone cannot decode, so only bytes that give U+FFFD alone
    // are asked about: each followed by every possible trail byte and a line
    // feed, all in one call.
    std::vector<int> candidates;
    for (int b = 0; b < 256; ++b) {
        if (!never_trail(b) && table->single[b] == 0xFFFD)
            candidates.push_back(b);
    }
    QByteArray batch;
    batch.reserve(qsizetype(candidates.size()) * 256 * 3);
    for (int lead : candidates) {
        for (int trail = 0; trail < 256; ++trail) {
            if (never_trail(trail))
                continue;
            batch.append(char(lead));
            batch.append(char(trail));
            batch.append('\n');
        }
    }
    const QString answers = reference.decode(batch);

    qsizetype pos = 0;
    for (int lead : candidates) {
        std::array<Pair, 256> row;
        bool is_lead = false;
        for (int trail = 0; trail < 256; ++trail) {
            row[trail] = Pair{{table->single[lead], 0}, 1, 1};
            if (never_trail(trail))
                continue;
            const qsizetype end = answers.indexOf(QLatin1Char('\n'), pos);
            if (end < 0) {
                table->regular = false;
                return table;
            }
            const QStringView piece = QStringView(answers).sliced(pos, end - pos);
            pos = end + 1;
            if (piece.size() == 2 && piece[0] == table->single[lead]
                && piece[1] == table->single[trail])
                continue;
            if (piece.size() > 2) {
                table->regular = false;
                return table;
            }
            Pair &pair = row[trail];
            pair.length = quint8(piece.size());
            pair.bytes = 2;
            for (qsizetype k = 0; k < piece.size(); ++k)
                pair.text[k] = piece[k].unicode();
            is_lead = true;
        }
        if (!is_lead)
            continue;
        table->kind[lead] = Kind::Lead;
        table->lead_row[lead] = int(table->pairs.size());
        table->pairs.insert(table->pairs.end(), row.begin(), row.end());
    }
    table->ascii = true;
    for (int b = 0x20; b < 0x80; ++b) {
        if (table->kind[b] != Kind::Char || table->single[b] != b)
            table->ascii = false;
    }
    return table;
}

#ifndef Q_OS_WIN
// The table of code page 932 from what its converter was found to give
// (cp932_table.cpp), as build_table() makes it. Windows' own converter reads
// 0x80 as U+0080, which the written table does not: there the table is
// built from it, as for every other code page.
std::unique_ptr<Code_Page_Table> cp932_table()
{
    auto table = std::make_unique<Code_Page_Table>();
    for (int b = 0; b < 256; ++b) {
        table->single[b] = cp932_single[b];
        table->kind[b] = b == '\r' || b == '\n' ? Kind::Line_End
                         : b == '\t'            ? Kind::Tab
                                                : Kind::Char;
    }
    table->pairs.reserve(size_t(cp932_lead_count) * 256);
    for (int k = 0; k < cp932_lead_count; ++k) {
        const int lead = cp932_leads[k];
        table->kind[lead] = Kind::Lead;
        table->lead_row[lead] = int(table->pairs.size());
        for (int trail = 0; trail < 256; ++trail) {
            const int at = trail - cp932_first_trail;
            const char16_t one = at >= 0 && at < cp932_trail_count ? cp932_pairs[k][at] : 0;
            table->pairs.push_back(one ? Pair{{one, 0}, 1, 2}
                                       : Pair{{table->single[lead], 0}, 1, 1});
        }
    }
    table->ascii = true;
    for (int b = 0x20; b < 0x80; ++b) {
        if (table->kind[b] != Kind::Char || table->single[b] != b)
            table->ascii = false;
    }
    return table;
}
#endif

// Copies the printable ASCII and DEL (0x20 to 0x7F) at the start of 16
// bytes, widened, and gives how many there were. It writes 16 characters.
int copy_printable_ascii(const uchar *bytes, char16_t *out)
{
#if defined(__SSE2__)
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes));
    const __m128i zero = _mm_setzero_si128();
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_unpacklo_epi8(v, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 8), _mm_unpackhi_epi8(v, zero));
    // Compared as signed bytes, 0x80 and above are below 0x1F too.
    const auto printable = unsigned(_mm_movemask_epi8(_mm_cmpgt_epi8(v, _mm_set1_epi8(0x1F))));
    return printable == 0xFFFF ? 16 : __builtin_ctz(~printable);
#else
    int k = 0;
    for (; k < 16 && bytes[k] >= 0x20 && bytes[k] < 0x80; ++k)
        out[k] = bytes[k];
    return k;
#endif
}

// The bytes the converter may decode line by line, over all calls, before
// the code page's table is built: about what building it costs.
constexpr qsizetype converter_budget = 16 * 1024;

struct Code_Page {
    std::unique_ptr<const Code_Page_Table> table;
    qsizetype converted = 0;
};

std::mutex code_pages_mutex;
std::map<int, Code_Page> code_pages;

// The table for decoding `size` bytes, or nullptr when the converter is to
// decode them.
const Code_Page_Table *table_for(int code_page, qsizetype size)
{
    const std::lock_guard<std::mutex> lock(code_pages_mutex);
    Code_Page &page = code_pages[code_page];
#ifndef Q_OS_WIN
    // Code page 932's is at hand without its converter.
    if (!page.table && code_page == 932)
        page.table = cp932_table();
#endif
    if (!page.table && page.converted + size <= converter_budget) {
        page.converted += size;
        return nullptr;
    }
    if (!page.table)
        page.table = build_table(code_page);
    return page.table.get();
}

// The lines as the converter gives them, line by line.
void append_converted_lines(QByteArrayView bytes, int code_page, QStringList &lines, Tabs tabs)
{
    Ansi_Decoder decoder(code_page);
    for (const QByteArray &raw : split_lines(bytes.toByteArray())) {
        const QString line = decoder.decode(raw);
        lines.append(tabs == Tabs::Blanks_In_Front ? tabs_to_blanks_in_front(line) : line);
    }
}

} // namespace

const Code_Page_Table *line_table_of(int code_page)
{
    const Code_Page_Table *table = table_for(code_page, converter_budget + 1);
    return table && table->regular ? table : nullptr;
}

qsizetype decode_line(const Code_Page_Table &t, QByteArrayView line, char16_t *out)
{
    const auto *p = reinterpret_cast<const uchar *>(line.data());
    const qsizetype n = line.size();
    char16_t *const first = out;
    for (qsizetype i = 0; i < n; ++i) {
        // Never more characters than bytes so far: 16 at a time fit.
        if (t.ascii && i + 16 <= n && uchar(p[i] - 0x20) < 0x60) {
            const int k = copy_printable_ascii(p + i, out);
            out += k;
            i += k - 1;
            continue;
        }
        const uchar b = p[i];
        const Kind kind = t.kind[b];
        if (kind == Kind::Lead) {
            if (i + 1 == n) {
                *out++ = t.single[b];
                continue;
            }
            const Pair &pair = t.pairs[size_t(t.lead_row[b]) + p[i + 1]];
            out[0] = pair.text[0];
            if (pair.length == 2)
                out[1] = pair.text[1];
            out += pair.length;
            i += pair.bytes - 1;
        } else if (kind == Kind::Char) {
            *out++ = t.single[b];
        } else {
            *out++ = char16_t(b); // a TAB, or a line end of a whole text
        }
    }
    return out - first;
}

void append_lines(QByteArrayView bytes, int code_page, QStringList &lines, Tabs tabs)
{
    const bool expand = tabs == Tabs::Blanks_In_Front;
    const Code_Page_Table *table = table_for(code_page, bytes.size());
    if (!table || !table->regular) {
        append_converted_lines(bytes, code_page, lines, tabs);
        return;
    }
    const Code_Page_Table &t = *table;

    const auto *p = reinterpret_cast<const uchar *>(bytes.data());
    const qsizetype n = bytes.size();
    // The line being decoded; kept at least 16 characters larger than what
    // it holds, so a step needs no check of its own.
    std::vector<char16_t> scratch(512);
    qsizetype i = 0;
    while (i < n) {
        char16_t *out = scratch.data();
        char16_t *limit = scratch.data() + scratch.size() - 16;
        const auto make_room = [&] {
            const qsizetype used = out - scratch.data();
            scratch.resize(scratch.size() * 2);
            out = scratch.data() + used;
            limit = scratch.data() + scratch.size() - 16;
        };
        qsizetype tab_count = 0;
        for (;; ++i) {
            while (t.ascii && i + 16 <= n && uchar(p[i] - 0x20) < 0x60) {
                if (out > limit)
                    make_room();
                const int k = copy_printable_ascii(p + i, out);
                out += k;
                i += k;
                if (k < 16)
                    break;
            }
            if (i >= n)
                break;
            if (out > limit)
                make_room();
            const uchar b = p[i];
            const Kind kind = t.kind[b];
            if (kind == Kind::Char) {
                *out++ = t.single[b];
            } else if (kind == Kind::Lead) {
                if (i + 1 == n) {
                    *out++ = t.single[b];
                    continue;
                }
                const Pair &pair = t.pairs[size_t(t.lead_row[b]) + p[i + 1]];
                out[0] = pair.text[0];
                out[1] = pair.text[1];
                out += pair.length;
                i += pair.bytes - 1;
            } else if (kind == Kind::Tab) {
                if (expand)
                    ++tab_count;
                else
                    *out++ = u'\t';
            } else {
                break;
            }
        }
        if (i < n)
            i += p[i] == '\r' && i + 1 < n && p[i + 1] == '\n' ? 2 : 1;

        const qsizetype length = out - scratch.data();
        const qsizetype front = 4 * tab_count;
        QString line;
        if (length + front > 0) {
            line = QString(length + front, Qt::Uninitialized);
            auto *text = reinterpret_cast<char16_t *>(line.data());
            std::fill_n(text, front, u' ');
            std::memcpy(text + front, scratch.data(), size_t(length) * sizeof(char16_t));
        }
        lines.append(std::move(line));
    }
}

Text_Decoder::Text_Decoder(int code_page, qsizetype size)
    : code_page_(code_page), table_(table_for(code_page, size))
{
    if (table_ && !table_->regular)
        table_ = nullptr;
    // No byte gives more than one character, no pair more than two.
    if (table_)
        text_ = QString(size + 16, Qt::Uninitialized);
}

void Text_Decoder::append(QByteArrayView piece)
{
    if (!table_) {
        irregular_ += piece;
        return;
    }
    const auto *p = reinterpret_cast<const uchar *>(piece.data());
    qsizetype n = piece.size();
    if (n == 0)
        return;
    if (pending_lead_ >= 0) {
        const uchar pair[2] = {uchar(pending_lead_), p[0]};
        pending_lead_ = -1;
        const Pair &two = table_->pairs[size_t(table_->lead_row[pair[0]]) + pair[1]];
        append_regular(pair, two.bytes);
        p += two.bytes - 1;
        n -= two.bytes - 1;
    }
    if (n > 0 && table_->kind[p[n - 1]] == Kind::Lead) {
        // Whether it leads a pair is known only from the next piece; a lead
        // byte inside the piece may be a trail byte itself, so the piece is
        // decoded first and the last byte held back only when it is left.
        qsizetype i = 0;
        while (i < n - 1)
            i += table_->kind[p[i]] == Kind::Lead
                     ? table_->pairs[size_t(table_->lead_row[p[i]]) + p[i + 1]].bytes
                     : 1;
        if (i == n - 1) {
            append_regular(p, n - 1);
            pending_lead_ = p[n - 1];
            return;
        }
    }
    append_regular(p, n);
}

void Text_Decoder::append_regular(const uchar *p, qsizetype n)
{
    // Room for 16 characters more: the ASCII copy writes 16 at a time.
    if (text_.size() < used_ + n + 16)
        text_.resize(used_ + n + 16);
    auto *out = reinterpret_cast<char16_t *>(text_.data()) + used_;
    used_ += decode_line(*table_, QByteArrayView(p, n), out);
}

void Text_Decoder::drop(qsizetype count)
{
    if (count == 0)
        return;
    auto *data = reinterpret_cast<char16_t *>(text_.data());
    std::memmove(data, data + count, size_t(used_ - count) * sizeof(char16_t));
    used_ -= count;
}

void Text_Decoder::finish()
{
    if (!table_) {
        if (irregular_.isEmpty())
            return;
        // Line by line as the converter gives them, each line ended by LF.
        QStringList lines;
        append_converted_lines(irregular_, code_page_, lines, Tabs::Keep);
        irregular_ = QByteArray();
        QString text;
        for (const QString &line : std::as_const(lines))
            text += line + QLatin1Char('\n');
        text_ = std::move(text);
        used_ = text_.size();
        return;
    }
    if (pending_lead_ >= 0) {
        const uchar lead = uchar(pending_lead_);
        pending_lead_ = -1;
        append_regular(&lead, 1);
    }
}

QString Text_Decoder::take_text()
{
    finish();
    // Not squeezed: that would copy the text and hold it twice.
    text_.truncate(used_);
    used_ = 0;
    return std::move(text_);
}

QStringList decode_lines(QByteArrayView bytes, int code_page, Tabs tabs)
{
    QStringList lines;
    // Grown once to its size: a list grown step by step holds the old and
    // the new copy at its largest.
    const auto *first = bytes.data();
    const auto *end = first + bytes.size();
    qsizetype breaks = std::count(first, end, '\n');
    if (breaks == 0)
        breaks = std::count(first, end, '\r');
    lines.reserve(breaks + 1);
    append_lines(bytes, code_page, lines, tabs);
    return lines;
}

QString tabs_to_blanks_in_front(const QString &line)
{
    const qsizetype tabs = line.count(QLatin1Char('\t'));
    if (tabs == 0)
        return line;
    QString without = line;
    without.remove(QLatin1Char('\t'));
    return QString(tabs * 4, QLatin1Char(' ')) + without;
}

} // namespace mokuji
