// Which declaration each name of a project's sources means, as VB binds it:
// a local hides a module-level name, which hides a public one of another
// module; members through the declared type of what stands before the ".",
// and ".x" inside With. One reading for definition, hover, references,
// highlights and rename in every front end. QtCore only.
//
// Each function reads per-file tables (file_scope.h). A Scope_Cache that the
// caller keeps holds them between calls, each kept while its file's text is
// the same; the overloads without one build what they need and drop it.
#pragma once

#include "core/vb/file_scope.h"
#include "core/vb/lexer.h"
#include "core/vb/project_index.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace mokuji {

struct Occurrence {
    int file = 0;
    int line = 0; // 1-based
    qsizetype start = 0;
    qsizetype length = 0;
    bool declaration = false;
};

// The per-file tables of one project's files and the table of the names
// they make public, kept between calls. A file's table is read again only
// when its lines change (compared at once when they are the same shared
// list, as a Source_File copied from the index holds). Not thread-safe.
class Scope_Cache {
public:
    // A public name of the project: a symbol of a file's table.
    struct Global {
        int file = 0;
        int declared = 0; // into that file's File_Scope::declared
    };

    // The table of file `file` of `index`.
    const File_Scope &file(const Project_Index &index, int file);
    // Case-folded name -> the declarations other modules see without a
    // qualifier, in project-file order. Made up to date with every file.
    const QHash<QString, QList<Global>> &public_names(const Project_Index &index);
    // Case-folded module name -> its files.
    const QHash<QString, QList<int>> &modules(const Project_Index &index);

private:
    struct Entry {
        QString path;
        Line_Table lines; // kept with the table, whose names may view it
        std::shared_ptr<const File_Scope> scope;
    };
    void update_project(const Project_Index &index);

    QList<Entry> files_;
    QHash<QString, QList<Global>> public_;
    QHash<QString, QList<int>> modules_;
    quint64 generation_ = 0; // counts the tables read
    quint64 project_generation_ = ~quint64(0);
    qsizetype project_files_ = -1;
};

// The symbol the name at (file, line, column) binds to, as VB binds it;
// nullopt for no name, a keyword used as a keyword, a name inside a comment
// or string, a named argument, or a name bound to nothing the project
// declares (a built-in, a control, an unknown name, a member of an object
// that is no Type or module of the project). `line` is 1-based, `column` a
// UTF-16 offset; a name that ends just before the column counts.
std::optional<Symbol> symbol_at(const Project_Index &index, int file, int line, qsizetype column,
                                Scope_Cache &cache);
std::optional<Symbol> symbol_at(const Project_Index &index, int file, int line, qsizetype column);

// Every place (declaration included) VB binds to the same symbol, across
// the project, in project-file order then line then column. A local's stay
// in its procedure, a Private module-level name's in its module. Property
// Get, Let and Set of one name are one symbol. A Module symbol's
// declaration is the name inside its Attribute VB_Name line.
QList<Occurrence> occurrences(const Project_Index &index, const Symbol &symbol, Scope_Cache &cache);
QList<Occurrence> occurrences(const Project_Index &index, const Symbol &symbol);

// The lines that use a name typed without a place, as the window's
// 参照の検索 asks: every place VB binds to the declarations the name means as seen
// from file `from`'s module level (its own, else another module's Public
// one), or to each declaration of that name where `from` is -1 or sees
// none (locals included); each line once, in project-file order then line,
// its text with TABs expanded. A name the project declares nowhere gives
// its uses as a word, as Project_Index::references() finds them.
QList<Reference> name_references(const Project_Index &index, const QString &name, int from,
                                 Scope_Cache &cache);

// The names visible at a line of a file, nearest scope first: the
// procedure's parameters and locals, the module's own names, the project's
// public names, then module, class and form names; each name once (the one
// VB would bind). No Type members and no events.
QList<Symbol> names_in_scope(const Project_Index &index, int file, int line, Scope_Cache &cache);
QList<Symbol> names_in_scope(const Project_Index &index, int file, int line);

// The members after `qualifier.` at a line: a module's names (its Private
// ones only from itself), an Enum's members, the members of the Type of a
// variable, parameter or member in scope ("p", "a.b", "a(1).b"), and for an
// empty qualifier (".x") those of the innermost `With` holding the line.
// Nothing for what is none of these.
QList<Symbol> members_after(const Project_Index &index, int file, int line,
                            const QString &qualifier, Scope_Cache &cache);
QList<Symbol> members_after(const Project_Index &index, int file, int line,
                            const QString &qualifier);

// The lower level of symbol_at, for a reader that lexes whole lines itself
// (semantic tokens) and binds many names in a row. Holds on to the cache's
// tables: the index and the cache must not change while it lives.
class Name_Binder {
public:
    Name_Binder(const Project_Index &index, Scope_Cache &cache);
    ~Name_Binder();
    Name_Binder(const Name_Binder &) = delete;
    Name_Binder &operator=(const Name_Binder &) = delete;

    // The declaration the Name token tokens[t] of line `line` of a file
    // binds to. `text` is that line, `tokens` all of its tokens in order,
    // lexed as line_starts_in_comment() says.
    std::optional<Scope_Cache::Global> bind(int file, int line, QStringView text,
                                            const QList<Token> &tokens, qsizetype t);

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// Whether lines[index] (0-based) goes on a comment that lines above it
// continue with " _".
bool line_starts_in_comment(const Line_Table &lines, int index);

} // namespace mokuji
