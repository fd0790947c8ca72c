/*
 * Holds a table of text cells with one current cell, and stores texts only where something was
 * written. A read takes the written cell first, then the row sources, newest first, and otherwise
 * gives an empty text, so laying a source over written cells means blanking them too. A setter
 * stores its value before it calls the observers, and RowColChange comes last, so both find the
 * new state. Bulk fills take a quiet path when nothing is connected to that signal.
 */
#include "core/state/grid.h"

#include "core/platform/failure.h"
#include "core/platform/win_color_value.h"

#include <QMetaMethod>
#include <QStringList>

#include <algorithm>

namespace mokuji {

Grid::Grid(const QString &name, int rows, int cols, QObject *parent)
    : QObject(parent), rows_(rows), cols_(cols)
{
    setObjectName(name);
}

void Grid::setRows(int rows)
{
    if (rows < 1)
        throw Failure(QStringLiteral("行数が正しくありません: %1").arg(rows));
    if (rows == rows_)
        return;
    // Rows cut now are empty when they come back.
    if (std::size_t(rows) * cols_ < cells_.size())
        cells_.resize(std::size_t(rows) * cols_);
    // Clips each source to the new height: one with first 1 and count 9 keeps 3 rows when the grid
    // goes to 4, as 4 - 1 = 3. One that starts at or below the cut gets a count of 0 or less and
    // is erased next.
    for (Row_Source &s : sources_)
        s.count = qMin(s.count, rows - s.first);
    sources_.erase(std::remove_if(sources_.begin(), sources_.end(),
                                  [](const Row_Source &s) { return s.count <= 0; }),
                   sources_.end());
    rows_ = rows;
    tell([&](Grid_Observer &o) { o.grid_size_changed(); });
    if (row_ >= rows_) {
        row_ = rows_ - 1;
        tell([&](Grid_Observer &o) { o.grid_current_changed(); });
        emit RowColChange();
    }
}

void Grid::setCols(int cols)
{
    if (cols < 1)
        throw Failure(QStringLiteral("列数が正しくありません: %1").arg(cols));
    if (cols == cols_)
        return;
    const int stored = int(cells_.size() / cols_);
    std::vector<Cell> cells(std::size_t(stored) * cols);
    // The copy reads through index(), which uses the old cols_, so cols_ changes only afterwards.
    // From 2 to 3 columns, cell (1, 0) goes from place 2 to place 3.
    for (int r = 0; r < stored; ++r)
        for (int c = 0; c < qMin(cols, cols_); ++c)
            cells[std::size_t(r) * cols + c] = cells_[index(r, c)];
    cells_.swap(cells);
    cols_ = cols;
    // A source's rows have the columns they had.
    sources_.clear();
    tell([&](Grid_Observer &o) { o.grid_size_changed(); });
    if (col_ >= cols_) {
        col_ = cols_ - 1;
        tell([&](Grid_Observer &o) { o.grid_current_changed(); });
        emit RowColChange();
    }
}

void Grid::setRow(int row)
{
    if (row < 0 || row >= rows_)
        throw Failure(QStringLiteral("行の値が正しくありません: %1").arg(row));
    if (row == row_)
        return;
    row_ = row;
    tell([&](Grid_Observer &o) { o.grid_current_changed(); });
    emit RowColChange();
}

void Grid::setCol(int col)
{
    if (col < 0 || col >= cols_)
        throw Failure(QStringLiteral("列の値が正しくありません: %1").arg(col));
    if (col == col_)
        return;
    col_ = col;
    tell([&](Grid_Observer &o) { o.grid_current_changed(); });
    emit RowColChange();
}

// Grows the storage to the end of the given row if needed; cells passed over stay not_written and
// go on showing their source. The caller checks the bounds, and the reference holds only until the
// storage next changes size.
Grid::Cell &Grid::cell_to_write(int row, int col)
{
    const std::size_t i = index(row, col);
    if (i >= cells_.size())
        cells_.resize(std::size_t(row + 1) * cols_);
    return cells_[i];
}

void Grid::setText(const QString &text)
{
    cell_to_write(row_, col_) = text_cell(text);
    tell([&](Grid_Observer &o) { o.grid_text_changed(row_, col_); });
}

bool Grid::rows_listened() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&Grid::RowColChange));
}

template <typename Row_Cell> void Grid::write_rows_quietly(qsizetype count, Row_Cell cell)
{
    // Fetching the last fitting row first grows the storage once, so index() stays inside it
    // below. The unclipped `count` goes on, to show whether rows were left over.
    const int fitting = int(std::min<qsizetype>(count, rows_));
    if (fitting > 0)
        cell_to_write(fitting - 1, col_);
    for (int i = 0; i < fitting; ++i)
        cells_[index(i, col_)] = cell(i);
    rows_written_from_top(fitting, count);
}

