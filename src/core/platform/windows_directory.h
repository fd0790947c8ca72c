// Where the program keeps its settings: the Windows directory on Windows,
// the program's configuration folder elsewhere.
#pragma once

#include <QString>

namespace mokuji {

// On Windows GetWindowsDirectoryW; elsewhere $XDG_CONFIG_HOME/mokuji
// (~/.config/mokuji), made when missing.
QString windows_directory();

} // namespace mokuji
