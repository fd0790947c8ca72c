// The project file: its "Key=value" entries and "Form=" lines, and how a
// project's path splits.
#pragma once

#include <QStringList>

namespace mokuji {

// One "Key=value" line of a project file: the key as written before the
// first '=', the value after it.
struct Project_Entry {
    QString key;
    QString value;
};

// The project file read once: its lines that have a key before an '=', in
// order.
QList<Project_Entry> project_entries(const QStringList &project_lines);

// The values of the lines whose first five characters are "Form=", in order.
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
