// Text files in the ANSI code page: read whole and split into lines at
// CR LF, a lone CR or a lone LF; written whole with CR LF after every line.
#pragma once

#include <QByteArrayList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include "platform/code_page.h"

namespace mokuji {

// Lines of raw bytes; the line ends are not part of them and no empty line
// follows a final line end.
QByteArrayList split_lines(const QByteArray &bytes);

// The file's bytes; throws Failure when it cannot be opened or read (a
// missing file, a folder). The name is resolved as written on Windows.
QByteArray read_file_bytes(const QString &path);

QStringList read_text_lines(const QString &path, int code_page);

// The lines of decoded text, split at CR LF, a lone CR or a lone LF as
// split_lines() splits bytes: views into text.
QList<QStringView> split_text_lines(QStringView text);

// The same lines as split_lines() decoded one by one with an Ansi_Decoder,
// made faster: the bytes are decoded in one go and split afterwards, which
// gives the same lines, since no ANSI code page has CR or LF as a trail byte
// and the decoder ends every run it decodes. The decoder is used as is.
QStringList decode_lines(const QByteArray &bytes, Ansi_Decoder &decoder);
QStringList decode_lines(const QByteArray &bytes, int code_page);

// Replaces the file atomically; throws Failure when it cannot be written.
void write_text_lines(const QString &path, const QStringList &lines, int code_page);

} // namespace mokuji
