/*
 * Turns a locale name into a Windows code page number, the number into a converter name, and uses
 * Qt's converter of that name in both directions. ansi_code_page() supplies the number from the
 * environment. Decoding tries the whole text at once and goes character by character only when the
 * result is in doubt.
 */
#include "platform/code_page.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QtGlobal>

#include <map>

namespace mokuji {

namespace {

bool is_dbcs(int cp)
{
    // The code pages in which a character may take two bytes.
    return cp == 932 || cp == 936 || cp == 949 || cp == 950;
}

bool is_lead_byte(int cp, unsigned char b)
{
    // In 932 the bytes from 0xA1 to 0xDF are single-byte katakana, so the lead bytes form two
    // ranges around them.
    if (cp == 932)
        return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    return b >= 0x81 && b <= 0xFE;
}

// The converter marks bytes it cannot map with Ctrl-Z, which a file may also
// hold for real; decode character by character to tell the two apart.
QString decode_carefully(const QByteArray &bytes, int cp)
{
    QStringDecoder decoder(code_page_name(cp).constData());
    QString out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        // A lead byte at the very end has no partner and is taken alone.
        const qsizetype len = (is_dbcs(cp) && is_lead_byte(cp, b) && i + 1 < bytes.size()) ? 2 : 1;
        const QByteArray unit = bytes.mid(i, len);
        QString s = decoder.decode(unit);
        // No output means the decoder is holding back an unfinished character. The reset keeps it
        // from joining the next bytes, and a replacement character marks the place.
        if (s.isEmpty()) {
            decoder.resetState();
            s = QString(QChar(0xFFFD));
        } else if (!unit.contains('\x1A')) {
            // The unit held no Ctrl-Z, so one in the result can only be the converter's mark.
            s.replace(QChar(0x1A), QChar(0xFFFD));
        }
        out += s;
        i += len;
    }
    return out;
}

} // namespace

int code_page_for_locale(const QString &locale_name)
{
    // Cuts off the encoding and the modifier, then splits at the underscore: zh_TW.UTF-8 gives zh
    // and TW, hence 950, while zh_CN gives 936.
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
        {"ja", 932}, {"ko", 949}, {"th", 874},
        {"cs", 1250}, {"hu", 1250}, {"pl", 1250}, {"ro", 1250}, {"hr", 1250},
        {"sk", 1250}, {"sl", 1250}, {"sq", 1250}, {"bs", 1250},
        {"ru", 1251}, {"uk", 1251}, {"be", 1251}, {"bg", 1251}, {"mk", 1251},
        {"sr", 1251}, {"kk", 1251}, {"ky", 1251}, {"mn", 1251}, {"tt", 1251},
        {"el", 1253}, {"tr", 1254}, {"az", 1254}, {"uz", 1254},
        {"he", 1255}, {"iw", 1255}, {"yi", 1255},
        {"ar", 1256}, {"fa", 1256}, {"ur", 1256},
        {"et", 1257}, {"lv", 1257}, {"lt", 1257}, {"vi", 1258},
    };
    const auto it = by_language.find(lang);
    // Languages not in the table, such as de, get 1252.
    return it != by_language.end() ? it->second : 1252;
}

int ansi_code_page()
{
    // The first variable that is not empty decides, even if it is just C: LC_ALL=C gives 932
    // whatever LANG says.
    for (const char *var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const QString value = qEnvironmentVariable(var);
        if (!value.isEmpty())
            return code_page_for_locale(value);
    }
    return 932;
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

QString decode_ansi(const QByteArray &bytes, int code_page)
{
    QStringDecoder decoder(code_page_name(code_page).constData());
    // When Qt has no converter of that name, Latin-1 stands in, one character for each byte.
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringConverter::Latin1);
    QString text = decoder.decode(bytes);
    // A Ctrl-Z may be real or a mark for an unmapped byte, so either sign of trouble calls for the
    // slow way.
    if (decoder.hasError() || text.contains(QChar(0x1A)))
        return decode_carefully(bytes, code_page);
    return text;
}

QByteArray encode_ansi(const QString &text, int code_page)
{
    QStringEncoder encoder(code_page_name(code_page).constData());
    if (!encoder.isValid())
        encoder = QStringEncoder(QStringConverter::Latin1);
    return encoder.encode(text);
}

} // namespace mokuji
