#include "core/text/code_page_path.h"

#include "core/platform/folder_names.h"
#include "core/platform/native_path.h"
#include "core/platform/text_case.h"
#include "core/platform/win_path.h"
#include "core/text/code_page.h"

#include <QStringList>

namespace mokuji {

QString code_page_path(const QString &folder, const QString &written, int code_page,
                       Folder_Names &names)
{
#ifdef Q_OS_WIN
    Q_UNUSED(folder);
    Q_UNUSED(written);
    Q_UNUSED(code_page);
    Q_UNUSED(names);
    return QString();
#else
    QString done = folder;
    bool other = false;
    const QStringList parts =
        QString(written).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    for (const QString &part : parts) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")) {
            done += QLatin1Char('/') + part;
            continue;
        }
        const QString bytes =
            encodable(part, code_page) ? path_of_native(encode_ansi(part, code_page)) : part;
        QString found;
        for (const QString &name : {bytes, part}) {
            if (found.isEmpty() && path_exists(done + QLatin1Char('/') + name))
                found = name;
        }
        // Upper-cased, a trail byte that is a letter would be another
        // character: an entry counts when its text is the name's.
        const QString upper = upper_by_char(part);
        for (const QString &name : {bytes, part}) {
            const QString entry = found.isEmpty() ? names.entry(done, name) : QString();
            if (!entry.isEmpty()
                && (upper_by_char(entry) == upper
                    || upper_by_char(decode_ansi(native_path(entry), code_page)) == upper))
                found = entry;
        }
        if (found.isEmpty())
            return QString();
        other = other || found != part;
        done += QLatin1Char('/') + found;
    }
    return other ? done : QString();
#endif
}

QString resolve_path(const QString &path, const QString &written)
{
    if (written.isEmpty() || upper_by_char(written) != upper_by_char(path))
        return resolve_path(path);
    // Each name of it that exists as written is kept so.
    const QString found = resolve_path(written);
#ifndef Q_OS_WIN
    if (path_exists(found))
        return found;
    // The project's names are in the program's code page: the rest of the
    // name after the longest folder that exists is looked for in its bytes.
    qsizetype kept = -1;
    for (qsizetype i = written.lastIndexOf(QLatin1Char('/')); i > 0;
         i = written.lastIndexOf(QLatin1Char('/'), i - 1)) {
        if (path_exists(written.left(i))) {
            kept = i;
            break;
        }
    }
    Folder_Names names;
    if (kept < 0 && written.startsWith(QLatin1Char('/')))
        return found;
    if (kept < 0) {
        const QString in_bytes =
            code_page_path(QStringLiteral("."), written, ansi_code_page(), names);
        return in_bytes.isEmpty() ? found : in_bytes.mid(2);
    }
    const QString in_bytes =
        code_page_path(written.left(kept), written.mid(kept + 1), ansi_code_page(), names);
    return in_bytes.isEmpty() ? found : in_bytes;
#else
    return found;
#endif
}

} // namespace mokuji
