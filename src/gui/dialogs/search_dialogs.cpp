/*
 * Two search dialogs share a base that lays out a text box, a table and a status line and handles
 * Enter and the cursor keys. A derived dialog turns the typed text into a result list of its own
 * and hands the base a row count plus a function that spells out a cell, which the table model
 * calls as the view asks for data. Taking a row passes its number back to the derived dialog,
 * which copies the matching result and is then accepted. The result list must therefore stay in
 * step with the rows last shown. One dialog filters at each change of the text; the other waits
 * for a pause in typing, and Enter cuts that wait short.
 */
#include "gui/dialogs/search_dialogs.h"

#include "gui/services/fonts.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace mokuji {

namespace {

// Long enough to let a name be typed through, short enough not to wait.
constexpr int search_pause_ms = 150;

bool is_enter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Home, End, Left and Right are left out, so they go on moving the cursor within the typed text.
bool moves_in_list(int key)
{
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp
           || key == Qt::Key_PageDown;
}

} // namespace

Rows_Model::Rows_Model(const QStringList &titles, QObject *parent)
    : QAbstractTableModel(parent), titles_(titles)
{}

// The cells are not stored: `cell` is kept and called on demand, so whatever it reads must outlive
// these rows. The model reset also clears the view's current index.
void Rows_Model::reset(int rows, Cell cell)
{
    beginResetModel();
    rows_ = rows;
    cell_ = std::move(cell);
    endResetModel();
}

// A valid parent is a cell, and cells of a flat table have no children.
int Rows_Model::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int Rows_Model::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(titles_.size());
}

// The row check also guards `cell_`: before the first reset it is an empty function, which would
// throw if called, but with 0 rows no index gets that far.
QVariant Rows_Model::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rows_
        || index.column() >= int(titles_.size()))
        return {};
    return cell_(index.row(), index.column());
}

QVariant Rows_Model::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section >= int(titles_.size()))
        return {};
    return titles_[section];
}

Elided_Label::Elided_Label(QWidget *parent) : QLabel(parent)
{
    // With the Ignored policy the layout disregards the hint's width and gives the label whatever
    // room is left.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QSize Elided_Label::sizeHint() const
{
    return minimumSizeHint();
}

QSize Elided_Label::minimumSizeHint() const
{
    const QMargins m = contentsMargins();
    return {fontMetrics().averageCharWidth() * 8 + m.left() + m.right(),
            fontMetrics().height() + m.top() + m.bottom()};
}

void Elided_Label::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect r = contentsRect();
    // The text is cut at paint time, so a wider window shows more of it without setText being
    // called again.
    painter.drawText(r, int(alignment()) | Qt::TextSingleLine,
                     fontMetrics().elidedText(text(), Qt::ElideRight, r.width()));
}

// The model is attached here because derived constructors set column widths next, and the header
// has no sections to size until it has a model. The first rows also come from the derived
// constructor, as the base cannot reach its search.
Search_Dialog::Search_Dialog(QWidget *parent, const char *name, const QString &title,
                             const QStringList &titles, Project_Index &index)
    : QDialog(parent), index_(index)
{
    index_.refresh_changed();
    setObjectName(QLatin1String(name));
    setWindowTitle(title);
    setFont(japanese_font(9));
    text_ = new QLineEdit(this);
    text_->setObjectName(QStringLiteral("Text1"));
    list_ = new QTableView(this);
    list_->setObjectName(QStringLiteral("List1"));
    model_ = new Rows_Model(titles, this);
    list_->setModel(model_);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table for the next widget instead of stepping from cell to cell.
    list_->setTabKeyNavigation(false);
    list_->setWordWrap(false);
    list_->verticalHeader()->hide();
    // Fixed row heights: a list of many thousand rows is laid out at once.
    list_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 4);
    list_->horizontalHeader()->setStretchLastSection(true);
    status_ = new Elided_Label(this);
    status_->setObjectName(QStringLiteral("Label1"));
    details_button_ = new QToolButton(this);
    details_button_->setObjectName(QStringLiteral("Command1"));
    details_button_->setText(QStringLiteral("詳細(&D)"));
    details_button_->setCheckable(true);
    details_button_->hide();
    details_ = new QListWidget(this);
    details_->setObjectName(QStringLiteral("List2"));
    details_->setMaximumHeight(details_->fontMetrics().height() * 8);
    details_->hide();
    connect(details_button_, &QToolButton::toggled, details_, &QWidget::setVisible);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    layout->addWidget(list_, 1);
    auto *status_row = new QHBoxLayout;
    status_row->addWidget(status_, 1);
    status_row->addWidget(details_button_);
    layout->addLayout(status_row);
    layout->addWidget(details_);
    // Within the screen, however long the texts; the user may resize it.
    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    // With no screen known, the default size stands in for the room. On a screen with 640 x 480
    // available, the dialog opens at 640 x 440.
    const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 760, 440);
    resize(qMin(760, room.width()), qMin(440, room.height()));

    text_->installEventFilter(this);
    list_->installEventFilter(this);
    connect(list_, &QAbstractItemView::doubleClicked, this, [this] { take_current(); });
}

