// The go-to-definition and find-references dialogs: a text box over a list
// of the whole project's definitions or of the lines that use a name.
#pragma once

#include "core/vb/project_index.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QTableView;
class QTimer;

namespace mokuji {

// A table over rows that a function spells out.
class Rows_Model : public QAbstractTableModel {
    Q_OBJECT
public:
    using Cell = std::function<QString(int row, int col)>;
    Rows_Model(const QStringList &titles, QObject *parent);

    // Replaces every row.
    void reset(int rows, Cell cell);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QStringList titles_;
    int rows_ = 0;
    Cell cell_;
};

// Up and Down in the text box move in the list; Enter takes the list's
// current row; Esc closes and takes nothing.
class Search_Dialog : public QDialog {
    Q_OBJECT
public:
    QLineEdit *text_box() const { return text_; }
    QTableView *list() const { return list_; }
    QLabel *status() const { return status_; }

protected:
    Search_Dialog(QWidget *parent, const char *name, const QString &title,
                  const QStringList &titles, const Project_Index &index);
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Shows `rows` rows, the first current, and the count in the status line.
    void show_rows(int rows, Rows_Model::Cell cell);
    virtual void take(int row) = 0;

    const Project_Index &index_;

private:
    void take_current();

    QLineEdit *text_ = nullptr;
    QTableView *list_ = nullptr;
    QLabel *status_ = nullptr;
    Rows_Model *model_ = nullptr;
};

class Goto_Dialog : public Search_Dialog {
    Q_OBJECT
public:
    // `initial`: the text box's text at the start.
    Goto_Dialog(QWidget *parent, const Project_Index &index, const QString &initial);
    // The definition taken with Enter, if any.
    std::optional<Project_Index::Entry> chosen() const { return chosen_; }

protected:
    void take(int row) override;

private:
    void filter();

    QList<int> shown_;
    std::optional<Project_Index::Entry> chosen_;
};

class References_Dialog : public Search_Dialog {
    Q_OBJECT
public:
    References_Dialog(QWidget *parent, const Project_Index &index, const QString &initial);
    std::optional<Reference> chosen() const { return chosen_; }

protected:
    void take(int row) override;

private:
    void search();

    QTimer *pause_ = nullptr;
    QList<Reference> found_;
    std::optional<Reference> chosen_;
};

} // namespace mokuji
