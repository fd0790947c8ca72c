// A second anchor of the start-up benchmark: a Qt Widgets window that shows
// one label, shown, painted once, and closed. Unlike the bare window it draws
// text, so it pays for the font set-up every window with words in it needs.
#include "first_paint.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("MOKUJI"));
    const After_Paint quit(&window, [] { QCoreApplication::quit(); });
    window.show();
    return app.exec();
}
