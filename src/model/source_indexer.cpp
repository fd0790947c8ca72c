/*
 * Reads a source file into the line table and lists its entry lines in the procedure grid.
 * Frm_Open decodes the file, sorts each line with entry_kind(), and keeps header text and grid row
 * under the same number, which the code view's filling relies on.
 */
#include "model/source_indexer.h"

#include "core/main_state.h"
#include "platform/code_page.h"
#include "platform/line_decoder.h"
#include "platform/text_file.h"
#include "ui/grid.h"
#include "ui/panes.h"

#include <QAction>

#include <utility>

namespace mokuji {

QString Tab_Expand(const QString &line)
{
    // Tabs anywhere in the line become blanks at its front, four for each: a tab, A, a tab, B
    // gives eight blanks and AB.
    const qsizetype tabs = line.count(QLatin1Char('\t'));
    if (tabs == 0)
        return line;
    QString without = line;
    without.remove(QLatin1Char('\t'));
    return QString(tabs * 4, QLatin1Char(' ')) + without;
}

Entry_Kind entry_kind(const QString &line)
{
    // Most lines start with none of the keywords' first letters.
    const QChar first = line.isEmpty() ? QChar() : line[0];
    // An empty line gives a null character, which fails here too. Keywords count only at the very
    // start, so an indented header is no entry.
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

void Frm_Open(Main_State &st, const Panes &panes)
{
    // One read serves both the count and the lines, so a file that changes
    // meanwhile cannot make them disagree. Slot 0 stays empty.
    QStringList lines{QString()};
    Line_Decoder(ansi_code_page())
        .append_lines(read_file_bytes(st.Open_File), lines, Tabs::Blanks_In_Front);
    const int n_lines = int(lines.size()) - 1;
    // Checked before the state changes, so a file that is too long leaves the former lines in
    // place.
    if (n_lines > max_source_lines)
        throw File_Too_Long(QStringLiteral("%1 は %2 行を超えているため開けません。")
                                .arg(st.Open_File)
                                .arg(max_source_lines));
    st.Src_Line = std::move(lines);

    Grid &grid = *panes.Grid1;
    int i = 1;
    for (int j = 1; j <= n_lines; ++j) {
        const QString &line = std::as_const(st.Src_Line)[j];
        const Entry_Kind kind = entry_kind(line);
        if (kind == Entry_Kind::None)
            continue;
        // Slots from an earlier file are reused. Appending lands on slot `i` only if slot 0 is
        // already there.
        if (i < st.Proc_Head.size())
            st.Proc_Head[i] = line;
        else
            st.Proc_Head.append(line);
        grid.setRows(i + 1);
        grid.setCol(0);
        grid.setRow(i);
        grid.setText(QString::number(j));
        grid.setCol(1);
        grid.setRow(i);
        grid.setText(kind == Entry_Kind::General ? QStringLiteral("General Declarations") : line);
        ++i;
    }
    // Counts the empty slot 0 as well: a file of 4 lines gives 5.
    st.Line_Cnt = QString::number(n_lines + 1);

    grid.setCol(0);
    grid.setRow(0);
    grid.setText(QStringLiteral("行番号"));
    grid.setCol(1);
    grid.setRow(0);
    grid.setText(panes.Grid_frm->Text());
    grid.setCol(1);
    // Writing cells moves the current cell, so it is put on the first entry last of all.
    grid.setRow(1);
    grid.setTopRow(1);
    panes.Menu_open->setEnabled(false);
    panes.Menu_close->setEnabled(true);
}

} // namespace mokuji
