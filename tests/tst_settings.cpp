// The settings file: where it lies, how its keys are read, the exact bytes of
// the default and the written file, and how the colours are applied.
#include "support/test_support.h"

#include "core/platform/failure.h"
#include "core/settings/settings_file.h"
#include "core/settings/win_dir.h"
#include "core/state/grid.h"
#include "core/state/main_state.h"
#include "gui/dialogs/f_option.h"
#include "gui/panes/pane_colors.h"
#include "gui/services/win_color.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <unistd.h>
#endif

using namespace mokuji;
using mokuji::test::view_of;

namespace {

using Changes = QMap<QString, QString>;

// The order here must match field(): the first five names go with its fixed array, and index 5 to
// 17 are the colour keys "1" to "13". If one changes without the other, fields() prints a value
// under the wrong key.
const char *const field_names[18] = {"vb_path", "vb_option", "editor", "option", "start", "1",
                                     "2",       "3",         "4",      "5",      "6",     "7",
                                     "8",       "9",         "10",     "11",     "12",    "13"};

// Returns a reference, so the tests assign through it as well as read. Index 5 and up maps to
// color_slot(i - 4): i = 5 asks for slot 1 and i = 17 for slot 13. There is no range check, so
// callers keep i within 0 to 17.
QString &field(Main_State &st, int i)
{
    QString *const fixed[5] = {&st.Vb_path, &st.Vb_op, &st.Edit_Path, &st.Edit_Op, &st.Start_dir};
    return i < 5 ? *fixed[i] : st.color_slot(i - 4);
}

// Every settings field as "key=value", one a line.
QString fields(Main_State &st)
{
    QStringList out;
    for (int i = 0; i < 18; ++i)
        out.append(QLatin1String(field_names[i]) + QLatin1Char('=') + field(st, i));
    return out.join(QLatin1Char('\n'));
}

// The same for fields holding `old_value` except those `changes` names.
QString fields_with(const QString &old_value, const Changes &changes)
{
    // A key listed in `changes` with an empty value gives "key=", while a key not listed gives
    // `old_value`; that is how a test tells "set to empty" from "not touched". The order and
    // separators match fields(), so the two strings compare directly.
    QStringList out;
    for (const char *name : field_names)
        out.append(QLatin1String(name) + QLatin1Char('=')
                   + changes.value(QLatin1String(name), old_value));
    return out.join(QLatin1Char('\n'));
}

// Restores an environment variable when the test ends.
class Env_Var {
public:
    // The old value is taken in the initializer list, before the body changes the variable. A null
    // `value` removes the variable; an empty but non-null one takes the qputenv branch.
    Env_Var(const char *name, const QByteArray &value) : name_(name), old_(qgetenv(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~Env_Var()
    {
        // qgetenv gives a null array for a variable that was not set, so isNull tells "unset
        // before" from "set to an empty text before", and the variable is removed rather than left
        // behind empty.
        if (old_.isNull())
            qunsetenv(name_);
        else
            qputenv(name_, old_);
    }

private:
    // The pointer is kept, not a copy of the text, so the name must outlive the object; a string
    // literal does.
    const char *name_;
    QByteArray old_;
};

// The file a first start creates, 24 lines long. It differs from what Ini_Write produces: it
// begins with a blank line instead of the "mokuji.exe" title line, and it has no [start dir]
// section. Tests use the missing title to tell an old file from a newly written one.
const QByteArray default_file_bytes =
    "\r\n[vb]\r\nvb_path=\r\nvb_option=\r\n\r\n[editor]\r\neditor=\r\noption=\r\n\r\n[Color]\r\n"
    "1=16777215\r\n2=12648447\r\n3=0\r\n4=16744576\r\n5=16777215\r\n6=16777152\r\n7=0\r\n"
    "8=0\r\n9=65535\r\n10=16761087\r\n11=-2147483630\r\n12=16777215\r\n13=0\r\n\r\n";

// Reads the settings as start-up does: true when the file was read, with
// nothing for the user to be told.
bool read_quietly(Main_State &st)
{
    // Ini_Read is called for its effect on `st` too: the callers look at the fields afterwards. A
    // first start or a failed read returns false here, so the QVERIFY around the call stops the
    // test before any field is compared.
    const Ini_Report report = Ini_Read(st);
    return report.outcome == Ini_Report::Outcome::Read && report.failure.isEmpty()
           && report.first_start.isEmpty();
}

// Written is the outcome of Ini_Write; the Created that Ini_Create reports does not pass here.
bool wrote(const Ini_Report &report)
{
    return report.outcome == Ini_Report::Outcome::Written && report.failure.isEmpty();
}

#ifdef Q_OS_WIN
// wchar_t has 16 bits on Windows, the same as QString's units, so the cast needs no conversion.
// The pointer leads into the buffer of `path` and is good just as long as that string lives
// unchanged, which holds within the API call it is passed to.
const wchar_t *wide(const QString &path)
{
    return reinterpret_cast<const wchar_t *>(path.utf16());
}

// A drive letter with nothing behind it, "Q:" when that one is free.
QString missing_drive()
{
    // Bit 0 of the mask stands for A:, so Q: is bit 16. The first letter from Q to Y whose bit is
    // clear is returned; when all of them are taken the result is empty, and the caller has to
    // check for that.
    const DWORD drives = GetLogicalDrives();
    for (char letter = 'Q'; letter <= 'Y'; ++letter) {
        if (!(drives & (DWORD(1) << (letter - 'A'))))
            return QLatin1Char(letter) + QStringLiteral(":");
    }
    return {};
}
#endif

} // namespace

// QTest runs the private slots in the order declared, and a slot named with _data supplies the
// rows for the slot of the same name without it. The tests share one temporary folder, so each
// test function keeps to subfolders of its own; a new test should take a new name, or files left
// by another may change its result.
class tst_settings : public QObject {
    Q_OBJECT
private slots:
    void win_dir_is_the_configuration_folder();
    void ini_read_keys_data();
    void ini_read_keys();
    void first_start_writes_the_default_file();
    void first_start_when_the_file_cannot_be_created();
    void ini_read_of_a_file_it_cannot_read();
    void ini_write_writes_28_lines();
    void ini_write_replaces_the_file_atomically();
    void ini_write_failures_data();
    void ini_write_failures();
    void ini_write_hard_linked_file();
    void ini_write_read_only_file();
    void options_ok_on_a_read_only_file();
    void written_colours_read_back();
    void color_from_text_data();
    void color_from_text();
    void color_set_applies_the_thirteen_slots();
    void color_set_keeps_missing_or_refused_colours();
    void all_key_read_data();
    void all_key_read();
    void all_line_written_only_when_on();
    void first_start_has_no_all_line();
    void options_writer_keeps_the_all_line_data();
    void options_writer_keeps_the_all_line();
#ifdef Q_OS_WIN
    void settings_place_data();
    void settings_place();
    void ini_read_reads_the_shared_file();
#endif

private:
    // Lives as long as the test object and removes its folder with all contents at the end, so a
    // file must be deletable by then.
    QTemporaryDir dir;
};

void tst_settings::win_dir_is_the_configuration_folder()
{
#ifdef Q_OS_WIN
    // The Windows directory, whatever XDG_CONFIG_HOME says.
    Env_Var config("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("xdg")).toUtf8());
    // On success the call returns the length without the terminator; if the buffer were too small
    // it would return the size needed. The check for length < MAX_PATH therefore has to come
    // before the buffer is used.
    wchar_t windows[MAX_PATH];
    const UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
    QVERIFY(length > 0 && length < MAX_PATH);
    QCOMPARE(Win_Dir(), QString::fromWCharArray(windows, int(length)));
    QVERIFY(QFileInfo(Win_Dir()).isDir());
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("xdg"))));
#else
    {
        // The braces end this override before the next case starts, so each case sees its own
        // environment. Win_Dir() is expected to create the folder as well as name it: "xdg" does
        // not exist before the call.
        Env_Var config("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("xdg")).toUtf8());
        QCOMPARE(Win_Dir(), dir.filePath(QStringLiteral("xdg/mokuji")));
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("xdg/mokuji"))).isDir());
    }
    {
        // The null array unsets XDG_CONFIG_HOME, which makes Win_Dir() fall back to .config below
        // HOME. HOME is overridden too, so that no folder is created in the real home of whoever
        // runs the test.
        Env_Var config("XDG_CONFIG_HOME", QByteArray());
        Env_Var home("HOME", dir.filePath(QStringLiteral("home")).toUtf8());
        QCOMPARE(Win_Dir(), dir.filePath(QStringLiteral("home/.config/mokuji")));
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("home/.config/mokuji"))).isDir());
    }
