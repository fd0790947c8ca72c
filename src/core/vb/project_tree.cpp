/*
 * Walks a folder tree and gathers the path of each file whose name ends in .vbp, with a message
 * for each folder that could not be listed. projects_below() keeps a stack of folders still to
 * visit; entries_of() lists one of them, and its files are filtered by name while its folders go
 * onto the stack. A set of file identities lasts for the whole walk, so a folder reached by two
 * paths is listed once. A failed folder adds its message and the walk goes on.
 */
#include "core/vb/project_tree.h"

#include "core/platform/file_identity.h"
#include "core/platform/native_path.h"
#include "core/platform/system_error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <set>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>
#endif

namespace mokuji {

namespace {

bool is_project_name(const QString &name)
{
    return name.endsWith(QLatin1String(".vbp"), Qt::CaseInsensitive);
}

QString joined(const QString &folder, const QString &name)
{
    // The root already ends in a slash: "/" and "a" give "/a", while "/src" and "a" give "/src/a".
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

struct Entries {
    QStringList files;   // names that are not folders
    QStringList folders; // names of folders, hidden ones left out
    QString failure;
};

// One folder's entries, in name order.
Entries entries_of(const QString &folder)
{
    Entries out;
    const QString shown = QDir::toNativeSeparators(folder);
#ifndef Q_OS_WIN
    DIR *dir = ::opendir(native_path(folder).constData());
    if (!dir) {
        out.failure = QCoreApplication::translate("mokuji", "%1 を開けません (%2)。")
                          .arg(shown, system_error_text(errno));
        return out;
    }
    int error = 0;
    for (;;) {
        // readdir() says an error only through errno, which stat() below sets.
        errno = 0;
        const dirent *entry = ::readdir(dir);
        if (!entry) {
            error = errno;
            break;
        }
        const QByteArrayView name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        const QString text = path_of_native(name);
        // Links followed: a link to a folder is walked as the folder.
        struct stat st {};
        // When stat() fails, as for a link whose target is gone, the name counts as a file, so
        // such a link ending in .vbp is still reported as a project.
        const bool is_folder =
            ::stat(native_path(joined(folder, text)).constData(), &st) == 0 && S_ISDIR(st.st_mode);
        if (!is_folder)
            out.files.append(text);
        else if (!name.startsWith('.'))
            out.folders.append(text);
    }
    ::closedir(dir);
    // Names read before the error stay in `out`, but projects_below() drops them once `failure` is
    // set.
    if (error != 0)
        out.failure = QCoreApplication::translate("mokuji", "%1 を読めません (%2)。")
                          .arg(shown, system_error_text(error));
#else
    // QDir says nothing of why a folder cannot be listed: the system is asked.
    WIN32_FIND_DATAW data;
    const QString pattern = shown + QLatin1String("\\*");
    const HANDLE found = FindFirstFileW(reinterpret_cast<const wchar_t *>(pattern.utf16()), &data);
    if (found == INVALID_HANDLE_VALUE) {
        out.failure = QCoreApplication::translate("mokuji", "%1 を開けません (%2)。")
                          .arg(shown, system_error_text(GetLastError()));
        return out;
    }
    // The search was opened only to learn whether the folder can be listed; QDir does the listing.
    FindClose(found);
    const QDir dir(folder);
    for (const QFileInfo &info :
         dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (!info.isDir())
            out.files.append(info.fileName());
        else if (!info.fileName().startsWith(QLatin1Char('.')) && !info.isHidden())
            out.folders.append(info.fileName());
    }
#endif
    // readdir() promises no order, so sorting is what makes the results repeatable.
    std::sort(out.files.begin(), out.files.end());
    std::sort(out.folders.begin(), out.folders.end());
    return out;
}

} // namespace

Tree_Projects projects_below(const QString &folder)
{
    Tree_Projects out;
    std::set<File_Identity> walked;
    // Depth first without recursion: a deep tree needs no deep stack.
    QStringList pending{folder};
    while (!pending.isEmpty()) {
        const QString current = pending.takeLast();
        if (const std::optional<File_Identity> id = file_identity(current)) {
            // Without this, a link back to a parent folder would keep the walk going round.
            if (!walked.insert(*id).second)
                continue;
        }
        const Entries entries = entries_of(current);
        if (!entries.failure.isEmpty()) {
            out.failures.append(entries.failure);
            continue;
        }
        for (const QString &name : entries.files) {
            if (is_project_name(name))
                out.projects.append(joined(current, name));
        }
        // Pushed in reverse because takeLast() takes the newest: "a" and "b" go on as "b", "a", so
        // "a" and all below it come before "b".
        for (auto it = entries.folders.crbegin(); it != entries.folders.crend(); ++it)
            pending.append(joined(current, *it));
    }
    return out;
}

} // namespace mokuji
