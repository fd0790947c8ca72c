// The anchor of the start-up benchmark: a bare Qt Widgets window, shown,
// painted once, and closed.
#include "first_paint.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    const After_Paint quit(&window, [] { QCoreApplication::quit(); });
    window.show();
    return app.exec();
}