#endif
}

void tst_settings::ini_read_keys_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The fields that the file is expected to set, by key. Fields not named must keep the "(old)"
    // marker, so an empty map means that the file sets nothing.
    QTest::addColumn<Changes>("changes");
    using M = Changes;
    QTest::newRow("every key") << QByteArray(
        "vb_path=V\r\nvb_option=VO\r\neditor=E\r\noption=O\r\nstart=S\r\n"
        "1=c1\r\n2=c2\r\n3=c3\r\n4=c4\r\n5=c5\r\n6=c6\r\n7=c7\r\n8=c8\r\n9=c9\r\n"
        "10=c10\r\n11=c11\r\n12=c12\r\n13=c13\r\n")
                               << M{{"vb_path", "V"}, {"vb_option", "VO"}, {"editor", "E"},
                                    {"option", "O"},  {"start", "S"},      {"1", "c1"},
                                    {"2", "c2"},      {"3", "c3"},         {"4", "c4"},
                                    {"5", "c5"},      {"6", "c6"},         {"7", "c7"},
                                    {"8", "c8"},      {"9", "c9"},         {"10", "c10"},
                                    {"11", "c11"},    {"12", "c12"},       {"13", "c13"}};
    // A key counts when it stands at the very start of the line in exactly this case. " 1=5"
    // begins with a blank and "Start=x" with a capital, so both are passed over.
    QTest::newRow("other case or a blank before the key sets nothing")
        << QByteArray("Editor=a\r\n editor=b\r\nVB_PATH=c\r\nOPTION=d\r\n 1=5\r\nStart=x\r\n")
        << M{};
    QTest::newRow("blanks after = stay in the value")
        << QByteArray("editor= /usr/bin/ed \r\nstart=  \r\n")
        << M{{"editor", " /usr/bin/ed "}, {"start", "  "}};
    QTest::newRow("a key right before the line end sets an empty value")
        << QByteArray("vb_path=\r\n13=\r\n") << M{{"vb_path", ""}, {"13", ""}};
    // A later line overrules an earlier one even across a section header: 9 ends as "2", and
    // editor as "second" from below [x].
    QTest::newRow("last occurrence wins")
        << QByteArray("9=1\r\n9=2\r\neditor=first\r\n[x]\r\neditor=second\r\n")
        << M{{"9", "2"}, {"editor", "second"}};
    // The "=" belongs to the key that is compared. "10=123" starts with "1" but not with "1=", so
    // slot 1 keeps its old value.
    QTest::newRow("10= is not 1=")
        << QByteArray("10=123\r\n11=5\r\n") << M{{"10", "123"}, {"11", "5"}};
    QTest::newRow("1= next to 10=") << QByteArray("1=7\r\n10=8\r\n") << M{{"1", "7"}, {"10", "8"}};
    QTest::newRow("vb_option= is not option=")
        << QByteArray("vb_option=-x\r\n") << M{{"vb_option", "-x"}};
    QTest::newRow("sections do not matter")
        << QByteArray("[vb]\r\noption=-n\r\n[Color]\r\nstart=D:\\src\r\n")
        << M{{"option", "-n"}, {"start", "D:\\src"}};
    // The last line, "1=3", has no line end at all and still counts.
    QTest::newRow("lone LF ends lines")
        << QByteArray("editor=a\nstart=b\n1=3") << M{{"editor", "a"}, {"start", "b"}, {"1", "3"}};
    QTest::newRow("lone CR ends lines")
        << QByteArray("editor=a\rstart=b\r") << M{{"editor", "a"}, {"start", "b"}};
    QTest::newRow("lines shorter than a key")
        << QByteArray("1\r\nvb_path\r\n=\r\n1\r\nedito\r\n") << M{};
    // The literal is split before "C" because a hex escape takes in every hex digit that follows:
    // "\x83C" would be read as one escape, not as the byte 0x83 and the letter C.
    QTest::newRow("header and other lines are ignored")
        << QByteArray("mokuji.exe \x90\xdd\x92\xe8\x83t\x83@\x83"
                      "C\x83\x8b\r\nfoo=bar\r\n\r\n;1=2\r\n")
        << M{};
    // The second byte of 表 in CP932 is 0x5C, the same as a backslash, so the value must be decoded
    // by character pairs and not byte by byte. The literal is split before "f" and "B" for the
    // reason given above for "C": both are hex digits.
    QTest::newRow("CP932 value") << QByteArray("editor=C:\\\x83G\x83"
                                               "f\x83"
                                               "B\x83^\\\x95\\\x8e\xa6.exe\r\n")
                                 << M{{"editor", "C:\\エディタ\\表示.exe"}};
    // The length 15 has to be given because the data starts with a NUL, where the constructor
    // would otherwise stop. The NUL after 255 lies before the line end and so stays in the value,
    // and the lone 0x81 at the end must not upset the reader.
    QTest::newRow("binary bytes around a key")
        << QByteArray("\x00\xff\xfe\x1a\r\n1=255\x00\r\n\x81", 15)
        << M{{"1", QStringLiteral("255") + QChar(0)}};
    QTest::newRow("Ctrl-Z after the last line") << QByteArray("13=0\r\n\x1a") << M{{"13", "0"}};
    // A file that exists but is empty counts as read, not as a first start: read_quietly() has to
    // return true for this row as well.
    QTest::newRow("empty file") << QByteArray() << M{};
}

