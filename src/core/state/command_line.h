// The command-line argument and the rule that makes it a project to open.
#pragma once

#include <QString>
#include <QStringList>

namespace mokuji {

// The text after the program's name: the arguments joined with single blanks.
QString command_line_text(const QStringList &arguments_after_program);

// True when the file name (after the last "/" or "\") has the extension
// "vbp" in any case.
bool names_project(const QString &argument);

} // namespace mokuji
