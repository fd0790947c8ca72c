// The one writer of our files: what a path names decides how it is written
// (a regular file or a new name replaced atomically, a link's target
// replaced in its folder, a device or a FIFO written to, never replaced), and
// the leftovers of killed writers removed, only ours and only stale ones.
// QtCore only.
#include "support/core_support.h"

#include "core/platform/failure.h"
#include "core/platform/system_error.h"
#include "core/text/file_writer.h"
#include "core/text/text_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <new>
#include <optional>

#include <sys/stat.h>
#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/sysmacros.h>
#include <sys/time.h>
#include <unistd.h>
#endif

#ifndef S_IFLNK
// mingw's sys/stat.h knows no links; the rows that make one are skipped there.
#define S_IFLNK 0120000
#endif

using namespace mokuji;
#ifndef Q_OS_WIN
using mokuji::test::File_Size_Limit;
#endif

namespace {

#ifndef Q_OS_WIN
// The POSIX calls' name of a file.
QByteArray native(const QString &path)
{
    // The returned array is a temporary, so constData() on it is good only to the end of the full
    // expression. The callers use it inside the system call itself and keep no pointer.
    return QFile::encodeName(path);
}
#endif

#ifdef Q_OS_WIN
// What lstat would say of what these tests make on Windows: a file or a folder.
mode_t type_of(const QString &path)
{
    const QFileInfo info(path);
    // 0 for a name that does not exist, the same value the lstat version returns on failure, so
    // the row of a missing folder can expect type 0 on both systems.
    return !info.exists() ? 0 : info.isDir() ? S_IFDIR : S_IFREG;
}

// The pointer goes into the string's own UTF-16 data and lives no longer than the string: an
// argument built in the call lasts just until that call returns.
const wchar_t *wide(const QString &path)
{
    return reinterpret_cast<const wchar_t *>(path.utf16());
}

// Which file a path names and how many names it has.
struct Names_Of {
    quint64 file = 0;
    unsigned long count = 0;
};

Names_Of names_of(const QString &path)
{
    // Asks for attributes only and shares everything, so counting the names does not get in the
    // way of another handle on the file.
    const HANDLE h = CreateFileW(wide(QDir::toNativeSeparators(path)), FILE_READ_ATTRIBUTES,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    BY_HANDLE_FILE_INFORMATION info = {};
    // Stays all zero when the file cannot be opened or queried. A caller that expects a count of 2
    // then fails its comparison instead of passing by chance.
    Names_Of out;
    if (h != INVALID_HANDLE_VALUE && GetFileInformationByHandle(h, &info))
        out = {quint64(info.nFileIndexHigh) << 32 | info.nFileIndexLow, info.nNumberOfLinks};
    if (h != INVALID_HANDLE_VALUE)
        CloseHandle(h);
    return out;
}

// Closed when the row ends, a failed one too.
struct Held_File {
    // INVALID_HANDLE_VALUE means nothing is held. The test assigns the handle straight after
    // CreateFileW, so a failed open leaves this same value and close() does nothing.
    HANDLE handle = INVALID_HANDLE_VALUE;
    ~Held_File() { close(); }
    void close()
    {
        if (handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
        // Makes a second close() harmless: the test closes by hand before it reads the file back,
        // and the destructor then calls close() again.
        handle = INVALID_HANDLE_VALUE;
    }
};
#else
// The type bits of the name itself. lstat does not follow a link, so a link that was replaced by a
// regular file shows as S_IFREG where S_IFLNK is expected.
mode_t type_of(const QString &path)
{
    struct stat st;
    if (::lstat(native(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & S_IFMT;
}
#endif

QStringList entries_of(const QString &folder)
{
    // Hidden is needed to see a leftover temporary file, whose name starts with a dot, and System
    // to see FIFOs, devices and links that point nowhere. Without them a test could miss what was
    // left behind.
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

#ifndef Q_OS_WIN
// Sets the file's times `seconds` into the past, without following a link.
void age(const QString &path, int seconds)
{
    // The first entry is the access time, the second the modification time; both get the same
    // moment in the past.
    struct timeval times[2];
    gettimeofday(&times[0], nullptr);
    times[0].tv_sec -= seconds;
    times[1] = times[0];
    // A failed QCOMPARE in a helper returns from the helper only. The failure is recorded, but the
    // calling test goes on with its next line.
    QCOMPARE(::lutimes(native(path).constData(), times), 0);
}
#endif

// 13 bytes: few enough for a pipe to hold before anyone reads, and more than the limit of 2 bytes
// in the full-disk rows.
const QByteArray new_bytes = "new contents\n";

#ifndef Q_OS_WIN

struct stat stat_of(const QString &path)
{
    // Follows links, unlike type_of(), and stays all zero when the call fails. Tests compare the
    // inode from before and after a write to tell a file written in place from one replaced.
    struct stat st = {};
    ::stat(native(path).constData(), &st);
    return st;
}
#endif

// The failure write_file_bytes() throws, or none.
std::optional<Write_Failure> write_failure(const QString &path, const QByteArray &bytes)
{
    try {
        // Only Write_Failure is turned into a value. Another exception passes through and fails
        // the test, so a wrong type of failure is not taken for the expected one.
        write_file_bytes(path, bytes);
    } catch (const Write_Failure &f) {
        return f;
    }
    return std::nullopt;
}

// Pieces of every size, as a writer that makes a line at a time hands them,
// with one past the size the writer gathers.
QList<QByteArray> pieces_of_every_size()
{
    QList<QByteArray> pieces;
    // Sizes run from 1 to 300: k * 7 % 300 is 0 to 299, and as 7 and 300 share no factor, 300
    // pieces in a row have 300 different sizes. For k = 43, 301 % 300 is 1, so the piece has 2
    // bytes. The letter changes with k, so pieces lost or swapped show in the comparison.
    for (int k = 0; k < 2000; ++k)
        pieces.append(QByteArray(1 + k * 7 % 300, char('a' + k % 26)));
    // Placed in the middle, so small pieces are already gathered when the large one comes and more
    // follow it. The small ones make 299400 bytes, the whole list 399400.
    pieces.insert(1000, QByteArray(100000, 'X'));
    return pieces;
}

// A second name for the file, in another folder.
void link_file(const QString &path, const QString &other)
{
#ifdef Q_OS_WIN
    // CreateHardLinkW takes the new name first and the existing file second, the reverse of link()
    // below.
    QVERIFY(CreateHardLinkW(wide(other), wide(path), nullptr));
#else
    QCOMPARE(::link(native(path).constData(), native(other).constData()), 0);
#endif
}

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data is not a test: it makes
// the rows for the slot of the same name without the ending, which then runs once for each row.
// Renaming one of a pair means renaming the other.
class tst_file_writer : public QObject {
    Q_OBJECT

private slots:
    void what_the_path_names_data();
    void what_the_path_names();
    void fifo_is_written_to();
    void devices_are_written_to();
    void settings_file_through_a_link();
    void stale_leftovers_removed();
    void temporary_names();

    // Read-only files, hard links, and what a failure says.
    void read_only_file_refused_data();
    void read_only_file_refused();
    void hard_linked_file_written_in_place_data();
    void hard_linked_file_written_in_place();
    void hard_linked_file_kept_when_the_size_cannot_be_had();
    void failures_say_why_data();
    void failures_say_why();
    void pieces_give_the_bytes_data();
    void pieces_give_the_bytes();
    void throwing_pieces_keep_the_old_file_data();
    void throwing_pieces_keep_the_old_file();
    void pieces_past_a_full_disk_keep_the_old_file();
};

void tst_file_writer::what_the_path_names_data()
{
    // QFETCH finds a column by this name and its type, so the variable in the test has to match
    // both. The second column says whether the write must succeed.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("written");
    QTest::newRow("new name") << "new" << true;
    QTest::newRow("regular file, its mode kept") << "file" << true;
    QTest::newRow("link to a file in another folder") << "link" << true;
    QTest::newRow("chain of links") << "chain" << true;
    QTest::newRow("link to a name not yet taken") << "dangling" << true;
    QTest::newRow("link in a loop") << "loop" << false;
    QTest::newRow("folder") << "folder" << false;
    QTest::newRow("FIFO without a reader") << "fifo" << false;
    QTest::newRow("folder that does not exist") << "nofolder" << false;
#ifdef Q_OS_WIN
    QTest::newRow("read-only file") << "readonly" << false;
    // As the VB environment or an editor may hold a tags or settings file.
    QTest::newRow("file held open without sharing") << "held" << false;
    // Written in place, so nothing may be written while another holds it.
    QTest::newRow("file of two names held open without sharing") << "held two" << false;
#endif
}

void tst_file_writer::what_the_path_names()
{
    QFETCH(QString, kind);
    QFETCH(bool, written);
#ifdef Q_OS_WIN
    if (kind == QLatin1String("link") || kind == QLatin1String("chain")
        || kind == QLatin1String("dangling") || kind == QLatin1String("loop"))
        QSKIP("::symlink: Windows makes no symbolic links without privileges");
    if (kind == QLatin1String("fifo"))
        QSKIP("mkfifo: Windows has no FIFOs in the file system");
#endif
    QTemporaryDir dir;
    // Two folders, so the check at the end can tell in which of them a stray file was left when a
    // link leads from one to the other.
    const QString out = dir.filePath(QStringLiteral("out"));
    const QString other = dir.filePath(QStringLiteral("other"));
    QDir().mkpath(out);
    QDir().mkpath(other);
    QString path = out + QStringLiteral("/tags");
    // Differs from path only in the link rows that can be written; a loop has no target and keeps
    // path here.
    QString target = path; // where the bytes must end up
    mode_t type = S_IFREG; // what stays at path
    if (kind == QLatin1String("file")) {
        test::write_bytes(path, "old\n");
        // Mode 0640, set explicitly so that the test does not depend on the umask. A replacement
        // that just took a new file's default mode would normally not match it.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                        | QFileDevice::ReadGroup);
#ifdef Q_OS_WIN
    } else if (kind == QLatin1String("readonly") || kind.startsWith(QLatin1String("held"))) {
        test::write_bytes(path, "old\n");
        // The second name is made before the file is opened below without sharing, since that
        // handle would stand in the way afterwards.
        if (kind == QLatin1String("held two"))
            QVERIFY(CreateHardLinkW(wide(other + QStringLiteral("/tags")), wide(path), nullptr));
        if (kind == QLatin1String("readonly"))
            QVERIFY(SetFileAttributesW(reinterpret_cast<const wchar_t *>(path.utf16()),
                                       FILE_ATTRIBUTE_READONLY));
#else
    } else if (kind == QLatin1String("link") || kind == QLatin1String("chain")
               || kind == QLatin1String("dangling")) {
        // The bytes must arrive here, in the other folder, while the link stays in its own.
        target = other + QStringLiteral("/real");
        // The dangling row leaves the target missing: the write has to create it through the link.
        if (kind != QLatin1String("dangling"))
            test::write_bytes(target, "old\n");
        if (kind == QLatin1String("chain")) {
            // A relative link is resolved from the folder that holds it, not from the working
            // folder. So out/tags leads to out/middle, and that to out/../other/real, which is the
            // target.
            QCOMPARE(::symlink("../other/real", native(out + "/middle").constData()), 0);
            QCOMPARE(::symlink("middle", native(path).constData()), 0);
        } else {
            QCOMPARE(::symlink(native(target).constData(), native(path).constData()), 0);
        }
        // The link itself must survive. Had the writer put a new file over path, type_of() would
        // give S_IFREG.
        type = S_IFLNK;
    } else if (kind == QLatin1String("loop")) {
        // The link names itself, so following it can only end in ELOOP.
        QCOMPARE(::symlink("tags", native(path).constData()), 0);
        type = S_IFLNK;
#endif
    } else if (kind == QLatin1String("folder")) {
        QDir().mkpath(path);
        type = S_IFDIR;
#ifndef Q_OS_WIN
    } else if (kind == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(native(path).constData(), 0600), 0);
        type = S_IFIFO;
#endif
    } else if (kind == QLatin1String("nofolder")) {
        // Both are changed together: the last check takes target == path to mean that the other
        // folder was not involved.
        path = target = out + QStringLiteral("/none/tags");
        type = 0;
    }
    // Taken after the row has made its files and before the write, so the comparison at the end
    // shows only what the writer added or removed.
    const QStringList out_before = entries_of(out);
    const QStringList other_before = entries_of(other);
    // Contents are read only for these types. Opening the FIFO to read would wait for a writer
    // that does not come, and a folder has no bytes.
    const bool regular = type == S_IFREG || type == S_IFLNK;
    const QByteArray old = regular ? test::read_bytes(target) : QByteArray();
#ifdef Q_OS_WIN
    Held_File held;
    if (kind.startsWith(QLatin1String("held"))) {
        // The third argument, the share mode, is 0: while this handle is open, other opens for
        // reading, writing or deleting are refused.
        held.handle = CreateFileW(reinterpret_cast<const wchar_t *>(path.utf16()),
                                  GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        QVERIFY(held.handle != INVALID_HANDLE_VALUE);
    }
#endif

    bool threw = false;
    try {
        write_file_bytes(path, new_bytes);
    } catch (const Failure &f) {
        threw = true;
        // The message must hold the path as the caller gave it, not the target of a link. If this
        // check fails the test returns from inside the handler, and Held_File still closes its
        // handle.
        QVERIFY2(f.text().contains(path), qPrintable(f.text()));
    }
#ifdef Q_OS_WIN
    // Must come before the reads below, which the unshared handle would refuse even in this
    // process.
    held.close();
    if (kind == QLatin1String("readonly"))
        QVERIFY(GetFileAttributesW(reinterpret_cast<const wchar_t *>(path.utf16()))
                & FILE_ATTRIBUTE_READONLY);
#endif
    // Checked after the handler, so a row that should fail but did not throw is caught as well as
    // the opposite.
    QCOMPARE(!threw, written);
    // Holds for refused writes too: the folder is still a folder, the FIFO still a FIFO, and the
    // missing file still missing.
    QCOMPARE(type_of(path), type);
    if (written) {
        QCOMPARE(test::read_bytes(target), new_bytes);
#ifndef Q_OS_WIN
        if (kind == QLatin1String("file")) {
            struct stat st;
            QCOMPARE(::stat(native(path).constData(), &st), 0);
            // The mask drops the file type and keeps the permission bits with set-user-ID,
            // set-group-ID and sticky, so an extra special bit would also fail.
            QCOMPARE(st.st_mode & 07777, mode_t(0640));
        }
#endif
    } else if (regular) {
        // A refused write must leave the old bytes whole, not emptied or half replaced.
        QCOMPARE(test::read_bytes(target), old);
#ifdef Q_OS_WIN
        if (kind == QLatin1String("held two"))
            QCOMPARE(test::read_bytes(other + QStringLiteral("/tags")), old);
#endif
    }
    // Nothing else is left in either folder.
    QStringList expected = out_before;
    // Only this row adds a name to the first folder. In the dangling row the link was already
    // there, and the file it creates appears in the other folder.
    if (kind == QLatin1String("new"))
        expected = QStringList{QStringLiteral("tags")};
    QCOMPARE(entries_of(out), expected);
    // When a link led there, the folder holds just the target, in the dangling row newly made. In
    // the other rows it is as before: empty, or with the second name of the file held open.
    QCOMPARE(entries_of(other), target == path ? other_before : QStringList{"real"});
#ifdef Q_OS_WIN
    // Stands at the end so that the checks above have run; the row is reported as skipped only for
    // the part about the mode.
    if (kind == QLatin1String("file"))
        QSKIP("POSIX permissions: a Windows file has no mode to keep (its bytes were checked)");
#endif
}

void tst_file_writer::fifo_is_written_to()
{
#ifdef Q_OS_WIN
    QSKIP("mkfifo: Windows has no FIFOs in the file system");
#else
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    QCOMPARE(::mkfifo(native(fifo).constData(), 0600), 0);
    // The reader is there first, as a shell's `cat pipe &` would be.
    const int reader = ::open(native(fifo).constData(), O_RDONLY | O_NONBLOCK);
    // O_NONBLOCK lets the open for reading return at once. Without it the test would wait here for
    // a writer that only starts on the next line.
    QVERIFY(reader >= 0);
    // Reader and writer are the same thread, so the bytes have to fit in the pipe's buffer; 13
    // bytes do. Much larger contents would need a reader running alongside.
    write_file_bytes(fifo, new_bytes);
    QByteArray got(256, '\0');
    const ssize_t n = ::read(reader, got.data(), size_t(got.size()));
    ::close(reader);
    QCOMPARE(got.left(n), new_bytes);
    QCOMPARE(type_of(fifo), mode_t(S_IFIFO));
    QCOMPARE(entries_of(dir.path()), QStringList{QStringLiteral("pipe")});
#endif
}

// Made in the test's own folder, never the real /dev/null.
void tst_file_writer::devices_are_written_to()
{
#ifdef Q_OS_WIN
    QSKIP("mknod: Windows has no device files in the file system");
#else
    QTemporaryDir dir;
    const QString null_device = dir.filePath(QStringLiteral("null"));
    const QString full_device = dir.filePath(QStringLiteral("full"));
    // Device nodes need privileges, so an ordinary user's run is skipped here. The second mknod is
    // a plain check, because the first has shown that it is permitted.
    if (::mknod(native(null_device).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        QSKIP("mknod is not permitted here");
    QCOMPARE(::mknod(native(full_device).constData(), S_IFCHR | 0666, makedev(1, 7)), 0);
    write_file_bytes(null_device, new_bytes);
    // Success alone would not be enough: a writer that replaced the node by a regular file would
    // succeed too.
    QCOMPARE(type_of(null_device), mode_t(S_IFCHR));
    // A device that refuses the bytes (a full disk's): a failure, and still the device.
    QVERIFY_THROWS_EXCEPTION(Failure, write_file_bytes(full_device, new_bytes));
    QCOMPARE(type_of(full_device), mode_t(S_IFCHR));
    // The extra parentheses are needed because the macro would otherwise split its arguments at
    // the comma inside the braces.
    QCOMPARE(entries_of(dir.path()), (QStringList{"full", "null"}));
#endif
}

void tst_file_writer::settings_file_through_a_link()
{
    // A settings file kept elsewhere (a dotfiles folder) and linked: the
    // link stays, the file it points to gets the new lines.
#ifdef Q_OS_WIN
    QSKIP("::symlink: Windows makes no symbolic links without privileges");
#else
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("dotfiles")));
    QDir().mkpath(dir.filePath(QStringLiteral("config")));
    const QString real = dir.filePath(QStringLiteral("dotfiles/mokuji.ini"));
    const QString link = dir.filePath(QStringLiteral("config/mokuji.ini"));
    test::write_bytes(real, "old=1\r\n");
    // Relative to config, where the link lies, so it leads to the file in dotfiles wherever the
    // temporary folder is.
    QCOMPARE(::symlink("../dotfiles/mokuji.ini", native(link).constData()), 0);
    // Code page 932 writes 表 as the two bytes 95 5C, and the second is also the code of a
    // backslash. The comparison below shows it written as it is, not doubled, and each line ended
    // with CR LF.
    write_text_lines(link, {QStringLiteral("[editor]"), QStringLiteral("editor=表")}, 932);
    QCOMPARE(type_of(link), mode_t(S_IFLNK));
    QCOMPARE(test::read_bytes(real), QByteArray("[editor]\r\neditor=\x95\x5C\r\n"));
    QCOMPARE(entries_of(dir.filePath(QStringLiteral("dotfiles"))),
             QStringList{QStringLiteral("mokuji.ini")});
#endif
}

void tst_file_writer::stale_leftovers_removed()
{
#ifdef Q_OS_WIN
    QSKIP("flock, ::symlink, chown and lutimes: the leftovers are the POSIX writer's; on Windows "
          "QSaveFile names and removes its own temporary file");
#else
    QTemporaryDir dir;
    const QString d = dir.path() + QLatin1Char('/');
    const QByteArray whole = "a whole tags file\n";
    // A killed writer's: ours, old, held by nobody; also one of another file.
    for (const char *name : {".tags.mokuji-0123abcd.tmp", ".other.mokuji-ffffffff.tmp"}) {
        // Written first and aged after, since writing sets the modification time to now.
        test::write_bytes(d + name, whole);
        age(d + name, 3600);
    }
    // Not ours, or not stale: kept.
    const QStringList kept = {
        ".tags.mokuji-0123abc.tmp",   // seven digits
        ".tags.mokuji-0123ABCD.tmp",  // upper case
        "tags.mokuji-0123abcd.tmp",   // no leading dot
        ".tags.mokuji-0123abcd.tmp~", // an editor's backup of one
        ".tags.mokuji-00000001.tmp",  // being written: locked below
        ".tags.mokuji-00000002.tmp",  // just made, not locked yet
        ".tags.mokuji-00000003.tmp",  // a link, not a file
        ".tags.mokuji-00000004.tmp",  // a folder
    };
    for (const QString &name : kept) {
        // The digit before .tmp picks the treatment; only one name in the list ends in each of
        // 2.tmp, 3.tmp and 4.tmp. The link points to a file not made yet, which does no harm
        // because age() sets the times of the link itself.
        if (name.endsWith("3.tmp")) {
            QCOMPARE(::symlink("tags", native(d + name).constData()), 0);
        } else if (name.endsWith("4.tmp")) {
            QDir().mkpath(d + name);
        } else {
            test::write_bytes(d + name, whole);
        }
        // All but the one just made are an hour old, so age cannot be what saves them: each is
        // kept for the one reason given beside it in the list.
        if (!name.endsWith("2.tmp"))
            age(d + name, 3600);
    }
    const int held = ::open(native(d + ".tags.mokuji-00000001.tmp").constData(), O_RDONLY);
    QVERIFY(held >= 0);
    // A flock lock belongs to the open file, not to the process, so the writer meets it although
    // it runs in this same process. The descriptor has to stay open until the write is done, since
    // closing it releases the lock.
    QCOMPARE(::flock(held, LOCK_EX), 0);
    // Another user's (root can make one): kept.
    const QString foreign = d + ".foreign.mokuji-0000abcd.tmp";
    // Only root can give a file to another user, so other runs leave this case out, here and in
    // the expected list.
    const bool as_root = ::geteuid() == 0;
    if (as_root) {
        test::write_bytes(foreign, whole);
        QCOMPARE(::chown(native(foreign).constData(), 65534, 65534), 0);
        age(foreign, 3600);
    }

    test::write_bytes(d + "tags", "old\n");
    // Writing tags is the one step that cleans up. It must also remove the leftover of .other, so
    // the search covers the folder and not just the name being written.
    write_file_bytes(d + "tags", new_bytes);
    ::close(held);

    QStringList expected = kept;
    expected << QStringLiteral("tags");
    if (as_root)
        expected << QStringLiteral(".foreign.mokuji-0000abcd.tmp");
    // Both lists are sorted by the same rule, because the order QDir gives to names with leading
    // dots and mixed case need not be that of QStringList::sort().
    expected.sort();
    QStringList now = entries_of(dir.path());
    now.sort();
    QCOMPARE(now, expected);
    QCOMPARE(test::read_bytes(d + "tags"), new_bytes);
#endif
}

void tst_file_writer::temporary_names()
{
    // The accepted form is a dot, the file's name, .mokuji-, eight lower-case hex digits and .tmp.
    // The name may hold characters outside ASCII.
    QVERIFY(is_temporary_file_name(QStringLiteral(".tags.mokuji-0123abcd.tmp")));
    QVERIFY(is_temporary_file_name(QStringLiteral(".表示.mokuji-00000000.tmp")));
    // Nothing stands between the leading dot and .mokuji-, so there is no file this could be a
    // temporary of. The next name lacks even that second dot.
    QVERIFY(!is_temporary_file_name(QStringLiteral("..mokuji-0123abcd.tmp")));
    QVERIFY(!is_temporary_file_name(QStringLiteral(".mokuji-0123abcd.tmp")));
    // The last digit is g, which is not hexadecimal; the row after it has one character too many
    // at the end.
    QVERIFY(!is_temporary_file_name(QStringLiteral(".tags.mokuji-0123abcg.tmp")));
    QVERIFY(!is_temporary_file_name(QStringLiteral(".tags.mokuji-0123abcd.tmpx")));
    QVERIFY(!is_temporary_file_name(QStringLiteral("tags")));
}

void tst_file_writer::read_only_file_refused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("file without a write bit") << "file";
    QTest::newRow("link to a file without a write bit") << "link";
    // A file of two names is written in place and not replaced, so it needs a refusal of its own
    // beside that of the plain file.
    QTest::newRow("file of two names without a write bit") << "hard link";
    QTest::newRow("FIFO without a write bit") << "fifo";
}

// Root would write through any mode: the mode alone refuses it, and for
// another user a file they may not write (tst_index runs that as "nobody").
void tst_file_writer::read_only_file_refused()
{
    QFETCH(QString, kind);
#ifdef Q_OS_WIN
    if (kind != QLatin1String("file"))
        QSKIP("symbolic links, hard links and FIFOs: the row of a plain file checks the "
              "read-only attribute");
#endif
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tags"));
    QString target = path;
    if (kind == QLatin1String("fifo")) {
#ifndef Q_OS_WIN
        // Made without a write bit from the start, with the read bit kept so that the test can
        // open its reader below.
        QCOMPARE(::mkfifo(native(path).constData(), 0444), 0);
#endif
    } else {
        // The mode is set on the file the link leads to: a link has no useful mode of its own, so
        // the writer has to look through it.
        if (kind == QLatin1String("link"))
            target = dir.filePath(QStringLiteral("real"));
        test::write_bytes(target, "old\n");
#ifdef Q_OS_WIN
        QVERIFY(SetFileAttributesW(reinterpret_cast<const wchar_t *>(path.utf16()),
                                   FILE_ATTRIBUTE_READONLY));
#else
        QCOMPARE(::chmod(native(target).constData(), 0444), 0);
        if (kind == QLatin1String("link"))
            QCOMPARE(::symlink("real", native(path).constData()), 0);
        if (kind == QLatin1String("hard link"))
            QCOMPARE(::link(native(path).constData(), native(dir.filePath("other")).constData()),
                     0);
#endif
    }
    const QStringList before = entries_of(dir.path());
#ifndef Q_OS_WIN
    // Inode and mode before the attempt. A writer that made a new file with the same bytes, or
    // switched the write bit on to get in, would be seen by comparing them.
    const struct stat old = stat_of(target);
    // A reader is there, so only the refusal keeps the bytes out.
    const int reader = kind == QLatin1String("fifo")
                           ? ::open(native(path).constData(), O_RDONLY | O_NONBLOCK)
                           : -1;
#endif

    const std::optional<Write_Failure> f = write_failure(path, new_bytes);
    // Comes before the lines that look into f: QVERIFY leaves the test when it is empty, and
    // reading an empty optional is undefined.
    QVERIFY(f);
    // A file that is read-only has its own kind, apart from the Unwritable of a missing folder or
    // a full disk.
    QCOMPARE(f->kind(), Write_Failure::Kind::Read_Only);
    // The text names the path that was passed, also in the row where the read-only file is the
    // target of a link.
    QCOMPARE(f->text(), path + QStringLiteral(" は読み取り専用です。"));
    QCOMPARE(entries_of(dir.path()), before);
#ifdef Q_OS_WIN
    QCOMPARE(test::read_bytes(path), QByteArray("old\n"));
    // Windows refuses plain deletion of a read-only file, so the attribute is cleared before the
    // temporary folder is removed.
    SetFileAttributesW(reinterpret_cast<const wchar_t *>(path.utf16()), FILE_ATTRIBUTE_NORMAL);
#else
    if (reader >= 0) {
        char got[16];
        // On a nonblocking FIFO, 0 means that no bytes wait and no writer has it open. Bytes let
        // through would give their count, and a writer still open would give -1.
        QCOMPARE(::read(reader, got, sizeof got), ssize_t(0));
        ::close(reader);
    } else {
        QCOMPARE(test::read_bytes(target), QByteArray("old\n"));
    }
    const struct stat now = stat_of(target);
    QCOMPARE(now.st_ino, old.st_ino);
    QCOMPARE(now.st_mode, old.st_mode);
#endif
}

void tst_file_writer::hard_linked_file_written_in_place_data()
{
    QTest::addColumn<QByteArray>("old");
    QTest::addColumn<QByteArray>("written");
    // From 4 bytes to 100000 the file has to grow; in the next row it must also be cut, or 99996
    // bytes of the old text would remain behind the new 4.
    QTest::newRow("longer") << QByteArray("old\n") << QByteArray(100000, 'x');
    QTest::newRow("shorter") << QByteArray(100000, 'o') << QByteArray("new\n");
    // Nothing to write, yet the old 4 bytes must go: the length has to become 0 under both names.
    QTest::newRow("empty") << QByteArray("old\n") << QByteArray();
}

// As Vim's backupcopy=auto: every name of the file sees the new text, and
// the file stays the one it was (its inode, its mode).
void tst_file_writer::hard_linked_file_written_in_place()
{
    QFETCH(QByteArray, old);
    QFETCH(QByteArray, written);
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("a")));
    QDir().mkpath(dir.filePath(QStringLiteral("b")));
    const QString path = dir.filePath(QStringLiteral("a/tags"));
    const QString other = dir.filePath(QStringLiteral("b/tags"));
    test::write_bytes(path, old);
#ifdef Q_OS_WIN
    QVERIFY(CreateHardLinkW(wide(other), wide(path), nullptr));
    const Names_Of before = names_of(path);
    QCOMPARE(before.count, 2ul);
#else
    // Set before the link is made, though the order does not matter: the mode belongs to the file
    // and is shared by both names.
    QCOMPARE(::chmod(native(path).constData(), 0640), 0);
    QCOMPARE(::link(native(path).constData(), native(other).constData()), 0);
    const struct stat before = stat_of(path);
#endif

    write_file_bytes(path, written);
    QCOMPARE(test::read_bytes(path), written);
    QCOMPARE(test::read_bytes(other), written);
#ifdef Q_OS_WIN
    // Asked through the other name and compared with what the first gave before, which shows that
    // both still lead to the same file.
    const Names_Of after = names_of(other);
    QCOMPARE(after.file, before.file);
    QCOMPARE(after.count, 2ul);
#else
    const struct stat after = stat_of(other);
    QCOMPARE(after.st_ino, before.st_ino);
    // Had path been replaced by a new file, the old one would have lost a name and the count here
    // would be 1.
    QCOMPARE(after.st_nlink, nlink_t(2));
    QCOMPARE(after.st_mode, before.st_mode);
#endif
    QCOMPARE(entries_of(dir.filePath(QStringLiteral("a"))), QStringList{"tags"});
    QCOMPARE(entries_of(dir.filePath(QStringLiteral("b"))), QStringList{"tags"});
}

// The size is reserved before a byte is written: past the limit nothing of
// the old text changes, not even its length.
void tst_file_writer::hard_linked_file_kept_when_the_size_cannot_be_had()
{
#ifdef Q_OS_WIN
    QSKIP("RLIMIT_FSIZE: Windows has no file-size limit to make a write fail as a full disk does");
#else
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tags"));
    const QString other = dir.filePath(QStringLiteral("other"));
    // Less than the limit of 4096, so a writer that started without reserving could overwrite all
    // 3000 old bytes before it failed. That is the damage this test looks for.
    const QByteArray old(3000, 'o');
    test::write_bytes(path, old);
    QCOMPARE(::link(native(path).constData(), native(other).constData()), 0);
    std::optional<Write_Failure> f;
    {
        // The limit lasts to the end of the block, so the checks after it run without one.
        File_Size_Limit full(4096);
        f = write_failure(path, QByteArray(100000, 'n'));
    }
    QVERIFY(f);
    QCOMPARE(f->text(),
             QStringLiteral("%1 に書き込めません (%2)。").arg(path, system_error_text(EFBIG)));
    QVERIFY(f->old_file_kept());
    QCOMPARE(test::read_bytes(path), old);
    QCOMPARE(test::read_bytes(other), old);
    QCOMPARE(stat_of(path).st_nlink, nlink_t(2));
    QCOMPARE(entries_of(dir.path()), (QStringList{"other", "tags"}));
    // What fits is written.
    {
        File_Size_Limit room(4096);
        write_file_bytes(path, "new\n");
    }
    // Read through the other name, so the success also shows that the file was written in place.
    QCOMPARE(test::read_bytes(other), QByteArray("new\n"));
#endif
}

void tst_file_writer::failures_say_why_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("error"); // errno; 0: the reason is not checked
    QTest::addColumn<bool>("kept"); // an old file, left as it was
    QTest::newRow("folder that does not exist") << "nofolder" << ENOENT << false;
    // No old file is said to be kept in this row: what stands at the path is a folder.
    QTest::newRow("folder") << "folder" << EISDIR << false;
#ifndef Q_OS_WIN
    // ENXIO is what POSIX gives for opening a FIFO to write with O_NONBLOCK while nobody reads, so
    // this row also shows that the writer does not wait.
    QTest::newRow("FIFO without a reader") << "fifo" << ENXIO << false;
    QTest::newRow("link in a loop") << "loop" << ELOOP << false;
    QTest::newRow("full disk, a new file") << "full new" << EFBIG << false;
    QTest::newRow("full disk, an old file") << "full old" << EFBIG << true;
#endif
}

// The system's reason after the path, and the old file said to be kept
// only when there was one.
void tst_file_writer::failures_say_why()
{
    QFETCH(QString, kind);
    QFETCH(int, error);
    QFETCH(bool, kept);
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("tags"));
    // The row of a new file on a full disk matches no branch here and leaves the path unused. The
    // old file is written now, before the limit starts.
    if (kind == QLatin1String("nofolder"))
        path = dir.filePath(QStringLiteral("none/tags"));
    else if (kind == QLatin1String("folder"))
        QDir().mkpath(path);
    else if (kind == QLatin1String("full old"))
        test::write_bytes(path, "old\n");
#ifndef Q_OS_WIN
    if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(native(path).constData(), 0600), 0);
    if (kind == QLatin1String("loop"))
        QCOMPARE(::symlink("tags", native(path).constData()), 0);
#endif
    std::optional<Write_Failure> f;
    {
#ifndef Q_OS_WIN
        // Empty in the other rows, so they run without a limit. The limit counts for the whole
        // process and ends with the block, before the checks, whose output may itself go to a
        // file.
        std::optional<File_Size_Limit> full;
        if (kind.startsWith(QLatin1String("full")))
            full.emplace(2);
#endif
        f = write_failure(path, new_bytes);
    }
    QVERIFY(f);
    QCOMPARE(f->kind(), Write_Failure::Kind::Unwritable);
    QCOMPARE(f->old_file_kept(), kept);
    // Checked on both systems, as the Windows branch compares only the start of the text and would
    // accept an empty pair of brackets.
    QVERIFY2(!f->reason().isEmpty(), qPrintable(f->text()));
#ifdef Q_OS_WIN
    Q_UNUSED(error);
    QVERIFY2(f->text().startsWith(path + QStringLiteral(" に書き込めません (")),
             qPrintable(f->text()));
#else
    // The reason is text for the expected errno, so a row that failed for some other cause does
    // not pass.
    QCOMPARE(f->text(),
             QStringLiteral("%1 に書き込めません (%2)。").arg(path, system_error_text(error)));
    if (kept)
        QCOMPARE(test::read_bytes(path), QByteArray("old\n"));
#endif
}

void tst_file_writer::pieces_give_the_bytes_data()
{
    QTest::addColumn<QByteArray>("old"); // none for a new name
    QTest::addColumn<bool>("linked");
    QTest::newRow("new name") << QByteArray() << false;
    QTest::newRow("regular file") << QByteArray("old\n") << false;
    QTest::newRow("hard-linked file, longer") << QByteArray("old\n") << true;
    // Longer than the 399400 bytes of the pieces, so writing in place has to cut off the last
    // 500600.
    QTest::newRow("hard-linked file, shorter") << QByteArray(900000, 'o') << true;
}

// The pieces, however small or large, make the file's bytes, written as
// write_file_bytes() writes them.
void tst_file_writer::pieces_give_the_bytes()
{
    QFETCH(QByteArray, old);
    QFETCH(bool, linked);
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("a")));
    QDir().mkpath(dir.filePath(QStringLiteral("b")));
    const QString path = dir.filePath(QStringLiteral("a/tags"));
    const QString other = dir.filePath(QStringLiteral("b/tags"));
    // An empty value means that no file is made at all, not an empty one. The linked rows have
    // contents, so there is a file to link.
    if (!old.isEmpty())
        test::write_bytes(path, old);
    if (linked)
        link_file(path, other);
    const QList<QByteArray> pieces = pieces_of_every_size();
    const QByteArray whole = pieces.join();
    // The size is given ahead and matches what the pieces add up to. When put() returns false the
    // callback stops and passes the false on, instead of handing over pieces that are no longer
    // wanted.
    write_file_pieces(path, whole.size(), [&pieces](Byte_Sink &sink) {
        for (const QByteArray &p : pieces) {
            if (!sink.put(p))
                return false;
        }
        return true;
    });
    QCOMPARE(test::read_bytes(path), whole);
    if (linked)
        QCOMPARE(test::read_bytes(other), whole);
    QCOMPARE(entries_of(dir.filePath(QStringLiteral("a"))), QStringList{"tags"});
}