void tst_settings::ini_read_keys()
{
    QFETCH(QByteArray, bytes);
    // The Changes alias matters here: QFETCH is a macro, and the comma in QMap<QString, QString>
    // would split the type into two macro arguments.
    QFETCH(Changes, changes);
    const QString path = dir.filePath(QStringLiteral("read/mokuji.ini"));
    test::write_bytes(path, bytes);
    Main_State st;
    st.ini_File = path;
    // A marker that no row writes. With empty fields at the start, a key wrongly skipped could not
    // be told from one set to an empty value.
    for (int i = 0; i < 18; ++i)
        field(st, i) = QStringLiteral("(old)");
    QVERIFY(read_quietly(st));
    QCOMPARE(fields(st), fields_with(QStringLiteral("(old)"), changes));
    // Reading must leave the file byte for byte as it was.
    QCOMPARE(test::read_bytes(path), bytes);
}

void tst_settings::first_start_writes_the_default_file()
{
    Env_Var config("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("first")).toUtf8());
#ifdef Q_OS_WIN
    // The machine's Windows directory stays untouched: a folder of the test's,
    // as the window's settings folder.
    const QString folder = QDir::toNativeSeparators(dir.filePath(QStringLiteral("first/mokuji")));
    QVERIFY(QDir().mkpath(folder));
    Main_State st;
    // The path is put together by hand, since Win_Dir() would name the real Windows directory here
    // whatever XDG_CONFIG_HOME says.
    st.ini_File = folder + QStringLiteral("\\mokuji.ini");
#else
    const QString folder = dir.filePath(QStringLiteral("first/mokuji"));
    Main_State st;
    // Win_Dir() also creates the folder under the overridden XDG_CONFIG_HOME, so the override
    // above must already be in place. The file itself does not exist yet, which is what makes this
    // a first start.
    st.ini_File = Win_Dir() + QStringLiteral("/mokuji.ini");
#endif
    for (int i = 0; i < 18; ++i)
        field(st, i) = QStringLiteral("(old)");
    const QStringList texts = {
        QStringLiteral("初めての起動ですね。ダウンロードありがとうございます。"),
        folder + QStringLiteral(" に、MOKUJI.INI ファイルを作成します。")};
    // Nothing is written until the user has been told.
    const Ini_Report first = Ini_Read(st);
    QCOMPARE(first.outcome, Ini_Report::Outcome::First_Start);
    QCOMPARE(first.first_start, texts);
    QCOMPARE(first.failure, QString());
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/mokuji.ini")));
    QCOMPARE(fields(st), fields_with(QStringLiteral("(old)"), {}));

    // The second half of a first start: Ini_Read reported it and changed neither disk nor state,
    // and Ini_Create now writes the file and fills the fields. It returns the same two texts
    // again.
    const Ini_Report created = Ini_Create(st);
    QCOMPARE(created.outcome, Ini_Report::Outcome::Created);
    QCOMPARE(created.first_start, texts);
    QCOMPARE(created.failure, QString());
    QCOMPARE(test::read_bytes(folder + QStringLiteral("/mokuji.ini")), default_file_bytes);
    // The base value is empty, so the five text settings must all lose "(old)". That includes
    // start, although the default file has no start= line for it.
    QCOMPARE(fields(st), fields_with(QString(), {{"1", "16777215"},
                                                 {"2", "12648447"},
                                                 {"3", "0"},
                                                 {"4", "16744576"},
                                                 {"5", "16777215"},
                                                 {"6", "16777152"},
                                                 {"7", "0"},
                                                 {"8", "0"},
                                                 {"9", "65535"},
                                                 {"10", "16761087"},
                                                 {"11", "-2147483630"},
                                                 {"12", "16777215"},
                                                 {"13", "0"}}));
}

void tst_settings::first_start_when_the_file_cannot_be_created()
{
    // The configuration folder lies below a regular file, so it cannot exist.
    const QString blocker = dir.filePath(QStringLiteral("blocker"));
    test::write_bytes(blocker, "not a folder");
    Env_Var config("XDG_CONFIG_HOME", blocker.toUtf8());
    Main_State st;
#ifdef Q_OS_WIN
    // Win_Dir() does not follow XDG_CONFIG_HOME on Windows, so the impossible path is named
    // directly.
    st.ini_File = QDir::toNativeSeparators(blocker) + QStringLiteral("\\mokuji.ini");
#else
    st.ini_File = Win_Dir() + QStringLiteral("/mokuji.ini");
#endif
    // At this point the file is merely absent, which looks like any first start. That it cannot be
    // created shows when Ini_Create tries.
    QCOMPARE(Ini_Read(st).outcome, Ini_Report::Outcome::First_Start);
    const Ini_Report created = Ini_Create(st);
    QCOMPARE(created.outcome, Ini_Report::Outcome::Failed);
    QCOMPARE(created.first_start.size(), 2);
    QCOMPARE(created.failure,
             st.ini_File + QStringLiteral(" を作成できませんでした。既定の設定で起動します。"));
    QVERIFY(!created.cause.isEmpty());
    // The program is to start even without a file, so the default colours must be in the state
    // although writing failed.
    QCOMPARE(st.c11, QStringLiteral("-2147483630"));
    QCOMPARE(st.c4, QStringLiteral("16744576"));
    QCOMPARE(test::read_bytes(blocker), QByteArray("not a folder"));
}

void tst_settings::ini_read_of_a_file_it_cannot_read()
{
    const QString path = dir.filePath(QStringLiteral("too_large/mokuji.ini"));
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    {
        // The block closes the file, and so flushes it, before Ini_Read opens it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write("editor=ed\r\n") > 0);
        // One megabyte above the 64 MB named in the expected cause. The file starts with a valid
        // editor= line, so the check on Edit_Path below also proves that a refused file is not
        // read in part.
        QVERIFY(file.resize(65 * 1024 * 1024));
    }
    Main_State st;
    st.ini_File = path;
    st.Edit_Path = QStringLiteral("(old)");
    const Ini_Report report = Ini_Read(st);
    QCOMPARE(report.outcome, Ini_Report::Outcome::Failed);
    QCOMPARE(report.failure, path + QStringLiteral(" を読めません。既定の設定で起動します。"));
    QVERIFY2(report.cause.contains(QLatin1String("64 MB")), qPrintable(report.cause));
    QCOMPARE(report.first_start, QStringList());
    // The colours fall back to the defaults; the rest stays as it was.
    QCOMPARE(st.c4, QStringLiteral("16744576"));
    QCOMPARE(st.Edit_Path, QStringLiteral("(old)"));
    QCOMPARE(QFileInfo(path).size(), qint64(65 * 1024 * 1024));
}

void tst_settings::ini_write_writes_28_lines()
{
    const QString path = dir.filePath(QStringLiteral("write/mokuji.ini"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The old content is longer than nothing and holds a foreign section, so the test would notice
    // if Ini_Write merged or appended instead of replacing the whole content.
    test::write_bytes(path, "old settings that are longer than nothing\r\n[x]\r\nkeep=me\r\n");
    const Colors colors = {1, 2, 3, 4, 5, 6, 7, 8, 9, 16761087, -2147483630, 16777215, 0};
    // The arguments do not follow the order of the file: editor and its options come first, then
    // vb_path and vb_option, then the start folder. All are strings, so the compiler cannot catch
    // a swap; "/make" as fourth argument must come out as vb_option=.
    QVERIFY(wrote(Ini_Write(path, QStringLiteral("C:\\エディタ\\表示.exe"), QStringLiteral(" -n "),
                            QString(), QStringLiteral("/make"), QStringLiteral("D:\\src dir"),
                            colors)));
    QCOMPARE(test::read_bytes(path),
             QByteArray("mokuji.exe \x90\xdd\x92\xe8\x83t\x83@\x83"
                        "C\x83\x8b\r\n"
                        "\r\n[vb]\r\nvb_path=\r\nvb_option=/make\r\n"
                        "\r\n[editor]\r\neditor=C:\\\x83G\x83"
                        "f\x83"
                        "B\x83^\\\x95\\\x8e\xa6.exe\r\n"
                        "option= -n \r\n"
                        "\r\n[start dir]\r\nstart=D:\\src dir\r\n"
                        "\r\n[Color]\r\n1=1\r\n2=2\r\n3=3\r\n4=4\r\n5=5\r\n6=6\r\n7=7\r\n8=8\r\n"
                        "9=9\r\n10=16761087\r\n11=-2147483630\r\n12=16777215\r\n13=0\r\n\r\n"));
}

void tst_settings::ini_write_replaces_the_file_atomically()
{
    // A file of one name is never truncated in place: a reader that has it
    // open keeps the old contents whole while the name gets the new file.
#ifdef Q_OS_WIN
    QSKIP("an open file cannot be replaced on Windows; tst_file_writer shows the replacement");
#else
    const QString path = dir.filePath(QStringLiteral("single/mokuji.ini"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    test::write_bytes(path, default_file_bytes);
    // Opened before the write and read after it. If the file were truncated in place, this handle
    // would see the new or an empty content; with a replacement it still holds the old file.
    QFile reader(path);
    QVERIFY(reader.open(QIODevice::ReadOnly));
    QVERIFY(wrote(Ini_Write(path, QStringLiteral("ed"), QString(), QString(), QString(), QString(),
                            default_colors())));
    QCOMPARE(reader.readAll(), default_file_bytes);
    QVERIFY(test::read_bytes(path).startsWith("mokuji.exe "));
    // Hidden files are listed too, so a temporary file left beside the settings would be found
    // even if its name starts with a dot.
    QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("mokuji.ini")});
#endif
}

void tst_settings::ini_write_hard_linked_file()
{
    // A file of several names is written in place, so each name gets the
    // new settings (as Vim does).
    const QString path = dir.filePath(QStringLiteral("atomic/mokuji.ini"));
    const QString old_link = dir.filePath(QStringLiteral("atomic/old.ini"));
    test::write_bytes(path, default_file_bytes);
#ifdef Q_OS_WIN
    QVERIFY(CreateHardLinkW(wide(old_link), wide(path), nullptr));
#else
    // Gives the same file a second name. Replacing the file under `path` would cut this link and
    // leave old.ini with the old settings.
    QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(old_link).constData()),
             0);
#endif
    QVERIFY(wrote(Ini_Write(path, QStringLiteral("ed"), QString(), QString(), QString(), QString(),
                            default_colors())));
    QCOMPARE(test::read_bytes(old_link), test::read_bytes(path));
    // Equal contents alone would also be true if nothing had been written. The title line is
    // missing from default_file_bytes, so finding it proves that the new text arrived.
    QVERIFY(test::read_bytes(path).startsWith("mokuji.exe "));
    // The list stands in parentheses because QCOMPARE is a macro and would take the comma inside
    // the braces as the start of another argument.
    QCOMPARE(QDir(dir.filePath(QStringLiteral("atomic"))).entryList(QDir::Files),
             (QStringList{QStringLiteral("mokuji.ini"), QStringLiteral("old.ini")}));
}

void tst_settings::ini_write_failures_data()
{
    QTest::addColumn<QString>("name");   // below the test's folder
    QTest::addColumn<QString>("editor"); // the editor= setting written
    QTest::addColumn<QString>("failure");
    QTest::addColumn<bool>("has_cause"); // the file system's own reason
    // The full path depends on the temporary folder and the row's name, so the test function fills
    // in %1.
    const QString not_written =
        QStringLiteral("設定ファイル %1 に書き込めませんでした。設定は保存されていません。");
    // Ini_Write is not expected to create missing folders: the test also checks that nothing
    // exists at the path afterwards.
    QTest::newRow("a missing folder") << "nowhere/sub/mokuji.ini"
                                      << "ed" << not_written << true;
    QTest::newRow("a folder at its name") << "is_folder/mokuji.ini"
                                          << "ed" << not_written << true;
    // The emoji has no CP932 form. The failure names the key at fault instead of the file, and the
    // cause stays empty because the file system had no part in it.
    QTest::newRow("a setting the code page cannot hold")
        << "unwritable/mokuji.ini" << QStringLiteral("ed\U0001F600")
        << QStringLiteral("editor= の設定に、この文字コードで書けない文字があります。"
                          "設定は保存されていません。")
        << false;
}

// Each is Failed with the text the user is told, and nothing is written.
void tst_settings::ini_write_failures()
{
    QFETCH(QString, name);
    QFETCH(QString, editor);
    QFETCH(QString, failure);
    QFETCH(bool, has_cause);
    const QString path = dir.filePath(name);
    // The prefix of the name decides which obstacle is set up: here a folder at the place of the
    // file itself, below a good file that must survive. The "nowhere" row needs no preparation, as
    // its folder is simply absent.
    if (name.startsWith(QLatin1String("is_folder")))
        QVERIFY(QDir().mkpath(path));
    if (name.startsWith(QLatin1String("unwritable"))) {
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        test::write_bytes(path, default_file_bytes);
    }
    // Stays empty for the two rows without a regular file; it is compared in the last branch
    // below, where the file exists.
    const QByteArray before = QFileInfo(path).isFile() ? test::read_bytes(path) : QByteArray();
    const Ini_Report report =
        Ini_Write(path, editor, QString(), QString(), QString(), QString(), default_colors());
    QCOMPARE(report.outcome, Ini_Report::Outcome::Failed);
    QCOMPARE(report.failure, failure.contains(QLatin1String("%1")) ? failure.arg(path) : failure);
    QCOMPARE(!report.cause.isEmpty(), has_cause);
    QCOMPARE(report.first_start, QStringList());
    if (name.startsWith(QLatin1String("nowhere")))
        QVERIFY(!QFileInfo::exists(path));
    else if (name.startsWith(QLatin1String("is_folder")))
        QVERIFY(QFileInfo(path).isDir());
    else
        QCOMPARE(test::read_bytes(path), before);
}

// The user's own file made read-only (chmod 444, or the read-only attribute)
// is refused and kept, root's run too.
void tst_settings::ini_write_read_only_file()
{
    const QString path = dir.filePath(QStringLiteral("read_only/mokuji.ini"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    test::write_bytes(path, default_file_bytes);
#ifdef Q_OS_WIN
    QVERIFY(SetFileAttributesW(wide(path), FILE_ATTRIBUTE_READONLY));
#else
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup
                                            | QFileDevice::ReadOther));
#endif
    const Ini_Report report = Ini_Write(path, QStringLiteral("ed"), QString(), QString(), QString(),
                                        QString(), default_colors());
    QCOMPARE(report.outcome, Ini_Report::Outcome::Failed);
    QCOMPARE(report.cause,
             QDir::toNativeSeparators(path) + QStringLiteral(" は読み取り専用です。"));
    QCOMPARE(test::read_bytes(path), default_file_bytes);
    QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("mokuji.ini")});
