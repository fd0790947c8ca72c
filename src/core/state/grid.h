// The grid control the three lists are built on: a table of text cells whose
// row 0 is the fixed title row, with the properties and events the program
// uses. It knows no widget; a view (src/gui/grid/grid_view.h) reads its
// texts and is told of its changes as its observer.
#pragma once

#include "core/vb/source_lines.h"

#include <QObject>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

namespace mokuji {

// Rows a grid shows from values held elsewhere, so a list of thousands of
// entries is handed over whole, not cell by cell. Row 0 here is the grid's
// row 1 for show_rows, row 0 for show_rows_from_top.
class Grid_Rows {
public:
    virtual ~Grid_Rows() = default;
    virtual int count() const = 0;
    // `row` from 0 to count() - 1, `col` inside the grid's columns.
    virtual QString text(int row, int col) const = 0;
};

// Told of each change of a grid at the moment it happens. Plain calls, not
// signals: filling a list cell by cell makes millions of them, and a signal
// costs far more than the view's bookkeeping it triggers.
class Grid_Observer {
public:
    virtual void grid_size_changed() = 0;
    virtual void grid_text_changed(int row, int col) = 0;
    virtual void grid_current_changed() = 0;
    virtual void grid_top_row_changed() = 0;
    virtual void grid_visible_changed() = 0;
    virtual void grid_colors_changed() = 0;

protected:
    ~Grid_Observer() = default;
};

class Grid : public QObject {
    Q_OBJECT
public:
    Grid(const QString &name, int rows, int cols, QObject *parent = nullptr);

    // Rows below 1 are refused with a Failure.
    int Rows() const { return rows_; }
    void setRows(int rows);
    int Cols() const { return cols_; }
    void setCols(int cols);

    // The current cell; a value outside the grid is refused with a Failure.
    // A new value raises RowColChange before the setter returns.
    int Row() const { return row_; }
    void setRow(int row);
    int Col() const { return col_; }
    void setCol(int col);

    QString Text() const { return cell(row_, col_); }
    void setText(const QString &text);
    QString TextMatrix(int row, int col) const;
    // Writes a cell without moving the current cell, so no RowColChange; a
    // cell outside the grid is refused with a Failure.
    void setTextMatrix(int row, int col, const QString &text);
    // The same with a number's decimal text, kept as the number until the
    // cell is read: a list of thousands of line numbers makes no string.
    void setNumberMatrix(int row, int col, qint32 number);
    // The cell without bounds checks, for views that stay inside Rows x Cols.
    QString cell(int row, int col) const
    {
        const std::size_t i = index(row, col);
        if (i < cells_.size() && cells_[i].file != not_written) {
            const Cell &c = cells_[i];
            if (c.line < 0)
                return c.text;
            return c.file < 0 ? number_text(c.line) : files_[std::size_t(c.file)][c.line];
        }
        for (const Row_Source &s : sources_) {
            if (row >= s.first && row < s.first + s.count && (s.col < 0 || s.col == col))
                return s.rows->text(row - s.first, col);
        }
        return QString();
    }

    int TopRow() const { return top_row_; }
    void setTopRow(int row);

    bool Visible() const { return visible_; }
    void setVisible(bool visible);

    // Colours in the Windows form; a value no colour answers to is refused
    // with a Failure and the colour stays.
    qint32 BackColor() const { return back_; }
    void setBackColor(qint32 value);
    qint32 ForeColor() const { return fore_; }
    void setForeColor(qint32 value);
    qint32 BackColorFixed() const { return back_fixed_; }
    void setBackColorFixed(qint32 value);
    qint32 ForeColorFixed() const { return fore_fixed_; }
    void setForeColorFixed(qint32 value);

