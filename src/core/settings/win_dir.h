// The folder the settings file lives in.
#pragma once

#include <QString>

namespace mokuji {

// The Windows directory on Windows; elsewhere the program's configuration
// folder, $XDG_CONFIG_HOME/mokuji (~/.config/mokuji when that is unset or
// relative), made when missing.
QString Win_Dir();

// Where mokuji.ini is read and written (`file`), and a file read instead
// while `file` does not exist (`shared_file`, else empty).
struct Settings_Place {
    QString file;
    QString shared_file;
};

// mokuji.ini in `windows_folder` when a file can be made there; otherwise
// (a normal user on today's Windows) the user's own in `user_folder`, made
// when missing, with the one in `windows_folder` read until the user has one.
Settings_Place settings_place(const QString &windows_folder, const QString &user_folder);

// The program's: Win_Dir(), and on Windows %APPDATA%\MOKUJI for the user's
// own file. Elsewhere Win_Dir() is the user's own folder already.
Settings_Place settings_place();

} // namespace mokuji