#ifdef Q_OS_WIN
    // Windows does not delete a file that carries the read-only attribute, so it is taken off
    // again to let the temporary folder be removed.
    SetFileAttributesW(wide(path), FILE_ATTRIBUTE_NORMAL);
#endif
}

// The options dialog says so as for any file it cannot write, and stays open.
void tst_settings::options_ok_on_a_read_only_file()
{
    test::Window_Fixture f(
        QString(), QStringList{QStringLiteral("[editor]"), QStringLiteral("editor=/usr/bin/vi")});
    f.start();
    const QByteArray before = test::read_bytes(f.ini_path());
#ifdef Q_OS_WIN
    QVERIFY(SetFileAttributesW(wide(f.ini_path()), FILE_ATTRIBUTE_READONLY));
#else
    QVERIFY(QFile::setPermissions(f.ini_path(), QFileDevice::ReadOwner));
#endif
    // Set inside the handler and checked after the menu action returns, because visibility has to
    // be sampled right after the click on OK.
    bool open_after_ok = false;
    // The handler is set up before the menu action is triggered, since it has to work on the
    // dialog which that action opens.
    test::on_dialog<F_option>([&](F_option &dialog) {
        dialog.T_editor_path->setText(QStringLiteral("/usr/bin/emacs"));
        QTest::mouseClick(dialog.cmd_ok, Qt::LeftButton);
        open_after_ok = dialog.isVisible();
    });
    f.window().Menu_op->trigger();
#ifdef Q_OS_WIN
    // Done before the checks: a failing QVERIFY or QCOMPARE leaves the function at once, and the
    // file would stay read-only and block the clean-up.
    SetFileAttributesW(wide(f.ini_path()), FILE_ATTRIBUTE_NORMAL);
#endif
    QVERIFY(open_after_ok);
    QCOMPARE(test::read_bytes(f.ini_path()), before);
    QCOMPARE(f.messages.entries.size(), 1);
    QCOMPARE(f.messages.entries.first().text,
             QStringLiteral("設定ファイル %1 に書き込めませんでした。設定は保存されていません。")
                 .arg(f.st().ini_File));
    // The refused change must not reach the running program either; state and file still agree on
    // the old editor.
    QCOMPARE(f.st().Edit_Path, QStringLiteral("/usr/bin/vi"));
}