// Enter is handled for both the text box and the table. catch_up() comes first, so the row taken
// belongs to the text as typed, not to an older search. Returning true keeps the key from the
// widget's own handling.
bool Search_Dialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (is_enter(key)) {
            catch_up();
            take_current();
            return true;
        }
        if (watched == text_ && moves_in_list(key)) {
            // The list has this same filter installed, so the event passes through here again;
            // `watched` is then the list, and the key falls through to the table.
            QCoreApplication::sendEvent(list_, event);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// With 0 rows nothing is current after the reset, so Enter takes nothing.
void Search_Dialog::show_rows(int rows, Rows_Model::Cell cell)
{
    model_->reset(rows, std::move(cell));
    if (rows > 0)
        list_->setCurrentIndex(model_->index(0, 0));
    QString text = QStringLiteral("%1 件").arg(rows);
    if (!index_.failures().isEmpty()) {
        QStringList names;
        for (const Read_Failure &f : index_.failures())
            names << f.path;
        text += QStringLiteral("　読めなかったファイル: ") + names.join(QStringLiteral(", "));
    }
    status_->setText(text);
    show_failures();
}

// `failures_shown_` starts at -1, so the first call fills the tooltip and list even for 0
// failures. Later calls with an unchanged count return early and leave the details as they are.
void Search_Dialog::show_failures()
{
    const QList<Read_Failure> &failures = index_.failures();
    if (failures.size() == failures_shown_)
        return;
    failures_shown_ = failures.size();
    QStringList names;
    details_->clear();
    for (const Read_Failure &f : failures) {
        names << f.path;
        details_->addItem(f.message);
    }
    status_->setToolTip(names.join(QLatin1Char('\n')));
    details_button_->setVisible(!failures.isEmpty());
}

// Without a current row the dialog stays open. take() runs before accept(), so the choice is
// already set when the caller sees the dialog accepted.
void Search_Dialog::take_current()
{
    const QModelIndex current = list_->currentIndex();
    if (!current.isValid())
        return;
    take(current.row());
    accept();
}

Goto_Dialog::Goto_Dialog(QWidget *parent, Project_Index &index, const QString &initial)
    : Search_Dialog(parent, "goto_dialog", QStringLiteral("定義へ移動"),
                    {QStringLiteral("名前"), QStringLiteral("種類"), QStringLiteral("モジュール"),
                     QStringLiteral("ファイル"), QStringLiteral("行")},
                    index)
{
    // The line number keeps room beside the file.
    list()->setColumnWidth(0, 220);
    list()->setColumnWidth(1, 100);
    list()->setColumnWidth(2, 120);
    list()->setColumnWidth(3, 170);
    text_box()->setText(initial);
    // The initial text is selected, so the first character typed replaces it.
    text_box()->selectAll();
    filter();
    // Connected only after setText(), so the initial text is filtered once, by the direct call
    // above.
    connect(text_box(), &QLineEdit::textChanged, this, &Goto_Dialog::filter);
}

// `shown_` holds positions in the index's entries, one per row. It is replaced before show_rows()
// resets the model, since the cell function reads it through `this` whenever a cell is painted.
void Goto_Dialog::filter()
{
    shown_ = index_.filter(text_box()->text());
    show_rows(int(shown_.size()), [this](int row, int col) {
        const Project_Index::Entry &e = index_.entries()[shown_[row]];
        const Definition &d = index_.definition(e);
        switch (col) {
        case 0: return d.name;
        case 1: return shown_kind(d);
        case 2: return index_.files()[e.file].module;
        case 3: return index_.files()[e.file].written;
        default: return QString::number(d.line);
        }
    });
}

void Goto_Dialog::take(int row)
{
    chosen_ = index_.entries()[shown_[row]];
}

References_Dialog::References_Dialog(QWidget *parent, Project_Index &index, const QString &initial,
                                     const QString &from)
    : Search_Dialog(parent, "refs_dialog", QStringLiteral("参照の検索"),
                    {QStringLiteral("ファイル"), QStringLiteral("行"), QStringLiteral("内容")},
                    index),
      from_(from)
{
    list()->setColumnWidth(0, 180);
    list()->setColumnWidth(1, 60);
    pause_ = new QTimer(this);
    // Each change of the text restarts the timer, so only the last one leads to a search: with
    // changes at 0, 100 and 200 ms, it runs at about 350 ms.
    pause_->setSingleShot(true);
    pause_->setInterval(search_pause_ms);
    connect(pause_, &QTimer::timeout, this, &References_Dialog::search);
    text_box()->setText(initial);
    text_box()->selectAll();
    search();
    // qOverload picks the start() without arguments, which keeps the interval set above; the
    // signal's text is dropped.
    connect(text_box(), &QLineEdit::textChanged, pause_, qOverload<>(&QTimer::start));
}

// An active timer means the text changed after the last search. Stopping it prevents a second
// search for the same text; when it is idle, the rows already match.
void References_Dialog::catch_up()
{
    if (pause_->isActive()) {
        pause_->stop();
        search();
    }
}

// The index is refreshed before file_of() and the search, so both work on the same state of it. An
// empty `from_` is passed on as -1, for no file.
void References_Dialog::search()
{
    // Files may have been saved in the editor since the last search.
    index_.refresh_changed();
    // The names as VB binds them, as the language server finds them.
    found_ = name_references(index_, text_box()->text(),
                             from_.isEmpty() ? -1 : index_.file_of(from_), scopes_);
    show_rows(int(found_.size()), [this](int row, int col) {
        const Reference &r = found_[row];
        switch (col) {
        case 0: return index_.files()[r.file].written;
        case 1: return QString::number(r.line);
        default: return r.text;
        }
    });
}

void References_Dialog::take(int row)
{
    chosen_ = found_[row];
}

} // namespace mokuji
