// A file system that refuses to grow: the settings file is never replaced by
// an empty or partial one, and the user is told. A file-size limit makes
// every write past it fail with EFBIG, as a full disk does. The options
// dialog keeps the old file the same way when a setting holds a character
// the code page cannot hold.
#include "support/test_support.h"

#include "core/platform/failure.h"
#include "core/text/text_file.h"
#include "gui/dialogs/f_option.h"

#include <QAction>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <optional>

#ifndef Q_OS_WIN
#include <csignal>
#include <sys/resource.h>
#endif

using namespace mokuji;
#ifndef Q_OS_WIN
using mokuji::test::File_Size_Limit;
#endif

namespace {

// Why the options dialog's settings cannot be written.
enum class Cause { Full_Disk, Unmappable };

QStringList settings_lines()
{
    return {QStringLiteral("[editor]"), QStringLiteral("editor=/usr/bin/vi"),
            QStringLiteral("1=255")};
}

} // namespace

Q_DECLARE_METATYPE(Cause)

class tst_full_disk : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { qputenv("LC_ALL", "ja_JP.UTF-8"); }
    void write_fails_and_keeps_the_old_file_data();
    void write_fails_and_keeps_the_old_file();
    void options_ok_keeps_the_old_file_data();
    void options_ok_keeps_the_old_file();
    void first_start_leaves_no_empty_file();
};

void tst_full_disk::write_fails_and_keeps_the_old_file_data()
{
    QTest::addColumn<int>("limit");
    QTest::newRow("nothing fits") << 0;
    QTest::newRow("part fits") << 100;
}

void tst_full_disk::write_fails_and_keeps_the_old_file()
{
#ifdef Q_OS_WIN
    QSKIP("RLIMIT_FSIZE: Windows has no file-size limit to make a write fail as a full disk does");
#else
    QFETCH(int, limit);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mokuji.ini"));
    test::write_bytes(path, "old=1\r\n");
    const QStringList lines(50, QStringLiteral("a line of the new settings file"));
    {
        File_Size_Limit full(limit);
        QVERIFY_THROWS_EXCEPTION(Failure, write_text_lines(path, lines, 932));
    }
    QCOMPARE(test::read_bytes(path), QByteArray("old=1\r\n"));
    // No temporary file is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("mokuji.ini")});
#endif
}

// The user is told of a full disk by the file's name and of a character the
// code page cannot hold by the setting's key.
void tst_full_disk::options_ok_keeps_the_old_file_data()
{
    QTest::addColumn<Cause>("cause");
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    const QString unmappable = QStringLiteral("/home/jürgen/エディタ/ed€");
    QTest::newRow("full disk") << Cause::Full_Disk << QByteArray("ja_JP.UTF-8") << "T_editor_path"
                               << "/usr/bin/emacs" << QString();
    QTest::newRow("932, editor") << Cause::Unmappable << QByteArray("ja_JP.UTF-8")
                                 << "T_editor_path" << unmappable << "editor=";
    QTest::newRow("1252, editor") << Cause::Unmappable << QByteArray("de_DE.UTF-8")
                                  << "T_editor_path" << unmappable << "editor=";
    QTest::newRow("1252, start dir") << Cause::Unmappable << QByteArray("de_DE.UTF-8")
                                     << "T_start_dir" << unmappable << "start=";
}

void tst_full_disk::options_ok_keeps_the_old_file()
{
    QFETCH(Cause, cause);
    QFETCH(QByteArray, locale);
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, key);
#ifdef Q_OS_WIN
    if (cause == Cause::Full_Disk)
        QSKIP("RLIMIT_FSIZE: Windows has no file-size limit to make a write fail as a full disk "
              "does");
#endif
    qputenv("LC_ALL", locale);
    test::Window_Fixture f(QString(), settings_lines());
    f.start();
    const QByteArray before = test::read_bytes(f.ini_path());
    QVERIFY(!before.isEmpty());

    bool open_after_ok = false;
    test::on_dialog<F_option>([&](F_option &dialog) {
        auto *edit = dialog.findChild<QLineEdit *>(box);
        QVERIFY(edit);
        edit->setText(text);
#ifndef Q_OS_WIN
        std::optional<File_Size_Limit> full;
        if (cause == Cause::Full_Disk)
            full.emplace(0);
#endif
        QTest::mouseClick(dialog.cmd_ok, Qt::LeftButton);
        open_after_ok = dialog.isVisible();
    });
    f.window().Menu_op->trigger();

    QVERIFY(open_after_ok);
    QCOMPARE(test::read_bytes(f.ini_path()), before);
    QCOMPARE(f.messages.entries.size(), 1);
    const QString told = cause == Cause::Full_Disk ? f.st().ini_File : key;
    QVERIFY2(f.messages.entries.first().text.contains(told),
             qPrintable(f.messages.entries.first().text));
    QCOMPARE(f.st().Edit_Path, QStringLiteral("/usr/bin/vi"));
}

void tst_full_disk::first_start_leaves_no_empty_file()
{
#ifdef Q_OS_WIN
    QSKIP("RLIMIT_FSIZE: Windows has no file-size limit to make a write fail as a full disk does");
#else
    test::Window_Fixture f;
    {
        File_Size_Limit full(0);
        f.start();
    }
    // The two first-start messages, then the one that the file was not made.
    QCOMPARE(f.messages.entries.size(), 3);
    QVERIFY(f.messages.entries.last().text.contains(f.st().ini_File));
    QVERIFY(!QFileInfo::exists(f.ini_path()));
    QCOMPARE(f.st().c4, QStringLiteral("16744576"));
#endif
}

QTEST_MAIN(tst_full_disk)
#include "tst_full_disk.moc"
