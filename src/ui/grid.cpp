#include "ui/grid.h"

#include "platform/failure.h"
#include "platform/twips.h"
#include "platform/win_color.h"
#include "ui/grid_view.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>

namespace mokuji {

namespace {

// A cell shows only the beginning of its text; laying out a line of
// megabytes for every paint would stall the window. The cell keeps it whole.
QString shown_text(const QString &text)
{
    constexpr qsizetype most = 1024;
    if (text.size() <= most)
        return text;
    return text.left(text.at(most - 1).isHighSurrogate() ? most - 1 : most);
}

} // namespace

// ---- model ----

Grid_Table::Grid_Table(Grid *grid) : QAbstractTableModel(grid), grid_(grid) {}

int Grid_Table::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : grid_->model_rows_ - 1;
}

int Grid_Table::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : grid_->cols_;
}

QVariant Grid_Table::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() + 1 >= grid_->rows_
        || index.column() >= grid_->cols_)
        return {};
    return shown_text(grid_->cell(index.row() + 1, index.column()));
}

QVariant Grid_Table::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= grid_->cols_)
        return {};
    if (role == Qt::DisplayRole)
        return shown_text(grid_->cell(0, section));
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags Grid_Table::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void Grid_Table::all_changed()
{
    emit headerDataChanged(Qt::Horizontal, 0, grid_->cols_ - 1);
    if (grid_->model_rows_ > 1)
        emit dataChanged(index(0, 0), index(grid_->model_rows_ - 2, grid_->cols_ - 1),
                         {Qt::DisplayRole});
}

// ---- view ----

Grid_View::Grid_View(Grid *grid, QWidget *parent) : QTableView(parent), grid_(grid)
{
    setEditTriggers(NoEditTriggers);
    setSelectionMode(SingleSelection);
    setSelectionBehavior(SelectItems);
    setTabKeyNavigation(false);
    setAutoScroll(false); // code that sets Row does not scroll; only TopRow does
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    setVerticalScrollMode(ScrollPerItem);
    setHorizontalScrollMode(ScrollPerPixel);
    setCornerButtonEnabled(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

bool Grid_View::event(QEvent *event)
{
    // Whatever reaches a grid (a key, Tab to the next grid, a paint) sees
    // every grid of the window as it is now.
    if (parentWidget()) {
        for (QObject *child : parentWidget()->children()) {
            if (auto *view = qobject_cast<Grid_View *>(child); view && view->grid_)
                view->grid_->apply_visible();
        }
    }
    if (grid_)
        grid_->flush_view();
    return QTableView::event(event);
}

bool Grid_View::viewportEvent(QEvent *event)
{
    if (grid_)
        grid_->flush_view();
    return QTableView::viewportEvent(event);
}

void Grid_View::show_top_row(int model_row)
{
    updateGeometries();
    verticalScrollBar()->setValue(model_row);
}

int Grid_View::page_rows() const
{
    const int h = verticalHeader()->defaultSectionSize();
    return qMax(1, h > 0 ? viewport()->height() / h : 1);
}

QModelIndex Grid_View::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // Moves start from the grid's current cell, which may be the title row.
    const int last = grid_->rows_ - 1;
    int r = grid_->row_;
    int c = grid_->col_;
    if (last < 1)
        return {};
    switch (action) {
    case MoveUp:
        if (r == 0)
            return {};
        r = r - 1;
        break;
    case MoveDown: r = r + 1; break;
    case MovePageUp: r = r - page_rows(); break;
    case MovePageDown: r = r + page_rows(); break;
    case MoveLeft: c = qMax(0, c - 1); break;
    case MoveRight: c = qMin(grid_->cols_ - 1, c + 1); break;
    case MoveHome:
        if (modifiers & Qt::ControlModifier)
            r = 1;
        else
            c = 0;
        break;
    case MoveEnd:
        if (modifiers & Qt::ControlModifier)
            r = last;
        else
            c = grid_->cols_ - 1;
        break;
    default: return currentIndex();
    }
    r = qBound(1, r, last);
    return model()->index(r - 1, c);
}

void Grid_View::keyPressEvent(QKeyEvent *event)
{
    int code = -1;
    switch (event->key()) {
    case Qt::Key_Backspace: code = 8; break;
    case Qt::Key_Return:
    case Qt::Key_Enter: code = 13; break;
    case Qt::Key_Escape: code = 27; break;
    default:
        if (!event->text().isEmpty() && event->text().at(0).unicode() >= 32
            && event->text().at(0).unicode() != 127)
            code = event->text().at(0).unicode();
        break;
    }
    if (code >= 0) {
        // Characters go to the handler only: no search among the rows.
        event->accept();
        emit grid_->KeyPress(code);
        return;
    }
    QTableView::keyPressEvent(event);
    if (currentIndex().isValid())
        ensure_visible(currentIndex());
}

void Grid_View::ensure_visible(const QModelIndex &index)
{
    // Rows scroll into view; columns only when the cell's left edge is out
    // of sight, so a wide last column does not push the first one away.
    const int h = horizontalScrollBar()->value();
    scrollTo(index);
    horizontalScrollBar()->setValue(h);
    const int left = visualRect(index).left();
    if (left < 0 || left >= viewport()->width())
        horizontalScrollBar()->setValue(h + left);
}

void Grid_View::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableView::mouseDoubleClickEvent(event);
    emit grid_->DblClick();
}