void tst_settings::written_colours_read_back()
{
    const QString path = dir.filePath(QStringLiteral("round/mokuji.ini"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Covers both kinds of value: plain colours from 0 to 16777215, and negative ones, which are a
    // system colour index plus -2147483648. So -2147483630 is index 18 and -2147483645 is index 3;
    // the sign has to survive the text form.
    const Colors colors = {-2147483630, 0, 16777215,    255,      65280,    16711680, 1,
                           2,           3, -2147483645, 12648447, 16744576, 16777152};
    QVERIFY(wrote(Ini_Write(path, QStringLiteral("/opt/My Editor/ed"), QStringLiteral("+%d"),
                            QStringLiteral("wine C:\\VB5\\VB5.EXE"), QStringLiteral("/x"),
                            QStringLiteral("/src"), colors)));
    Main_State st;
    st.ini_File = path;
    QVERIFY(read_quietly(st));
    QCOMPARE(st.c1, QStringLiteral("-2147483630"));
    QCOMPARE(st.Edit_Path, QStringLiteral("/opt/My Editor/ed"));
    QCOMPARE(st.Edit_Op, QStringLiteral("+%d"));
    QCOMPARE(st.Vb_path, QStringLiteral("wine C:\\VB5\\VB5.EXE"));
    QCOMPARE(st.Vb_op, QStringLiteral("/x"));
    QCOMPARE(st.Start_dir, QStringLiteral("/src"));
    const auto values = slot_colors(st);
    // Each slot is compared as an optional, so a colour that failed to parse shows up as missing
    // and is not mistaken for 0.
    for (int k = 0; k < 13; ++k)
        QCOMPARE(values[k], std::optional<qint32>(colors[k]));
}

void tst_settings::color_from_text_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("value");
    QTest::newRow("white") << "16777215" << true << 16777215;
    QTest::newRow("zero") << "0" << true << 0;
    QTest::newRow("system colour") << "-2147483630" << true << -2147483630;
    // In C++ the minus is applied to 2147483648, which does not fit an int. The LL suffix and the
    // cast make the conversion explicit.
    QTest::newRow("int32 minimum") << "-2147483648" << true << int(-2147483648LL);
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("not a number") << "abc" << false << 0;
    QTest::newRow("trailing letters") << "12abc" << false << 0;
    // The string has three characters, the last one a NUL. The number must fill the whole text, so
    // this is refused just like "12abc".
    QTest::newRow("trailing NUL") << QString(QStringLiteral("12") + QChar(0)) << false << 0;
    QTest::newRow("above int32") << "2147483648" << false << 0;
    QTest::newRow("below int32") << "-2147483649" << false << 0;
    QTest::newRow("huge") << "99999999999999999999" << false << 0;
}

void tst_settings::color_from_text()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, value);
    // The qualifier is needed: inside the class the plain name finds this test function, which
    // hides the one in the namespace.
    const std::optional<qint32> result = mokuji::color_from_text(text);
    QCOMPARE(result.has_value(), valid);
    if (valid)
        QCOMPARE(*result, value);
}

