// The view of one Grid: a table model over its cells and a QTableView whose
// header row is the grid's fixed row 0, placed and sized in twips.
#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <QTableView>

#include <climits>

#include "core/state/grid.h"

namespace mokuji {

class Grid_View;

// The grid's cells as the view was last told of them. The grid announces
// every change at once; the model catches up in one step (rows inserted or
// removed, one dataChanged over the rows written), so a list built row by
// row costs the view one change, and a new current cell costs none.
class Grid_Table : public QAbstractTableModel {
    Q_OBJECT
public:
    Grid_Table(const Grid *grid, QObject *parent);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // `first`..`last`: the grid rows whose texts changed (row 0 the title
    // row); an empty range when none did.
    void catch_up(int first, int last);

private:
    const Grid *grid_;
    int rows_; // as announced, title row included
    int cols_;
};

// Views whose widgets are to be shown or hidden once the running handler is
// done, so a hide and a show in a row cost nothing. Shared by the views of
// one window, so an event reaching any of them sees all of them as they are.
class View_Sync : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void add(Grid_View *view);
    void flush();

private:
    QList<QPointer<Grid_View>> pending_;
};

class Grid_View : public QTableView, private Grid_Observer {
    Q_OBJECT
public:
    // `sync` may be null: the view then shows and hides on its own.
    Grid_View(Grid *grid, QWidget *parent, View_Sync *sync = nullptr);
    ~Grid_View() override;

    Grid *grid() const { return grid_; }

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

    void SetFocus();
    // The font of cells and title row; the row height follows it.
    void set_font(const QFont &font);

    // Shows or hides the widget as the grid is.
    void apply_visible();
    // The same once the handler running is done, on a shown window with a
    // sync: as the grid's change of Visible does.
    void follow_visible() { grid_visible_changed(); }
    // Scrolls the row (grid numbering) into view, as moving to it by keys does.
    void scroll_to_row(int row);

protected:
    bool event(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void updateGeometries() override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    void grid_size_changed() override;
    void grid_text_changed(int row, int col) override;
    void grid_current_changed() override { mark_stale(); }
    void grid_top_row_changed() override { show_top_row(); }
    void grid_visible_changed() override;
    void grid_colors_changed() override { apply_colors(); }

    void mark_stale();
    void catch_up();
    void set_view_current();
    void show_top_row();
    void apply_colors();
    // The grid lines where the table would stroke them, filled as
    // one-pixel rectangles: stroking them was a sixth of a row change.
    void paint_grid_lines(const QRegion &region);
    // Row and title heights for the font. A view not yet shown fits them
    // when it is shown or when a scroll needs them: the code view and the
    // procedure list start hidden, and measuring a font loads its face.
    void fit_rows(const QFont &font);
    void fit_rows_if_pending();
    // The table's rows and selection follow the model once the view is
    // shown or scrolled; until then only the title row holds it, for the
    // column widths. Setting a table's model connects it to some forty
    // signals, and two of the three views start hidden.
    void attach_model();
    void ensure_visible(const QModelIndex &index);
    int page_rows();
    qreal dpi_x() const { return logicalDpiX(); }
    qreal dpi_y() const { return logicalDpiY(); }

    QPointer<Grid> grid_; // the grid may go first when their parent is deleted
    Grid_Table *table_ = nullptr;
    QPointer<View_Sync> sync_;
    bool stale_ = false;
    // What changed since the last catch-up: the rows written, and the
    // fewest rows the grid had (rows cut and added again come back empty).
    int dirty_first_ = INT_MAX;
    int dirty_last_ = -1;
    int fewest_rows_ = INT_MAX;
    bool catch_up_queued_ = false;
    bool syncing_ = false;
    bool visible_pending_ = false;
    bool rows_pending_ = false;
    bool model_attached_ = false;
    QFont rows_font_; // the font the heights are to follow
};

} // namespace mokuji
