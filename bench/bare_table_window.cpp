// The anchor of the row change under a real X server: a bare QTableView
// window of the program's size and rows (its arguments: WIDTH HEIGHT ROWS),
// its first row current. Once painted it says "ready WINDOW WIDTH HEIGHT
// ROWS", then reports each key's repaint (key_paint_reporter.h).
#include "first_paint.h"
#include "key_paint_reporter.h"

#include <QApplication>
#include <QStandardItemModel>
#include <QTableView>

#include <memory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 4)
        qFatal("usage: bare_table_window WIDTH HEIGHT ROWS");
    const int rows = arguments[3].toInt();
    QStandardItemModel model(rows, 2);
    for (int r = 0; r < rows; ++r) {
        model.setItem(r, 0, new QStandardItem(QString::number(100 + r * 270)));
        model.setItem(r, 1,
                      new QStandardItem(QStringLiteral("Private Sub cmdAction%1_Click()").arg(r)));
    }
    QTableView view;
    view.setModel(&model);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setSelectionMode(QAbstractItemView::SingleSelection);
    view.setCurrentIndex(model.index(0, 1));
    view.resize(arguments[1].toInt(), arguments[2].toInt());

    std::unique_ptr<Key_Paint_Reporter> reporter;
    const After_Paint shown(view.viewport(), [&] {
        reporter = std::make_unique<Key_Paint_Reporter>(
            view.viewport(), [&view] { return view.currentIndex().row(); });
        Key_Paint_Reporter::say(
            "ready " + QByteArray::number(view.winId()) + ' ' + QByteArray::number(view.width())
            + ' ' + QByteArray::number(view.height()) + ' ' + QByteArray::number(rows) + '\n');
    });
    view.show();
    view.setFocus();
    return app.exec();
}
