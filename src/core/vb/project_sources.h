// The source files a VB project lists (forms, modules, classes, user
// controls, property pages, user documents, designers) and reading them all
// into their definitions: what mokuji-index writes and what a "go to
// definition" list can show. QtCore only; nothing is printed.
#pragma once

#include "core/platform/file_identity.h"
#include "core/text/code_page.h"
#include "core/text/line_table.h"
#include "core/vb/definitions.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace mokuji {

class Work_Pool;

// The file names of the Form=, Module=, Class=, UserControl=, PropertyPage=,
// UserDocument= and Designer= lines, in the order of the project file, as
// written there (relative to the project's folder, folders written with
// "\"). The key is matched without regard to case; of "Name; file" the part
// after the first ';' is taken; blanks around the name are dropped; a line
// with an empty name is skipped. Read with project_entries(), as the form
// names are.
QStringList project_source_names(const QStringList &project_lines);

// Whether a project line's key names a source file (Form, Module, Class,
// UserControl, PropertyPage, UserDocument, Designer), without regard to case.
bool is_source_key(QStringView key);

// A path made absolute and clean as the reader keeps it.
QString absolute_clean(const QString &path);

struct Source_File {
    QString written;                       // the name as the project file writes it
    QString path;                          // absolute, clean, as found on disk ("/" separators)
    std::optional<File_Identity> identity; // the file itself, however reached
    qsizetype listed = -1; // its place among the project's names, when read with them
    QString module;        // its Attribute VB_Name; empty when it has none
    QList<Definition> definitions;
    // Decoded, TABs kept, lines[0] is line 1; only when asked for. Copies of
    // the file share it.
    Line_Table lines;
    // The definitions' names case-folded, when a reader folded them on its
    // own thread (empty otherwise: the index folds them).
    QStringList folded_names;
};

struct Read_Failure {
    QString path;    // the file as named (the project path, or the project's
                     // folder joined with the written name)
    QString message; // one line naming the file and what went wrong
};

struct Project_Contents {
    QString project;              // absolute path of the project file as found on disk
    QList<Source_File> files;     // the files that could be read, in project order
    QList<Read_Failure> failures; // the project file or sources that could not
    bool project_read = false;    // the project file itself could be read
};

// Reads one source file with read_text_lines(): `named` is the path to
// resolve, `written` the name the project file gives. Throws Failure with a
// one-line message.
Source_File read_source_file(const QString &named, const QString &written, int code_page,
                             bool keep_lines = false);

// The files a run has read, by the file itself, as the reader's `each` left
// them: a project read after another takes a file it lists from here rather
// than reading it again.
using Sources_Read = std::map<File_Identity, Source_File>;

// Reads the project file at vbp_path (resolved without regard to case) and
// every source file it lists, each resolved relative to the project's folder
// without regard to case, decoded in code_page (ansi_code_page() for the
// program's own). A file that cannot be read is recorded in failures and the
// rest are still read; nothing is thrown for them. Every listed file is
// found on disk first, and one file is read once however often it is listed
// and by whatever path (a symbolic link, another case): its first listing
// counts, and the later ones are left out.
// With keep_lines, each file's decoded lines are kept too. The files are
// read on `threads` threads (0: as many as the process may use); what comes
// back does not depend on how many. `each`, when given, is called on a
// reading thread once for every file kept, with its place among the listed
// names, and may take from the file what it needs and let go of the rest.
// With `read`, a file found there is taken from it (its path as it was
// read, the rest of this project's listing) instead of being read, and
// every file read is added to it.
using Source_Hook = std::function<void(qsizetype listed, Source_File &file)>;
Project_Contents read_project_sources(const QString &vbp_path, int code_page,
                                      bool keep_lines = false, int threads = 0,
                                      const Source_Hook &each = {}, Sources_Read *read = nullptr);

// One project of a run and the code page its sources are read in.
struct Project_Request {
    QString vbp_path;
    int code_page = 0;
};

// What read_project_sources() gives for each project in turn, every
// project of a run read, found, decoded and parsed through one pool: the
// project files together, then every listed name of them all, then every
// file. A file an earlier project of the run lists (by the file itself,
// however named) is read once, for the first, and left out of the later
// projects' files; where that reading failed, a later listing reads it
// again, to fail with its own name as it would alone. What comes back
// does not depend on the pool's threads. `each`, when given, is called on
// a pool thread once for every file kept, with its project's place in
// `projects` and its own among that project's names.
using Run_Hook = std::function<void(size_t project, qsizetype listed, Source_File &file)>;
std::vector<Project_Contents> read_run_sources(const std::vector<Project_Request> &projects,
                                               Work_Pool &pool, const Run_Hook &each = {});

} // namespace mokuji
