#include "core/platform/win_color_value.h"

#include "core/platform/failure.h"

namespace mokuji {

namespace {

// The system colour indexes that have a palette role (see win_color.cpp).
bool has_role(int index)
{
    return (index >= 0 && index <= 24) || (index >= 26 && index <= 30);
}

} // namespace

int check_windows_color(qint32 value)
{
    const auto bits = static_cast<quint32>(value);
    if (bits & 0x80000000u) {
        if (bits & 0x7FFFFF00u)
            throw Failure(QStringLiteral("色の値が正しくありません: %1").arg(value));
        const int index = int(bits & 0xFFu);
        if (!has_role(index))
            throw Failure(QStringLiteral("システムカラーがありません: %1").arg(value));
        return index;
    }
    if (bits > 0xFFFFFFu)
        throw Failure(QStringLiteral("色の値が正しくありません: %1").arg(value));
    return -1;
}

std::optional<qint32> color_from_text(const QString &text)
{
    // Qt's conversion stops at a NUL; "12\0x" is no more a number than "12x".
    if (text.contains(QChar(0)))
        return std::nullopt;
    bool ok = false;
    const qint32 value = text.trimmed().toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace mokuji
