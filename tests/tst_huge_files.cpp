// Files far larger than any VB source are refused before they are read, and
// memory that cannot be had is a failure like any other, never the end of
// the program.
#include "support/test_support.h"

#include "core/platform/failure.h"
#include "core/state/grid.h"
#include "core/text/text_file.h"

#include <QDir>
#include <QFile>
#include <QTableView>
#include <QTest>

#ifndef Q_OS_WIN
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace mokuji;
using mokuji::test::view_of;

namespace {

// Checks that an oversized file or a failed allocation ends in an ordinary failure or a single
// message. The size limit is tried on read_file_bytes alone and then through the window, once when
// a form is first opened and once when an open form is reloaded. The allocation case runs in a
// forked child with a capped address space, which reports its outcome by its exit code. Opening a
// project changes the process's current folder, so the tests put the old one back.
constexpr qint64 MiB = 1024 * 1024;

// A file of that size whose bytes take no room on the disk.
void write_sparse(const QString &path, qint64 size)
{
    // WriteOnly empties an existing file first, so a form file overwritten this way loses its text
    // and reads as zero bytes throughout.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.resize(size))
        qFatal("cannot make %s", qPrintable(path));
}

// Windows removes no folder that is current, and the window makes the
// project's folder current: the test's folder is left before it goes.
class Current_Folder_Back {
public:
    ~Current_Folder_Back() { QDir::setCurrent(folder_); }

private:
    // Read when the object is built, so it has to be built before the window opens a project.
    QString folder_ = QDir::currentPath();
};

} // namespace

class tst_huge_files : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init and cleanup around every row, also after a failed check, so the next row
    // starts from the same folder.
    void init() { start_folder_ = QDir::currentPath(); }
    void cleanup() { QDir::setCurrent(start_folder_); }
    void read_refuses_a_file_over_64_mib_data();
    void read_refuses_a_file_over_64_mib();
    void huge_form_file_gives_one_message();
    void form_file_grown_huge_is_not_reloaded();
    void allocation_failure_is_a_failure();

private:
    QString start_folder_;
};

// The limit itself is still allowed: 64 * 1024 * 1024 = 67108864 bytes are read, 67108865 are
// refused.
void tst_huge_files::read_refuses_a_file_over_64_mib_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("read");
    QTest::newRow("64 MiB") << 64 * MiB << true;
    QTest::newRow("one byte more") << 64 * MiB + 1 << false;
    QTest::newRow("1 GiB") << 1024 * MiB << false;
}

void tst_huge_files::read_refuses_a_file_over_64_mib()
{
    QFETCH(qint64, size);
    QFETCH(bool, read);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.frm"));
    write_sparse(path, size);
    if (read) {
        QCOMPARE(read_file_bytes(path).size(), size);
        return;
    }
    // Caught by hand because the message is checked as well: it has to name the file in native
    // form.
    try {
        read_file_bytes(path);
        QFAIL("no failure");
    } catch (const File_Too_Large &failure) {
        QVERIFY2(failure.text().contains(QDir::toNativeSeparators(path)),
                 qPrintable(failure.text()));
    }
}

void tst_huge_files::huge_form_file_gives_one_message()
{
    QTemporaryDir dir;
    // Declared after the temporary folder and therefore destroyed before it, so the current folder
    // has moved away by the time the folder is deleted.
    const Current_Folder_Back back;
    const QString folder = dir.filePath(QStringLiteral("proj"));
    const QString vbp = test::write_project(folder, QStringLiteral("app.vbp"),
                                            {QStringLiteral("Form=big.frm")}, {});
    // One MiB over the limit. The file comes after write_project, which sets up the folder it goes
    // into.
    write_sparse(folder + QStringLiteral("/big.frm"), 65 * MiB);
    test::Window_Fixture f(vbp, QStringList{QStringLiteral("[vb]")});
    f.start();
    QVERIFY(f.messages.entries.isEmpty());

    QTest::keyClick(view_of(f.window().Grid_frm), Qt::Key_Return);

    QCOMPARE(f.messages.entries.size(), 1);
    QCOMPARE(f.messages.entries.first().text,
             QDir::toNativeSeparators(folder + QStringLiteral("/BIG.FRM"))
                 + QStringLiteral(" は 64 MB を超えているため開けません。"));
    // The grid for the form's contents stays hidden, as there is nothing to show in it.
    QVERIFY(!f.window().Grid1->Visible());
    // Still working: the project can be closed and the window answers.
    f.window().Menu_close->trigger();
    QCOMPARE(f.window().windowTitle(), QStringLiteral("MOKUJI"));
}

