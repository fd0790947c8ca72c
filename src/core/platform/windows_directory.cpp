#include "core/platform/windows_directory.h"

#include <QDir>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace mokuji {

QString windows_directory()
{
#ifdef Q_OS_WIN
    // The wide call: a folder name the ANSI code page cannot hold stays whole.
    wchar_t buffer[MAX_PATH + 1] = {};
    GetWindowsDirectoryW(buffer, MAX_PATH + 1);
    return QString::fromWCharArray(buffer);
#else
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative value is ignored, as the XDG rules say: it would follow the
    // current folder, which each project open changes.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    const QString folder = QDir::cleanPath(base + QStringLiteral("/mokuji"));
    QDir().mkpath(folder);
    return folder;
#endif
}

} // namespace mokuji
