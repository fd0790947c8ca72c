// The help command and the about box.
#include "support/test_support.h"

#include "core/platform/version.h"
#include "gui/dialogs/info.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace mokuji;

// Triggers the window's about and help actions and checks what the user would get. The about box
// is modal and runs inside trigger(), so a timer queued beforehand reads its version label and
// closes it. For the help command, copies of the source tree's help file are put where the program
// looks for it, and the fixture's records of help requests and messages show which one was picked.
// Those copies lie outside the fixture's temporary folder, so the test has to remove them itself.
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
        // The timer fires once the box's own event loop runs; started after trigger() it would
        // come too late, as that call waits for the box. The text list is captured by reference,
        // which is sound because the wait keeps it alive.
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
    // The build's own version, so that raising it in the project leaves the
    // test as it is.
    const QString version =
        QStringLiteral("Ver%1.%2.%3").arg(version_major).arg(version_minor).arg(version_revision);
    QCOMPARE(shown, (QStringList{version, version}));
    QVERIFY(!QApplication::activeModalWidget());
}

void tst_help_about::help_data()
{
    QTest::addColumn<bool>("beside");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("shown");
    const QString beside = QStringLiteral("mokuji.hlp");
    const QString installed = QStringLiteral("../share/mokuji/mokuji.hlp");
    QTest::newRow("help file beside the program") << true << false << beside;
    QTest::newRow("help file installed in share/mokuji") << false << true << installed;
    QTest::newRow("both: the one beside the program") << true << true << beside;
    QTest::newRow("no help file") << false << false << QString();
}

// The row's path is relative to the program's folder, and an empty one means that a message is
// expected in place of a help request.
void tst_help_about::help()
{
    QFETCH(bool, beside);
    QFETCH(bool, installed);
    QFETCH(QString, shown);
    // The help file is looked for beside the running program (this test),
    // then in ../share/mokuji/ from its folder, as installed.
    const QDir program(QCoreApplication::applicationDirPath());
    const QString source = QStringLiteral(MOKUJI_SOURCE_DIR "/data/mokuji.hlp");
    const QString beside_path = program.filePath(QStringLiteral("mokuji.hlp"));
    const QString installed_path =
        QDir::cleanPath(program.filePath(QStringLiteral("../share/mokuji/mokuji.hlp")));
    // rmpath removes share/mokuji and then its parents as far as they are empty, so a share folder
    // with other contents stays.
    const auto remove_both = [&] {
        QFile::remove(beside_path);
        QFile::remove(installed_path);
        program.rmpath(QStringLiteral("../share/mokuji"));
    };
    // Copies left by an interrupted run would spoil the rows without a help file, and QFile::copy
    // fails when its target exists.
    remove_both();
    if (beside)
        QVERIFY(QFile::copy(source, beside_path));
    if (installed) {
        QVERIFY(program.mkpath(QStringLiteral("../share/mokuji")));
        QVERIFY(QFile::copy(source, installed_path));
    }
    test::Window_Fixture f;
    f.start();
    // The fixture gets no settings here, so the start gives first-start messages; they are dropped
    // to leave those of the help command.
    f.messages.entries.clear();

    f.window().menu_hlp->trigger();
    // Done before the checks, since a failed QCOMPARE returns from the test at once and would
    // leave the copies for the next row.
    remove_both();

    if (!shown.isEmpty()) {
        QVERIFY(f.messages.entries.isEmpty());
        QCOMPARE(f.help.entries.size(), 1);
        QCOMPARE(f.help.entries.first().path,
                 QDir::toNativeSeparators(QDir::cleanPath(program.filePath(shown))));
        QCOMPARE(f.help.entries.first().command, 3);
    } else {
        QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("ﾍﾙﾌﾟﾌｧｲﾙが見つかりません。")});
        QCOMPARE(f.messages.entries.first().title, QStringLiteral("MOKUJI"));
        QVERIFY(f.help.entries.isEmpty());
    }
}

QTEST_MAIN(tst_help_about)
#include "tst_help_about.moc"
