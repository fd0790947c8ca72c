// The help command and the about box.
#include "support/test_support.h"

#include "gui/dialogs/info.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace mokuji;

class tst_help_about : public QObject {
    Q_OBJECT
private slots:
    void about_box_shows_the_version_each_time();
    void help_data();
    void help();
};

void tst_help_about::about_box_shows_the_version_each_time()
{
    test::Window_Fixture f;
    f.start();
    QStringList shown;
    // Closed by O K the first time and by the close box the second.
    for (bool close_box : {false, true}) {
        QTimer::singleShot(0, [&shown, close_box] {
            auto *box = qobject_cast<info *>(QApplication::activeModalWidget());
            if (!box) {
                qWarning("no about box");
                return;
            }
            shown.append(box->L_ver->text());
            if (close_box)
                box->close();
            else
                QTest::mouseClick(box->Command1, Qt::LeftButton);
        });
        f.window().menu_info->trigger();
    }
    QCOMPARE(shown, (QStringList{QStringLiteral("Ver1.2.5"), QStringLiteral("Ver1.2.5")}));
    QVERIFY(!QApplication::activeModalWidget());
}

void tst_help_about::help_data()
{
    QTest::addColumn<bool>("file_there");
    QTest::newRow("help file beside the program") << true;
    QTest::newRow("no help file") << false;
}

void tst_help_about::help()
{
    QFETCH(bool, file_there);
    // The help file is looked for beside the running program: this test.
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/mokuji.hlp");
    QFile::remove(path);
    if (file_there)
        QVERIFY(QFile::copy(QStringLiteral(MOKUJI_SOURCE_DIR "/data/mokuji.hlp"), path));
    test::Window_Fixture f;
    f.start();
    f.messages.entries.clear();

    f.window().menu_hlp->trigger();
    QFile::remove(path);

    if (file_there) {
        QVERIFY(f.messages.entries.isEmpty());
        QCOMPARE(f.help.entries.size(), 1);
        QCOMPARE(f.help.entries.first().path, path);
        QCOMPARE(f.help.entries.first().command, 3);
    } else {
        QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("ﾍﾙﾌﾟﾌｧｲﾙが見つかりません。")});
        QCOMPARE(f.messages.entries.first().title, QStringLiteral("MOKUJI"));
        QVERIFY(f.help.entries.isEmpty());
    }
}

QTEST_MAIN(tst_help_about)
#include "tst_help_about.moc"
