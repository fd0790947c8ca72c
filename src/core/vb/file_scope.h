// Every name one VB source file declares, with where it is declared and
// which lines see it: procedures with their parameters and locals,
// module-level variables and constants, Enum and Type blocks with their
// members, With blocks. Read once per text of a file; name_scope.h binds
// names through it. QtCore only.
#pragma once

#include "core/vb/project_sources.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace mokuji {

enum class Symbol_Kind {
    Procedure, // Sub, Function, Property Get/Let/Set
    Declare,
    Event,
    Enum,
    Enum_Member,
    Type,
    Type_Member,
    Constant,
    Module_Variable,
    Parameter,
    Local,
    Module, // a module, class or form by its Attribute VB_Name
};

struct Symbol {
    QString name; // as declared, without a type suffix
    Symbol_Kind kind = Symbol_Kind::Local;
    int file = -1;         // index into Project_Index::files()
    int line = 0;          // 1-based line of the declaration
    qsizetype start = 0;   // UTF-16 offset of the name on that line
    QString type_name;     // the declared `As` type ("点", "Long"), empty when none
    QString parent;        // the Enum/Type of a member; the procedure of a local/parameter
    QString access;        // "public", "private", "friend" (module level); empty for locals
    int scope_first = 0;   // the procedure's lines for a local/parameter (a local
    int scope_last = 0;    // Const too), else 0
    int definition = -1;   // index into the file's definitions when it is one of them
    bool property = false; // a Property Get/Let/Set
};

// A symbol as the file table holds it.
struct Declared {
    Symbol symbol;  // file left at -1
    QString folded; // the name case-folded
    // The symbol this declaration stands for: Property Get, Let and Set of
    // one name are one symbol, the first one's.
    int canonical = -1;
    // A ReDim of a name nothing else declares declares a local; where
    // something else is in scope it is only a use of that.
    bool tentative = false;
};

// A procedure's lines and the names declared in them; a Declare's or an
// Event's header lines hold its parameters the same way.
struct Procedure_Scope {
    int symbol = -1; // into File_Scope::declared
    int first = 0;
    int last = 0;
    QList<int> names; // parameters, then locals, in order
};

struct With_Block {
    int first = 0; // the With line
    int last = 0;  // the End With line (the procedure's last when none)
    // The object as its names: "p" is {"p"}, "a.b(1).c" is {"a", "b", "c"},
    // ".b" (inside another With) is {"", "b"}; empty for what is no name.
    QStringList chain;
};

struct File_Scope {
    QList<Declared> declared;
    QList<Procedure_Scope> procedures; // in line order, not overlapping
    // Case-folded name -> the declarations seen module-wide (no Type
    // members, no parameters or locals), in line order.
    QHash<QString, QList<int>> module_level;
    // Case-folded Enum or Type name -> its members.
    QHash<QString, QList<int>> members;
    // (line << 32 | start) -> the declaration whose name stands there.
    QHash<qint64, int> declared_at;
    QList<With_Block> withs; // in order of their With lines
    int module_symbol = -1;  // the Module symbol, when the file names itself
    // A form, class, user control...: its Public members are the object's,
    // seen only through a qualifier from other modules.
    bool object_module = false;

    // The procedure (or header) whose lines hold `line`, or nullptr.
    const Procedure_Scope *procedure_at(int line) const;
    static qint64 position_key(int line, qsizetype start) { return (qint64(line) << 32) | start; }
};

// `name` case-folded into `out`, as QString::toCaseFolded() folds it, but
// without allocating once `out` is large enough: ASCII, kana and kanji
// (which fold to themselves) are done in place.
void fold_name(QStringView name, QString &out);

// Reads the table of one file.
File_Scope scan_file_scope(const Source_File &file);

} // namespace mokuji
