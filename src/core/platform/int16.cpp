#include "core/platform/int16.h"

#include "core/platform/failure.h"

namespace mokuji {

std::int16_t to_int16(long long value)
{
    if (value < -32768 || value > 32767)
        throw Failure(QStringLiteral("桁あふれです: %1").arg(value));
    return static_cast<std::int16_t>(value);
}

std::int16_t text_to_int16(const QString &text)
{
    bool ok = false;
    // Digits too long for long long fail here as no number; 40000 parses and fails in to_int16.
    const long long value = text.trimmed().toLongLong(&ok, 10);
    if (!ok)
        throw Failure(QStringLiteral("数値ではありません: %1").arg(text));
    return to_int16(value);
}

std::int16_t add16(std::int16_t a, std::int16_t b)
{
    // Added in long long, so 32767 + 1 reaches the check as 32768.
    return to_int16(static_cast<long long>(a) + b);
}

} // namespace mokuji
