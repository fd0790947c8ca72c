// The tags file of a project's definitions, in the ctags format as
// universal-ctags writes it, as its JSON lines, or in Emacs' etags format.
// QtCore only.
//
// Names (tag names, module names) are written as they are: no byte of them
// is escaped or doubled, so a CP932 trail byte 0x5C stays one byte, as Vim
// reads it. readtags takes tags(5)'s escapes in names too, so a name that
// it would read as another ("表t": 95 5C 74) gets a second line with its
// backslashes doubled, for readtags alone. The lines are sorted by their
// bytes; !_TAG_FILE_SORTED says 1 only when that order is also the order of
// readtags' reading and, for ANSI output, of the names' UTF-8 (Vim converts
// every line to its own encoding before its binary search), else 0. The
// values of the extension fields follow tags(5): a backslash character is
// written "\\", a TAB "\t", CR "\r", LF "\n", another control character
// "\xHH". Escaping works on characters, before encoding, so the trail byte
// of a double-byte character is never taken for a backslash. Lines end with
// LF, as every ctags on Linux writes them.
//
// An etags file has one section per source file, in the order given:
// "\f\n", "path,size\n" (size: the bytes of the section's lines), then a
// line per definition in file order: its line's text up to the end of the
// name, DEL, the name, SOH, the line number, ',' and the byte offset of the
// line's start in the source file. Emacs looks for that text at the start
// of a line near the offset, so the text holds the name to tell one header
// from the next.
#pragma once

#include "core/text/file_writer.h"
#include "core/vb/project_sources.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace mokuji {

class Work_Pool;

enum class Tags_Format { Ctags, Json, Etags };

struct Tags_Options {
    Tags_Format format = Tags_Format::Ctags;
    bool ansi = false;   // the code page's bytes instead of UTF-8
    int code_page = 932; // the project's ANSI code page
};

// "utf-8", or "cp932", "cp1252", ...: the name the file's
// !_TAG_FILE_ENCODING line gives, which Vim and iconv understand.
QByteArray tags_encoding_name(const Tags_Options &options);

// A source file's lines, unsorted, or why it cannot be written, made on
// the thread that read the file. A ctags or JSON line is kept in `bytes` as
// its name (the bytes it sorts by, its length in front), then the numbers
// it writes and its text, so that a large run's lines take few bytes more
// than their names and texts. A JSON line's text is the whole line; a
// ctags line keeps only what differs from line to line, its escaped
// signature, and the rest (the path, the number, the fields) is written
// around it when the file is written. etags: `bytes` is the section's
// lines as they are written (an etags line holds its name inside it).
struct File_Tags {
    QString path;            // the file as found on disk
    QByteArray written_path; // as the lines write it
    QString problem;         // a one-line message; then there are no lines
    QByteArray bytes;        // the lines, as above
    qsizetype line_count = 0;
    // ctags: the paths its lines write (written_path first) and the field
    // values they share, each once; words[0] is empty.
    QList<QByteArray> paths;
    QList<QByteArray> words;
};

// The lines of one file (its definitions no longer needed after), paths
// relative to output_folder. For etags the file is read again, for its
// lines' texts and byte offsets; a file that can no longer be read gets a
// problem.
File_Tags file_tags(const Source_File &file, const QString &output_folder,
                    const Tags_Options &options);

// The whole file of the files' lines, sorted and ready to be written without
// being held whole: its size is known before its first byte and its bytes
// are made as they are written. It points into `files`, which must outlive
// it and stay unchanged. The files come in the order tags_file_bytes() below
// takes them; with a pool, a large file's lines are sorted on its threads,
// and the bytes are the same.
class Tags_File {
public:
    Tags_File(const QList<File_Tags> &files, const Tags_Options &options,
              QStringList *problems = nullptr, Work_Pool *pool = nullptr);
    ~Tags_File();
    Tags_File(const Tags_File &) = delete;
    Tags_File &operator=(const Tags_File &) = delete;

    // How many bytes write_to() writes.
    qint64 size() const { return size_; }
    // The file's bytes, in pieces, into the sink; false when it refused one.
    bool write_to(Byte_Sink &sink) const;

private:
    struct Entry;
    const QList<File_Tags> &files_;
    Tags_Options options_;
    QByteArray header_;
    std::vector<Entry> entries_;      // the lines in their order
    std::vector<qsizetype> sections_; // etags: the files written, in order
    std::vector<QByteArray> kinds_;   // the kinds' names, by their value
    qint64 size_ = 0;
};

// The whole Tags_File above as one byte array.
QByteArray tags_file_bytes(const QList<File_Tags> &files, const Tags_Options &options,
                           QStringList *problems = nullptr, Work_Pool *pool = nullptr);

// The whole file. Paths are relative to output_folder, with "/"
// separators. A file whose path cannot be written (in ctags output a TAB
// or a line end in it, which JSON escapes; in etags output a line end; with
// ansi, a character the code page lacks) is left out with a one-line
// message in problems. The same file listed twice is written once.
QByteArray tags_file_bytes(const QList<Source_File> &files, const QString &output_folder,
                           const Tags_Options &options, QStringList *problems = nullptr);

} // namespace mokuji