void Grid_View::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (grid_ && !grid_->syncing_ && current.isValid())
        grid_->user_moved(current.row() + 1, current.column());
}

// ---- grid ----

Grid::Grid(QWidget *parent, const QString &name, int rows, int cols)
    : QObject(parent), rows_(rows), cols_(cols)
{
    setObjectName(name);
    cells_.resize(std::size_t(rows_) * cols_);
    model_rows_ = rows_;
    table_ = new Grid_Table(this);
    view_ = new Grid_View(this, parent);
    view_->setObjectName(name);
    view_->setModel(table_);
    apply_colors();
    set_view_current();
}

Grid::~Grid() = default;

QTableView *Grid::view() const
{
    // Whoever looks at the view sees the grid as it is.
    const_cast<Grid *>(this)->flush_view();
    return view_;
}

void Grid::setRows(int rows)
{
    if (rows < 1)
        throw Failure(QStringLiteral("行数が正しくありません: %1").arg(rows));
    if (rows == rows_)
        return;
    // The view is told later, as one change: a code view sized to the whole
    // file and then cut to one procedure costs it nothing.
    cells_.resize(std::size_t(rows) * cols_);
    rows_ = rows;
    mark_view_stale();
    if (row_ >= rows_) {
        row_ = rows_ - 1;
        emit RowColChange();
    }
}

void Grid::setCols(int cols)
{
    if (cols < 1)
        throw Failure(QStringLiteral("列数が正しくありません: %1").arg(cols));
    if (cols == cols_)
        return;
    syncing_ = true;
    table_->begin_reset();
    std::vector<QString> cells(std::size_t(rows_) * cols);
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < qMin(cols, cols_); ++c)
            cells[std::size_t(r) * cols + c] = cell(r, c);
    cells_.swap(cells);
    cols_ = cols;
    model_rows_ = rows_;
    table_->end_reset();
    syncing_ = false;
    mark_view_stale();
    if (col_ >= cols_) {
        col_ = cols_ - 1;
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
    mark_view_stale();
    emit RowColChange();
}

void Grid::setCol(int col)
{
    if (col < 0 || col >= cols_)
        throw Failure(QStringLiteral("列の値が正しくありません: %1").arg(col));
    if (col == col_)
        return;
    col_ = col;
    mark_view_stale();
    emit RowColChange();
}

void Grid::setText(const QString &text)
{
    cells_[std::size_t(row_) * cols_ + col_] = text;
    mark_view_stale();
}

QString Grid::TextMatrix(int row, int col) const
{
    if (row < 0 || row >= rows_ || col < 0 || col >= cols_)
        throw Failure(QStringLiteral("セルがありません: %1, %2").arg(row).arg(col));
    return cell(row, col);
}

void Grid::setTopRow(int row)
{
    if (row < 0 || row >= rows_)
        throw Failure(QStringLiteral("行の値が正しくありません: %1").arg(row));
    top_row_ = row;
    flush_view(); // the scroll range needs every row
    if (row >= 1)
        view_->show_top_row(row - 1);
}

qreal Grid::dpi_x() const
{
    return view_->logicalDpiX();
}

qreal Grid::dpi_y() const
{
    return view_->logicalDpiY();
}

int Grid::ColWidth(int col) const
{
    return pixels_to_twips(view_->horizontalHeader()->sectionSize(col), dpi_x());
}

void Grid::setColWidth(int col, int twips)
{
    if (col < 0 || col >= cols_)
        throw Failure(QStringLiteral("列の値が正しくありません: %1").arg(col));
    view_->horizontalHeader()->resizeSection(col, qMax(0, twips_to_pixels(twips, dpi_x())));
}

void Grid::Move(int left, int top, int width, int height)
{
    view_->setGeometry(twips_to_pixels(left, dpi_x()), twips_to_pixels(top, dpi_y()),
                       qMax(0, twips_to_pixels(width, dpi_x())),
                       qMax(0, twips_to_pixels(height, dpi_y())));
}

