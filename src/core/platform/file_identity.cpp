/*
 * Turns a path into a volume and file number pair, so that two spellings of one file can be
 * compared. The system is asked about the file itself, links followed; when it cannot be opened or
 * queried, the result is empty rather than a pair of zeros.
 */
#include "core/platform/file_identity.h"

#include "core/platform/native_path.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace mokuji {

std::optional<File_Identity> file_identity(const QString &path)
{
#ifdef Q_OS_WIN
    // The C runtime's stat() has no inode on Windows: the volume's serial
    // number and the file's index say the same.
    const QString native = path.startsWith(QLatin1String("\\\\?\\")) || path.size() < 248
                               ? path
                               : QStringLiteral("\\\\?\\") + QString(path).replace('/', '\\');
    // Access 0 asks for neither reading nor writing, which is enough to query details; without
    // FILE_FLAG_BACKUP_SEMANTICS a folder could not be opened.
    const HANDLE file = CreateFileW(reinterpret_cast<const wchar_t *>(native.utf16()), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(file, &info);
    CloseHandle(file);
    if (!known)
        return std::nullopt;
    // Widened before the shift, or the high half would be lost: high 1 and low 5 give 0x100000005.
    return File_Identity{static_cast<unsigned long long>(info.dwVolumeSerialNumber),
                         (static_cast<unsigned long long>(info.nFileIndexHigh) << 32)
                             | info.nFileIndexLow};
#else
    struct stat info {};
    if (::stat(native_path(path).constData(), &info) != 0)
        return std::nullopt;
    return File_Identity{static_cast<unsigned long long>(info.st_dev),
                         static_cast<unsigned long long>(info.st_ino)};
#endif
}

} // namespace mokuji
