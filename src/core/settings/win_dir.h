// The folder the settings file lives in.
#pragma once

#include <QString>

namespace mokuji {

// The Windows directory on Windows; elsewhere the program's configuration
// folder, $XDG_CONFIG_HOME/mokuji (~/.config/mokuji when that is unset or
// relative), made when missing.
QString Win_Dir();

} // namespace mokuji