// After rows 0 to fitting - 1 were written without a move each: the current
// cell on the last of them, told once, and past the grid's end the move
// that fails as setRow fails.
void Grid::rows_written_from_top(int fitting, qsizetype count)
{
    if (fitting > 0) {
        const bool moved = row_ != fitting - 1;
        row_ = fitting - 1;
        if (moved)
            tell([&](Grid_Observer &o) { o.grid_current_changed(); });
        tell([&](Grid_Observer &o) {
            o.grid_text_changed(0, col_);
            o.grid_text_changed(fitting - 1, col_);
        });
    }
    // Rows are left over only when fitting equals rows_, so this throws: with 5 texts and 3 rows,
    // rows 0 to 2 are written and setRow(3) fails.
    if (fitting < count)
        setRow(fitting);
}

void Grid::write_rows_from_top(const QStringList &texts, qsizetype first, qsizetype count)
{
    if (count < 0)
        count = texts.size() - first;
    // A handler must find the earlier rows written and the current cell on each row in turn, so
    // the setters run row by row.
    if (rows_listened()) {
        for (qsizetype i = 0; i < count; ++i) {
            setRow(int(i));
            setText(texts[first + i]);
        }
        return;
    }
    write_rows_quietly(count, [&](qsizetype i) { return text_cell(texts[first + i]); });
}

void Grid::write_rows_from_top(const Source_Lines &lines, qsizetype first, qsizetype count)
{
    if (rows_listened()) {
        for (qsizetype i = 0; i < count; ++i) {
            setRow(int(i));
            setText(lines[first + i]);
        }
        return;
    }
    // The slot is chosen while the old cells still count as showing their file, so that file's
    // slot is not reused until a later fill.
    const qint32 file = file_of(lines);
    write_rows_quietly(count, [&](qsizetype i) {
        return Cell{QString(), qint32(first + i), file};
    });
}

void Grid::show_rows(std::shared_ptr<const Grid_Rows> rows)
{
    const int count = rows ? rows->count() : 0;
    // Written cells win over a source, so those below the title row must go or they would hide the
    // new rows.
    if (cells_.size() > std::size_t(cols_))
        cells_.resize(std::size_t(cols_));
    sources_.clear();
    if (count > 0)
        add_source({std::move(rows), 1, count, -1});
    const bool resized = rows_ != count + 1;
    rows_ = count + 1;
    if (resized)
        tell([&](Grid_Observer &o) { o.grid_size_changed(); });
    // With 3 rows these are (1, 0) and (3, cols_ - 1), the block's corners; with none, both name
    // the title row.
    tell([&](Grid_Observer &o) {
        o.grid_text_changed(qMin(1, count), 0);
        o.grid_text_changed(count, cols_ - 1);
    });
    if (row_ >= rows_) {
        row_ = rows_ - 1;
        tell([&](Grid_Observer &o) { o.grid_current_changed(); });
        emit RowColChange();
    }
}

void Grid::show_rows_from_top(std::shared_ptr<const Grid_Rows> rows)
{
    const int count = rows ? rows->count() : 0;
    if (rows_listened()) {
        for (int i = 0; i < count; ++i) {
            setRow(i);
            setText(rows->text(i, col_));
        }
        return;
    }
    // The source is cut to the present height, so rows added later do not show the rest of it.
    const int fitting = qMin(count, rows_);
    if (fitting > 0) {
        // The cells written there before give way to the rows.
        const int stored = int(cells_.size() / std::size_t(cols_));
        // In a single column the block covers whole stored rows, so the storage can go; otherwise
        // only the covered cells become not_written.
        if (cols_ == 1 && stored <= fitting) {
            cells_.clear();
        } else {
            for (int r = 0; r < qMin(stored, fitting); ++r)
                cells_[index(r, col_)] = Cell{};
        }
        add_source({std::move(rows), 0, fitting, col_});
    }
    rows_written_from_top(fitting, count);
}

// cell() takes the first match, so the newest source goes in front. An old one is dropped only if
// hidden whole: new rows 0 to 4 leave an old 0 to 9 in place, as 10 > 5, still showing rows 5 to
// 9.
void Grid::add_source(Row_Source source)
{
    const auto covered = [&](const Row_Source &old) {
        return (source.col < 0 || source.col == old.col) && old.first >= source.first
               && old.first + old.count <= source.first + source.count;
    };
    sources_.erase(std::remove_if(sources_.begin(), sources_.end(), covered), sources_.end());
    sources_.insert(sources_.begin(), std::move(source));
}

