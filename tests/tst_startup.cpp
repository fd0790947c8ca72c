// Start-up: the command-line rule, the first start, the colours of the
// settings file, and projects and settings files that cannot be used.
#include "support/test_support.h"

#include "core/state/columns.h"
#include "core/state/command_line.h"
#include "core/state/grid.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

using namespace mokuji;
using mokuji::test::view_of;

namespace {

// The exact bytes a first start has to write, compared byte for byte, so CRLF line ends, the blank
// first line and the blank line at the end all count. The thirteen colour values equal
// initial_colours; change both together.
const QByteArray default_file_bytes =
    "\r\n[vb]\r\nvb_path=\r\nvb_option=\r\n\r\n[editor]\r\neditor=\r\noption=\r\n\r\n[Color]\r\n"
    "1=16777215\r\n2=12648447\r\n3=0\r\n4=16744576\r\n5=16777215\r\n6=16777152\r\n7=0\r\n"
    "8=0\r\n9=65535\r\n10=16761087\r\n11=-2147483630\r\n12=16777215\r\n13=0\r\n\r\n";

const QString first_text = QStringLiteral("初めての起動ですね。ダウンロードありがとうございます。");

// Puts the name and state of five menu entries into one line of text, so a single QCOMPARE shows
// them all when it fails. The order of the list must match startup_menus and open_menus.
QString menu_states(const test::Window_Under_Test &w)
{
    QStringList out;
    for (const QAction *a : {w.Menu_open, w.Menu_close, w.Menu_make, w.menu_compile, w.menu_vb_go})
        out.append(a->objectName()
                   + (a->isEnabled() ? QStringLiteral(" on") : QStringLiteral(" off")));
    return out.join(QLatin1String(", "));
}

// Opening is possible while no project is open, and the other four entries need one; open_menus is
// the exact reverse.
const QString startup_menus =
    QStringLiteral("Menu_open on, Menu_close off, Menu_make off, menu_compile off, menu_vb_go off");
const QString open_menus =
    QStringLiteral("Menu_open off, Menu_close on, Menu_make on, menu_compile on, menu_vb_go on");

// The thirteen colours of the window and the grids, in slot order.
QList<qint32> colours(const test::Window_Under_Test &w)
{
    // Slot 1 is the window itself, then each grid adds four: slots 2 to 5 are Grid_frm, 6 to 9
    // Grid1, 10 to 13 Grid2. A slot's index in the list is its number less one, so slot 9, the
    // ForeColor of Grid1, is at index 8.
    QList<qint32> out{w.back_color()};
    for (const Grid *g : {w.Grid_frm, w.Grid1, w.Grid2})
        out << g->BackColorFixed() << g->ForeColorFixed() << g->BackColor() << g->ForeColor();
    return out;
}

// What colours() returns when no slot of the settings file gives a usable value. The default file
// holds the same numbers, so the list also fits a first start.
const QList<qint32> initial_colours = {16777215,    12648447, 0, 16744576, 16777215,
                                       16777152,    0,        0, 65535,    16761087,
                                       -2147483630, 16777215, 0};

// The state of no project open after start-up.
void verify_no_project(test::Window_Fixture &f)
{
    // A check that fails here returns from this function, not from the test that called it. The
    // test is marked as failed but goes on with its next line.
    test::Window_Under_Test &w = f.window();
    QCOMPARE(f.st().vbp_file, QString());
    QCOMPARE(w.windowTitle(), QStringLiteral("MOKUJI"));
    QCOMPARE(menu_states(w), startup_menus);
    QVERIFY(!w.Grid_frm->Visible());
    QVERIFY(!w.Grid1->Visible());
    QVERIFY(!w.Grid2->Visible());
}

// Paths as the program shows them: "\" on Windows.
QString native(const QString &path)
{
    // With "/" as the platform's separator the path comes back unchanged, so one expected value
    // serves all platforms.
    return QDir::toNativeSeparators(path);
}

// The drive part of a path as the program splits it: up to the first
// separator, that one included.
QString drive_of(const QString &path)
{
    // "/tmp/x" gives "/", and "C:/a/b" is first turned into "C:\a\b" and gives "C:\". Without a
    // separator indexOf returns -1, the length becomes 0 and the result is empty.
    const QString shown = native(path);
    return shown.left(shown.indexOf(QDir::separator()) + 1);
}

// Puts the current folder back before the folders of a test go: Windows
// removes no folder that is current.
class Current_Folder_Back {
public:
    // Locals are destroyed in reverse order, so an object of this class must be declared after the
    // QTemporaryDir: it then leaves the folder before the folder is removed. cleanup() would come
    // too late for that, as it runs after the test's locals are gone.
    ~Current_Folder_Back() { QDir::setCurrent(old_); }

private:
    // Read when the object is made, so the object has to exist before the test calls setCurrent or
    // opens a project, which changes the current folder too.
    QString old_ = QDir::currentPath();
};

} // namespace

