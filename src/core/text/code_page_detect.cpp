#include "core/text/code_page_detect.h"

#include "core/text/code_page.h"

#include <QCoreApplication>
#include <QStringDecoder>

#include <vector>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace mokuji {

namespace {

constexpr qsizetype max_line = 4096;

// What a character past ASCII is, for telling likely text from unlikely.
enum class Kind {
    Invalid,   // U+FFFD, a C1 control, private use: the bytes do not decode
    Letter,    // a Latin letter past ASCII (é, ß, Œ)
    Neutral,   // marks that sit beside letters in real text: quotes, dashes, °, €
    Odd,       // a Latin-1 or 1252 symbol that real words do not hold (ƒ ‰ ¤ ±)
    Cjk,       // ideographs, kana, CJK punctuation and full-width forms
    Halfwidth, // half-width katakana
    Hangul,
    Other, // Greek, Cyrillic, box drawing, other symbols
};

Kind kind_of(char32_t c)
{
    if (c == 0xFFFD || (c >= 0x80 && c <= 0x9F) || (c >= 0xE000 && c <= 0xF8FF))
        return Kind::Invalid;
    // 1252's punctuation alone: the double-byte pages have more of it (―, ※).
    const bool punctuation_of_1252 = (c >= 0x2013 && c <= 0x2014) || (c >= 0x2018 && c <= 0x201A)
                                     || (c >= 0x201C && c <= 0x2022) || c == 0x2026 || c == 0x2030
                                     || c == 0x2039 || c == 0x203A;
    if (c <= 0x24F || (c >= 0x1E00 && c <= 0x1EFF) || punctuation_of_1252 || c == 0x20AC
        || c == 0x2122 || c == 0x2C6 || c == 0x2DC) {
        switch (c) {
        case 0xA0:   // no-break space
        case 0xAB:   // «
        case 0xBB:   // »
        case 0xB0:   // °
        case 0x2013: // –
        case 0x2014: // —
        case 0x2018: // ‘
        case 0x2019: // ’
        case 0x201C: // “
        case 0x201D: // ”
        case 0x2026: // …
        case 0x20AC: // €
            return Kind::Neutral;
        default: break;
        }
        return QChar::isLetter(c) && c != 0x192 ? Kind::Letter : Kind::Odd;
    }
    if ((c >= 0x3000 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF)
        || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF01 && c <= 0xFF60)
        || (c >= 0xFFE0 && c <= 0xFFEF) || (c >= 0x2E80 && c <= 0x2FDF) || c >= 0x20000)
        return Kind::Cjk;
    if (c >= 0xFF61 && c <= 0xFF9F)
        return Kind::Halfwidth;
    if ((c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F)
        || (c >= 0xAC00 && c <= 0xD7AF))
        return Kind::Hangul;
    return Kind::Other;
}

bool latin(Kind k)
{
    return k == Kind::Letter || k == Kind::Neutral || k == Kind::Odd;
}

bool ascii_letter(QChar c)
{
    return c.unicode() < 0x80 && c.isLetter();
}

struct Score {
    qsizetype invalid = 0;  // characters that do not decode
    qsizetype unlikely = 0; // runs of unlikely text
    qsizetype hangul = 0;
    qsizetype cost() const { return 3 * invalid + unlikely; }
};

// Whether one run of characters past ASCII reads as unlikely text; `before`
// and `after` are the characters around it (0 at the line's ends).
bool unlikely_run(const std::vector<Kind> &run, QChar before, QChar after)
{
    bool has_latin = false;
    bool has_other = false;
    int switches = 0; // between half-width kana, hangul, other scripts and the rest of CJK
    for (size_t i = 0; i < run.size(); ++i) {
        const Kind k = run[i];
        if (latin(k))
            has_latin = true;
        else
            has_other = true;
        if (k == Kind::Odd) {
            // A symbol inside a word: 1252's reading of a double-byte lead byte.
            const bool letter_before = i > 0 ? run[i - 1] == Kind::Letter : ascii_letter(before);
            const bool letter_after =
                i + 1 < run.size() ? run[i + 1] == Kind::Letter : ascii_letter(after);
            if (letter_before || letter_after)
                return true;
        }
        if (i > 0 && !latin(k) && !latin(run[i - 1]) && k != run[i - 1])
            ++switches;
    }
    if (has_latin && has_other)
        return true;
    if (has_latin)
        // French, German, Spanish words hold one or two such letters in a row.
        return run.size() >= 3;
    // An ideograph alone inside a Latin word: a Latin letter's byte taken
    // for a lead byte.
    if (run.size() == 1 && ascii_letter(before) && ascii_letter(after))
        return true;
    return switches >= 2;
}

void score_line(const QString &text, Score &score)
{
    std::vector<Kind> run;
    QChar before;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool past_ascii = i < text.size() && text[i].unicode() >= 0x80;
        if (past_ascii) {
            char32_t c = text[i].unicode();
            if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                c = QChar::surrogateToUcs4(text[i], text[i + 1]);
                ++i;
            }
            const Kind k = kind_of(c);
            if (k == Kind::Invalid)
                ++score.invalid;
            else
                run.push_back(k);
            if (k == Kind::Hangul)
                ++score.hangul;
            continue;
        }
        const QChar after = i < text.size() ? text[i] : QChar();
        if (!run.empty() && unlikely_run(run, before, after))
            ++score.unlikely;
        run.clear();
        before = after;
    }
}