    // As setRow(i) then setText(texts[first + i]) for i = 0 to count - 1 in
    // the current column (count -1: to the end of texts), and as cheap as
    // writing the cells when nothing listens to RowColChange (the code view,
    // filled line by line). A row past the end throws as setRow does, the
    // rows before it written.
    void write_rows_from_top(const QStringList &texts, qsizetype first = 0, qsizetype count = -1);
    // The same with a file's lines: the cells keep where the lines are and
    // expand them when they are read, so a row costs no copy of its text.
    void write_rows_from_top(const Source_Lines &lines, qsizetype first, qsizetype count);

    // Rows() becomes rows->count() + 1 and the rows below the title row show
    // `rows`, in one step: the cells written there before are dropped, the
    // title row keeps its own. The current cell stays, so no RowColChange,
    // unless the grid shrinks past it, as with setRows.
    void show_rows(std::shared_ptr<const Grid_Rows> rows);
    // As write_rows_from_top with rows->text(i, Col()) for row i: the rows
    // keep reading `rows` instead of holding their texts, so a code view of
    // thousands of lines is filled at the cost of a few. The rows below the
    // last one keep what they showed. With a handler of RowColChange, the
    // rows are written one by one as setRow and setText do.
    void show_rows_from_top(std::shared_ptr<const Grid_Rows> rows);

    // The user moved the current cell (a key or a click in the view).
    void move_by_user(int row, int col);

    // Every row as its cells joined by TABs, rows joined by line ends.
    QString dump() const;

    // What QString::number gives for n from 0 up, without its locale
    // machinery: a list's line numbers are made as its rows are painted.
    static QString number_text(qint32 n);

    // An observer stays until it is removed; it removes itself before it goes.
    void add_observer(Grid_Observer *observer);
    void remove_observer(Grid_Observer *observer);

signals:
    void KeyPress(int key_ascii);
    void DblClick();
    void RowColChange();

private:
    template <typename Call> void tell(Call call)
    {
        for (std::size_t i = 0; i < observers_.size(); ++i)
            call(*observers_[i]);
    }

    std::size_t index(int row, int col) const { return std::size_t(row) * cols_ + col; }
    // A text, or line `line` of files_[file], or for file -1 the number
    // `line` (not below 0). A cell no write reached has file not_written and
    // shows the rows source's text.
    static constexpr qint32 not_written = -2;
    struct Cell {
        QString text;
        qint32 line = -1;
        qint32 file = not_written;
    };
    static Cell text_cell(QString text) { return Cell{std::move(text), -1, 0}; }

    Cell &cell_to_write(int row, int col);
    bool rows_listened() const;
    template <typename Row_Cell> void write_rows_quietly(qsizetype count, Row_Cell cell);
    void rows_written_from_top(int fitting, qsizetype count);
    qint32 file_of(const Source_Lines &lines);
    void set_color(qint32 &field, qint32 value);

    // The rows from the top up to the last one written since it was last
    // cut; the rows below are empty. A code view's rows are set to the
    // whole file before its few lines are written, and back after.
    std::vector<Cell> cells_;
    // The files the cells' lines are in; one that no cell shows any more is
    // let go when another comes.
    std::vector<Source_Lines> files_;
    std::vector<Grid_Observer *> observers_;
    // Rows first to first + count - 1 show `rows` in column `col` (every
    // column for -1) where no cell was written since they were handed over.
    struct Row_Source {
        std::shared_ptr<const Grid_Rows> rows;
        int first = 0;
        int count = 0;
        int col = -1;
    };
    void add_source(Row_Source source);
    // Newest first; one that a newer one covers whole is dropped, and a
    // cut shortens them, so rows cut come back empty.
    std::vector<Row_Source> sources_;
    int rows_;
    int cols_;
    int row_ = 1;
    int col_ = 0;
    int top_row_ = 1;
    bool visible_ = true;
    qint32 back_ = 16777215;
    qint32 fore_ = 0;
    qint32 back_fixed_ = -2147483633; // button face
    qint32 fore_fixed_ = -2147483630; // button text
};

} // namespace mokuji