// Most tests here take the same path: build a Window_Fixture from an argument and the lines of a
// settings file (std::nullopt for no file), prepare files and the current folder, call start(),
// then compare the message boxes, the state, the window and the bytes on disk. Whatever start() is
// to find must be in place before that call. A function ending in _data supplies the rows for the
// test of the same name.
class tst_startup : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void names_project_data();
    void names_project();
    void command_line_text_joins_arguments();
    void normal_start_reads_and_applies_the_settings();
    void start_with_a_project_on_the_command_line();
    void a_project_in_dotted_folders_data();
    void a_project_in_dotted_folders();
    void a_project_path_written_with_backslashes_data();
    void a_project_path_written_with_backslashes();
    void an_argument_the_rule_refuses_is_ignored();
    void first_start_with_a_project_on_the_command_line();
    void first_start_tells_before_it_writes();
    void settings_file_too_large_to_read_is_kept();
    void bad_colour_slots_keep_their_colours();
    void empty_settings_file();
    void binary_settings_file();
    void settings_file_that_cannot_be_read_data();
    void settings_file_that_cannot_be_read();
    void project_that_cannot_be_opened_data();
    void project_that_cannot_be_opened();

private:
    QString old_current;
};

void tst_startup::initTestCase()
{
    old_current = QDir::currentPath();
}

// Qt Test calls this after each test function and each data row, failed ones included. Tests that
// move to the sample folder rely on it and need no Current_Folder_Back, since that folder is not
// removed.
void tst_startup::cleanup()
{
    QDir::setCurrent(old_current);
}

// The rows agree on one rule: the text ends in ".vbp", in any mix of upper and lower case. Nothing
// is trimmed or unquoted, so a blank or a quotation mark after the extension makes the answer
// false.
void tst_startup::names_project_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<bool>("opens");
    QTest::newRow("app.vbp") << "app.vbp" << true;
    QTest::newRow("app.VBP") << "app.VBP" << true;
    QTest::newRow("with folders") << "/src/app.vbp" << true;
    QTest::newRow("Windows path") << "C:\\src\\app.vbp" << true;
    QTest::newRow("blank in the name") << "My App.vbp" << true;
    QTest::newRow("only the extension") << ".vbp" << true;
    QTest::newRow("app.Vbp") << "app.Vbp" << true;
    QTest::newRow("app.vBP") << "app.vBP" << true;
    QTest::newRow("dot in a folder") << "my.src/app.vbp" << true;
    QTest::newRow("dot in a Windows folder") << "C:\\my.src\\app.vbp" << true;
    QTest::newRow("dotted folders, absolute") << "/home/first.last/app.v2/App.vbp" << true;
    QTest::newRow("dot in the name") << "/src/app.v2.vbp" << true;
    QTest::newRow("blank before the extension") << "/src/My App .vbp" << true;
    QTest::newRow("two extensions") << "app.vbp.bak" << false;
    QTest::newRow("extension only on a folder") << "/src/app.vbp/App" << false;
    QTest::newRow("a folder named .vbp") << "/src/app.vbp/" << false;
    // The last dot belongs to the folder, so what follows it is "last/vbp" and not "vbp".
    QTest::newRow("dot in a folder, none in the name") << "/home/first.last/vbp" << false;
    QTest::newRow("Windows folder, no extension") << "C:\\src.vbp\\app" << false;
    QTest::newRow("vbp without a dot") << "appvbp" << false;
    QTest::newRow("no dot") << "app" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("quoted") << "\"app.vbp\"" << false;
    QTest::newRow("quoted path") << "\"/src/My App.vbp\"" << false;
    QTest::newRow("blank after it") << "app.vbp " << false;
    QTest::newRow("other extension") << "app.frm" << false;
}

void tst_startup::names_project()
{
    QFETCH(QString, argument);
    QFETCH(bool, opens);
    // The namespace is needed: inside this class the bare name finds the test slot, which takes no
    // argument.
    QCOMPARE(mokuji::names_project(argument), opens);
}

