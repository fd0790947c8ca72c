// A file system that refuses to grow: the settings file is never replaced by
// an empty or partial one, and the user is told. A file-size limit makes
// every write past it fail with EFBIG, as a full disk does.
#include "support/test_support.h"

#include "core/platform/failure.h"
#include "core/text/text_file.h"
#include "gui/dialogs/f_option.h"

#include <QAction>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#ifndef Q_OS_WIN
#include <csignal>
#include <sys/resource.h>
#endif

using namespace mokuji;

namespace {

#ifndef Q_OS_WIN
// Lowers the soft file-size limit for its life; the signal that would end the
// process is ignored, so the write fails with EFBIG instead.
class File_Size_Limit {
public:
    explicit File_Size_Limit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &old_);
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            qFatal("cannot set the file-size limit");
    }
    ~File_Size_Limit()
    {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, old_handler_);
    }

private:
    rlimit old_{};
    void (*old_handler_)(int) = nullptr;
};

QStringList settings_lines()
{
    return {QStringLiteral("[editor]"), QStringLiteral("editor=/usr/bin/vi"),
            QStringLiteral("1=255")};
}
#endif

} // namespace

class tst_full_disk : public QObject {
    Q_OBJECT
private slots:
    void write_fails_and_keeps_the_old_file_data();
    void write_fails_and_keeps_the_old_file();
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

void tst_full_disk::options_ok_keeps_the_old_file()
{
#ifdef Q_OS_WIN
    QSKIP("RLIMIT_FSIZE: Windows has no file-size limit to make a write fail as a full disk does");
#else
    test::Window_Fixture f(QString(), settings_lines());
    f.start();
    const QByteArray before = test::read_bytes(f.ini_path());
    QVERIFY(!before.isEmpty());

    bool open_after_ok = false;
    test::on_dialog<F_option>([&](F_option &dialog) {
        dialog.T_editor_path->setText(QStringLiteral("/usr/bin/emacs"));
        File_Size_Limit full(0);
        QTest::mouseClick(dialog.cmd_ok, Qt::LeftButton);
        open_after_ok = dialog.isVisible();
    });
    f.window().Menu_op->trigger();

    QVERIFY(open_after_ok);
    QCOMPARE(test::read_bytes(f.ini_path()), before);
    QCOMPARE(f.messages.entries.size(), 1);
    QVERIFY(f.messages.entries.first().text.contains(f.st().ini_File));
    QCOMPARE(f.st().Edit_Path, QStringLiteral("/usr/bin/vi"));
#endif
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
