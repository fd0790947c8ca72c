#include "gui/grid/grid_view.h"

#include "gui/grid/grid_delegate.h"
#include "gui/grid/grid_header.h"
#include "gui/grid/grid_scroll_bar.h"

#include "core/platform/failure.h"
#include "core/platform/twips.h"
#include "core/state/grid.h"
#include "gui/services/win_color.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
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

// The scroll area lays out its children on every relayout of the table and
// after every range change, raising both scroll bars' containers in turn: the
// one raised first is then below the other, and raising it again repaints
// it whole. With both already on top of the others, raising them shows
// nothing new; only a container moved, resized, shown or hidden repaints.
class Steady_Scroll_Bars {
public:
    explicit Steady_Scroll_Bars(QAbstractScrollArea *area)
    {
        QWidget *bars[] = {area->horizontalScrollBar()->parentWidget(),
                           area->verticalScrollBar()->parentWidget()};
        if (!bars[0] || !bars[1] || bars[0] == area || bars[1] == area || bars[0] == bars[1])
            return;
        // The two must be the last widgets among the area's children.
        int above = 0;
        const QObjectList &children = area->children();
        for (auto it = children.crbegin(); it != children.crend(); ++it) {
            if (!(*it)->isWidgetType())
                continue;
            if (*it != bars[0] && *it != bars[1])
                return;
            if (++above == 2)
                break;
        }
        for (int k = 0; k < 2; ++k) {
            QWidget *bar = bars[k];
            if (bar->testAttribute(Qt::WA_UpdatesDisabled))
                continue;
            held_[count_++] = {bar, bar->geometry(), bar->isVisible()};
            bar->setAttribute(Qt::WA_UpdatesDisabled, true);
        }
    }
    ~Steady_Scroll_Bars()
    {
        for (int k = 0; k < count_; ++k) {
            const Held &h = held_[k];
            if (!h.bar)
                continue;
            h.bar->setAttribute(Qt::WA_UpdatesDisabled, false);
            if (h.bar->geometry() != h.geometry || h.bar->isVisible() != h.visible)
                h.bar->update();
        }
    }
    Steady_Scroll_Bars(const Steady_Scroll_Bars &) = delete;
    Steady_Scroll_Bars &operator=(const Steady_Scroll_Bars &) = delete;

private:
    struct Held {
        QPointer<QWidget> bar;
        QRect geometry;
        bool visible = false;
    };
    Held held_[2];
    int count_ = 0;
};

} // namespace

// ---- model ----

Grid_Table::Grid_Table(const Grid *grid, QObject *parent)
    : QAbstractTableModel(parent), grid_(grid), rows_(grid->Rows()), cols_(grid->Cols())
{}

int Grid_Table::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : rows_ - 1;
}

int Grid_Table::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : cols_;
}

QVariant Grid_Table::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() + 1 >= grid_->Rows()
        || index.column() >= grid_->Cols())
        return {};
    return shown_text(grid_->cell(index.row() + 1, index.column()));
}

QVariant Grid_Table::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= grid_->Cols())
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

void Grid_Table::catch_up(int first, int last)
{
    const int rows = grid_->Rows();
    const int cols = grid_->Cols();
    if (cols != cols_) {
        beginResetModel();
        rows_ = rows;
        cols_ = cols;
        endResetModel();
        return;
    }
    if (rows > rows_) {
        beginInsertRows(QModelIndex(), rows_ - 1, rows - 2);
        rows_ = rows;
        endInsertRows();
    } else if (rows < rows_) {
        beginRemoveRows(QModelIndex(), rows - 1, rows_ - 2);
        rows_ = rows;
        endRemoveRows();
    }
    if (first <= 0 && last >= 0)
        emit headerDataChanged(Qt::Horizontal, 0, cols_ - 1);
    first = qMax(first, 1);
    last = qMin(last, rows_ - 1);
    if (first <= last)
        emit dataChanged(index(first - 1, 0), index(last - 1, cols_ - 1), {Qt::DisplayRole});
}

// ---- showing and hiding once the handler is done ----

void View_Sync::add(Grid_View *view)
{
    if (pending_.isEmpty())
        QMetaObject::invokeMethod(this, &View_Sync::flush, Qt::QueuedConnection);
    pending_.append(view);
}

void View_Sync::flush()
{
    const QList<QPointer<Grid_View>> views = std::exchange(pending_, {});
    for (const QPointer<Grid_View> &view : views) {
        if (view)
            view->apply_visible();
    }
}

// ---- view ----