// Arguments are joined with one blank, so a path that the shell split at a blank becomes whole
// again: "/src/My" and "App.vbp" give "/src/My App.vbp". Quotation marks inside an argument stay,
// and names_project then refuses the text.
void tst_startup::command_line_text_joins_arguments()
{
    QCOMPARE(command_line_text({}), QString());
    QCOMPARE(command_line_text({QStringLiteral("app.vbp")}), QStringLiteral("app.vbp"));
    QCOMPARE(command_line_text({QStringLiteral("/src/My"), QStringLiteral("App.vbp")}),
             QStringLiteral("/src/My App.vbp"));
    QCOMPARE(command_line_text({QStringLiteral("\"a b.vbp\"")}), QStringLiteral("\"a b.vbp\""));
}

void tst_startup::normal_start_reads_and_applies_the_settings()
{
    // Neighbouring slots hold different numbers, so a colour that lands in the wrong slot shows up
    // in the comparison. The first line is neither a section nor a key with a value, and must not
    // disturb the start.
    test::Window_Fixture f(QString(), QStringList{QStringLiteral("mokuji.exe 設定ファイル"),
                                                  QStringLiteral("[vb]"),
                                                  QStringLiteral("vb_path=wine C:\\VB5\\VB5.EXE"),
                                                  QStringLiteral("vb_option=/x"),
                                                  QStringLiteral("[editor]"),
                                                  QStringLiteral("editor=/opt/エディタ/ed"),
                                                  QStringLiteral("option=-l"),
                                                  QStringLiteral("[start dir]"),
                                                  QStringLiteral("start=/src"),
                                                  QStringLiteral("[Color]"),
                                                  QStringLiteral("1=255"),
                                                  QStringLiteral("2=1"),
                                                  QStringLiteral("3=2"),
                                                  QStringLiteral("4=3"),
                                                  QStringLiteral("5=4"),
                                                  QStringLiteral("6=5"),
                                                  QStringLiteral("7=6"),
                                                  QStringLiteral("8=7"),
                                                  QStringLiteral("9=8"),
                                                  QStringLiteral("10=9"),
                                                  QStringLiteral("11=10"),
                                                  QStringLiteral("12=11"),
                                                  QStringLiteral("13=-2147483640")});
    // Kept for the last check of this test: a normal start reads the settings file but does not
    // write it.
    const QByteArray before = test::read_bytes(f.ini_path());
    f.start();
    QVERIFY(f.messages.entries.isEmpty());
    QCOMPARE(f.st().ini_File, native(f.config_folder() + QStringLiteral("/mokuji.ini")));
    QCOMPARE(f.st().Vb_path, QStringLiteral("wine C:\\VB5\\VB5.EXE"));
    QCOMPARE(f.st().Vb_op, QStringLiteral("/x"));
    QCOMPARE(f.st().Edit_Path, QStringLiteral("/opt/エディタ/ed"));
    QCOMPARE(f.st().Edit_Op, QStringLiteral("-l"));
    QCOMPARE(f.st().Start_dir, QStringLiteral("/src"));
    QCOMPARE(colours(f.window()),
             (QList<qint32>{255, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, -2147483640}));
    verify_no_project(f);
    // The start folder from the settings goes to Start_dir alone; File_path stays empty until a
    // project is open.
    QCOMPARE(f.st().File_path, QString());
    QCOMPARE(f.st().Cur_drive, QString());
    QCOMPARE(f.st().Open_File, QString());
    QVERIFY(f.st().Src_Line.isEmpty());
    QCOMPARE(test::read_bytes(f.ini_path()), before);
}

