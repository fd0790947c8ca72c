// The project file: its "Form=" lines, and how a project's path splits.
#pragma once

#include <QStringList>

namespace mokuji {

// The names of the lines whose first five characters are "Form=", in order.
QStringList form_names(const QStringList &project_lines);

// A project path split at the separators, "/" and "\" alike: the drive part
// up to the first, the folder up to the last, and the file name after it.
struct Project_Path {
    QString Cur_drive;
    QString File_path;
    QString name;
};

Project_Path split_project_path(const QString &vbp_file);

} // namespace mokuji
