// Which file a path names, whatever way it is reached: two paths, one of them
// through a symbolic link or another case, name the same file when device and
// inode agree.
#pragma once

#include <QString>

#include <optional>

namespace mokuji {

struct File_Identity {
    unsigned long long device = 0;
    unsigned long long inode = 0;

    friend bool operator==(const File_Identity &a, const File_Identity &b)
    {
        return a.device == b.device && a.inode == b.inode;
    }
    friend bool operator<(const File_Identity &a, const File_Identity &b)
    {
        return a.device != b.device ? a.device < b.device : a.inode < b.inode;
    }
};

// The file at `path` (links followed), or nothing when there is none.
std::optional<File_Identity> file_identity(const QString &path);

} // namespace mokuji