void tst_startup::start_with_a_project_on_the_command_line()
{
    // A relative path, so a clone in a folder with a "." still passes.
    QTemporaryDir dir;
    const Current_Folder_Back current_back;
    const QString copy = dir.filePath(QStringLiteral("copy"));
    // mkpath creates "copy" and "Forms" in one call. QFile::copy makes no folders, so both must
    // exist before the files are copied.
    QDir().mkpath(copy + QStringLiteral("/Forms"));
    const QDir sample(test::sample_folder());
    for (const QString &name : sample.entryList(QDir::Files))
        QVERIFY(QFile::copy(sample.filePath(name), copy + QLatin1Char('/') + name));
    // The loop above takes the files directly in the sample folder; the form in the subfolder
    // needs a copy of its own.
    QVERIFY(QFile::copy(sample.filePath(QStringLiteral("Forms/frmEdit.frm")),
                        copy + QStringLiteral("/Forms/frmEdit.frm")));
    QDir::setCurrent(dir.path());

    test::Window_Fixture f(QStringLiteral("copy/Sample.vbp"), QStringList{QStringLiteral("[vb]")});
    f.start();
    test::Window_Under_Test &w = f.window();
    QVERIFY(f.messages.entries.isEmpty());
    // The relative path is made absolute before anything uses it.
    QCOMPARE(f.st().vbp_file, native(copy + QStringLiteral("/Sample.vbp")));
    // The title shows the path in upper case, while vbp_file keeps the case it was given.
    QCOMPARE(w.windowTitle(), native(copy + QStringLiteral("/Sample.vbp")).toUpper());
    QCOMPARE(f.st().File_path, native(copy + QStringLiteral("/")));
    QCOMPARE(f.st().Cur_drive, drive_of(copy));
    // Opening a project makes its folder current; before start() the current folder was the one
    // above. File_path names the same folder but ends with a separator.
    QCOMPARE(QDir::currentPath(), copy);
    QCOMPARE(
        test::dump(w.Grid_frm),
        QStringLiteral("Sample.vbp\nFRMMAIN.FRM\nFORMS\\FRMEDIT.FRM\nFRMABOUT.FRM\nFRM LIST.FRM"));
    QVERIFY(w.Grid_frm->Visible());
    // Row 0 holds the project file and row 1 the first form, so Return below opens FRMMAIN.FRM
    // without moving the selection first.
    QCOMPARE(w.Grid_frm->Row(), 1);
    QVERIFY(!w.Grid1->Visible());
    QVERIFY(!w.Grid2->Visible());
    QCOMPARE(menu_states(w), open_menus);
    // Colours of a settings file without colour slots stay as created.
    QCOMPARE(colours(w), initial_colours);

    // Every form of it opens.
    QTest::keyClick(view_of(w.Grid_frm), Qt::Key_Return);
    QVERIFY(f.messages.entries.isEmpty());
    QCOMPARE(f.st().Open_File, native(copy + QStringLiteral("/FRMMAIN.FRM")));
    QVERIFY(w.Grid1->Visible());
    QCOMPARE(w.Grid1->TextMatrix(1, Procedure_Column::Header),
             QStringLiteral("General Declarations"));
}

void tst_startup::a_project_in_dotted_folders_data()
{
    QTest::addColumn<QString>("relative"); // below the test folder
    QTest::newRow("first.last") << "home/first.last/proj/App.vbp";
    QTest::newRow("app.v2, upper case") << "src/app.v2/APP.VBP";
    QTest::newRow("mixed case, dot in the name") << "my.src/App.v2.Vbp";
}

void tst_startup::a_project_in_dotted_folders()
{
    // One absolute path, as a file manager hands it over ("\" on Windows).
    QFETCH(QString, relative);
    QTemporaryDir dir;
    const Current_Folder_Back current_back;
    const QString vbp = dir.filePath(relative);
    const QString folder = QFileInfo(vbp).path();
    // The forms are written as "Main.frm" and "Forms/Sub.frm", but the grid and Open_File hold
    // upper-case names. On a file system that tells case apart, the program has to find the files
    // in spite of that.
    test::write_project(folder, QFileInfo(vbp).fileName(),
                        {QStringLiteral("Type=Exe"), QStringLiteral("Form=Main.frm"),
                         QStringLiteral("Form=Forms\\Sub.frm")},
                        {{QStringLiteral("Main.frm"),
                          {QStringLiteral("Option Explicit"), QStringLiteral("Private Sub A()"),
                           QStringLiteral("End Sub")}},
                         {QStringLiteral("Forms/Sub.frm"),
                          {QStringLiteral("Private Sub B()"), QStringLiteral("End Sub")}}});
    test::Window_Fixture f(native(vbp), QStringList{QStringLiteral("[vb]")});
    f.start();
    test::Window_Under_Test &w = f.window();
    QVERIFY(f.messages.entries.isEmpty());
    QCOMPARE(f.st().vbp_file, native(vbp));
    QCOMPARE(w.windowTitle(), native(vbp).toUpper());
    QCOMPARE(f.st().File_path, native(folder + QStringLiteral("/")));
    QCOMPARE(QDir::currentPath(), folder);
    // The project name keeps its case, while form names are in upper case and keep the "\" of the
    // project file on all platforms.
    QCOMPARE(test::dump(w.Grid_frm),
             QFileInfo(vbp).fileName() + QStringLiteral("\nMAIN.FRM\nFORMS\\SUB.FRM"));
    // This is the helper from the test support, not the local one; it has to build the same text
    // for open_menus to match.
    QCOMPARE(test::menu_states(w), open_menus);

    // Both forms open, the one in the subfolder too.
    QTest::keyClick(view_of(w.Grid_frm), Qt::Key_Return);
    QVERIFY(f.messages.entries.isEmpty());
    QCOMPARE(f.st().Open_File, native(folder + QStringLiteral("/MAIN.FRM")));
    // "Option Explicit" stands before the first procedure and takes row 1 as the declarations, so
    // A is in row 2. Sub.frm has no such line, and its B is in row 1.
    QCOMPARE(w.Grid1->TextMatrix(2, Procedure_Column::Header), QStringLiteral("Private Sub A()"));
    // Escape goes back from the procedures to the forms; Down then moves from row 1 to row 2, the
    // form in the subfolder.
    QTest::keyClick(view_of(w.Grid1), Qt::Key_Escape);
    QTest::keyClick(view_of(w.Grid_frm), Qt::Key_Down);
    QTest::keyClick(view_of(w.Grid_frm), Qt::Key_Return);
    QVERIFY(f.messages.entries.isEmpty());
    QCOMPARE(w.Grid1->TextMatrix(1, Procedure_Column::Header), QStringLiteral("Private Sub B()"));
}

