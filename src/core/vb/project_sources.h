// The source files a VB project lists (forms, modules, classes, user
// controls, property pages, user documents, designers) and reading them all
// into their definitions: what mokuji-index writes and what a "go to
// definition" list can show. QtCore only; nothing is printed.
#pragma once

#include "core/platform/file_identity.h"
#include "core/text/code_page.h"
#include "core/vb/definitions.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace mokuji {

// The file names of the Form=, Module=, Class=, UserControl=, PropertyPage=,
// UserDocument= and Designer= lines, in the order of the project file, as
// written there (relative to the project's folder, folders written with
// "\"). The key is matched without regard to case; of "Name; file" the part
// after the first ';' is taken; blanks around the name are dropped; a line
// with an empty name is skipped. Read with project_entries(), as the form
// names are.
QStringList project_source_names(const QStringList &project_lines);

struct Source_File {
    QString written;                       // the name as the project file writes it
    QString path;                          // absolute, clean, as found on disk ("/" separators)
    std::optional<File_Identity> identity; // the file itself, however reached
    qsizetype listed = -1; // its place among the project's names, when read with them
    QString module;        // its Attribute VB_Name; empty when it has none
    QList<Definition> definitions;
    QStringList lines; // decoded, TABs kept, lines[0] is line 1; only when asked for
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
};

// Reads one source file with read_text_lines(): `named` is the path to
// resolve, `written` the name the project file gives. Throws Failure with a
// one-line message.
Source_File read_source_file(const QString &named, const QString &written, int code_page,
                             bool keep_lines = false);

// Reads the project file at vbp_path (resolved without regard to case) and
// every source file it lists, each resolved relative to the project's folder
// without regard to case, decoded in code_page (ansi_code_page() for the
// program's own). A file that cannot be read is recorded in failures and the
// rest are still read; nothing is thrown for them. A file is read once
// however often it is listed and by whatever path (a symbolic link, another
// case): its first listing counts.
// With keep_lines, each file's decoded lines are kept too. The files are
// read on `threads` threads (0: as many as the process may use); what comes
// back does not depend on how many. `each`, when given, is called on the
// reading thread for every file read, with its place among the listed names,
// and may take from the file what it needs and let go of the rest; a file
// listed again is read (and given to `each`) again, but kept once.
using Source_Hook = std::function<void(qsizetype listed, Source_File &file)>;
Project_Contents read_project_sources(const QString &vbp_path, int code_page,
                                      bool keep_lines = false, int threads = 0,
                                      const Source_Hook &each = {});

} // namespace mokuji
