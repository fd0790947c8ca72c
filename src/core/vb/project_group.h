// A project group (.vbg), as Visual Basic writes it: "VBGROUP 5.0", then a
// StartupProject= line and a Project= line for each other project, each a
// path relative to the group's folder written as on Windows. QtCore only.
#pragma once

#include <QString>
#include <QStringList>

namespace mokuji {

// The values of the StartupProject= and Project= lines, in order, as
// written; keys match without regard to case, blanks around a value are
// dropped, an empty value is skipped.
QStringList group_project_names(const QStringList &group_lines);

// The projects the group file at `vbg_path` lists, each the group's folder
// joined with the name as written (resolved as read_project_sources()
// resolves a project path), or the name itself where it is absolute.
// Throws Failure with a one-line message when the group cannot be read.
QStringList read_group_projects(const QString &vbg_path, int code_page);

} // namespace mokuji