void tst_startup::a_project_path_written_with_backslashes_data()
{
    QTest::addColumn<QString>("argument"); // from the test folder
    QTest::addColumn<QString>("folder");   // File_path below the test folder
    QTest::newRow("one folder") << "sub\\App.vbp"
                                << "sub\\";
    QTest::newRow("two folders") << "sub\\deeper\\App.vbp"
                                 << "sub\\deeper\\";
    // The folder ends after the last separator of either kind. With "/" as the platform's
    // separator the mixture stays as written: "sub/deeper\App.vbp" gives a File_path ending in
    // "sub/deeper\".
    QTest::newRow("both separators") << "sub/deeper\\App.vbp"
                                     << "sub/deeper\\";
}

void tst_startup::a_project_path_written_with_backslashes()
{
    QFETCH(QString, argument);
    QFETCH(QString, folder);
    QTemporaryDir dir;
    const Current_Folder_Back current_back;
    // Two projects are needed: the first row opens the one in "sub", the other two rows the one in
    // "sub/deeper".
    const QString real_folder = dir.filePath(QStringLiteral("sub/deeper"));
    test::write_project(dir.filePath(QStringLiteral("sub")), QStringLiteral("App.vbp"),
                        {QStringLiteral("Form=Main.frm")},
                        {{QStringLiteral("Main.frm"),
                          {QStringLiteral("Private Sub A()"), QStringLiteral("End Sub")}}});
    test::write_project(real_folder, QStringLiteral("App.vbp"), {QStringLiteral("Form=Main.frm")},
                        {{QStringLiteral("Main.frm"),
                          {QStringLiteral("Private Sub A()"), QStringLiteral("End Sub")}}});
    QDir::setCurrent(dir.path());
    // Taken from the current folder and not from dir, so the expected paths spell the folder as
    // the system reports it, even when the temporary path runs through a link.
    const QString base = QDir::currentPath() + QLatin1Char('/');
    test::Window_Fixture f(argument, QStringList{QStringLiteral("[vb]")});
    f.start();
    test::Window_Under_Test &w = f.window();
    QVERIFY(f.messages.entries.isEmpty());
    QCOMPARE(f.st().vbp_file, native(base + argument));
    QCOMPARE(f.st().File_path, native(base + folder));
    QCOMPARE(test::dump(w.Grid_frm), QStringLiteral("App.vbp\nMAIN.FRM"));

    QTest::keyClick(view_of(w.Grid_frm), Qt::Key_Return);
    QVERIFY2(f.messages.entries.isEmpty(), qPrintable(f.messages.texts().join(QLatin1Char('\n'))));
    // The folder column already ends with a separator, so the file name follows it directly.
    QCOMPARE(f.st().Open_File, native(base + folder + QStringLiteral("MAIN.FRM")));
    QVERIFY(w.Grid1->Visible());
    QCOMPARE(w.Grid1->TextMatrix(1, Procedure_Column::Header), QStringLiteral("Private Sub A()"));
}

