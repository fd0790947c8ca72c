// Every definition a VB5/VB6 source file makes (procedures, declares, events,
// enums and types with their members, module-level constants), found in its
// decoded lines: what the tags file of mokuji-index lists and what a
// "go to definition" list can show. QtCore only.
#pragma once

#include "core/text/line_table.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>

namespace mokuji {

enum class Definition_Kind {
    Sub,
    Function,
    Property,
    Declare,
    Event,
    Enum,
    Enumerator,
    Type,
    Member,
    Constant,
};

struct Definition {
    QString name; // without a type suffix ($ % & ! # @ ^) or brackets
    // Three small fields together: a project keeps tens of thousands.
    Definition_Kind kind = Definition_Kind::Sub;
    int line = 0;           // 1-based; the first line of a header continued with " _"
    bool is_static = false; // "Static" written on a procedure header
    // The keywords as a reader names the kind: "Sub", "Function",
    // "Property Get", "Property Let", "Property Set", "Declare Sub",
    // "Declare Function", "Event", "Enum", "Type", "Const", "Enumerator"
    // (a member of an Enum), "Member" (a member of a Type). Always in this
    // spelling, whatever case the file writes.
    QString kind_word;
    QString scope;  // the module's Attribute VB_Name; empty when it has none
    QString parent; // the Enum or Type of an enumerator or member; else empty
    // "public", "private" or "friend": as written (Global is public), else
    // VB's default for the kind (private for a Const, public for the rest);
    // an enumerator or member has its block's.
    QString access;
    // The parameter list as written, parentheses included, continuation
    // lines joined with one blank; TABs inside it stay. Empty for kinds
    // without one and for a header without parentheses.
    QString signature;
};

// "sub", "function", "property", "declare", "event", "enum", "enumerator",
// "type", "member", "constant": the kind as a tags file names it.
QString kind_name(Definition_Kind kind);

// The name in the first line `Attribute VB_Name = "..."`, or empty.
QString module_name(const QStringList &lines);
QString module_name(const QList<QStringView> &lines);
QString module_name(const Line_Table &lines);

// Every definition, in the order of the lines. lines[0] is line 1, decoded,
// TABs not expanded. Comment lines, #If lines and the designer block before
// the first Attribute VB_Name make none; a Const inside a procedure is local
// and makes none either.
QList<Definition> find_definitions(const QStringList &lines);

// The same over views of the lines.
QList<Definition> find_definitions(const QList<QStringView> &lines);
QList<Definition> find_definitions(const Line_Table &lines);

// find_definitions() fed one line at a time, for a file decoded piece by
// piece: only the line being read (or the header being joined) is held.
class Definition_Reader {
public:
    Definition_Reader();
    ~Definition_Reader();
    Definition_Reader(const Definition_Reader &) = delete;
    Definition_Reader &operator=(const Definition_Reader &) = delete;

    // The next line, decoded, TABs not expanded, without its line end.
    void add_line(QStringView line);
    // Every definition of the lines added, and the module's name as
    // module_name() gives it.
    QList<Definition> take(QString *module = nullptr);

private:
    struct State;
    std::unique_ptr<State> d_;
};

} // namespace mokuji