void tst_file_writer::throwing_pieces_keep_the_old_file_data()
{
    QTest::addColumn<bool>("linked");
    QTest::addColumn<int>("pieces_before");
    QTest::newRow("regular file, nothing made") << false << 0;
    // The first 1500 pieces include the large one and come to 325456 bytes, so a good part is
    // handed over before the exception.
    QTest::newRow("regular file, much written") << false << 1500;
    QTest::newRow("hard-linked file, nothing made") << true << 0;
    // Ten pieces, 325 bytes in all: less than the 3000 of the old file, so a writer that had put
    // them there would leave a mix of both.
    QTest::newRow("hard-linked file, some gathered") << true << 10;
}

// A writer that fails while it makes the bytes (out of memory) leaves the
// old file whole, its length too, and no temporary file; its exception
// reaches the caller.
void tst_file_writer::throwing_pieces_keep_the_old_file()
{
    QFETCH(bool, linked);
    QFETCH(int, pieces_before);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tags"));
    const QByteArray old(3000, 'o');
    test::write_bytes(path, old);
    if (linked)
        link_file(path, dir.filePath(QStringLiteral("other")));
    const QList<QByteArray> pieces = pieces_of_every_size();
    bool thrown = false;
    try {
        // The full size is announced although the callback throws before it gets that far. The old
        // length must be kept even so, which the comparison of all 3000 bytes covers.
        write_file_pieces(path, pieces.join().size(), [&](Byte_Sink &sink) {
            // The result of put() is not looked at, since the callback ends in the exception
            // whatever it says.
            for (int k = 0; k < pieces_before; ++k)
                sink.put(pieces[k]);
            throw std::bad_alloc();
            // Not reached, but it gives the lambda a bool result; with the throw alone it would
            // return void.
            return true;
        });
    } catch (const std::bad_alloc &) {
        // Only bad_alloc is caught, so an exception wrapped or changed on its way out would fail
        // the test.
        thrown = true;
    }
    QVERIFY(thrown);
    QCOMPARE(test::read_bytes(path), old);
    QCOMPARE(entries_of(dir.path()),
             linked ? QStringList({"other", "tags"}) : QStringList({"tags"}));
}

