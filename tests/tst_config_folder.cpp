// Where the settings file lives: $XDG_CONFIG_HOME/mokuji, or ~/.config/mokuji
// when that is unset, empty or relative, as the XDG base-directory rules say.
#include "core/settings/win_dir.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace mokuji;

class tst_config_folder : public QObject {
    Q_OBJECT
private slots:
    void folder_data();
    void folder();
};

void tst_config_folder::folder_data()
{
    QTest::addColumn<QByteArray>("xdg"); // "@" stands for the test folder
    QTest::addColumn<QString>("expected");
    QTest::newRow("absolute") << QByteArray("@/xdg") << "@/xdg/mokuji";
    QTest::newRow("relative") << QByteArray("xdg") << "@/home/.config/mokuji";
    QTest::newRow("dot") << QByteArray(".") << "@/home/.config/mokuji";
    QTest::newRow("empty") << QByteArray("") << "@/home/.config/mokuji";
}

void tst_config_folder::folder()
{
    QFETCH(QByteArray, xdg);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString old_current = QDir::currentPath();
    const QByteArray old_home = qgetenv("HOME");
    const QByteArray old_xdg = qgetenv("XDG_CONFIG_HOME");
    QDir().mkpath(dir.filePath(QStringLiteral("home")));
    QDir().mkpath(dir.filePath(QStringLiteral("cwd")));
    // A relative value would land in whatever folder is current.
    QDir::setCurrent(dir.filePath(QStringLiteral("cwd")));
    qputenv("HOME", dir.filePath(QStringLiteral("home")).toUtf8());
    qputenv("XDG_CONFIG_HOME", xdg.replace('@', dir.path().toUtf8()));

    const QString folder = Win_Dir();

    QDir::setCurrent(old_current);
    qputenv("HOME", old_home);
    qputenv("XDG_CONFIG_HOME", old_xdg);
    QCOMPARE(folder, expected.replace(QLatin1Char('@'), dir.path()));
    QVERIFY(QFileInfo(folder).isDir());
    QVERIFY(QDir(dir.filePath(QStringLiteral("cwd"))).isEmpty());
}

QTEST_MAIN(tst_config_folder)
#include "tst_config_folder.moc"