Grid_View::Grid_View(Grid *grid, QWidget *parent, View_Sync *sync)
    : QTableView(parent), grid_(grid), sync_(sync)
{
    table_ = new Grid_Table(grid, this);
    setObjectName(grid->objectName());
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
    // The table keeps the room for its grid lines and draws none of them;
    // paintEvent fills them in.
    setGridStyle(Qt::NoPen);
    setHorizontalHeader(new Grid_Header(Qt::Horizontal, this));
    setHorizontalScrollBar(new Grid_Scroll_Bar(Qt::Horizontal, this));
    setVerticalScrollBar(new Grid_Scroll_Bar(Qt::Vertical, this));
    setItemDelegate(new Grid_Delegate(this));
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The title row is a row of the grid: a double click there is the grid's
    // double click too, and the handler acts on the current row.
    connect(horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, [this] {
        if (grid_)
            emit grid_->DblClick();
    });
    fit_rows(font());
    horizontalHeader()->setModel(table_);

    grid->add_observer(this);
    apply_colors();
    if (!grid->Visible())
        setVisible(false);
}

Grid_View::~Grid_View()
{
    if (grid_)
        grid_->remove_observer(this);
}

bool Grid_View::event(QEvent *event)
{
    // Whatever reaches a view (a key, Tab to the next view, a paint) sees
    // every view of the window as its grid is now.
    if (sync_)
        sync_->flush();
    catch_up();
    if (event->type() == QEvent::Show) {
        fit_rows_if_pending();
        attach_model();
    }
    if (event->type() == QEvent::MetaCall) {
        // The scroll area's queued showing or hiding of its scroll bars.
        const Steady_Scroll_Bars steady(this);
        return QTableView::event(event);
    }
    return QTableView::event(event);
}

void Grid_View::updateGeometries()
{
    if (isVisible()) {
        fit_rows_if_pending();
        attach_model();
    }
    const Steady_Scroll_Bars steady(this);
    QTableView::updateGeometries();
}

bool Grid_View::viewportEvent(QEvent *event)
{
    catch_up();
    return QTableView::viewportEvent(event);
}

void Grid_View::paintEvent(QPaintEvent *event)
{
    QTableView::paintEvent(event);
    // With any other pen set, the table strokes the lines itself.
    if (showGrid() && gridStyle() == Qt::NoPen)
        paint_grid_lines(event->region());
}

void Grid_View::paint_grid_lines(const QRegion &region)
{
    // As QTableView places them, rectangle by rectangle of the region: a
    // line at each visible row's bottom and each column's right edge
    // (left edge right to left), clipped to the cells' extent.
    const QHeaderView *rows = verticalHeader();
    const QHeaderView *cols = horizontalHeader();
    if (cols->count() == 0 || rows->count() == 0 || !itemDelegate())
        return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QColor color = QColor::fromRgba(
        static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
    const bool edges =
        style()->styleHint(QStyle::SH_Table_AlwaysDrawLeftTopGridLines, &option, this);
    const bool rtl = isRightToLeft();
    const int x = cols->length() - cols->offset() - (rtl ? 0 : 1);
    const int y = rows->length() - rows->offset() - 1;
    QPainter painter(viewport());
    for (QRect area : region) {
        area.setBottom(qMin(area.bottom(), y));
        if (rtl)
            area.setLeft(qMax(area.left(), viewport()->width() - x));
        else
            area.setRight(qMin(area.right(), x));
        if (!area.isValid())
            continue;
        int left = cols->visualIndexAt(area.left());
        int right = cols->visualIndexAt(area.right());
        if (rtl)
            std::swap(left, right);
        if (left == -1)
            left = 0;
        if (right == -1)
            right = cols->count() - 1;
        int bottom = rows->visualIndexAt(area.bottom());
        if (bottom == -1)
            bottom = rows->count() - 1;
        int top = rows->visualIndexAt(area.top());
        if (alternatingRowColors() && rows->sectionsHidden())
            top = 0; // the table counts the rows from the first then
        if (top == -1 || top > bottom)
            continue;
        while (bottom > 0 && rows->isSectionHidden(rows->logicalIndex(bottom)))
            --bottom;
        for (int v = top; v <= bottom; ++v) {
            const int row = rows->logicalIndex(v);
            if (rows->isSectionHidden(row))
                continue;
            const int line = rowViewportPosition(row) + rowHeight(row) - 1;
            painter.fillRect(QRect(area.left(), line, area.width(), 1), color);
        }
        for (int h = left; h <= right; ++h) {
            const int col = cols->logicalIndex(h);
            if (cols->isSectionHidden(col))
                continue;
            int colp = columnViewportPosition(col);
            if (!rtl)
                colp += columnWidth(col) - 1;
            painter.fillRect(QRect(colp, area.top(), 1, area.height()), color);
        }
        if (edges && cols->isHidden()) {
            const int row = rows->logicalIndex(top);
            if (!rows->isSectionHidden(row) && rowViewportPosition(row) == area.top())
                painter.fillRect(QRect(area.left(), area.top(), area.width(), 1), color);
        }
        if (edges && rows->isHidden()) {
            const int col = cols->logicalIndex(left);
            if (!cols->isSectionHidden(col)) {
                int colx = columnViewportPosition(col);
                if (rtl)
                    colx += columnWidth(left) - 1;
                if ((!rtl && colx == area.left()) || (rtl && colx == area.right()))
                    painter.fillRect(QRect(colx, area.top(), 1, area.height()), color);
            }
        }
    }
}

// Rows, texts and the current cell reach the view in one go, once the
// handler that changed them is done or when the view next handles an event:
// a procedure list built entry by entry, or a code view filled line by line,
// would otherwise move the selection and lay out rows for every line.
void Grid_View::mark_stale()
{
    if (stale_)
        return;
    stale_ = true;
    if (!catch_up_queued_) {
        catch_up_queued_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                catch_up_queued_ = false;
                catch_up();
            },
            Qt::QueuedConnection);
    }
}

