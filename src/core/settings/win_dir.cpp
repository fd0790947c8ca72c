/*
 * Picks the path of mokuji.ini by trying whether the Windows folder accepts a new file, with the
 * user's folder as the second choice. Where APPDATA is empty or the platform is not Windows,
 * Win_Dir() is taken without that trial.
 */
#include "core/settings/win_dir.h"

#include "core/platform/win_path.h"
#include "core/platform/windows_directory.h"

#include <QDir>
#include <QTemporaryFile>

namespace mokuji {

namespace {

const QString ini_name = QStringLiteral("mokuji.ini");

bool can_make_file_in(const QString &folder)
{
    // A real file is created under a unique name and removed again when `probe` goes out of scope.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("mokuji-XXXXXX.tmp")));
    return probe.open();
}

} // namespace

QString Win_Dir()
{
    return windows_directory();
}

Settings_Place settings_place(const QString &windows_folder, const QString &user_folder)
{
    if (can_make_file_in(windows_folder))
        return {windows_folder + path_separator() + ini_name, {}};
    QDir().mkpath(user_folder);
    return {user_folder + path_separator() + ini_name,
            windows_folder + path_separator() + ini_name};
}

Settings_Place settings_place()
{
#ifdef Q_OS_WIN
    const QString appdata = qEnvironmentVariable("APPDATA");
    if (!appdata.isEmpty())
        return settings_place(Win_Dir(),
                              QDir::toNativeSeparators(appdata + QStringLiteral("/MOKUJI")));
#endif
    return {Win_Dir() + path_separator() + ini_name, {}};
}

} // namespace mokuji