qint32 Grid::file_of(const Source_Lines &lines)
{
    for (std::size_t k = 0; k < files_.size(); ++k) {
        if (files_[k].same_text(lines))
            return qint32(k);
    }
    std::vector<bool> shown(files_.size());
    // A text cell has file 0 but line -1, and a number has file -1, so both tests are needed.
    for (const Cell &c : cells_) {
        if (c.line >= 0 && c.file >= 0)
            shown[std::size_t(c.file)] = true;
    }
    for (std::size_t k = 0; k < files_.size(); ++k) {
        if (!shown[k]) {
            files_[k] = lines;
            return qint32(k);
        }
    }
    files_.push_back(lines);
    return qint32(files_.size() - 1);
}

QString Grid::TextMatrix(int row, int col) const
{
    if (row < 0 || row >= rows_ || col < 0 || col >= cols_)
        throw Failure(QStringLiteral("セルがありません: %1, %2").arg(row).arg(col));
    return cell(row, col);
}

void Grid::setTextMatrix(int row, int col, const QString &text)
{
    if (row < 0 || row >= rows_ || col < 0 || col >= cols_)
        throw Failure(QStringLiteral("セルがありません: %1, %2").arg(row).arg(col));
    cell_to_write(row, col) = text_cell(text);
    tell([&](Grid_Observer &o) { o.grid_text_changed(row, col); });
}

void Grid::setNumberMatrix(int row, int col, qint32 number)
{
    // A negative line marks a text cell, so a negative number is stored as its text.
    if (number < 0) {
        setTextMatrix(row, col, QString::number(number));
        return;
    }
    if (row < 0 || row >= rows_ || col < 0 || col >= cols_)
        throw Failure(QStringLiteral("セルがありません: %1, %2").arg(row).arg(col));
    cell_to_write(row, col) = Cell{QString(), number, -1};
    tell([&](Grid_Observer &o) { o.grid_text_changed(row, col); });
}

// What QString::number gives, without its locale machinery.
QString Grid::number_text(qint32 n)
{
    // Ten places hold 2147483647. Digits fill from the end: 407 puts 7, 0, 4 at places 9, 8, 7,
    // leaving k at 7 and a length of 3. The loop runs once even for 0.
    char16_t digits[10];
    int k = 10;
    auto u = quint32(n);
    do {
        digits[--k] = char16_t(u'0' + u % 10);
        u /= 10;
    } while (u != 0);
    return QString(reinterpret_cast<const QChar *>(digits + k), 10 - k);
}

void Grid::setTopRow(int row)
{
    if (row < 0 || row >= rows_)
        throw Failure(QStringLiteral("行の値が正しくありません: %1").arg(row));
    top_row_ = row;
    tell([&](Grid_Observer &o) { o.grid_top_row_changed(); });
}

void Grid::setVisible(bool visible)
{
    if (visible == visible_)
        return;
    visible_ = visible;
    tell([&](Grid_Observer &o) { o.grid_visible_changed(); });
}

void Grid::set_color(qint32 &field, qint32 value)
{
    check_windows_color(value);
    if (field == value)
        return;
    field = value;
    tell([&](Grid_Observer &o) { o.grid_colors_changed(); });
}

void Grid::setBackColor(qint32 value)
{
    set_color(back_, value);
}

void Grid::setForeColor(qint32 value)
{
    set_color(fore_, value);
}

void Grid::setBackColorFixed(qint32 value)
{
    set_color(back_fixed_, value);
}

void Grid::setForeColorFixed(qint32 value)
{
    set_color(fore_fixed_, value);
}

// Raises RowColChange without telling the observers. The position is not checked, so it must
// already lie inside the grid.
void Grid::move_by_user(int row, int col)
{
    if (row == row_ && col == col_)
        return;
    row_ = row;
    col_ = col;
    emit RowColChange();
}

void Grid::add_observer(Grid_Observer *observer)
{
    observers_.push_back(observer);
}

// Takes out every entry of the observer, so one added twice needs a single removal.
void Grid::remove_observer(Grid_Observer *observer)
{
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

QString Grid::dump() const
{
    QStringList lines;
    for (int r = 0; r < rows_; ++r) {
        QStringList row;
        for (int c = 0; c < cols_; ++c)
            row.append(cell(r, c));
        lines.append(row.join(QLatin1Char('\t')));
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace mokuji
