#include "core/vb/project_reader.h"

#include "core/platform/win_path.h"

namespace mokuji {

QStringList form_names(const QStringList &project_lines)
{
    QStringList names;
    for (const QString &line : project_lines) {
        if (line.startsWith(QLatin1String("Form=")))
            names.append(line.mid(5));
    }
    return names;
}

Project_Path split_project_path(const QString &vbp_file)
{
    const QChar sep = path_separator();
    const qsizetype first = vbp_file.indexOf(sep);
    const qsizetype last = vbp_file.lastIndexOf(sep);
    return {first < 0 ? QString() : vbp_file.left(first + 1),
            last < 0 ? QString() : vbp_file.left(last + 1),
            last < 0 ? vbp_file : vbp_file.mid(last + 1)};
}

} // namespace mokuji
