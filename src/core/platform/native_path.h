// Paths as the file system's bytes. A Linux file name is any bytes, and Qt
// keeps only the ones that are UTF-8: here each byte that is not is held in
// the QString as the lone surrogate U+DC80 + byte (as Python's
// surrogateescape does), so a name read from the system names the same file
// when it is handed back. Qt's own file classes encode a path without these
// (QFile::encodeName makes them "?"): a path is handed to the system only
// through these functions and the ones built on them.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace mokuji {

// The bytes to name `path` to the system: UTF-8, each U+DC80..U+DCFF as its
// one byte. On Windows, where names are UTF-16, the path in UTF-8.
QByteArray native_path(const QString &path);

// A name the system gave: UTF-8 decoded, each byte that is not valid UTF-8
// held as U+DC80 + byte.
QString path_of_native(QByteArrayView native);

// The byte a character of a path holds for a name that is not UTF-8, or -1.
inline int escaped_byte(QChar c)
{
    const char16_t u = c.unicode();
    return u >= 0xDC80 && u <= 0xDCFF ? int(u - 0xDC00) : -1;
}

// Whether something is at `path` (links followed).
bool path_exists(const QString &path);

// Whether `path` is a folder (links followed).
bool is_folder(const QString &path);

} // namespace mokuji
