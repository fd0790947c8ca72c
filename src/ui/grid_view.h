// The model and the view behind Grid; private to the grid control.
#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QTableView>

namespace mokuji {

class Grid;

class Grid_Table : public QAbstractTableModel {
    Q_OBJECT
public:
    // Owned by the grid, so it never outlives the cells it shows.
    explicit Grid_Table(Grid *grid);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Announcements of the grid's own changes.
    void begin_insert(int first, int last) { beginInsertRows(QModelIndex(), first, last); }
    void end_insert() { endInsertRows(); }
    void begin_remove(int first, int last) { beginRemoveRows(QModelIndex(), first, last); }
    void end_remove() { endRemoveRows(); }
    void begin_reset() { beginResetModel(); }
    void end_reset() { endResetModel(); }
    void all_changed();

private:
    Grid *grid_;
};

class Grid_View : public QTableView {
    Q_OBJECT
public:
    explicit Grid_View(Grid *grid, QWidget *parent);
    void show_top_row(int model_row);
    void ensure_visible(const QModelIndex &index);

protected:
    bool event(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    int page_rows() const;
    QPointer<Grid> grid_; // the grid may go first when their parent is deleted
};

} // namespace mokuji