int Grid::Left() const
{
    return pixels_to_twips(view_->x(), dpi_x());
}

int Grid::Top() const
{
    return pixels_to_twips(view_->y(), dpi_y());
}

int Grid::Width() const
{
    return pixels_to_twips(view_->width(), dpi_x());
}

void Grid::setWidth(int twips)
{
    // A negative size from a tiny window is drawn as nothing.
    view_->resize(qMax(0, twips_to_pixels(twips, dpi_x())), view_->height());
}

int Grid::Height() const
{
    return pixels_to_twips(view_->height(), dpi_y());
}

void Grid::setHeight(int twips)
{
    view_->resize(view_->width(), qMax(0, twips_to_pixels(twips, dpi_y())));
}

bool Grid::Visible() const
{
    return visible_;
}

void Grid::setVisible(bool visible)
{
    visible_ = visible;
    // Handlers hide and show the code view around every refill; on a shown
    // window the widget follows once the handler is done, so a hide and a
    // show in a row cost nothing.
    if (!view_->window()->isVisible()) {
        apply_visible();
        return;
    }
    if (!visible_pending_ && visible_ == view_->isHidden()) {
        visible_pending_ = true;
        QMetaObject::invokeMethod(this, [this] { apply_visible(); }, Qt::QueuedConnection);
    }
}

void Grid::apply_visible()
{
    if (!view_)
        return; // still being made
    visible_pending_ = false;
    if (visible_ == view_->isHidden())
        view_->setVisible(visible_);
}

void Grid::SetFocus()
{
    apply_visible();
    view_->setFocus(Qt::OtherFocusReason);
}

bool Grid::hasFocus() const
{
    const_cast<Grid *>(this)->apply_visible();
    return view_->hasFocus();
}

void Grid::setBackColor(qint32 value)
{
    windows_color(value);
    back_ = value;
    apply_colors();
}

void Grid::setForeColor(qint32 value)
{
    windows_color(value);
    fore_ = value;
    apply_colors();
}

void Grid::setBackColorFixed(qint32 value)
{
    windows_color(value);
    back_fixed_ = value;
    apply_colors();
}

void Grid::setForeColorFixed(qint32 value)
{
    windows_color(value);
    fore_fixed_ = value;
    apply_colors();
}

void Grid::apply_colors()
{
    QPalette pal = view_->palette();
    pal.setColor(QPalette::Base, windows_color(back_));
    pal.setColor(QPalette::Text, windows_color(fore_));
    view_->setPalette(pal);
    view_->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: %1; color: %2;"
                       " border: 0px; border-right: 1px solid gray;"
                       " border-bottom: 1px solid gray; padding-left: 2px; }")
            .arg(windows_color(back_fixed_).name(), windows_color(fore_fixed_).name()));
}

void Grid::setFont(const QFont &font)
{
    view_->setFont(font);
    view_->horizontalHeader()->setFont(font);
    const int h = QFontMetrics(font).height() + 4;
    view_->verticalHeader()->setMinimumSectionSize(1);
    view_->verticalHeader()->setDefaultSectionSize(h);
    view_->horizontalHeader()->setFixedHeight(h);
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

void Grid::user_moved(int row, int col)
{
    if (row == row_ && col == col_)
        return;
    row_ = row;
    col_ = col;
    emit RowColChange();
}

// The view learns of rows, texts and the current cell in one go when it
// next handles an event (a paint, a key, a click, being shown) or is asked
// for: a procedure list built entry by entry, or a code view filled line by
// line, would otherwise be told of every row, move its selection for every
// line and lay out rows for the whole file first.
void Grid::mark_view_stale()
{
    if (view_stale_)
        return;
    view_stale_ = true;
    if (view_->isVisible())
        view_->viewport()->update();
}

void Grid::flush_view()
{
    if (!view_ || !view_stale_ || syncing_)
        return;
    view_stale_ = false;
    syncing_ = true;
    if (model_rows_ < rows_) {
        table_->begin_insert(model_rows_ - 1, rows_ - 2);
        model_rows_ = rows_;
        table_->end_insert();
    } else if (model_rows_ > rows_) {
        table_->begin_remove(rows_ - 1, model_rows_ - 2);
        model_rows_ = rows_;
        table_->end_remove();
    }
    syncing_ = false;
    table_->all_changed();
    set_view_current();
}

void Grid::set_view_current()
{
    view_stale_ = false;
    syncing_ = true;
    QItemSelectionModel *selection = view_->selectionModel();
    if (row_ >= 1)
        selection->setCurrentIndex(table_->index(row_ - 1, col_),
                                   QItemSelectionModel::ClearAndSelect);
    else
        selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::Clear);
    syncing_ = false;
}

} // namespace mokuji
