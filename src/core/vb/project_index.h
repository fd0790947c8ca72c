// The whole project's definitions and lines, for going to a definition and
// finding the lines that use a name. QtCore only.
#pragma once

#include "core/vb/project_sources.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace mokuji {

// The kind as the go-to list shows it: the definition's kind words, with
// "Declare Sub" and "Declare Function" both "Declare".
QString shown_kind(const Definition &definition);

// One line that uses a name: its file (an index into Project_Index::files),
// its 1-based number and its text with TABs expanded.
struct Reference {
    int file = 0;
    int line = 0;
    QString text;
};

// Whether `name` occurs in `line` as a whole name (as the Lexer reads
// names), without regard to case, outside comments, literals and numbers. `in_comment` carries a
// comment that a " _" at the end of the line continues onto the next line.
bool line_uses(QStringView line, const QString &name, bool *in_comment = nullptr);

// The 1-based numbers of the lines that use `name`, a comment continued
// with " _" carried from line to line. Nothing for an empty name.
QList<int> lines_using(const Line_Table &lines, const QString &name);

// The names and numbers of a line outside comments and literals, in order.
QStringList line_identifiers(QStringView line);

// Where `name` starts in `line` as a whole word, without regard to case,
// outside comments and string literals (UTF-16 offsets).
QList<qsizetype> word_positions(QStringView line, const QString &name);

class Project_Index {
public:
    struct Entry {
        int file = 0;       // index into files
        int definition = 0; // index into that file's definitions
    };

    Project_Index() = default;
    // Reads the project file and every source file it lists; a file that
    // cannot be read goes into failures.
    static Project_Index build(const QString &vbp_path, int code_page);
    // An index of files already read (a file of no project, say).
    static Project_Index of_files(QList<Source_File> files, QList<Read_Failure> failures = {});

    // Reads again every file whose size or modification time changed since
    // it was read, in the code page the index was built with; a file that
    // is gone or cannot be read any more leaves the index and is named in
    // failures. One look at each file; true when anything changed. Files
    // given by of_files or replace_file are left as they are.
    bool refresh_changed();

    const QList<Source_File> &files() const { return files_; }
    const QList<Read_Failure> &failures() const { return failures_; }
    // The code page its files were read in (0 for an index of files given).
    int code_page() const { return code_page_; }
    // Every definition, in name order without regard to case, then in
    // project-file order, then by line.
    const QList<Entry> &entries() const { return entries_; }
    const Definition &definition(const Entry &entry) const;

    // The positions in entries() of the names that contain `text` without
    // regard to case: those that begin with it first, then the rest. Blanks
    // around the text do not count. "Module.Name" keeps the definitions of
    // the modules (or Enums and Types) whose name begins with "Module".
    QList<int> filter(const QString &text) const;

    // Every line of every file that uses `name` (blanks around it do not
    // count), in project-file order, then by line number. Nothing for an
    // empty name. Seen from file `from` (-1: from none), as VB resolves the
    // name: when `from` has a Private definition of it, only `from`'s lines;
    // otherwise, when a public definition exists, no lines of the modules
    // that define the name privately for themselves.
    QList<Reference> references(const QString &name, int from = -1) const;

    // The first identifier of `line` that is a definition's name and no VB
    // keyword, or empty.
    QString first_definition_name(const QString &line) const;

    // The file that `path` names once resolved (by whatever path), or -1.
    int file_of(const QString &path) const;

    // The definition of file `file` that starts at `line`, or nullptr.
    const Definition *definition_at(int file, int line) const;

    // Reads the file at `path` again (when it is one of the project's);
    // a file that cannot be read any more leaves the index and is named in
    // failures.
    void refresh(const QString &path, int code_page);

    // Puts `source` in the place of file `file` (an editor's unsaved text).
    void replace_file(int file, Source_File source);

private:
    // What a file looked like on disk when it was read. A file given as
    // text (of_files, replace_file) is not watched: the disk is not its source.
    struct Stamp {
        bool watched = false;
        qint64 size = -1;
        qint64 modified_ms = 0;
    };
    static Stamp stamp_of(const QString &path);
    void sort_entries();
    // Reads file `f` again; drops it when that fails. False when dropped.
    bool reread(int f);

    int code_page_ = 0;
    QList<Source_File> files_;
    QList<Stamp> stamps_;        // parallel to files_
    QStringList folded_modules_; // parallel to files_
    QList<Read_Failure> failures_;
    QList<Entry> entries_;
    // An entry's name case-folded, as its file keeps it.
    const QString &folded_name(const Entry &e) const
    {
        return files_[e.file].folded_names[e.definition];
    }
    // The positions in entries_ of the definitions of a case-folded name:
    // found by halving the sorted entries, with no table of their own.
    std::pair<int, int> named(const QString &folded) const;
};

} // namespace mokuji