// Pieces past a full disk: the old file stays as it was, no temporary file
// is left, and the failure says so.
void tst_file_writer::pieces_past_a_full_disk_keep_the_old_file()
{
#ifdef Q_OS_WIN
    QSKIP("RLIMIT_FSIZE: Windows has no file-size limit to make a write fail as a full disk does");
#else
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tags"));
    test::write_bytes(path, "old\n");
    const QList<QByteArray> pieces = pieces_of_every_size();
    std::optional<Write_Failure> f;
    {
        // The pieces make 399400 bytes, and the first 1000 small ones alone pass 100000. The old
        // file was written before the limit began.
        File_Size_Limit full(100000);
        try {
            write_file_pieces(path, pieces.join().size(), [&pieces](Byte_Sink &sink) {
                for (const QByteArray &p : pieces) {
                    if (!sink.put(p))
                        return false;
                }
                return true;
            });
        } catch (const Write_Failure &failure) {
            // Copied out because the failure object ends with its handler, while the checks wait
            // until the limit is gone.
            f = failure;
        }
    }
    QVERIFY(f);
    QCOMPARE(f->text(),
             QStringLiteral("%1 に書き込めません (%2)。").arg(path, system_error_text(EFBIG)));
    QVERIFY(f->old_file_kept());
    QCOMPARE(test::read_bytes(path), QByteArray("old\n"));
    // The one name left is the old file: what had been written of the new one is removed after the
    // failure.
    QCOMPARE(entries_of(dir.path()), QStringList{"tags"});
#endif
}

// Makes a main() with a QCoreApplication and no GUI. The include after it is needed because a
// class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_file_writer)
#include "tst_file_writer.moc"
