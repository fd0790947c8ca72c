// Text files in the ANSI code page: read whole and split into lines at
// CR LF, a lone CR or a lone LF; written whole with CR LF after every line.
#pragma once

#include "core/platform/failure.h"

#include <QByteArrayList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

#include "core/text/code_page.h"
#include "core/text/line_decoder.h"

namespace mokuji {

// Lines of raw bytes; the line ends are not part of them and no empty line
// follows a final line end.
QByteArrayList split_lines(const QByteArray &bytes);

// No VB source or project comes near this; a larger file is refused unread.
constexpr qint64 max_file_size = 64 * 1024 * 1024;

class File_Too_Large : public Failure {
public:
    using Failure::Failure;
};

// The file's bytes; throws Failure with a one-line message naming `path`
// (and the system's reason) when it cannot be opened or read (a missing
// file, a folder, a pipe or device, a pseudo-file whose size says nothing),
// File_Too_Large past max_file_size, before reading it. Only a regular file
// is read, opened without waiting, and no further than its size. The name is
// resolved as written on Windows (with `written`, as resolve_path does).
QByteArray read_file_bytes(const QString &path, const QString &written = QString());

// The whole text, line ends kept, decoded as it is read (the bytes are not
// held whole); split by split_text_lines() it gives read_text_lines()' lines
// with TABs kept. Throws as read_file_bytes().
QString read_file_text(const QString &path, int code_page, const QString &written = QString());

// The lines of read_file_text(), as split_text_lines() splits it, each
// handed to `each` as soon as it is decoded: only the piece being read and
// the line it ends in are held. Throws as read_file_bytes().
void read_file_lines(const QString &path, int code_page,
                     const std::function<void(QStringView line)> &each);

// The lines of decoded text, split at CR LF, a lone CR or a lone LF as
// split_lines() splits bytes: views into text.
QList<QStringView> split_text_lines(QStringView text);

// The one reading of a text file into its lines: read_file_bytes() and its
// failures, then decode_lines(): lines[0] is line 1, decoded in the code
// page, TABs kept or put in front as blanks.
QStringList read_text_lines(const QString &path, int code_page, Tabs tabs = Tabs::Keep);

// Writes the file as write_file_bytes() does; throws its Write_Failure, the
// path named as given, when it cannot be written.
void write_text_lines(const QString &path, const QStringList &lines, int code_page);

} // namespace mokuji
