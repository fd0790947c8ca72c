// The bytes of a text file to its decoded lines in one pass: line ends found,
// every byte or byte pair looked up in a table of the code page, at most one
// allocation per line.
#pragma once

#include <QByteArrayView>
#include <QStringList>

namespace mokuji {

enum class Tabs {
    Keep,
    // Each TAB removed and four blanks put in front of the whole line, as
    // Tab_Expand does.
    Blanks_In_Front,
};

// Appends the lines of `bytes`, split at CR LF, a lone CR or a lone LF; the
// line ends are not part of them and no empty line follows a final line end.
// Each byte or byte pair is looked up in a table of the code page, made once
// from its converter; the first few small files (a settings or project file
// at start-up) are decoded sooner by the converter line by line than the
// table is built. Both give the same lines; bytes that do not decode become
// U+FFFD.
void append_lines(QByteArrayView bytes, int code_page, QStringList &lines, Tabs tabs = Tabs::Keep);

struct Code_Page_Table;

// A whole file's text, line ends kept, decoded piece by piece as it is read,
// so the bytes need not be held beside it; split at its line ends it gives
// what append_lines() gives.
class Text_Decoder {
public:
    // `size`: the bytes to come, for the one allocation of the text.
    Text_Decoder(int code_page, qsizetype size);

    // The next piece of the file.
    void append(QByteArrayView piece);
    QString take_text();

    // For a reader that takes the text as it comes: what is decoded and not
    // yet dropped (with a code page that has no table, nothing until
    // finish()); drop() lets go of its first `count` characters; finish()
    // decodes what the last piece left pending.
    QStringView text() const { return QStringView(text_).first(used_); }
    void drop(qsizetype count);
    void finish();

private:
    void append_regular(const uchar *p, qsizetype n);

    int code_page_;
    const Code_Page_Table *table_;
    QString text_;
    qsizetype used_ = 0;
    int pending_lead_ = -1; // a lead byte that ended the last piece
    QByteArray irregular_;  // the bytes, for a code page without a table
};

QStringList decode_lines(QByteArrayView bytes, int code_page, Tabs tabs = Tabs::Keep);

// The table of a code page whose every byte and byte pair decodes on its
// own, as decode_lines() decodes with it; nullptr for a page that needs its
// converter. Kept for the whole run.
const Code_Page_Table *line_table_of(int code_page);

// Bytes decoded with such a table, TABs and line ends kept, a lead byte at
// the end alone: one line's bytes give what decode_lines() gives that line.
// Into `out`, which has room for bytes.size() characters; gives how many it
// wrote.
qsizetype decode_line(const Code_Page_Table &table, QByteArrayView bytes, char16_t *out);

// Each TAB removed and four blanks put in front of the whole line.
QString tabs_to_blanks_in_front(const QString &line);

} // namespace mokuji
