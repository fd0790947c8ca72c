// VB5/6's own vocabulary, as a table of our own: the built-in functions with
// their signatures written as VB's Object Browser shows them, the statement
// keywords that begin a statement, the keywords and constants used inside an
// expression, and the global objects. What completion offers and signature
// help shows beside the project's own names. QtCore only.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace mokuji {

enum class Builtin_Kind {
    Function,  // Mid, Format, MsgBox...: called with arguments
    Statement, // Dim, Select Case, On Error GoTo, Line Input #...: begins a statement
    Keyword,   // True, Nothing, New, Not...: inside an expression
    Constant,  // vbCrLf, vbYesNo...
    Object,    // App, Err, Debug, Screen...
};

struct Builtin {
    // As VB writes it: "Mid", "Select Case", "Line Input #", "vbCrLf".
    QString name;
    Builtin_Kind kind = Builtin_Kind::Function;
    // A function's signature ("Mid(String, Start As Long, [Length])",
    // "Replace(...) As String", "Now" for one without arguments), a
    // statement's syntax ("Select Case TestExpression"), else the name.
    QString signature;
    // A function's parameters as the signature writes them, in order:
    // "String", "Start As Long", "[Length]". Empty for the other kinds.
    QStringList parameters;
    QString description; // one line of English
};

// Every entry, in a fixed order: functions, statements, keywords,
// constants, objects; each alphabetical within its kind. The table is
// constant and built when first asked for.
const QList<Builtin> &vb_builtins();

// The entry named `name` without regard to case and to a type suffix
// ("mid$", "LEFT", "select case"), or nullptr. Where a word is both a
// function and a statement (Date, Mid, Error), the function is found.
const Builtin *find_builtin(QStringView name);

} // namespace mokuji
