// The projects below a folder, found as `ctags -R` walks a tree: every
// *.vbp in it and in its folders, links followed, a folder reached a second
// time (a link back up, two links to one folder) not walked again, and
// hidden folders (".git") skipped. QtCore only.
#pragma once

#include <QString>
#include <QStringList>

namespace mokuji {

struct Tree_Projects {
    QStringList projects; // each folder's in name order, then its folders'
    QStringList failures; // one line each: a folder that could not be listed
};

// Names that are not UTF-8 are kept as their bytes (native_path.h); a path
// is `folder` joined with the names below it.
Tree_Projects projects_below(const QString &folder);

} // namespace mokuji
