// The entries of folders by their upper-cased names, each folder listed once:
// resolving many names written in another case than the disk would otherwise
// list and upper-case the whole folder for every name.
#pragma once

#include <QHash>
#include <QString>

#include <mutex>

namespace mokuji {

// Kept for one run or one index build; a folder changed meanwhile is not
// listed again. Threads may share it.
class Folder_Names {
public:
    // The entry of `folder` whose name upper-cased by upper_by_char is the
    // same as `name`'s (the first in name order when several are), or an
    // empty string when there is none.
    QString entry(const QString &folder, const QString &name);

private:
    std::mutex mutex_;
    QHash<QString, QHash<QString, QString>> folders_;
};

} // namespace mokuji
