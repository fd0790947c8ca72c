#include "core/platform/system_error.h"

#ifndef Q_OS_WIN
#include <cstring>
#else
#include <windows.h>
#endif

namespace mokuji {

#ifndef Q_OS_WIN

QString system_error_text(int error)
{
    // The GNU strerror_r, safe on the reading threads.
    char buffer[256];
    return QString::fromLocal8Bit(::strerror_r(error, buffer, sizeof buffer));
}

#else

QString system_error_text(unsigned long error)
{
    wchar_t *text = nullptr;
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, DWORD(error), 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    QString out = n > 0 ? QString::fromWCharArray(text, int(n)).trimmed() : QString();
    LocalFree(text);
    if (out.isEmpty())
        out = QStringLiteral("error %1").arg(error);
    // "...denied." is followed by our own end of sentence.
    if (out.endsWith(QLatin1Char('.')) || out.endsWith(QChar(0x3002)))
        out.chop(1);
    return out;
}

#endif

} // namespace mokuji
