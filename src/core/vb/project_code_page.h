// The code page a project is read in when the user chose none: decided
// from the project's own bytes by guess_code_page(), the locale's page
// first. QtCore only; nothing is printed.
#pragma once

#include "core/text/code_page_detect.h"

#include <QString>

namespace mokuji {

// The code page of the project at `vbp_path` (resolved without regard to
// case), from a bounded sample of its bytes: the project file's, then its
// source files' in the order it lists them, until Code_Page_Sample is full
// or some megabytes were read. The names it lists are found as
// read_project_sources() finds them, in the page the project file alone
// suggests. A file that cannot be read is passed over; a project file that
// cannot be read gives the locale's page.
Code_Page_Guess project_code_page(const QString &vbp_path, int locale_code_page);

// The same for one file of no project (or a group file).
Code_Page_Guess file_code_page(const QString &path, int locale_code_page);

} // namespace mokuji
