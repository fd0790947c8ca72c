/*
 * Passes on the folder windows_directory() gives, with nothing added.
 */
#include "core/settings/win_dir.h"

#include "core/platform/windows_directory.h"

namespace mokuji {

QString Win_Dir()
{
    return windows_directory();
}

} // namespace mokuji
