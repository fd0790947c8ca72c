// Indexing a form file: its lines, TABs expanded, and one procedure-list row
// for each line that opens the declarations section or a procedure.
#pragma once

#include "core/platform/failure.h"
#include "core/vb/source_lines.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace mokuji {

// Longest file whose line numbers, and the number after the last, fit 16 bits.
constexpr int max_source_lines = 32766;

// A source file too long to index; the panes stay as they were.
class File_Too_Long : public Failure {
public:
    using Failure::Failure;
};

// Each TAB is removed and four blanks go in front of the whole line.
QString Tab_Expand(const QString &line);

enum class Entry_Kind { None, General, Private_Sub, Function, Public_Function };

// The kind of entry an expanded line makes, by the four prefix tests in order.
Entry_Kind entry_kind(QStringView line);

// One procedure-list row: the line it was made from and what it shows.
struct Source_Entry {
    int line = 0;
    Entry_Kind kind = Entry_Kind::None;
    QString head; // the expanded line, as the body extraction looks for it
    QString text; // what the procedure list shows
};

struct Source_Index {
    QStringList lines; // slot 0 unused, slot j holds line j, TABs expanded
    QList<Source_Entry> entries;
};

// The file's lines and entries. Throws File_Too_Long for a file longer than
// max_source_lines.
Source_Index index_source(const QByteArray &bytes, const QString &name, int code_page);

// The same from the file's decoded text, its lines kept in the text.
struct Source_Text_Index {
    Source_Lines lines;
    QList<Source_Entry> entries;
};
Source_Text_Index index_source_text(QString text, const QString &name);

} // namespace mokuji
