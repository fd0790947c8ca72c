// The whole project's definitions and lines, for going to a definition and
// finding the lines that use a name. QtCore only.
#pragma once

#include "core/vb/project_sources.h"

#include <QList>
#include <QSet>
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
// names), without regard to case, outside comments, literals and numbers. `in_comment` carries a comment that
// a " _" at the end of the line continues onto the next line.
bool line_uses(const QString &line, const QString &name, bool *in_comment = nullptr);

// The 1-based numbers of the lines that use `name`, a comment continued
// with " _" carried from line to line. Nothing for an empty name.
QList<int> lines_using(const QStringList &lines, const QString &name);

// The names and numbers of a line outside comments and literals, in order.
QStringList line_identifiers(const QString &line);

// Where `name` starts in `line` as a whole word, without regard to case,
// outside comments and string literals (UTF-16 offsets).
QList<qsizetype> word_positions(const QString &line, const QString &name);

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
    static Project_Index of_files(QList<Source_File> files,
                                  QList<Read_Failure> failures = {});

    const QList<Source_File> &files() const { return files_; }
    const QList<Read_Failure> &failures() const { return failures_; }
    // Every definition, in name order without regard to case, then in
    // project-file order, then by line.
    const QList<Entry> &entries() const;
    const Definition &definition(const Entry &entry) const;

    // The positions in entries() of the names that contain `text` without
    // regard to case: those that begin with it first, then the rest.
    QList<int> filter(const QString &text) const;
    // The entries at those positions, found without sorting the whole
    // index when it is not sorted yet.
    QList<Entry> matching(const QString &text) const;

    // Every line of every file that uses `name`, in project-file order, then
    // by line number. Nothing for an empty name.
    QList<Reference> references(const QString &name) const;

    // The first identifier of `line` that is a definition's name, or empty.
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
    void sort_entries();
    void ensure_sorted() const;

    QList<Source_File> files_;
    QList<Read_Failure> failures_;
    // In project-file order until first sorted, then in name order.
    mutable QList<Entry> unsorted_;
    mutable QStringList unsorted_folded_; // parallel to unsorted_
    mutable QList<Entry> entries_;
    mutable QStringList folded_names_; // parallel to entries_
    mutable bool sorted_ = false;
    // Every name, case-folded: made when first asked for.
    mutable QSet<QString> names_;
    mutable bool names_made_ = false;
};

} // namespace mokuji