void Grid_View::grid_size_changed()
{
    fewest_rows_ = qMin(fewest_rows_, grid_->Rows());
    mark_stale();
}

void Grid_View::grid_text_changed(int row, int)
{
    dirty_first_ = qMin(dirty_first_, row);
    dirty_last_ = qMax(dirty_last_, row);
    mark_stale();
}

void Grid_View::catch_up()
{
    if (!stale_ || syncing_ || !grid_ || !table_)
        return;
    stale_ = false;
    // Rows the grid cut and added again hold empty cells now.
    int first = dirty_first_;
    int last = dirty_last_;
    if (fewest_rows_ < table_->rowCount() + 1) {
        first = qMin(first, fewest_rows_);
        last = INT_MAX;
    }
    dirty_first_ = INT_MAX;
    dirty_last_ = -1;
    fewest_rows_ = INT_MAX;
    syncing_ = true;
    table_->catch_up(first, last);
    syncing_ = false;
    set_view_current();
    // The scroll ranges now, not from the table's layout timer after the
    // paint: the scroll bars and everything under them repaint once.
    executeDelayedItemsLayout();
}

void Grid_View::attach_model()
{
    // Setting the model relays out the headers, which may come back here.
    if (model_attached_ || !table_)
        return;
    model_attached_ = true;
    setModel(table_);
    set_view_current();
}

void Grid_View::set_view_current()
{
    if (model() != table_)
        return;
    syncing_ = true;
    QItemSelectionModel *selection = selectionModel();
    if (grid_->Row() >= 1)
        selection->setCurrentIndex(table_->index(grid_->Row() - 1, grid_->Col()),
                                   QItemSelectionModel::ClearAndSelect);
    else
        selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::Clear);
    syncing_ = false;
}

void Grid_View::show_top_row()
{
    catch_up(); // the scroll range needs every row
    if (grid_->TopRow() < 1)
        return;
    fit_rows_if_pending();
    attach_model();
    updateGeometries();
    verticalScrollBar()->setValue(grid_->TopRow() - 1);
}

void Grid_View::grid_visible_changed()
{
    // Handlers hide and show the code view around every refill; on a shown
    // window the widget follows once the handler is done. Once that is
    // queued, it reads the grid's state then, whatever the changes between.
    if (visible_pending_)
        return;
    if (!window()->isVisible() || !sync_) {
        apply_visible();
        return;
    }
    if (grid_->Visible() == isHidden()) {
        visible_pending_ = true;
        sync_->add(this);
    }
}

void Grid_View::apply_visible()
{
    visible_pending_ = false;
    if (grid_ && grid_->Visible() == isHidden())
        setVisible(grid_->Visible());
    // Hiding passes the focus on when another view is shown; when none is
    // (the project closed), a hidden view must not keep it.
    if (isHidden() && hasFocus())
        clearFocus();
}

void Grid_View::scroll_to_row(int row)
{
    // A view still to be shown has no rows laid out to scroll through.
    if (sync_)
        sync_->flush();
    catch_up();
    attach_model();
    if (row >= 1 && row < grid_->Rows())
        ensure_visible(table_->index(row - 1, grid_->Col()));
}

void Grid_View::SetFocus()
{
    apply_visible();
    setFocus(Qt::OtherFocusReason);
}

int Grid_View::page_rows()
{
    fit_rows_if_pending();
    const int h = verticalHeader()->defaultSectionSize();
    return qMax(1, h > 0 ? viewport()->height() / h : 1);
}

