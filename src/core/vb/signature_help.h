// Which call the cursor is in and which of its arguments, and the
// parameters of a signature: what signature help shows for a project's
// procedure or a built-in (builtins.h). QtCore only.
#pragma once

#include "core/vb/builtins.h"
#include "core/vb/definitions.h"

#include <QString>
#include <QStringList>

namespace mokuji {

struct Call_At {
    QString name;      // the procedure called, without a type suffix ("Left" of "Left$(")
    QString qualifier; // the expression before its "." ("obj", "Me", "a.b"), as written
    // The name follows a "."; with an empty qualifier, the object of the
    // enclosing With block (".Add a, ").
    bool member = false;
    int active_parameter = 0; // 0-based
    bool found = false;
};

// The call the cursor at (line, column) is in (line 1-based, column a UTF-16
// offset, clamped): the innermost open parenthesis that a name stands
// before, as in `Foo(a, b`, `Call Foo(a,` and `x = Foo(a, Mid(b, 1), `; else
// VB's statement form `Foo a, b`, a statement that begins with a name (not a
// keyword), a blank and the arguments. active_parameter counts the commas
// of that call outside strings and nested parentheses. The statement may
// begin lines above, joined by " _". Inside a comment, in a declaration's
// own parameter list, or before a call's "(", found is false.
Call_At call_at(const Line_Table &lines, int line, qsizetype column);

struct Signature {
    QString label;          // the whole signature; each parameter is a piece of it
    QStringList parameters; // as written, blanks around each dropped
    QString documentation;
};

// The parameters of a signature text as Definition::signature holds it
// ("(ByVal a As Long, Optional b As String = \"x\")"), or of a built-in's
// "Mid(String, Start As Long, [Length])": split at the commas outside
// strings, parentheses and brackets, each trimmed. "()" and "" give none.
QStringList split_parameters(const QString &signature);

// The signature help of a project's procedure: label "Function Foo(ByVal a
// As Long)" (its kind_word, name and parameter list), its parameters.
Signature definition_signature(const Definition &definition);

// The signature help of a built-in function: its signature, parameters and
// description.
Signature builtin_signature(const Builtin &builtin);

// The index of the parameter to show as active for an argument's index:
// the last one for arguments past the end when it is a ParamArray, else
// the index itself (which may be past the end), 0 for a negative one.
int active_parameter_index(const Signature &signature, int argument);

} // namespace mokuji
