// The go-to-definition and find-references dialogs: a text box over a list
// of the whole project's definitions or of the lines that use a name.
#pragma once

#include "core/vb/name_scope.h"
#include "core/vb/project_index.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QLabel>
#include <functional>
#include <optional>

class QLineEdit;
class QListWidget;
class QTableView;
class QTimer;
class QToolButton;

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

// A one-line label that shows as much of its text as fits, ending in "…",
// and never asks for more width than a few characters: a long text must not
// widen its window. The whole text stays its text().
class Elided_Label : public QLabel {
    Q_OBJECT
public:
    explicit Elided_Label(QWidget *parent);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// Up and Down in the text box move in the list; Enter takes the list's
// current row; Esc closes and takes nothing. The files that could not be
// read are named in the status line, in its tooltip one a line, and in a
// details list that the details button shows.
class Search_Dialog : public QDialog {
    Q_OBJECT
public:
    QLineEdit *text_box() const { return text_; }
    QTableView *list() const { return list_; }
    QLabel *status() const { return status_; }
    QToolButton *details_button() const { return details_button_; }
    QListWidget *details() const { return details_; }

protected:
    // Brings the index up to date with the files on disk first.
    Search_Dialog(QWidget *parent, const char *name, const QString &title,
                  const QStringList &titles, Project_Index &index);
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Shows `rows` rows, the first current, and the count in the status line.
    void show_rows(int rows, Rows_Model::Cell cell);
    // Brings the list up to what the text box says now, before Enter.
    virtual void catch_up() {}
    virtual void take(int row) = 0;

    Project_Index &index_;

private:
    void take_current();
    void show_failures();

    QLineEdit *text_ = nullptr;
    QTableView *list_ = nullptr;
    QLabel *status_ = nullptr;
    QToolButton *details_button_ = nullptr;
    QListWidget *details_ = nullptr;
    Rows_Model *model_ = nullptr;
    qsizetype failures_shown_ = -1;
};

class Goto_Dialog : public Search_Dialog {
    Q_OBJECT
public:
    // `initial`: the text box's text at the start.
    Goto_Dialog(QWidget *parent, Project_Index &index, const QString &initial);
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
    // `from`: the file the search is made from (its Private names are its
    // own), empty for none.
    References_Dialog(QWidget *parent, Project_Index &index, const QString &initial,
                      const QString &from = QString());
    std::optional<Reference> chosen() const { return chosen_; }

protected:
    void catch_up() override;
    void take(int row) override;

private:
    // Brings the index up to date with the disk, then searches.
    void search();

    QString from_;
    QTimer *pause_ = nullptr;
    // The files' tables of names, kept while the dialog is open: each key
    // searches again.
    Scope_Cache scopes_;
    QList<Reference> found_;
    std::optional<Reference> chosen_;
};

} // namespace mokuji
