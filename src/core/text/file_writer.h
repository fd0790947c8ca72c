// The one way our programs write a file (the settings file, a tags file).
// QtCore only.
//
// What the path names decides how it is written:
// - a regular file or a name not yet taken: the bytes go to a temporary
//   file beside it, which is then renamed over it, so a reader sees the old
//   file or the new one, never a part;
// - a symbolic link: the file it points to is replaced, in that file's
//   folder; the link stays;
// - a device, a FIFO, anything else that is not a regular file: written to
//   directly, never replaced (`-o /dev/null` as root must not turn the device
//   into a file).
// The temporary file is named ".NAME.mokuji-XXXXXXXX.tmp". A kill between
// the write and the rename leaves it beside the old file, whole; each write
// into a folder removes such leftovers there first, when they are ours (our
// name, a regular file of our user) and stale (held by no running writer,
// untouched for a while).
// On Windows the file is replaced through QSaveFile (a temporary file beside
// it, then a rename); a read-only file, or one another program holds open
// without sharing, is refused and kept as it was.
#pragma once

#include <QByteArray>
#include <QString>

namespace mokuji {

// Throws Failure naming path when the bytes cannot all be written; the old
// file, if any, is then left as it was and no temporary file stays.
void write_file_bytes(const QString &path, const QByteArray &bytes);

// Whether a file name is the name of one of our temporary files.
bool is_temporary_file_name(const QString &name);

} // namespace mokuji