// Characters of 936's and 949's extensions beyond GB2312 and KS X 1001
// (a lead or trail byte below 0xA1): rare in real text, and what another
// double-byte page's text reads as there (Shift-JIS kana and kanji all
// fall in them).
qsizetype rare_characters(const QByteArray &line)
{
    qsizetype rare = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const uchar lead = uchar(line[i]);
        if (lead < 0x81 || lead == 0xFF || i + 1 == line.size())
            continue;
        const uchar trail = uchar(line[++i]);
        if (lead < 0xA1 || trail < 0xA1)
            ++rare;
    }
    return rare;
}

Score score_reading(const Code_Page_Sample &sample, int code_page)
{
    Ansi_Decoder decoder(code_page);
    Score score;
    const bool extended = code_page == 936 || code_page == 949;
    for (const QByteArray &line : sample.lines()) {
        score_line(decoder.decode(line), score);
        if (extended)
            score.unlikely += rare_characters(line);
    }
    return score;
}

// Bytes past ASCII that are UTF-8 throughout are almost never another
// page's text: a double-byte page's lead bytes are UTF-8's continuation
// bytes, and 1252 text would need "Ã©" for every accented letter.
bool utf8_throughout(const Code_Page_Sample &sample)
{
    for (const QByteArray &line : sample.lines()) {
        QStringDecoder utf8(QStringConverter::Utf8);
        const QString text = utf8.decode(line);
        if (utf8.hasError() || text.contains(QChar(0xFFFD)))
            return false;
    }
    return !sample.empty();
}

QString detected(int code_page, int locale_code_page, const Score &locale)
{
    return QCoreApplication::translate(
               "mokuji", "%1: ロケールの %2 では %3 文字が読めず、%4 か所がありそうにない並びです")
        .arg(code_page)
        .arg(locale_code_page)
        .arg(locale.invalid)
        .arg(locale.unlikely);
}

} // namespace

bool code_page_readable(int code_page)
{
    if (code_page <= 0)
        return false;
#ifdef Q_OS_WIN
    return IsValidCodePage(UINT(code_page)) != 0;
#else
    return QStringDecoder(code_page_name(code_page).constData()).isValid();
#endif
}

void Code_Page_Sample::add(QByteArrayView bytes)
{
    qsizetype start = 0;
    while (start < bytes.size() && !full()) {
        qsizetype end = start;
        bool past_ascii = false;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r') {
            past_ascii = past_ascii || uchar(bytes[end]) >= 0x80;
            ++end;
        }
        if (past_ascii) {
            QByteArrayView line = bytes.sliced(start, end - start);
            // Cut before a character the cut would split.
            if (line.size() > max_line) {
                line = line.first(max_line);
                while (!line.isEmpty() && uchar(line.back()) >= 0x80)
                    line.chop(1);
            }
            lines_.append(line.toByteArray());
            size_ += line.size();
        }
        start = end + 1;
    }
}

Code_Page_Guess guess_code_page(const Code_Page_Sample &sample, int locale_code_page)
{
    if (sample.empty())
        return {locale_code_page,
                QCoreApplication::translate("mokuji", "%1: ロケールのコードページ (ASCII のみ)")
                    .arg(locale_code_page)};
    if (locale_code_page != 65001 && code_page_readable(65001) && utf8_throughout(sample)
        && score_reading(sample, 65001).cost() == 0)
        return {65001, QCoreApplication::translate("mokuji", "65001: すべて UTF-8 として読めます")};
    const Score locale = score_reading(sample, locale_code_page);
    if (locale.cost() == 0)
        return {locale_code_page,
                QCoreApplication::translate("mokuji", "%1: ロケールのコードページで読めます")
                    .arg(locale_code_page)};
    int best = locale_code_page;
    qsizetype best_cost = locale.cost();
    for (const int candidate : {932, 936, 949, 950, 1252, 65001}) {
        if (candidate == locale_code_page || !code_page_readable(candidate))
            continue;
        const Score score = score_reading(sample, candidate);
        // Korean read in 936 gives common ideographs as validly as in 949
        // it gives Hangul; Chinese read in 949 mixes Hangul with hanja.
        // Valid Hangul on a tie is Korean.
        const bool korean = candidate == 949 && score.hangul > 0;
        if (score.cost() < best_cost || (score.cost() == best_cost && korean)) {
            best = candidate;
            best_cost = score.cost();
        }
    }
    if (best == locale_code_page)
        return {locale_code_page,
                QCoreApplication::translate(
                    "mokuji", "%1: ロケールのコードページ (ほかのコードページでも読めません)")
                    .arg(locale_code_page)};
    return {best, detected(best, locale_code_page, locale)};
}

} // namespace mokuji
