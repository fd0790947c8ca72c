// Where the settings file lives: $XDG_CONFIG_HOME/mokuji, or ~/.config/mokuji
// when that is unset, empty or relative, as the XDG base-directory rules say;
// on Windows the Windows directory, whatever XDG_CONFIG_HOME says.
#include "core/settings/win_dir.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace mokuji;

class tst_config_folder : public QObject {
    Q_OBJECT
private slots:
    void folder_data();
    void folder();
#ifdef Q_OS_WIN
    void windows_folder_data();
    void windows_folder();
#endif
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
#ifdef Q_OS_WIN
    QSKIP("XDG_CONFIG_HOME means nothing on Windows: the settings live in the Windows directory "
          "(windows_folder)");
#endif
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

#ifdef Q_OS_WIN

void tst_config_folder::windows_folder_data()
{
    QTest::addColumn<QByteArray>("xdg"); // "@" stands for the test folder
    QTest::newRow("XDG_CONFIG_HOME unset") << QByteArray();
    QTest::newRow("XDG_CONFIG_HOME absolute") << QByteArray("@/xdg");
    QTest::newRow("XDG_CONFIG_HOME relative") << QByteArray("xdg");
}

// The Windows directory, as GetWindowsDirectoryW gives it; mokuji.ini in it
// when a file can be made there, else the user's own in %APPDATA%\MOKUJI
// with the one in the Windows directory read until then.
void tst_config_folder::windows_folder()
{
    QFETCH(QByteArray, xdg);
    QTemporaryDir dir;
    const QString old_current = QDir::currentPath();
    const QByteArray old_xdg = qgetenv("XDG_CONFIG_HOME");
    QDir().mkpath(dir.filePath(QStringLiteral("cwd")));
    QDir::setCurrent(dir.filePath(QStringLiteral("cwd")));
    if (xdg.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", xdg.replace('@', dir.path().toUtf8()));

    const QString folder = Win_Dir();
    const Settings_Place place = settings_place();

    QDir::setCurrent(old_current);
    if (old_xdg.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", old_xdg);
    wchar_t buffer[MAX_PATH + 1] = {};
    QVERIFY(GetWindowsDirectoryW(buffer, MAX_PATH + 1) > 0);
    QCOMPARE(folder, QString::fromWCharArray(buffer));
    QVERIFY(QFileInfo(folder).isDir());
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("probe-XXXXXX.tmp")));
    if (probe.open()) {
        QCOMPARE(place.file, folder + QStringLiteral("\\mokuji.ini"));
        QCOMPARE(place.shared_file, QString());
    } else {
        QCOMPARE(place.file, QDir::toNativeSeparators(qEnvironmentVariable("APPDATA")
                                                      + QStringLiteral("/MOKUJI/mokuji.ini")));
        QCOMPARE(place.shared_file, folder + QStringLiteral("\\mokuji.ini"));
    }
    QVERIFY(QDir(dir.filePath(QStringLiteral("cwd"))).isEmpty());
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("xdg"))));
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("cwd/xdg"))));
}

#endif

QTEST_MAIN(tst_config_folder)
#include "tst_config_folder.moc"
