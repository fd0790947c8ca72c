// Paths written as on Windows, the current folder and the program's folder.
#pragma once

#include <QString>

namespace mokuji {

class Folder_Names;

// "\" on Windows, "/" elsewhere.
QChar path_separator();

// The path to open for a name written as on Windows: "\" becomes "/", and a
// component that does not exist as written takes the entry of its folder
// whose name is the same once both are upper-cased by upper_by_char.
QString resolve_path(const QString &path);
// The same with the folders' names kept in `names` for the next paths.
QString resolve_path(const QString &path, Folder_Names &names);

// Making a drive current does nothing where there is one tree.
void make_drive_current(const QString &drive);

// Throws Failure when the folder cannot be made current; an empty path
// leaves the current folder as it is.
void make_folder_current(const QString &folder);

QString current_folder();

// The path made absolute against the current folder, separators as the
// platform writes them; an absolute path stays as it is.
QString absolute_path(const QString &path);

// The folder of the running executable, without a trailing separator.
QString program_folder();

} // namespace mokuji