void tst_settings::color_set_applies_the_thirteen_slots()
{
    test::Window_Fixture f;
    test::Window_Under_Test &w = f.window();
    // Nearly every slot gets a number of its own, so two slots that were swapped would be noticed.
    // Slot 0 is the window's background, and then each grid takes four in a row.
    const Colors colors = {255, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, -2147483640};
    Color_Set(w.panes(), colors);
    QCOMPARE(w.back_color(), 255);
    // The low byte is red: 255 is 0x0000FF and gives QColor(255, 0, 0), not blue.
    QCOMPARE(w.client()->palette().color(QPalette::Window), QColor(255, 0, 0));
    const Grid *grids[3] = {w.Grid_frm, w.Grid1, w.Grid2};
    for (int g = 0; g < 3; ++g) {
        // Grid g starts at slot 1 + 4 * g with fixed background, fixed text, background and text.
        // For Grid2, g = 2, these are slots 9 to 12, so its text colour is the negative system
        // colour at the end.
        QCOMPARE(grids[g]->BackColorFixed(), colors[1 + 4 * g]);
        QCOMPARE(grids[g]->ForeColorFixed(), colors[2 + 4 * g]);
        QCOMPARE(grids[g]->BackColor(), colors[3 + 4 * g]);
        QCOMPARE(grids[g]->ForeColor(), colors[4 + 4 * g]);
        // The palette of the inner view is checked besides the stored number, since a grid could
        // report the new colour and still paint the old one.
        QCOMPARE(view_of(grids[g])->palette().color(QPalette::Base),
                 windows_color(colors[3 + 4 * g]));
        QCOMPARE(view_of(grids[g])->palette().color(QPalette::Text),
                 windows_color(colors[4 + 4 * g]));
    }
}

