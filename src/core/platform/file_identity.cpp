/*
 * Asks stat for the device and inode behind a path; any failure of stat gives nothing, not just a
 * missing file.
 */
#include "core/platform/file_identity.h"

#include <QFile>

#include <sys/stat.h>

namespace mokuji {

std::optional<File_Identity> file_identity(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return File_Identity{static_cast<unsigned long long>(info.st_dev),
                         static_cast<unsigned long long>(info.st_ino)};
}

} // namespace mokuji