QModelIndex Grid_View::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // Moves start from the grid's current cell, which may be the title row.
    const int last = grid_->Rows() - 1;
    int r = grid_->Row();
    int c = grid_->Col();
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
    case MoveRight: c = qMin(grid_->Cols() - 1, c + 1); break;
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
            c = grid_->Cols() - 1;
        break;
    default: return currentIndex();
    }
    r = qBound(1, r, last);
    return model()->index(r - 1, c);
}

void Grid_View::keyPressEvent(QKeyEvent *event)
{
    if (!grid_ || !grid_->Visible()) {
        // A hidden grid takes no keys.
        event->ignore();
        return;
    }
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
    // Rows scroll into view as scrollTo() scrolls them, a row at a time;
    // columns only when the cell's left edge is out of sight, so a wide last
    // column does not push the first one away. No scrolling there and back:
    // each scroll repaints the whole list.
    fit_rows_if_pending();
    attach_model();
    const QHeaderView *rows = verticalHeader();
    const int height = viewport()->height();
    const int top = rows->sectionViewportPosition(index.row());
    const int cell = rows->sectionSize(index.row());
    if (top < 0 || cell > height) {
        verticalScrollBar()->setValue(index.row());
    } else if (top + cell > height) {
        int first = index.row();
        for (int y = cell; first > 0; --first) {
            y += rows->sectionSize(first - 1);
            if (y > height)
                break;
        }
        verticalScrollBar()->setValue(first);
    }
    const int left = visualRect(index).left();
    if (left < 0 || left >= viewport()->width())
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + left);
}

void Grid_View::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableView::mouseDoubleClickEvent(event);
    emit grid_->DblClick();
}

void Grid_View::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (grid_ && !syncing_ && current.isValid())
        grid_->move_by_user(current.row() + 1, current.column());
}

void Grid_View::apply_colors()
{
    QPalette pal = palette();
    pal.setColor(QPalette::Base, windows_color(grid_->BackColor()));
    pal.setColor(QPalette::Text, windows_color(grid_->ForeColor()));
    setPalette(pal);
    QHeaderView *header = horizontalHeader();
    QPalette fixed = header->palette();
    // Past the last section the application's window colour, not the form's.
    fixed.setColor(QPalette::Window, QApplication::palette(header).color(QPalette::Window));
    fixed.setColor(QPalette::Button, windows_color(grid_->BackColorFixed()));
    fixed.setColor(QPalette::ButtonText, windows_color(grid_->ForeColorFixed()));
    header->setPalette(fixed);
}

void Grid_View::set_font(const QFont &font)
{
    // Heights first, so the font change relays out once with them.
    // Until then the title row keeps its fixed height: the table measures
    // no titles.
    if (isVisible()) {
        fit_rows(font);
    } else {
        rows_font_ = font;
        rows_pending_ = true;
    }
    setFont(font);
    horizontalHeader()->setFont(font);
}

void Grid_View::fit_rows(const QFont &font)
{
    const int h = QFontMetrics(font).height() + 4;
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(h);
    horizontalHeader()->setFixedHeight(h);
    rows_pending_ = false;
}

void Grid_View::fit_rows_if_pending()
{
    if (rows_pending_) {
        rows_pending_ = false;
        fit_rows(rows_font_);
    }
}

int Grid_View::ColWidth(int col) const
{
    return pixels_to_twips(horizontalHeader()->sectionSize(col), dpi_x());
}

void Grid_View::setColWidth(int col, int twips)
{
    if (col < 0 || col >= grid_->Cols())
        throw Failure(QStringLiteral("列の値が正しくありません: %1").arg(col));
    horizontalHeader()->resizeSection(col, qMax(0, twips_to_pixels(twips, dpi_x())));
}

void Grid_View::Move(int left, int top, int width, int height)
{
    setGeometry(twips_to_pixels(left, dpi_x()), twips_to_pixels(top, dpi_y()),
                qMax(0, twips_to_pixels(width, dpi_x())),
                qMax(0, twips_to_pixels(height, dpi_y())));
}

int Grid_View::Left() const
{
    return pixels_to_twips(x(), dpi_x());
}

int Grid_View::Top() const
{
    return pixels_to_twips(y(), dpi_y());
}

int Grid_View::Width() const
{
    return pixels_to_twips(width(), dpi_x());
}

void Grid_View::setWidth(int twips)
{
    // A negative size from a tiny window is drawn as nothing.
    resize(qMax(0, twips_to_pixels(twips, dpi_x())), height());
}

int Grid_View::Height() const
{
    return pixels_to_twips(height(), dpi_y());
}

void Grid_View::setHeight(int twips)
{
    resize(width(), qMax(0, twips_to_pixels(twips, dpi_y())));
}

} // namespace mokuji