void tst_settings::color_set_keeps_missing_or_refused_colours()
{
    test::Window_Fixture f;
    test::Window_Under_Test &w = f.window();
    std::array<std::optional<qint32>, 13> colors;
    // An empty slot stands for a colour the file lacks or that could not be parsed. Slots 3, 5, 6,
    // 7, 9, 10 and 11 stay that way.
    colors.fill(std::nullopt);
    colors[0] = 16777216;     // above white: refused
    colors[1] = 255;          // applied
    colors[2] = -2147483623;  // system index 25: refused
    colors[4] = -1;           // refused
    colors[8] = 65280;        // applied
    colors[12] = -2147483640; // applied
    Color_Set(w.panes(), colors);
    // Slots count from 0 and file keys from 1, so slot k keeps the default of key k + 1. Slot 0
    // was refused and keeps key 1, 16777215; slot 2 keeps key 3, which is 0. One bad slot must not
    // stop those after it.
    QCOMPARE(w.back_color(), 16777215);
    QCOMPARE(w.Grid_frm->BackColorFixed(), 255);
    QCOMPARE(w.Grid_frm->ForeColorFixed(), 0);
    QCOMPARE(w.Grid_frm->BackColor(), 16744576);
    QCOMPARE(w.Grid_frm->ForeColor(), 16777215);
    QCOMPARE(w.Grid1->BackColorFixed(), 16777152);
    QCOMPARE(w.Grid1->ForeColorFixed(), 0);
    QCOMPARE(w.Grid1->BackColor(), 0);
    QCOMPARE(w.Grid1->ForeColor(), 65280);
    QCOMPARE(w.Grid2->BackColorFixed(), 16761087);
    QCOMPARE(w.Grid2->ForeColorFixed(), -2147483630);
    QCOMPARE(w.Grid2->BackColor(), 16777215);
    QCOMPARE(w.Grid2->ForeColor(), -2147483640);
}

void tst_settings::all_key_read_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("on");
    QTest::newRow("no all= line: off") << QByteArray(default_file_bytes) << "(old)" << false;
    QTest::newRow("all=1 after the colours")
        << QByteArray(default_file_bytes + "all=1\r\n") << "1" << true;
    QTest::newRow("all=0") << QByteArray("all=0\r\n") << "0" << false;
    QTest::newRow("empty") << QByteArray("all=\r\n") << "" << false;
    // The switch is on for the exact text "1". The blank stays in the value, as it does for the
    // other keys, and so "1 " counts as off.
    QTest::newRow("a blank after it") << QByteArray("all=1 \r\n") << "1 " << false;
    QTest::newRow("other case sets nothing")
        << QByteArray("ALL=1\r\n All=1\r\n") << "(old)" << false;
    QTest::newRow("last occurrence wins")
        << QByteArray("all=1\r\n[x]\r\nall=0\r\n") << "0" << false;
    QTest::newRow("lone LF, no line end") << QByteArray("1=5\nall=1") << "1" << true;
    QTest::newRow("tall= is not all=") << QByteArray("tall=1\r\nall_1=1\r\n") << "(old)" << false;
}

void tst_settings::all_key_read()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, value);
    QFETCH(bool, on);
    const QString path = dir.filePath(QStringLiteral("all/mokuji.ini"));
    test::write_bytes(path, bytes);
    Main_State st;
    st.ini_File = path;
    st.All_Kinds = QStringLiteral("(old)");
    QVERIFY(read_quietly(st));
    QCOMPARE(st.All_Kinds, value);
    QCOMPARE(st.all_kinds(), on);
    // The line sets no other field, and no other line sets this one: the
    // file without its all= lines reads the same.
    QByteArray without;
    // Splitting at LF leaves the CR on each line, and the LF is put back below. The empty piece
    // after the last LF adds one more blank line, which sets nothing: "all=0\r\n" becomes a single
    // "\n".
    for (const QByteArray &line : bytes.split('\n')) {
        if (!line.startsWith("all="))
            without += line + '\n';
    }
    const QString other_path = dir.filePath(QStringLiteral("all/without.ini"));
    test::write_bytes(other_path, without);
    Main_State other;
    other.ini_File = other_path;
    other.All_Kinds = QStringLiteral("(old)");
    QVERIFY(read_quietly(other));
    QCOMPARE(fields(st), fields(other));
    QCOMPARE(other.All_Kinds, QStringLiteral("(old)"));
}

