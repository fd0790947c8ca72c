#include "core/vb/project_reader.h"

#include "core/platform/win_path.h"

namespace mokuji {

QList<Project_Entry> project_entries(const QStringList &project_lines)
{
    QList<Project_Entry> entries;
    for (const QString &line : project_lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0)
            entries.append({line.left(eq), line.mid(eq + 1)});
    }
    return entries;
}

QStringList form_names(const QStringList &project_lines)
{
    QStringList names;
    for (const Project_Entry &entry : project_entries(project_lines)) {
        if (entry.key == QLatin1String("Form"))
            names.append(entry.value);
    }
    return names;
}

Project_Path split_project_path(const QString &vbp_file)
{
    // A path written as on Windows (sub\App.vbp) is found by resolve_path, so
    // its folder must end at its last "\" too, or no form of it opens.
    const auto is_separator = [](QChar c) {
        return c == QLatin1Char('/') || c == QLatin1Char('\\');
    };
    qsizetype first = -1;
    qsizetype last = -1;
    for (qsizetype i = 0; i < vbp_file.size(); ++i) {
        if (is_separator(vbp_file[i])) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    return {first < 0 ? QString() : vbp_file.left(first + 1),
            last < 0 ? QString() : vbp_file.left(last + 1),
            last < 0 ? vbp_file : vbp_file.mid(last + 1)};
}

} // namespace mokuji
