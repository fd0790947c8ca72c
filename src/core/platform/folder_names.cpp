#include "core/platform/folder_names.h"

#include "core/platform/text_case.h"

#include <QDir>

namespace mokuji {

QString Folder_Names::entry(const QString &folder, const QString &name)
{
    auto found = folders_.find(folder);
    if (found == folders_.end()) {
        const QStringList entries = QDir(folder).entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        QHash<QString, QString> by_upper;
        by_upper.reserve(entries.size());
        // Upper-cased as the names are shown, so every name shown finds its file.
        for (const QString &e : entries) {
            const QString upper = upper_by_char(e);
            if (!by_upper.contains(upper))
                by_upper.insert(upper, e);
        }
        found = folders_.insert(folder, std::move(by_upper));
    }
    return found->value(upper_by_char(name));
}

} // namespace mokuji
