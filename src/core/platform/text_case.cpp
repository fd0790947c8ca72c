#include "core/platform/text_case.h"

namespace mokuji {

QString upper_by_char(const QString &text)
{
    // QChar's mapping is the one-to-one one; QString::toUpper would turn ß
    // into SS and change the name's length.
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            const char32_t upper = QChar::toUpper(QChar::surrogateToUcs4(ch, text[i + 1]));
            const bool pair = QChar::requiresSurrogates(upper);
            out += pair ? QString::fromUcs4(&upper, 1) : text.mid(i, 2);
            ++i;
            continue;
        }
        const char32_t upper = QChar::toUpper(char32_t(ch.unicode()));
        out += QChar::requiresSurrogates(upper) ? ch : QChar(char16_t(upper));
    }
    return out;
}

} // namespace mokuji
