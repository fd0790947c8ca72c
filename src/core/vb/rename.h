// Renaming one declared name everywhere VB binds it: the places to change,
// and the reasons a rename is refused (a name VB would not take, one that
// would collide or be captured, one VB binds by its text). QtCore only.
#pragma once

#include "core/vb/name_scope.h"

#include <QList>
#include <QString>

namespace mokuji {

// Why `symbol` cannot be renamed at all, or empty: a module's name, an
// event handler or an interface's implementation (VB binds them by their
// text), an Event (its handlers are named after it), a Declare without
// Alias (its name is the library's entry point).
QString rename_target_refusal(const Project_Index &index, const Symbol &symbol, Scope_Cache &cache);

// Why `new_name` is not a name VB would accept for a declaration, or empty.
// A Type's member may be a keyword (`Type As Long`).
QString name_refusal(const QString &new_name, bool member = false);

// Why renaming `symbol` (whose places are `places`) to `new_name` would
// change what a name means, or empty: another declaration of that name in
// the same scope or a nearer one at one of the places, or a use of that
// name that the renamed declaration would hide.
QString collision_refusal(const Project_Index &index, const Symbol &symbol,
                          const QList<Occurrence> &places, const QString &new_name,
                          Scope_Cache &cache);

} // namespace mokuji
