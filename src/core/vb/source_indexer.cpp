#include "core/vb/source_indexer.h"

#include "core/text/line_decoder.h"

namespace mokuji {

QString Tab_Expand(const QString &line)
{
    return tabs_to_blanks_in_front(line);
}

Entry_Kind entry_kind(const QString &line)
{
    // Most lines start with none of the keywords' first letters.
    const QChar first = line.isEmpty() ? QChar() : line[0];
    if (first != u'O' && first != u'P' && first != u'F')
        return Entry_Kind::None;
    if (line.startsWith(QLatin1String("Option Explicit")))
        return Entry_Kind::General;
    if (line.startsWith(QLatin1String("Private Sub")))
        return Entry_Kind::Private_Sub;
    if (line.startsWith(QLatin1String("Function")))
        return Entry_Kind::Function;
    if (line.startsWith(QLatin1String("Public Function")))
        return Entry_Kind::Public_Function;
    return Entry_Kind::None;
}

Source_Index index_source(const QByteArray &bytes, const QString &name, int code_page)
{
    // Slot 0 stays empty; line j is slot j.
    Source_Index index;
    index.lines = QStringList{QString()};
    append_lines(bytes, code_page, index.lines, Tabs::Blanks_In_Front);
    const int n_lines = int(index.lines.size()) - 1;
    if (n_lines > max_source_lines)
        throw File_Too_Long(QStringLiteral("%1 は %2 行を超えているため開けません。")
                                .arg(name)
                                .arg(max_source_lines));
    for (int j = 1; j <= n_lines; ++j) {
        const QString &line = std::as_const(index.lines)[j];
        const Entry_Kind kind = entry_kind(line);
        if (kind == Entry_Kind::None)
            continue;
        index.entries.append(
            {j, kind, line,
             kind == Entry_Kind::General ? QStringLiteral("General Declarations") : line});
    }
    return index;
}

} // namespace mokuji