void tst_startup::an_argument_the_rule_refuses_is_ignored()
{
    QTemporaryDir dir;
    const Current_Folder_Back current_back;
    // The file exists and holds a form line, so it is the name that keeps it from being opened,
    // not a missing file. The refusal is silent: no box appears.
    test::write_cp932(dir.filePath(QStringLiteral("app.vbp.bak")), {QStringLiteral("Form=a.frm")});
    QDir::setCurrent(dir.path());
    test::Window_Fixture f(QStringLiteral("app.vbp.bak"), QStringList{QStringLiteral("[vb]")});
    f.start();
    QVERIFY(f.messages.entries.isEmpty());
    verify_no_project(f);
    // Two empty rows joined by a line break: the form grid of a window that has opened no project.
    QCOMPARE(test::dump(f.window().Grid_frm), QStringLiteral("\n"));
}

// The argument names a project that exists, yet a first start does not open it: the two boxes
// appear, the default file is written and the window stays without a project.
void tst_startup::first_start_with_a_project_on_the_command_line()
{
    QDir::setCurrent(test::sample_folder());
    test::Window_Fixture f(QStringLiteral("Sample.vbp"), std::nullopt);
    QVERIFY(!QFileInfo::exists(f.ini_path()));
    f.start();
    QCOMPARE(f.messages.entries.size(), 2);
    QCOMPARE(f.messages.entries[0].title, QStringLiteral("mokuji.ini 作成"));
    QCOMPARE(f.messages.entries[0].text, first_text);
    QCOMPARE(f.messages.entries[1].title, QStringLiteral("MOKUJI"));
    QCOMPARE(f.messages.entries[1].text,
             native(f.config_folder()) + QStringLiteral(" に、MOKUJI.INI ファイルを作成します。"));
    QCOMPARE(test::read_bytes(f.ini_path()), default_file_bytes);
    verify_no_project(f);
    QCOMPARE(test::dump(f.window().Grid_frm), QStringLiteral("\n"));
    QCOMPARE(f.st().c11, QStringLiteral("-2147483630"));
    QCOMPARE(f.st().Edit_Path, QString());
    QCOMPARE(colours(f.window()), initial_colours);
}

// The two boxes come before the default file is written: a user who ends
// the program at the first one starts for the first time again.
void tst_startup::first_start_tells_before_it_writes()
{
    test::Window_Fixture f(QString(), std::nullopt);
    QStringList seen;
    // Called for each box as it is shown, so it records whether the settings file exists at that
    // moment. It must be set before start(), which shows the boxes.
    f.messages.on_show = [&](const Recording_Message_Service::Entry &box) {
        seen << box.title
                    + (QFileInfo::exists(f.ini_path()) ? QStringLiteral(": file there")
                                                       : QStringLiteral(": no file"));
    };
    f.start();
    QCOMPARE(seen, (QStringList{QStringLiteral("mokuji.ini 作成: no file"),
                                QStringLiteral("MOKUJI: no file")}));
    QCOMPARE(test::read_bytes(f.ini_path()), default_file_bytes);
}

// A file that is there but cannot be read is neither replaced nor read: one
// box says so, the window keeps its colours and no project opens.
void tst_startup::settings_file_too_large_to_read_is_kept()
{
    QDir::setCurrent(test::sample_folder());
    test::Window_Fixture f(QStringLiteral("Sample.vbp"), QStringList{QStringLiteral("1=255")});
    {
        QFile file(f.ini_path());
        // Growing the file keeps its first line, "1=255". If the program read just the beginning,
        // the window colour would become 255 and the check of the colours below would fail.
        QVERIFY(file.resize(65 * 1024 * 1024));
    }
    f.start();
    QCOMPARE(f.messages.entries.size(), 1);
    QCOMPARE(f.messages.entries[0].title, QStringLiteral("MOKUJI"));
    QCOMPARE(f.messages.entries[0].text,
             f.st().ini_File + QStringLiteral(" を読めません。既定の設定で起動します。"));
    QCOMPARE(QFileInfo(f.ini_path()).size(), qint64(65 * 1024 * 1024));
    QCOMPARE(colours(f.window()), initial_colours);
    // The state gets the default text although no default file is written; the size checked above
    // shows that the file on disk was left alone.
    QCOMPARE(f.st().c1, QStringLiteral("16777215"));
    verify_no_project(f);
}

