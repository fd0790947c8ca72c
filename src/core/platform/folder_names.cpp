#include "core/platform/folder_names.h"

#include "core/platform/native_path.h"
#include "core/platform/text_case.h"

#include <QDir>
#include <QStringList>

#ifdef Q_OS_UNIX
#include <dirent.h>
#endif

namespace mokuji {

namespace {

// Every entry but "." and "..", in no order. QDir takes the details of
// every entry, which costs more than the listing for a folder of
// thousands of files.
QStringList entries_of(const QString &folder)
{
#ifdef Q_OS_UNIX
    QStringList names;
    DIR *dir = opendir(native_path(folder).constData());
    if (!dir)
        return names;
    while (const dirent *e = readdir(dir)) {
        const char *n = e->d_name;
        if (n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0')))
            continue;
        names.append(path_of_native(QByteArrayView(n)));
    }
    closedir(dir);
    return names;
#else
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
#endif
}

} // namespace

QString Folder_Names::entry(const QString &folder, const QString &name)
{
    const QString wanted = upper_by_char(name);
    const std::lock_guard<std::mutex> lock(mutex_);
    auto found = folders_.find(folder);
    if (found == folders_.end()) {
        const QStringList entries = entries_of(folder);
        QHash<QString, QString> by_upper;
        by_upper.reserve(entries.size());
        // Upper-cased as the names are shown, so every name shown finds its
        // file; of names the same upper-cased, the first in name order.
        for (const QString &e : entries) {
            const QString upper = upper_by_char(e);
            const auto same = by_upper.find(upper);
            if (same == by_upper.end())
                by_upper.insert(upper, e);
            else if (e < *same)
                *same = e;
        }
        found = folders_.insert(folder, std::move(by_upper));
    }
    return found->value(wanted);
}

} // namespace mokuji
