/*
 * Turns a group file into the paths of its projects: the text is read in the given code page, its
 * entries are cut down to the project names, and each name is joined to the group's folder. Order
 * and duplicates are kept, and the listed projects are not read here.
 */
#include "core/vb/project_group.h"

#include "core/platform/win_path.h"
#include "core/text/text_file.h"
#include "core/vb/project_reader.h"

#include <QDir>
#include <QFileInfo>

namespace mokuji {

QStringList group_project_names(const QStringList &group_lines)
{
    QStringList names;
    for (const Project_Entry &entry : project_entries(group_lines)) {
        const QStringView key = QStringView(entry.key).trimmed();
        // Both keys feed one list, so the startup project is not marked in the result.
        if (key.compare(QLatin1String("StartupProject"), Qt::CaseInsensitive) != 0
            && key.compare(QLatin1String("Project"), Qt::CaseInsensitive) != 0)
            continue;
        const QString value = entry.value.trimmed();
        if (!value.isEmpty())
            names.append(value);
    }
    return names;
}

QStringList read_group_projects(const QString &vbg_path, int code_page)
{
    const QStringList names = group_project_names(read_text_lines(vbg_path, code_page));
#ifdef Q_OS_WIN
    const QString folder = QFileInfo(vbg_path).absolutePath();
#else
    // As text: QFileInfo would lose the bytes of a name that is not UTF-8.
    const QString folder = QDir::cleanPath(absolute_path(resolve_path(vbg_path)) + "/..");
#endif
    QStringList projects;
    for (const QString &name : names) {
#ifdef Q_OS_WIN
        // Backslashes become slashes before the join: `..\Lib\Lib.vbp` in a group at `C:/Work/App`
        // gives `C:/Work/Lib/Lib.vbp`.
        const QString written = QDir::fromNativeSeparators(name);
        projects.append(QDir::cleanPath(
            QDir::isAbsolutePath(written) ? written : folder + QLatin1Char('/') + written));
#else
        // "C:\..." is relative here, and left to fail as missing.
        projects.append(name.startsWith(QLatin1Char('/'))
                            ? name
                            : resolve_path(folder + QLatin1Char('/') + name));
#endif
    }
    return projects;
}

} // namespace mokuji