// A reload that fails must leave the earlier contents on the screen: one message, both grids still
// visible and the text as it was.
void tst_huge_files::form_file_grown_huge_is_not_reloaded()
{
    QTemporaryDir dir;
    const Current_Folder_Back back;
    const QString folder = dir.filePath(QStringLiteral("proj"));
    const QString vbp =
        test::write_project(folder, QStringLiteral("app.vbp"), {QStringLiteral("Form=Main.frm")},
                            {{QStringLiteral("Main.frm"),
                              {QStringLiteral("Option Explicit"), QStringLiteral("Dim a")}}});
    test::Window_Fixture f(vbp, QStringList{QStringLiteral("[vb]")});
    f.start();
    // The first Return opens the form into Grid1, the second opens the entry there into Grid2,
    // whose text is kept for the comparison at the end.
    QTest::keyClick(view_of(f.window().Grid_frm), Qt::Key_Return);
    QTest::keyClick(view_of(f.window().Grid1), Qt::Key_Return);
    const QString shown = test::dump(f.window().Grid2);
    QVERIFY(f.messages.entries.isEmpty());

    write_sparse(folder + QStringLiteral("/Main.frm"), 65 * MiB);
    QTest::keyClick(view_of(f.window().Grid2), 'r');

    QCOMPARE(f.messages.entries.size(), 1);
    QVERIFY(f.messages.entries.first().text.contains(QStringLiteral("64 MB")));
    QVERIFY(f.window().Grid1->Visible());
    QVERIFY(f.window().Grid2->Visible());
    QCOMPARE(test::dump(f.window().Grid2), shown);
}

void tst_huge_files::allocation_failure_is_a_failure()
{
#if defined(Q_OS_WIN)
    QSKIP("fork and RLIMIT_AS: Windows has neither to limit a child's memory");
#else
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("the address sanitizer needs more address space than the limit leaves");
#endif
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.frm"));
    // Below the 64 MiB limit, so the size check lets it pass and the read gets as far as asking
    // for the memory.
    write_sparse(path, 60 * MiB);
    // In a child, so the limit cannot touch the rest of the tests.
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        rlimit limit{};
        getrlimit(RLIMIT_AS, &limit);
        QFile statm(QStringLiteral("/proc/self/statm"));
        statm.open(QIODevice::ReadOnly);
        // The first field of statm is the process's total address space in pages.
        const qint64 pages = statm.readAll().split(' ').value(0).toLongLong();
        // Leaves 16 MiB above what is in use now, too little for the 60 MiB of the file.
        limit.rlim_cur = rlim_t(pages * sysconf(_SC_PAGESIZE) + 16 * MiB);
        setrlimit(RLIMIT_AS, &limit);
        int status = 3;
        try {
            read_text_lines(path, 932);
            status = 1;
        } catch (const Failure &) {
            status = 0;
        } catch (const std::bad_alloc &) {
            status = 2;
        }
        // _exit skips destructors and exit handlers; a normal return would let the child delete
        // the temporary folder and go on with the remaining tests.
        _exit(status);
    }
    int status = -1;
    QCOMPARE(waitpid(child, &status, 0), child);
    // False when a signal ended the child, as after an uncaught exception; the exit code means
    // something only once this holds.
    QVERIFY(WIFEXITED(status));
    // 1: read without running out, 2: std::bad_alloc got out.
    QCOMPARE(WEXITSTATUS(status), 0);
#endif
}

QTEST_MAIN(tst_huge_files)
#include "tst_huge_files.moc"
