/*
 * Turns paths written the Windows way into ones the running system can open, and moves or reports
 * the current folder. On Windows names pass through unchanged; elsewhere resolve_path() swaps the
 * separators and looks up each part on disk without regard to case. make_folder_current() goes
 * through it, so later relative paths start from the folder found.
 */
#include "platform/win_path.h"

#include "platform/failure.h"
#include "platform/text_case.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace mokuji {

QChar path_separator()
{
#ifdef Q_OS_WIN
    return QLatin1Char('\\');
#else
    return QLatin1Char('/');
#endif
}

QString resolve_path(const QString &path)
{
#ifdef Q_OS_WIN
    return path;
#else
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // An exact match wins, so the folders are listed only when the name as written is not there.
    if (p.isEmpty() || QFileInfo::exists(p))
        return p;
    const bool absolute = p.startsWith(QLatin1Char('/'));
    const QStringList parts = p.split(QLatin1Char('/'));
    QString done = absolute ? QStringLiteral("/") : QString();
    // An absolute path splits into an empty first part, already held in done as "/", so the walk
    // starts at 1.
    for (qsizetype i = absolute ? 1 : 0; i < parts.size(); ++i) {
        const QString &part = parts[i];
        // A part with no match stays as written, so a file yet to be created still gets a path.
        // With src/Main.frm on disk, "SRC\main.FRM" becomes "src", then "src/Main.frm".
        QString next = part;
        const QString base = done.isEmpty() ? QStringLiteral(".") : done;
        if (!part.isEmpty() && part != QLatin1String(".") && part != QLatin1String("..")
            && !QFileInfo::exists(base + QLatin1Char('/') + part)) {
            const QStringList entries = QDir(base).entryList(
                QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
            // Upper-cased as the names are shown, so every name shown finds its file.
            const QString wanted = upper_by_char(part);
            for (const QString &entry : entries) {
                if (upper_by_char(entry) == wanted) {
                    next = entry;
                    break;
                }
            }
        }
        if (!done.isEmpty() && !done.endsWith(QLatin1Char('/')))
            done += QLatin1Char('/');
        done += next;
    }
    if (p.endsWith(QLatin1Char('/')) && !done.endsWith(QLatin1Char('/')))
        done += QLatin1Char('/');
    return done;
#endif
}

void make_drive_current(const QString &drive)
{
#ifdef Q_OS_WIN
    if (!drive.isEmpty() && !QDir::setCurrent(drive))
        throw Failure(QStringLiteral("%1 に移れません。").arg(drive));
#else
    Q_UNUSED(drive);
#endif
}

void make_folder_current(const QString &folder)
{
    if (folder.isEmpty())
        return;
    if (!QDir::setCurrent(resolve_path(folder)))
        throw Failure(QStringLiteral("%1 に移れません。").arg(folder));
}

QString current_folder()
{
    return QDir::toNativeSeparators(QDir::currentPath());
}

QString program_folder()
{
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
}

} // namespace mokuji
