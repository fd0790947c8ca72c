#include "core/text/code_page.h"

#include "core/platform/failure.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QtGlobal>

#include <algorithm>
#include <map>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace mokuji {

namespace {

bool lone_surrogate_in(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return true;
    }
    return false;
}

// Whether the bytes read back as the text. A converter may map a character
// one way only: windows-31j writes U+F86F as 87 82, which reads back as
// U+2116, so that character is not held.
bool reads_back(Ansi_Decoder &reader, const QByteArray &bytes, QStringView text)
{
    return reader.decode(bytes) == text;
}

#ifndef Q_OS_WIN

// Control bytes are single-byte characters in every ANSI code page, never
// trail bytes, and Windows maps them to themselves. ICU's windows-31j swaps
// three of them (0x1A, 0x1C, 0x7F) the IBM way, so those are done here.
bool is_swapped_control(char16_t ch)
{
    return ch == 0x1A || ch == 0x1C || ch == 0x7F;
}

// Decodes a run without swapped control bytes. A lead byte left at the end is
// pushed out by a line feed (never a trail byte); the converter marks what it
// cannot map with U+001A, which such a run cannot hold for real.
QString decode_run(QStringDecoder &decoder, QByteArrayView run)
{
    QString text = decoder.decode(run);
    QString tail = decoder.decode(QByteArrayView("\n", 1));
    tail.chop(1);
    text += tail;
    text.replace(QChar(0x1A), QChar(0xFFFD));
    return text;
}

// What the converter cannot map comes out as a NUL byte, told apart from a
// real U+0000 below.
QStringEncoder ansi_encoder(int code_page)
{
    QStringEncoder encoder(code_page_name(code_page).constData(),
                           QStringConverter::Flag::ConvertInvalidToNull);
    if (!encoder.isValid())
        encoder =
            QStringEncoder(QStringConverter::Latin1, QStringConverter::Flag::ConvertInvalidToNull);
    return encoder;
}

// Encodes a run without swapped control characters; a character the code
// page cannot hold becomes "?", as Windows writes it. Once the converter has
// met such a character it keeps saying so, and the runs go one by one.
QByteArray encode_run(QStringEncoder &encoder, Ansi_Decoder &reader, QStringView run)
{
    if (!encoder.hasError() && !lone_surrogate_in(run)) {
        const QByteArray out = encoder.encode(run);
        if (!encoder.hasError() && !out.contains('\0') && reads_back(reader, out, run))
            return out;
    }
    QByteArray out;
    for (qsizetype i = 0; i < run.size();) {
        const bool pair =
            run[i].isHighSurrogate() && i + 1 < run.size() && run[i + 1].isLowSurrogate();
        const QStringView one = run.sliced(i, pair ? 2 : 1);
        i += one.size();
        if (one[0].isSurrogate() && !pair) {
            out += '?';
            continue;
        }
        const QByteArray bytes = encoder.encode(one);
        const bool unmapped = bytes.isEmpty() || (bytes == QByteArray(1, '\0') && one[0] != u'\0')
                              || !reads_back(reader, bytes, one);
        out += unmapped ? QByteArray("?") : bytes;
    }
    return out;
}

#else