void tst_startup::bad_colour_slots_keep_their_colours()
{
    // Slots 1 to 8 are each refused: empty, not a number, beyond 32 bits, one above 16777215, two
    // negative numbers that are not accepted, a letter after the digits, and one above the largest
    // qint32. Slots 9 to 12 are valid and slot 13 is absent. No "[Color]" line is present, so the
    // slots are found without their section.
    test::Window_Fixture f(
        QString(),
        QStringList{QStringLiteral("1="), QStringLiteral("2=abc"), QStringLiteral("3=99999999999"),
                    QStringLiteral("4=16777216"), QStringLiteral("5=-2147483623"),
                    QStringLiteral("6=-1"), QStringLiteral("7=12x"), QStringLiteral("8=2147483648"),
                    QStringLiteral("9=255"), QStringLiteral("10=65280"),
                    QStringLiteral("11=-2147483640"), QStringLiteral("12=0")});
    const QByteArray before = test::read_bytes(f.ini_path());
    f.start();
    QVERIFY(f.messages.entries.isEmpty());
    QList<qint32> expected = initial_colours;
    // Slot 9 is at index 8, and so on up to slot 12 at index 11. There 0 replaces 16777215: zero
    // is a colour, not a missing value.
    expected[8] = 255;
    expected[9] = 65280;
    expected[10] = -2147483640;
    expected[11] = 0;
    QCOMPARE(colours(f.window()), expected);
    QCOMPARE(test::read_bytes(f.ini_path()), before);
    verify_no_project(f);
}

void tst_startup::empty_settings_file()
{
    test::Window_Fixture f;
    // An empty file still counts as a settings file, so this is no first start: no box appears and
    // the file is not filled in.
    test::write_bytes(f.ini_path(), QByteArray());
    f.start();
    QVERIFY(f.messages.entries.isEmpty());
    // The slots stay empty here, unlike after a file that cannot be read, where the state holds
    // the default texts.
    for (int k = 1; k <= 13; ++k)
        QCOMPARE(f.st().color_slot(k), QString());
    QCOMPARE(colours(f.window()), initial_colours);
    QCOMPARE(test::read_bytes(f.ini_path()), QByteArray());
}

void tst_startup::binary_settings_file()
{
    QByteArray bytes;
    // 37 is odd, so each run of 256 steps yields all 256 byte values, starting 11, 48, 85; the
    // 4096 bytes hold each value 16 times, line breaks, "=" and NUL among them. The result is the
    // same on each run.
    for (int i = 0; i < 4096; ++i)
        bytes += char((i * 37 + 11) & 0xFF);
    // The leading CRLF ends the noise, so that "1=255" stands on a line of its own.
    bytes += "\r\n1=255\r\n13=65280";
    // The NULs are added as a QByteArray because appending a string literal stops at its first
    // NUL.
    bytes += QByteArray(3, '\0');
    test::Window_Fixture f;
    test::write_bytes(f.ini_path(), bytes);
    f.start();
    QVERIFY(f.messages.entries.isEmpty());
    QCOMPARE(f.window().back_color(), 255);
    // "65280" followed by NULs is not a number: the colour stays.
    QCOMPARE(f.window().Grid2->ForeColor(), 0);
    QCOMPARE(test::read_bytes(f.ini_path()), bytes);
}

void tst_startup::settings_file_that_cannot_be_read_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a folder at its name") << "folder";
    QTest::newRow("a pipe at its name") << "pipe";
    QTest::newRow("config folder below a regular file") << "blocked";
}

