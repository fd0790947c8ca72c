/*
 * Keeps an in-memory index of every VB project below the editor's folders, and of single files
 * that no project lists. set_roots() finds and reads the projects, places() answers where a file
 * is indexed, and draft_changed(), disk_changed() and check_times() bring the indexes up to date.
 * An unsaved draft takes precedence over the file on disk throughout. Disk changes are noticed by
 * comparing the number kept in stamps_ with a fresh file_stamp(). Failures and code page notes
 * pile up until the caller takes them.
 */
#include "apps/mokuji-lsp/workspace.h"

#include "core/platform/failure.h"
#include "core/platform/native_path.h"
#include "core/platform/win_path.h"
#include "core/text/code_page.h"
#include "core/text/code_page_detect.h"
#include "core/vb/navigation.h"
#include "core/vb/project_code_page.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>
#include <mutex>
#include <optional>

#ifndef Q_OS_WIN
#include <dirent.h>
#include <sys/stat.h>
#endif

namespace mokuji::lsp {

namespace {

// A sweep of every file's time costs a stat each: not on every request.
constexpr qint64 check_interval_ms = 2000;

#ifndef Q_OS_WIN
// Every .vbp below `folder`, listed by the names' bytes: QDirIterator would
// lose those that are not UTF-8. Links to folders are not followed, so a
// loop of links ends.
void projects_in(const QString &folder, QStringList &found)
{
    DIR *dir = opendir(native_path(folder).constData());
    if (!dir)
        return;
    QStringList folders;
    // The test for a leading dot also drops "." and "..", without which the recursion below would
    // go back into the same folder and its parent.
    while (const dirent *e = readdir(dir)) {
        const char *n = e->d_name;
        // Hidden ones too are left out, as QDir leaves them.
        if (n[0] == '.')
            continue;
        const QString path = folder + QLatin1Char('/') + path_of_native(QByteArrayView(n));
        struct stat st;
        if (::lstat(native_path(path).constData(), &st) != 0)
            continue;
        // The lstat() above describes a link itself, so a linked folder is not entered. A linked
        // .vbp still counts, because the second stat() follows it to a regular file.
        if (S_ISDIR(st.st_mode))
            folders.append(path);
        else if (path.endsWith(QLatin1String(".vbp"), Qt::CaseInsensitive)
                 && ::stat(native_path(path).constData(), &st) == 0 && S_ISREG(st.st_mode))
            found.append(Workspace::clean(path));
    }
    // Subfolders are walked only after this folder is closed, so one directory handle is open at a
    // time however deep the tree is.
    closedir(dir);
    for (const QString &f : std::as_const(folders))
        projects_in(f, found);
}
#endif

QStringList projects_under(const QStringList &folders)
{
    QStringList found;
    for (const QString &folder : folders) {
#ifndef Q_OS_WIN
        projects_in(folder, found);
#else
        QDirIterator it(folder, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.endsWith(QLatin1String(".vbp"), Qt::CaseInsensitive))
                found.append(Workspace::clean(path));
        }
#endif
    }
    // Nested roots find the same project twice: with "/p" and "/p/sub", "/p/sub/a.vbp" comes up in
    // both walks. The sorted order also becomes the order of projects_, which decides whose code
    // page reread() uses.
    found.sort();
    found.removeDuplicates();
    return found;
}

// The last name of a clean path, as text.
QString file_name(const QString &path)
{
    // For "/p/a.frm" the last slash is at 2, so the name starts at 3. With no slash the index is
    // -1 and the whole text is returned.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// A project read whole as mokuji-index reads it (on every core), each
// file's stamp taken and its names folded on the thread that read it. A file
// in `read` is taken from there, shared with the projects that hold it.
Project_Index read_project_index(const QString &vbp, int code_page, QHash<QString, qint64> &stamps,
                                 Sources_Read &read)
{
    std::mutex mutex;
    Project_Contents contents = read_project_sources(
        vbp, code_page, true, 0,
        [&](qsizetype, Source_File &file) {
            // Names already folded, one for each definition, are left as they are.
            if (file.folded_names.size() != file.definitions.size()) {
                file.folded_names.clear();
                file.folded_names.reserve(file.definitions.size());
                for (const Definition &d : std::as_const(file.definitions))
                    file.folded_names.append(d.name.toCaseFolded());
            }
            // The disk is asked before the lock is taken, so threads wait for each other only to
            // insert into the shared hash.
            const qint64 stamp = file_stamp(file.path);
            const std::lock_guard<std::mutex> lock(mutex);
            stamps.insert(file.path, stamp);
        },
        &read);
    return Project_Index::of_files(std::move(contents.files), std::move(contents.failures));
}

// The file as another listing names it.
Source_File listed_as(Source_File file, const Source_File &listing)
{
    // The parsed content stays the same; just these three fields belong to the project's own
    // listing. That lets one parse serve several projects.
    file.written = listing.written;
    file.path = listing.path;
    file.listed = listing.listed;
    return file;
}

} // namespace

qint64 file_stamp(const QString &path)
{
#ifndef Q_OS_WIN
    // By the name's bytes: QFileInfo would lose those that are not UTF-8.
    struct stat st;
    if (::stat(native_path(path).constData(), &st) != 0)
        return 0;
    // Time is cut to milliseconds and scaled so that the size can be added: 2000 ms and 10 bytes
    // give 2000 * 1000003 + 10 = 2000006010. A change of size under 1000003 bytes can't cancel out
    // a change of time.
    const qint64 msecs = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    return msecs * 1000003 + qint64(st.st_size);
#else
    const QFileInfo info(path);
    if (!info.exists())
        return 0;
    return info.lastModified().toMSecsSinceEpoch() * 1000003 + info.size();
#endif
}

// The drafts are held by reference and must outlive the workspace.
Workspace::Workspace(int code_page, const Drafts &drafts)
    : code_page_(code_page), locale_code_page_(ansi_code_page()), drafts_(drafts)
{
    // The clock starts here, so the first sweep of check_times() comes at least one interval after
    // construction.
    since_check_.start();
}

bool Workspace::set_code_page(int code_page)
{
    if (!code_page_readable(code_page))
        return false;
    // Only later reads use the new page; projects already indexed are not read again here.
    code_page_ = code_page;
    return true;
}

int Workspace::code_page_of_project(const QString &vbp)
{
    // A chosen page skips the guess from the bytes, but is still noted for the log.
    if (code_page_ > 0) {
        code_page_notes_.append(
            QStringLiteral("%1: %2 (chosen by --code-page or codePage)").arg(vbp).arg(code_page_));
        return code_page_;
    }
    const Code_Page_Guess guess = project_code_page(vbp, locale_code_page_);
    code_page_notes_.append(vbp + QLatin1String(": ") + guess.reason);
    return guess.code_page;
}

int Workspace::code_page_of_file(const QString &path)
{
    if (code_page_ > 0)
        return code_page_;
    const Code_Page_Guess guess = file_code_page(path, locale_code_page_);
    // A file that reads well in the locale's page says nothing worth a line.
    if (guess.code_page != locale_code_page_)
        code_page_notes_.append(path + QLatin1String(": ") + guess.reason);
    return guess.code_page;
}

QStringList Workspace::take_code_page_notes()
{
    QStringList out;
    out.swap(code_page_notes_);
    return out;
}

QString Workspace::clean(const QString &path)
{
#ifndef Q_OS_WIN
    // As text: QFileInfo would lose the bytes of a name that is not UTF-8.
    return QDir::cleanPath(absolute_path(resolve_path(path)));
#else
    return QDir::cleanPath(QFileInfo(resolve_path(path)).absoluteFilePath());
#endif
}

void Workspace::set_roots(const QStringList &folders)
{
    roots_ = folders;
    const QStringList wanted = projects_under(folders);
    std::vector<std::unique_ptr<Project>> kept;
    // Collected before any project is moved out below, because unchanged_files() follows every
    // pointer in projects_.
    Sources_Read read = unchanged_files();
    for (const QString &vbp : wanted) {
        // Projects already moved to the new list leave null pointers behind, hence the test of p
        // before its path is compared.
        auto same = std::find_if(projects_.begin(), projects_.end(),
                                 [&](const auto &p) { return p && p->vbp == vbp; });
        if (same != projects_.end()) {
            kept.push_back(std::move(*same));
            continue;
        }
        auto project = std::make_unique<Project>();
        project->vbp = vbp;
        read_project(*project, read);
        kept.push_back(std::move(project));
    }
    // Projects no longer found are destroyed here, and pointers to their indexes handed out
    // earlier end with them.
    projects_ = std::move(kept);
    // A loose file that a project now lists is served by the project.
    for (auto it = loose_.begin(); it != loose_.end();) {
        bool listed = false;
        for (const auto &p : projects_)
            listed = listed || p->index.file_of(it.key()) >= 0;
        it = listed ? loose_.erase(it) : std::next(it);
    }
}

Sources_Read Workspace::unchanged_files() const
{
    Sources_Read out;
    for (const auto &p : projects_) {
        for (const Source_File &file : p->index.files()) {
            // A drafted file is left out because its entry holds the editor's text, not the
            // disk's. The stamp must be present, since stale() takes a missing one for 0, the same
            // as a file that is not there.
            if (file.identity && !drafts_.text(file.path) && stamps_.contains(file.path)
                && !stale(file.path))
                out.emplace(*file.identity, file);
        }
    }
    return out;
}

void Workspace::read_project(Project &project, Sources_Read &read)
{
    // Stamped before reading, so a .vbp saved during the read still differs at the next check and
    // is read again.
    project.stamp = file_stamp(project.vbp);
    project.code_page = code_page_of_project(project.vbp);
    project.index = read_project_index(project.vbp, project.code_page, stamps_, read);
    note_failures(project.index);
    // The read above came from disk, so open drafts are laid over it last.
    for (int f = 0; f < int(project.index.files().size()); ++f) {
        if (drafts_.text(project.index.files()[f].path))
            take_draft(project.index, f);
    }
}

void Workspace::take_draft(Project_Index &index, int file)
{
    const Source_File &old = index.files()[file];
    const QString *text = drafts_.text(old.path);
    if (text)
        index.replace_file(file, source_of_text(old.path, old.written, *text));
}

void Workspace::reread(const QString &key)
{
    // projects_ is sorted by path: if "/p/a.vbp" is in page 932 and "/p/b.vbp" in 1252 and both
    // list the file, it is read in 932 for both.
    const auto first = std::find_if(projects_.begin(), projects_.end(),
                                    [&](const auto &p) { return p->index.file_of(key) >= 0; });
    if (first == projects_.end())
        return;
    // Taken before the read, so a write that lands during it leaves an old stamp and the file is
    // seen as stale again. A missing file gets 0 and is not retried until it comes back.
    stamp(key);
    // In the page of the first project that lists it, as it was read.
    std::optional<Source_File> read;
    try {
        read = read_source_file(key, file_name(key), (*first)->code_page, true);
    } catch (const Failure &) {
        // Every project that lists it drops it below, with the reason.
    }
    for (const auto &p : projects_) {
        const int f = p->index.file_of(key);
        if (f < 0)
            continue;
        if (read) {
            p->index.replace_file(f, listed_as(*read, p->index.files()[f]));
        } else {
            p->index.refresh(key, p->code_page);
            note_failures(p->index);
        }
    }
}

void Workspace::note_failures(const Project_Index &index)
{
    for (const Read_Failure &failure : index.failures())
        note_failure(failure.message);
}

void Workspace::note_failure(const QString &message)
{
    // A message stays in reported_ after take_failures() has handed it out, so a file that keeps
    // failing is not reported on each attempt.
    if (!reported_.contains(message)) {
        reported_.insert(message);
        unreported_.append(message);
    }
}

QStringList Workspace::take_failures()
{
    QStringList out;
    out.swap(unreported_);
    return out;
}

bool Workspace::stale(const QString &path) const
{
    // A drafted file is never stale, whatever happens on disk. A deleted file is, as its stamp is
    // now 0 and no longer matches the one kept.
    return !drafts_.text(path) && stamps_.value(path) != file_stamp(path);
}

void Workspace::stamp(const QString &path)
{
    stamps_.insert(path, file_stamp(path));
}

// The returned pointers lead into projects_ and loose_; use them before the next call that may
// change the workspace.
QList<Workspace::Place> Workspace::places(const QString &path)
{
    const QString key = clean(path);
    QList<Place> out;
    if (stale(key))
        reread(key);
    for (const auto &p : projects_) {
        const int f = p->index.file_of(key);
        if (f >= 0)
            out.append({&p->index, f});
    }
    // Projects come first: a file they list is not also indexed on its own.
    if (!out.isEmpty())
        return out;
    auto found = loose_.find(key);
    if (found != loose_.end() && stale(key)) {
        loose_.erase(found);
        found = loose_.end();
    }
    if (found == loose_.end()) {
        const QString name = file_name(key);
        try {
            Source_File file;
            // A draft is neither read from disk nor stamped; draft_changed() drops this entry when
            // the text changes or the file closes.
            if (const QString *text = drafts_.text(key)) {
                file = source_of_text(key, name, *text);
            } else {
                file = read_source_file(key, name, code_page_of_file(key), true);
                stamp(key);
            }
            found = loose_.insert(key, Project_Index::of_files({std::move(file)}));
        } catch (const Failure &failure) {
            note_failure(failure.text());
            return out;
        }
    }
    // An index of a single file has it at position 0.
    out.append({&found.value(), 0});
    return out;
}

QList<const Project_Index *> Workspace::indexes() const
{
    QList<const Project_Index *> out;
    for (const auto &p : projects_)
        out.append(&p->index);
    for (const Project_Index &index : loose_)
        out.append(&index);
    return out;
}

QList<Workspace::Project_View> Workspace::projects() const
{
    QList<Project_View> out;
    for (const auto &p : projects_)
        out.append({p->vbp, &p->index, p->code_page});
    return out;
}

void Workspace::draft_changed(const QString &path)
{
    const QString key = clean(path);
    const QString *text = drafts_.text(key);
    bool listed = false;
    // Parsed once for every project that lists it.
    std::optional<Source_File> parsed;
    for (const auto &p : projects_) {
        const int f = p->index.file_of(key);
        if (f < 0)
            continue;
        listed = true;
        // Without a draft the file was closed. The loop then only finds out whether a project
        // lists it, and reread() below fetches the disk's text for all of them.
        if (!text)
            continue;
        const Source_File &old = p->index.files()[f];
        if (!parsed)
            parsed = source_of_text(old.path, old.written, *text);
        p->index.replace_file(f, listed_as(*parsed, old));
    }
    if (!listed) {
        // The old entry must go first, or places() would find it and keep the earlier text. After
        // a close nothing is rebuilt until the file is asked for.
        loose_.remove(key);
        if (text)
            places(key);
    } else if (!text) {
        reread(key);
    }
}

void Workspace::disk_changed(const QString &path)
{
    const QString key = clean(path);
    if (key.endsWith(QLatin1String(".vbp"), Qt::CaseInsensitive)) {
        bool known = false;
        Sources_Read read = unchanged_files();
        for (const auto &p : projects_) {
            if (p->vbp == key) {
                known = true;
                read_project(*p, read);
            }
        }
        // A .vbp that is new or gone changes the set of projects, so the folders are searched
        // again; the projects still found are kept without another read.
        if (!known || !path_exists(key))
            set_roots(roots_);
        return;
    }
    // The editor's text stands until the draft is closed, when draft_changed() reads the disk.
    if (drafts_.text(key))
        return;
    reread(key);
    // A file of no project is just forgotten, and the next places() reads it anew.
    loose_.remove(key);
}

void Workspace::check_times()
{
    // At 1999 ms since the last sweep this returns; at 2000 the sweep runs.
    if (since_check_.elapsed() < check_interval_ms)
        return;
    since_check_.restart();
    QList<Project *> changed_projects;
    QStringList changed;
    for (const auto &p : projects_) {
        if (p->stamp != file_stamp(p->vbp)) {
            changed_projects.append(p.get());
            // The whole project will be read again, so its files need no check of their own here.
            continue;
        }
        for (const Source_File &file : p->index.files()) {
            if (stale(file.path))
                changed.append(file.path);
        }
    }
    changed.removeDuplicates();
    // Each file read once, for every project that lists it.
    for (const QString &path : std::as_const(changed))
        reread(path);
    // Gathered after the rereads, so files just refreshed can be shared with the projects read
    // next.
    Sources_Read read = unchanged_files();
    for (Project *p : std::as_const(changed_projects))
        read_project(*p, read);
    for (auto it = loose_.begin(); it != loose_.end();)
        it = stale(it.key()) ? loose_.erase(it) : std::next(it);
}

} // namespace mokuji::lsp