// The system's converter, bytes to text; false when a byte does not decode.
bool system_decode(int code_page, QByteArrayView bytes, QString &text)
{
    text.clear();
    if (bytes.isEmpty())
        return true;
    const int size = int(bytes.size());
    const int n =
        MultiByteToWideChar(UINT(code_page), MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
    if (n <= 0)
        return false;
    text.resize(n);
    MultiByteToWideChar(UINT(code_page), MB_ERR_INVALID_CHARS, bytes.data(), size,
                        reinterpret_cast<wchar_t *>(text.data()), n);
    return true;
}

// A byte that may follow a lead byte in the double-byte code pages; a lead
// byte before any other starts nothing, and that byte is read afresh.
bool may_trail(uchar b)
{
    return b >= 0x40 && b != 0x7F && b != 0xFF;
}

// What the system's converter cannot map becomes U+FFFD, one for a lead
// byte and the trail byte it takes, as the table of code page 932 has it.
QString system_decode_each(int code_page, QByteArrayView bytes)
{
    QString out;
    out.reserve(bytes.size());
    QString piece;
    for (qsizetype i = 0; i < bytes.size();) {
        const uchar b = uchar(bytes[i]);
        if (IsDBCSLeadByteEx(UINT(code_page), b)) {
            if (i + 1 < bytes.size() && system_decode(code_page, bytes.sliced(i, 2), piece)) {
                out += piece;
                i += 2;
                continue;
            }
            out += QChar(0xFFFD);
            i += i + 1 < bytes.size() && may_trail(uchar(bytes[i + 1])) ? 2 : 1;
            continue;
        }
        out += system_decode(code_page, bytes.sliced(i, 1), piece) ? piece : QString(QChar(0xFFFD));
        ++i;
    }
    return out;
}

// The system's converter, text to bytes, with no best-fit character; false
// when a character has no bytes of its own.
bool system_encode(int code_page, QStringView text, QByteArray &bytes)
{
    bytes.clear();
    if (text.isEmpty())
        return true;
    const auto *wide = reinterpret_cast<const wchar_t *>(text.utf16());
    const int size = int(text.size());
    // UTF-7 and UTF-8 take no flags and no default character.
    const bool plain = code_page == CP_UTF7 || code_page == CP_UTF8;
    const DWORD flags = plain ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL defaulted = FALSE;
    const int n = WideCharToMultiByte(UINT(code_page), flags, wide, size, nullptr, 0, nullptr,
                                      plain ? nullptr : &defaulted);
    if (n <= 0 || defaulted)
        return false;
    bytes.resize(n);
    WideCharToMultiByte(UINT(code_page), flags, wide, size, bytes.data(), n, nullptr, nullptr);
    return true;
}

#endif

} // namespace

int code_page_for_locale(const QString &locale_name)
{
    QString lang = locale_name.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    const QString territory = lang.section(QLatin1Char('_'), 1, 1).toUpper();
    lang = lang.section(QLatin1Char('_'), 0, 0).toLower();
    if (lang.isEmpty() || lang == QLatin1String("c") || lang == QLatin1String("posix"))
        return 932;
    if (lang == QLatin1String("zh")) {
        if (territory == QLatin1String("TW") || territory == QLatin1String("HK")
            || territory == QLatin1String("MO"))
            return 950;
        return 936;
    }
    static const std::map<QString, int> by_language = {
        {"ja", 932},  {"ko", 949},  {"th", 874},  {"cs", 1250}, {"hu", 1250}, {"pl", 1250},
        {"ro", 1250}, {"hr", 1250}, {"sk", 1250}, {"sl", 1250}, {"sq", 1250}, {"bs", 1250},
        {"ru", 1251}, {"uk", 1251}, {"be", 1251}, {"bg", 1251}, {"mk", 1251}, {"sr", 1251},
        {"kk", 1251}, {"ky", 1251}, {"mn", 1251}, {"tt", 1251}, {"el", 1253}, {"tr", 1254},
        {"az", 1254}, {"uz", 1254}, {"he", 1255}, {"iw", 1255}, {"yi", 1255}, {"ar", 1256},
        {"fa", 1256}, {"ur", 1256}, {"et", 1257}, {"lv", 1257}, {"lt", 1257}, {"vi", 1258},
    };
    const auto it = by_language.find(lang);
    return it != by_language.end() ? it->second : 1252;
}

int ansi_code_page()
{
#ifdef Q_OS_WIN
    return int(GetACP());
#else
    for (const char *var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const QString value = qEnvironmentVariable(var);
        if (!value.isEmpty())
            return code_page_for_locale(value);
    }
    return 932;
#endif
}

