// The one way our programs write a file (the settings file, a tags file).
// QtCore only.
//
// What the path names decides how it is written:
// - a regular file or a name not yet taken: the bytes go to a temporary
//   file beside it, which is then renamed over it, so a reader sees the old
//   file or the new one, never a part;
// - a symbolic link: the file it points to is replaced, in that file's
//   folder; the link stays;
// - a regular file with more than one hard link: written in place, as Vim's
//   backupcopy=auto does, so every name sees the new text; its size is
//   reserved first, so a full disk leaves the old text as it was;
// - a device, a FIFO, anything else that is not a regular file: written to
//   directly, never replaced (`-o /dev/null` as root must not turn the device
//   into a file).
// A file the user may not write (not writable by them, or without any write
// bit in its mode; on Windows its read-only attribute) is refused, and kept.
// The temporary file is named ".NAME.mokuji-XXXXXXXX.tmp". A kill between
// the write and the rename leaves it beside the old file, whole; each write
// into a folder removes such leftovers there first, when they are ours (our
// name, a regular file of our user) and stale (held by no running writer,
// untouched for a while).
// On Windows the file is replaced through QSaveFile (a temporary file beside
// it, then a rename), and a file of several names is written in place as on
// Linux; a file another program holds open without sharing is refused and
// kept as it was.
#pragma once

#include "core/platform/failure.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

class QIODevice;

namespace mokuji {

// Why a file was not written: the path as the caller wrote it, then the
// system's reason.
class Write_Failure : public Failure {
public:
    enum class Kind { Unwritable, Read_Only };
    Write_Failure(Kind kind, const QString &path, const QString &reason, bool old_file_kept);
    // The message in the language loaded now (text() is the one made when
    // it was thrown).
    QString message() const;
    Kind kind() const { return kind_; }
    QString reason() const { return reason_; }
    // Whether a file was there and still holds its old bytes.
    bool old_file_kept() const { return old_file_kept_; }

private:
    Kind kind_;
    QString path_;
    QString reason_;
    bool old_file_kept_;
};

// Throws Write_Failure naming path when the bytes cannot all be written; an
// old file is then left as it was (unless a write in place failed half way)
// and no temporary file stays.
void write_file_bytes(const QString &path, const QByteArray &bytes);

// Where a file's bytes go, a piece at a time, in order. put() says whether
// the piece went; after a refused one nothing more is written.
class Byte_Sink {
public:
    virtual bool put(QByteArrayView piece) = 0;

protected:
    ~Byte_Sink() = default;
};

// Makes a file's bytes piece by piece into the sink; returns false as soon
// as the sink refuses a piece. The pieces are gathered into large writes, so
// they may be as small as one line.
using Byte_Pieces = std::function<bool(Byte_Sink &sink)>;

// As write_file_bytes(), without the whole file held at once: `size` is how
// many bytes the pieces make in all (a file written in place has that much
// reserved before its first byte changes). An exception from `pieces` is
// passed on after the write is undone as a failed one would be: no
// temporary file stays and a replaced file keeps its old bytes.
void write_file_pieces(const QString &path, qint64 size, const Byte_Pieces &pieces);

// Writes the pieces to an open device (standard output), gathered as above;
// false when the device did not take them all.
bool write_device_pieces(QIODevice &device, const Byte_Pieces &pieces);

// Whether a file name is the name of one of our temporary files.
bool is_temporary_file_name(const QString &name);

} // namespace mokuji