// In contrast to the regular file that is too large, these cases go through a first start: the two
// usual boxes come first, then a third one names the file that could not be written. The program
// goes on with the defaults and does not open the project.
void tst_startup::settings_file_that_cannot_be_read()
{
    QFETCH(QString, kind);
    QDir::setCurrent(test::sample_folder());
    test::Window_Fixture f(QStringLiteral("Sample.vbp"), std::nullopt);
    QString folder = f.config_folder();
    if (kind == QLatin1String("folder")) {
        // This creates a folder under the file's own name, along with the settings folder above
        // it.
        QDir().mkpath(f.ini_path());
    } else if (kind == QLatin1String("pipe")) {
#ifdef Q_OS_WIN
        QSKIP("mkfifo: Windows has no FIFOs in the file system");
#else
        // mkfifo does not create parent folders, so the settings folder has to be there first.
        QDir().mkpath(folder);
        QCOMPARE(::mkfifo(QFile::encodeName(f.ini_path()).constData(), 0600), 0);
#endif
    } else {
#ifdef Q_OS_WIN
        // The window's settings folder is the fixture's: a file in its way.
        const QString blocker = f.temp_path(QStringLiteral("config"));
        QVERIFY(QDir(blocker).removeRecursively());
        test::write_bytes(blocker, "x");
#else
        const QString blocker = f.temp_path(QStringLiteral("blocker"));
        test::write_bytes(blocker, "x");
        // Must be set before start(), which derives the settings folder from it. The value names a
        // regular file, so no folder can be created below it, and the expected path moves there as
        // well.
        qputenv("XDG_CONFIG_HOME", blocker.toUtf8());
        folder = blocker + QStringLiteral("/mokuji");
#endif
    }
    f.start();
    // Ends the test here when boxes are missing, before entries 0 and 1 are read.
    QVERIFY(f.messages.entries.size() >= 2);
    QCOMPARE(f.messages.entries[0].text, first_text);
    QCOMPARE(f.messages.entries[1].text,
             native(folder) + QStringLiteral(" に、MOKUJI.INI ファイルを作成します。"));
    if (kind == QLatin1String("pipe")) {
        // The pipe is written to, never replaced; with no reader nothing is
        // written and the user is told.
        QCOMPARE(f.messages.entries.size(), 3);
        QVERIFY2(
            f.messages.entries[2].text.contains(native(folder + QStringLiteral("/mokuji.ini"))),
            qPrintable(f.messages.entries[2].text));
#ifndef Q_OS_WIN
        // lstat looks at the entry without opening it, so it cannot wait on a pipe that has no
        // other end.
        struct stat st;
        QCOMPARE(::lstat(QFile::encodeName(f.ini_path()).constData(), &st), 0);
        QVERIFY(S_ISFIFO(st.st_mode));
#endif
    } else {
        QCOMPARE(f.messages.entries.size(), 3);
        QCOMPARE(f.messages.entries[2].title, QStringLiteral("MOKUJI"));
        QVERIFY2(
            f.messages.entries[2].text.contains(native(folder + QStringLiteral("/mokuji.ini"))),
            qPrintable(f.messages.entries[2].text));
    }
    if (kind == QLatin1String("folder"))
        QVERIFY(QFileInfo(f.ini_path()).isDir());
    // The defaults reach the state even though they could not be saved.
    QCOMPARE(f.st().c4, QStringLiteral("16744576"));
    QCOMPARE(f.st().Edit_Path, QString());
    QCOMPARE(colours(f.window()), initial_colours);
    verify_no_project(f);
}

void tst_startup::project_that_cannot_be_opened_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << "missing.vbp"
                             << "missing";
    QTest::newRow("a folder") << "folder.vbp"
                              << "folder";
    QTest::newRow("a pipe") << "pipe.vbp"
                            << "pipe";
    // Each line of this file is a well-formed form entry; it is the sheer number of them that has
    // to be refused.
    QTest::newRow("40000 forms") << "big.vbp"
                                 << "big";
}

void tst_startup::project_that_cannot_be_opened()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const Current_Folder_Back current_back;
    const QString path = dir.filePath(QStringLiteral("prj/") + name);
    // Creates the parent folder alone, so for the kind "missing" nothing is at the path itself.
    QDir().mkpath(dir.filePath(QStringLiteral("prj")));
    if (kind == QLatin1String("folder")) {
        QDir().mkpath(path);
    } else if (kind == QLatin1String("pipe")) {
#ifdef Q_OS_WIN
        QSKIP("mkfifo: Windows has no FIFOs in the file system");
#else
        // An ordinary blocking open for reading would wait for a writer, and this test has none,
        // so the start must turn the pipe down without waiting.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#endif
    } else if (kind == QLatin1String("big")) {
        QByteArray bytes;
        for (int k = 1; k <= 40000; ++k)
            bytes += "Form=f" + QByteArray::number(k) + ".frm\r\n";
        test::write_bytes(path, bytes);
    }
    QDir::setCurrent(dir.path());
    const QString argument = QStringLiteral("prj/") + name;
    // The colour slot stands below "[vb]" and still takes effect. The value 255 differs from the
    // initial colour, which proves that the settings were applied before the project failed.
    test::Window_Fixture f(argument, QStringList{QStringLiteral("[vb]"), QStringLiteral("1=255")});
    const QByteArray settings = test::read_bytes(f.ini_path());
    f.start();
    QCOMPARE(f.messages.entries.size(), 1);
    QCOMPARE(f.messages.entries[0].title, QStringLiteral("MOKUJI"));
    // The box has to contain the argument as it was given, with its "/".
    QVERIFY2(f.messages.entries[0].text.contains(argument), qPrintable(f.messages.entries[0].text));
    verify_no_project(f);
    // The settings were read and applied before; the file stays as it was.
    QCOMPARE(f.window().back_color(), 255);
    QCOMPARE(test::read_bytes(f.ini_path()), settings);
}

// Supplies main() with an application object and runs the private slots. The moc file has to be
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_startup)
#include "tst_startup.moc"
