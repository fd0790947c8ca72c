// The help viewer belongs to the main window: closing the main window ends
// the program even while the viewer is open.
#include "support/test_support.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

using namespace mokuji;

class tst_help_window : public QObject {
    Q_OBJECT
private slots:
    void closing_the_main_window_closes_the_viewer();
};

void tst_help_window::closing_the_main_window_closes_the_viewer()
{
    QVERIFY(QApplication::quitOnLastWindowClosed());
    auto help = std::make_unique<Browser_Help_Service>();
    test::Window_Fixture f;
    f.start();
    const QString path = f.temp_path(QStringLiteral("mokuji.hlp"));
    test::write_bytes(path, "<html><body><h1>MOKUJI</h1></body></html>");
    help->show_help(&f.window(), path, 3);
    QVERIFY(help->viewer());
    QVERIFY(QTest::qWaitForWindowExposed(help->viewer()));
    QSignalSpy last_closed(qApp, &QGuiApplication::lastWindowClosed);

    // The program's own event loop, so that the last closed window ends it;
    // if nothing ends it, the second timer does, with another code.
    QTimer::singleShot(0, &f.window(), [&f] { f.window().close(); });
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); });
    QCOMPARE(QApplication::exec(), 0);

    QCOMPARE(last_closed.count(), 1);
    QWidgetList shown;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible())
            shown.append(w);
    }
    QVERIFY2(shown.isEmpty(), qPrintable(shown.value(0) ? shown.value(0)->objectName() : ""));
}

QTEST_MAIN(tst_help_window)
#include "tst_help_window.moc"