QByteArray code_page_name(int code_page)
{
    switch (code_page) {
    case 932: return "windows-31j";
    case 936: return "windows-936";
    case 949: return "windows-949";
    case 950: return "windows-950";
    case 874: return "windows-874";
    default: return "windows-" + QByteArray::number(code_page);
    }
}

#ifdef Q_OS_WIN

Ansi_Decoder::Ansi_Decoder(int code_page)
    : code_page_(IsValidCodePage(UINT(code_page)) ? code_page : 1252)
{}

QString Ansi_Decoder::decode(const QByteArray &bytes)
{
    return failing_on_bad_alloc([this, &bytes] { return decode_line(bytes); });
}

QString Ansi_Decoder::decode_line(const QByteArray &bytes)
{
    QString text;
    if (system_decode(code_page_, bytes, text))
        return text;
    return system_decode_each(code_page_, bytes);
}

Ansi_Encoder::Ansi_Encoder(int code_page)
    : code_page_(IsValidCodePage(UINT(code_page)) ? code_page : 1252), reader_(code_page_)
{}

QByteArray Ansi_Encoder::encode(QStringView text)
{
    QByteArray out;
    if (!lone_surrogate_in(text) && system_encode(code_page_, text, out)
        && reads_back(reader_, out, text))
        return out;
    // One character (or surrogate pair) at a time: what the code page cannot
    // hold, or would read back as another, becomes "?".
    out.clear();
    QByteArray bytes;
    for (qsizetype i = 0; i < text.size();) {
        const bool pair =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const QStringView one = text.sliced(i, pair ? 2 : 1);
        i += one.size();
        const bool held = !(one[0].isSurrogate() && !pair) && system_encode(code_page_, one, bytes)
                          && reads_back(reader_, bytes, one);
        out += held ? bytes : QByteArray("?");
    }
    return out;
}

#else

Ansi_Decoder::Ansi_Decoder(int code_page) : decoder_(code_page_name(code_page).constData())
{
    if (!decoder_.isValid())
        decoder_ = QStringDecoder(QStringConverter::Latin1);
}

QString Ansi_Decoder::decode(const QByteArray &bytes)
{
    return failing_on_bad_alloc([this, &bytes] { return decode_line(bytes); });
}

QString Ansi_Decoder::decode_line(const QByteArray &bytes)
{
    const auto swapped = [](char b) { return is_swapped_control(static_cast<unsigned char>(b)); };
    if (std::none_of(bytes.begin(), bytes.end(), swapped))
        return decode_run(decoder_, bytes);
    QString out;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= bytes.size(); ++i) {
        if (i < bytes.size() && !swapped(bytes[i]))
            continue;
        out += decode_run(decoder_, QByteArrayView(bytes).sliced(start, i - start));
        if (i < bytes.size())
            out += QChar(static_cast<unsigned char>(bytes[i]));
        start = i + 1;
    }
    return out;
}

Ansi_Encoder::Ansi_Encoder(int code_page)
    : code_page_(code_page), encoder_(ansi_encoder(code_page)), reader_(code_page)
{}

QByteArray Ansi_Encoder::encode(QStringView text)
{
    // A converter that met an unmappable character stays in error; a fresh
    // one keeps the next texts on the fast path.
    if (encoder_.hasError())
        encoder_ = ansi_encoder(code_page_);
    QByteArray out;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t ch = text[i].unicode();
        if (!is_swapped_control(ch))
            continue;
        out += encode_run(encoder_, reader_, text.sliced(start, i - start));
        out += char(ch);
        start = i + 1;
    }
    out += encode_run(encoder_, reader_, text.sliced(start));
    return out;
}

#endif

QString decode_ansi(const QByteArray &bytes, int code_page)
{
    return Ansi_Decoder(code_page).decode(bytes);
}

bool encodable(const QString &text, int code_page)
{
    return decode_ansi(encode_ansi(text, code_page), code_page) == text;
}

QByteArray encode_ansi(const QString &text, int code_page)
{
    return failing_on_bad_alloc(
        [&text, code_page] { return Ansi_Encoder(code_page).encode(text); });
}

} // namespace mokuji
