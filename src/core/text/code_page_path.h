// A name a project lists, found on disk in the project's code page's bytes
// where it is not found as UTF-8: a Japanese Windows archive unzipped on
// Linux keeps its names so (売上.bas as 94 84 8F E3).
#pragma once

#include <QString>

namespace mokuji {

class Folder_Names;

// `written` (relative to `folder`, its parts between "\" or "/") with each
// folder's and file's name encoded alone in the code page (a trail byte may
// be a "\"), found without regard to case as resolve_path() finds it; empty
// when that finds nothing new. Always empty on Windows, where names are
// UTF-16.
QString code_page_path(const QString &folder, const QString &written, int code_page,
                       Folder_Names &names);

// resolve_path() for a path shown upper-cased: `written` is that path as the
// project writes it, so that of names differing only in case (Main.frm
// beside main.frm) the one written is found. `path` alone when `written` is
// empty or another path. A name not found as written is looked for in the
// program's code page's bytes, as the project's own names are.
QString resolve_path(const QString &path, const QString &written);

} // namespace mokuji
