/*
 * Turns a form file's bytes or decoded text into its lines and the rows of its procedure list.
 * Bytes are decoded first and then take the same path as text: split into lines, checked for
 * length, and scanned for entries by testing the start of each marked line. The byte form finally
 * copies the lines out into a list.
 */
#include "core/vb/source_indexer.h"

#include "core/text/line_decoder.h"

namespace mokuji {

QString Tab_Expand(const QString &line)
{
    return tabs_to_blanks_in_front(line);
}

Entry_Kind entry_kind(QStringView line)
{
    // Most lines start with none of the keywords' first letters.
    const QChar first = line.isEmpty() ? QChar() : line[0];
    // A prefix added below needs its first letter here too, or its lines never reach the test. An
    // empty line gives a null character and stops here.
    if (first != u'O' && first != u'P' && first != u'F')
        return Entry_Kind::None;
    if (starts_with_ascii(line, QLatin1String("Option Explicit")))
        return Entry_Kind::General;
    if (starts_with_ascii(line, QLatin1String("Private Sub")))
        return Entry_Kind::Private_Sub;
    if (starts_with_ascii(line, QLatin1String("Function")))
        return Entry_Kind::Function;
    if (starts_with_ascii(line, QLatin1String("Public Function")))
        return Entry_Kind::Public_Function;
    return Entry_Kind::None;
}

Source_Text_Index index_source_text(QString text, const QString &name)
{
    Source_Text_Index index{Source_Lines(std::move(text)), {}};
    // Slot 0 holds no line, so a size of 32767 means 32766 lines, which still pass.
    const int n_lines = int(index.lines.size()) - 1;
    if (n_lines > max_source_lines)
        throw File_Too_Long(QStringLiteral("%1 は %2 行を超えているため開けません。")
                                .arg(name)
                                .arg(max_source_lines));
    index.entries.reserve(qsizetype(index.lines.marked().size()));
    // Only marked lines can be entries: expanded, a line with a TAB starts
    // with blanks, the others with a letter no entry starts with.
    for (const qint32 j : index.lines.marked()) {
        const QStringView line = index.lines.raw(j);
        const Entry_Kind kind = entry_kind(line);
        if (kind == Entry_Kind::None)
            continue;
        // Copied because the view points into the text that the index holds, while the entry keeps
        // its own string.
        const QString head = line.toString();
        index.entries.append(
            {j, kind, head,
             kind == Entry_Kind::General ? QStringLiteral("General Declarations") : head});
    }
    return index;
}

Source_Index index_source(const QByteArray &bytes, const QString &name, int code_page)
{
    Text_Decoder decoder(code_page, bytes.size());
    decoder.append(bytes);
    Source_Text_Index index = index_source_text(decoder.take_text(), name);
    return {index.lines.to_list(), std::move(index.entries)};
}

} // namespace mokuji
