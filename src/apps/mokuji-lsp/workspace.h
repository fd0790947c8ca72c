// The VB projects under the editor's folders, with the editor's unsaved
// texts in place of their files: every .vbp found, each read whole into a
// Project_Index; a file of no project is indexed on its own. Files changed
// on disk are read again. Knows nothing of the protocol.
#pragma once

#include "apps/mokuji-lsp/drafts.h"
#include "core/vb/project_index.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace mokuji::lsp {

class Workspace {
public:
    // `code_page`: the page every file is read in (the user's choice), or
    // 0 to decide each project's from its bytes with project_code_page(),
    // the locale's page (ansi_code_page()) first.
    Workspace(int code_page, const Drafts &drafts);

    // The user's choice (as the constructor's), before the first
    // set_roots(); false, and nothing changed, for a page that
    // code_page_readable() refuses.
    bool set_code_page(int code_page);

    // The folders whose projects (every .vbp below them) make the
    // workspace; projects already read and still there are kept.
    void set_roots(const QStringList &folders);
    const QStringList &roots() const { return roots_; }

    struct Place {
        const Project_Index *index = nullptr;
        int file = 0;
    };
    // Where the file is: in each project that lists it, else on its own.
    // Nothing for a file that cannot be read (its failure is kept once).
    QList<Place> places(const QString &path);
    // Every index: the projects, then the files of no project.
    QList<const Project_Index *> indexes() const;
    // The project files read, each with its index.
    struct Project_View {
        QString vbp;
        const Project_Index *index = nullptr;
        int code_page = 0; // its files were read in
    };
    QList<Project_View> projects() const;

    // The editor opened, changed or closed the file: take it from its
    // draft, or from disk again.
    void draft_changed(const QString &path);
    // The file changed on disk (a .vbp: its project is read again).
    void disk_changed(const QString &path);
    // Looks at every file's time, at most every few seconds.
    void check_times();

    // The failures to read that were not reported yet, once each.
    QStringList take_failures();

    // Which code page each project (or file of no project) read since the
    // last call is read in, and why, one line each for a log:
    // "/p/a.vbp: 932: the locale's 1252 reads ...".
    QStringList take_code_page_notes();

    // The path as the indexes hold it: absolute, clean, found on disk.
    static QString clean(const QString &path);

private:
    struct Project {
        QString vbp;
        qint64 stamp = 0;
        int code_page = 0;
        Project_Index index;
    };
    // The page to read a project or a file of no project in, noted.
    int code_page_of_project(const QString &vbp);
    int code_page_of_file(const QString &path);
    // The projects' files that are as they were read, to be shared by the
    // projects read next.
    Sources_Read unchanged_files() const;
    void read_project(Project &project, Sources_Read &read);
    // Reads the file once for every project that lists it.
    void reread(const QString &path);
    void take_draft(Project_Index &index, int file);
    void note_failures(const Project_Index &index);
    void note_failure(const QString &message);
    bool stale(const QString &path) const;
    void stamp(const QString &path);

    int code_page_; // chosen; 0: each project's decided from its bytes
    int locale_code_page_;
    const Drafts &drafts_;
    QStringList roots_;
    std::vector<std::unique_ptr<Project>> projects_;
    QHash<QString, Project_Index> loose_;
    QHash<QString, qint64> stamps_;
    QSet<QString> reported_;
    QStringList unreported_;
    QStringList code_page_notes_;
    QElapsedTimer since_check_;
};

// A file's time and size as one number, 0 when it is not there.
qint64 file_stamp(const QString &path);

} // namespace mokuji::lsp
