// The grid control the three lists are built on: a table of text cells whose
// row 0 is the fixed title row, with the properties and events the program
// uses, on Qt's model/view. Row 0 is drawn as the view's header.
#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

#include <vector>

class QFont;
class QTableView;
class QWidget;

namespace mokuji {

class Grid_Table;
class Grid_View;

class Grid : public QObject {
    Q_OBJECT
public:
    Grid(QWidget *parent, const QString &name, int rows, int cols);
    ~Grid() override;

    QTableView *view() const;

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

    int TopRow() const { return top_row_; }
    void setTopRow(int row);

    // Sizes and places in twips.
    int ColWidth(int col) const;
    void setColWidth(int col, int twips);
    void Move(int left, int top, int width, int height);
    int Left() const;
    int Top() const;
    int Width() const;
    void setWidth(int twips);
    int Height() const;
    void setHeight(int twips);

    bool Visible() const;
    void setVisible(bool visible);
    void SetFocus();
    bool hasFocus() const;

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

    void setFont(const QFont &font);

    // Every row as its cells joined by TABs, rows joined by line ends.
    QString dump() const;

signals:
    void KeyPress(int key_ascii);
    void DblClick();
    void RowColChange();

private:
    friend class Grid_Table;
    friend class Grid_View;

    QString cell(int row, int col) const { return cells_[std::size_t(row) * cols_ + col]; }
    void user_moved(int row, int col);
    void mark_view_stale();
    void apply_visible();
    void set_view_current();
    void flush_view();
    void apply_colors();
    qreal dpi_x() const;
    qreal dpi_y() const;

    Grid_Table *table_ = nullptr;
    Grid_View *view_ = nullptr;
    std::vector<QString> cells_;
    int rows_;
    int cols_;
    int model_rows_ = 0; // the rows the view has been told of
    int row_ = 1;
    int col_ = 0;
    int top_row_ = 1;
    bool syncing_ = false;
    bool visible_ = true;
    bool visible_pending_ = false;
    bool view_stale_ = false; // the view lags behind rows, texts or current cell
    qint32 back_ = 16777215;
    qint32 fore_ = 0;
    qint32 back_fixed_ = -2147483633; // button face
    qint32 fore_fixed_ = -2147483630; // button text
};

} // namespace mokuji