void tst_settings::all_line_written_only_when_on()
{
    const QString path = dir.filePath(QStringLiteral("all_write/mokuji.ini"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray off =
        "mokuji.exe \x90\xdd\x92\xe8\x83t\x83@\x83"
        "C\x83\x8b\r\n"
        "\r\n[vb]\r\nvb_path=\r\nvb_option=\r\n"
        "\r\n[editor]\r\neditor=ed\r\noption=\r\n"
        "\r\n[start dir]\r\nstart=\r\n"
        "\r\n[Color]\r\n1=16777215\r\n2=12648447\r\n3=0\r\n4=16744576\r\n5=16777215\r\n"
        "6=16777152\r\n7=0\r\n8=0\r\n9=65535\r\n10=16761087\r\n11=-2147483630\r\n"
        "12=16777215\r\n13=0\r\n\r\n";
    // The all= line is not among the 28: this call leaves the switch out, and the line appears
    // when it is on.
    QCOMPARE(
        written_file_lines(QString(), QString(), QString(), QString(), QString(), default_colors())
            .size(),
        28);
    QVERIFY(wrote(Ini_Write(path, QStringLiteral("ed"), QString(), QString(), QString(), QString(),
                            default_colors(), true)));
    // The extra line comes after the blank line that closes [Color], so all bytes before it are
    // the same as with the switch off.
    QCOMPARE(test::read_bytes(path), off + "all=1\r\n");
    Main_State st;
    st.ini_File = path;
    QVERIFY(read_quietly(st));
    QVERIFY(st.all_kinds());
    QCOMPARE(st.Edit_Path, QStringLiteral("ed"));

    // The file on disk still says all=1 here. An explicit false must drop that line, unlike a call
    // without the argument, which keeps what the file says.
    QVERIFY(wrote(Ini_Write(path, QStringLiteral("ed"), QString(), QString(), QString(), QString(),
                            default_colors(), false)));
    QCOMPARE(test::read_bytes(path), off);
    st.All_Kinds = QStringLiteral("1");
    QVERIFY(read_quietly(st));
    // A file without the line leaves the field as it was: a new state's is off.
    QCOMPARE(st.All_Kinds, QStringLiteral("1"));
    QVERIFY(!Main_State().all_kinds());
}

void tst_settings::first_start_has_no_all_line()
{
    const QString folder = dir.filePath(QStringLiteral("all_first"));
    QVERIFY(QDir().mkpath(folder));
    Main_State st;
    st.ini_File = QDir::toNativeSeparators(folder + QStringLiteral("/mokuji.ini"));
    // Turned on beforehand to show the difference between the two steps: Ini_Read leaves the field
    // alone on a first start, and Ini_Create resets it along with the other settings.
    st.All_Kinds = QStringLiteral("1");
    QCOMPARE(Ini_Read(st).outcome, Ini_Report::Outcome::First_Start);
    QVERIFY(st.all_kinds());
    QCOMPARE(Ini_Create(st).outcome, Ini_Report::Outcome::Created);
    QCOMPARE(test::read_bytes(folder + QStringLiteral("/mokuji.ini")), default_file_bytes);
    QCOMPARE(default_file_lines().size(), 24);
    QVERIFY(!st.all_kinds());
}

void tst_settings::options_writer_keeps_the_all_line_data()
{
    QTest::addColumn<QByteArray>("old_file"); // empty: no file
    QTest::addColumn<bool>("kept");
    QTest::newRow("all=1") << QByteArray("editor=x\r\nall=1\r\n") << true;
    // What counts is the value the reader would end up with, not whether an all=1 line occurs
    // somewhere: the later all=0 wins and nothing is carried over.
    QTest::newRow("all=1 overruled by a later line") << QByteArray("all=1\r\nall=0\r\n") << false;
    QTest::newRow("all=0") << QByteArray("all=0\r\n") << false;
    QTest::newRow("no all= line") << QByteArray(default_file_bytes) << false;
    QTest::newRow("no file") << QByteArray() << false;
}

// The options dialog's writer, which does not know the item, keeps what the
// file it replaces says.
void tst_settings::options_writer_keeps_the_all_line()
{
    QFETCH(QByteArray, old_file);
    QFETCH(bool, kept);
    // Each row gets a folder named after it, since Ini_Write now looks at the file already there.
    // In a shared folder the "no file" row would find the file of the row before.
    const QString path = dir.filePath(
        QStringLiteral("all_keep/%1/mokuji.ini").arg(QString::fromLatin1(QTest::currentDataTag())));
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!old_file.isEmpty())
        test::write_bytes(path, old_file);
    // The last argument is left out on purpose: that is what makes Ini_Write take over the item
    // from the old file.
    QVERIFY(wrote(Ini_Write(path, QStringLiteral("ed"), QString(), QString(), QString(), QString(),
                            default_colors())));
    const QByteArray written = test::read_bytes(path);
    QCOMPARE(written.endsWith("13=0\r\n\r\nall=1\r\n"), kept);
    QCOMPARE(written.contains("all="), kept);
    QVERIFY(written.startsWith("mokuji.exe "));
}

#ifdef Q_OS_WIN
void tst_settings::settings_place_data()
{
    QTest::addColumn<bool>("writable");
    // A normal user cannot make files in the Windows directory; a folder on
    // a drive that is not there cannot take one either.
    QTest::newRow("Windows folder on a drive that does not exist") << false;
    QTest::newRow("writable Windows folder") << true;
}

void tst_settings::settings_place()
{
    QFETCH(bool, writable);
    QString windows_folder;
    if (writable) {
        windows_folder = QDir::toNativeSeparators(dir.filePath(QStringLiteral("place/windows")));
        QVERIFY(QDir().mkpath(windows_folder));
    } else {
        const QString drive = missing_drive();
        QVERIFY2(!drive.isEmpty(), "every drive letter from Q: on is taken");
        windows_folder = drive + QStringLiteral("\\WINDOWS");
    }
    const QString user_folder =
        QDir::toNativeSeparators(dir.filePath(QStringLiteral("place/appdata/MOKUJI")));
    // Both rows use this folder, and the first one makes settings_place() create it. Without the
    // removal, the check in the writable row that it does not exist would fail.
    QDir(user_folder).removeRecursively();

    // Qualified because the test function of the same name hides the free function inside the
    // class.
    const Settings_Place place = mokuji::settings_place(windows_folder, user_folder);
    if (writable) {
        QCOMPARE(place.file, windows_folder + QStringLiteral("\\mokuji.ini"));
        // With a writable Windows folder there is one file for everything, so no second one is
        // named to read from.
        QCOMPARE(place.shared_file, QString());
        // Trying the folder leaves nothing in it.
        QCOMPARE(
            QDir(windows_folder)
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            QStringList());
        QVERIFY(!QFileInfo::exists(user_folder));
    } else {
        // The user's own folder takes over for writing and is created at once, while the file in
        // the Windows folder is still named so that its settings can be read.
        QCOMPARE(place.file, user_folder + QStringLiteral("\\mokuji.ini"));
        QCOMPARE(place.shared_file, windows_folder + QStringLiteral("\\mokuji.ini"));
        QVERIFY(QFileInfo(user_folder).isDir());
    }
}

void tst_settings::ini_read_reads_the_shared_file()
{
    // The machine's file is read until the user has one of their own.
    const QString shared =
        QDir::toNativeSeparators(dir.filePath(QStringLiteral("shared/mokuji.ini")));
    const QString own = QDir::toNativeSeparators(dir.filePath(QStringLiteral("own/mokuji.ini")));
    // The folder exists but the file in it does not, so the reader has to turn to the shared file
    // because of the missing file alone.
    QDir().mkpath(dir.filePath(QStringLiteral("own")));
    const QByteArray bytes = "[editor]\r\neditor=C:\\ed.exe\r\noption=-n\r\n[Color]\r\n4=255\r\n";
    test::write_bytes(shared, bytes);
    Main_State st;
    st.ini_File = own;
    st.ini_Shared_File = shared;
    for (int i = 0; i < 18; ++i)
        field(st, i) = QStringLiteral("(old)");
    // Although ini_File is absent this must not be reported as a first start: the shared file
    // counts as a normal read.
    QVERIFY(read_quietly(st));
    QCOMPARE(fields(st), fields_with(QStringLiteral("(old)"),
                                     {{"editor", "C:\\ed.exe"}, {"option", "-n"}, {"4", "255"}}));
    // Reading does not copy the shared settings into a file of the user's own.
    QVERIFY(!QFileInfo::exists(own));
    QCOMPARE(test::read_bytes(shared), bytes);
}
#endif

// Supplies main() with the application object that the widgets need. The moc output has to be
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_settings)
#include "tst_settings.moc"
