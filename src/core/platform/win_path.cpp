#include "core/platform/win_path.h"

#include "core/platform/failure.h"
#include "core/platform/folder_names.h"
#include "core/platform/native_path.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#ifndef Q_OS_WIN
#include <cerrno>
#include <unistd.h>
#endif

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
    // The listings last for this call only, so the next call sees a changed folder.
    Folder_Names names;
    return resolve_path(path, names);
}

QString resolve_path(const QString &path, Folder_Names &names)
{
#ifdef Q_OS_WIN
    Q_UNUSED(names);
    return path;
#else
    if (path.isEmpty() || path_exists(path))
        return path;
    // The longest beginning up to a "/" that exists as written is kept so: a
    // Linux folder name may hold a real "\". Only the rest is read as Windows
    // writes it.
    qsizetype kept = 0;
    for (qsizetype i = path.lastIndexOf(QLatin1Char('/')); i > 0;
         i = path.lastIndexOf(QLatin1Char('/'), i - 1)) {
        if (path_exists(path.left(i))) {
            kept = i;
            break;
        }
    }
    QString done = path.left(kept);
    QString rest = path.mid(kept);
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parts = rest.split(QLatin1Char('/'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString &part = parts[i];
        if (i > 0)
            done += QLatin1Char('/');
        QString next = part;
        // The whole path as written is known not to exist.
        const bool missing = i + 1 == parts.size() && done.size() + part.size() == path.size()
                             && done + part == path;
        if (!part.isEmpty() && part != QLatin1String(".") && part != QLatin1String("..")
            && (missing || !path_exists(done + part))) {
            const QString base = done.isEmpty() ? QStringLiteral(".") : done;
            const QString entry = names.entry(base, part);
            if (!entry.isEmpty())
                next = entry;
        }
        done += next;
    }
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
#ifdef Q_OS_WIN
    const bool made = QDir::setCurrent(resolve_path(folder));
#else
    // QDir::setCurrent would lose the bytes of a name that is not UTF-8.
    const bool made = ::chdir(native_path(resolve_path(folder)).constData()) == 0;
#endif
    if (!made)
        throw Failure(QStringLiteral("%1 に移れません。").arg(folder));
}

QString current_folder()
{
#ifdef Q_OS_WIN
    return QDir::toNativeSeparators(QDir::currentPath());
#else
    // As the system names it: QDir::currentPath() drops bytes that are not UTF-8.
    QByteArray name(4096, Qt::Uninitialized);
    while (!::getcwd(name.data(), size_t(name.size()))) {
        if (errno != ERANGE)
            return QDir::currentPath();
        name.resize(name.size() * 2);
    }
    return path_of_native(QByteArrayView(name.constData()));
#endif
}

QString absolute_path(const QString &path)
{
    if (path.isEmpty() || !QDir::isRelativePath(path))
        return path;
#ifdef Q_OS_WIN
    return QDir::toNativeSeparators(QDir::cleanPath(QDir::current().absoluteFilePath(path)));
#else
    // Joined as text: QDir would encode the name and lose what is not UTF-8.
    return QDir::cleanPath(current_folder() + QLatin1Char('/') + path);
#endif
}

QString program_folder()
{
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
}

} // namespace mokuji
