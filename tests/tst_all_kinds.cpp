// ﾂｰﾙ → すべて表示: every procedure header and every source file of the
// project listed, kept in mokuji.ini as all=1, through the real window.
#include "support/test_support.h"

#include "core/settings/settings_file.h"
#include "core/state/columns.h"
#include "core/state/grid.h"
#include "core/text/code_page.h"
#include "gui/dialogs/f_option.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace mokuji;
using mokuji::test::view_of;

namespace {

const QStringList main_form = {
    "VERSION 5.00",                                                      // 1
    "Begin VB.Form Main",                                                // 2
    "   Caption = \"目次\"",                                             // 3
    "End",                                                               // 4
    "Attribute VB_Name = \"Main\"",                                      // 5
    "Attribute VB_GlobalNameSpace = False",                              // 6
    "Dim a ' 宣言",                                                      // 7
    "Private Declare Function GetTickCount Lib \"kernel32\" () As Long", // 8
    "Private Declare Function MessageBox Lib \"user32\" Alias \"A\" _",  // 9
    "    (ByVal hWnd As Long) As Long",                                  // 10
    "Public Event Changed(ByVal n As Long)",                             // 11
    "Private Function Twice(ByVal n As Long) _",                         // 12
    "        As Long",                                                   // 13
    "    Twice = n * 2",                                                 // 14
    "End Function",                                                      // 15
    "' Public Sub Commented()",                                          // 16
    "Rem Public Sub Remmed()",                                           // 17
    "' a comment goes on _",                                             // 18
    "Public Sub In_The_Comment()",                                       // 19
    "Public Sub Show_Text()",                                            // 20
    "    s = \"Private Sub In_A_String()\"",                             // 21
    "End Sub",                                                           // 22
    "#If Win64 Then",                                                    // 23
    "Friend Property Get Size() As Long",                                // 24
    "#Else",                                                             // 25
    "Friend Property Get Size() As Integer",                             // 26
    "#End If",                                                           // 27
    "    Size = 1",                                                      // 28
    "End Property",                                                      // 29
    "\tStatic Sub Tabbed()",                                             // 30
    "\tEnd Sub",                                                         // 31
    "    Public Property Let Size(ByVal v As Long)",                     // 32
    "    End Property",                                                  // 33
    "Private Sub Form_Load()",                                           // 34
    "End Sub",                                                           // 35
};

const QString defined_list = QStringLiteral("行番号\tMAIN.FRM\n"
                                            "34\tPrivate Sub Form_Load()");

const QString all_list =
    QStringLiteral("行番号\tMAIN.FRM\n"
                   "7\tGeneral Declarations\n"
                   "8\tPrivate Declare Function GetTickCount Lib \"kernel32\" () As Long\n"
                   "9\tPrivate Declare Function MessageBox Lib \"user32\" Alias \"A\" _\n"
                   "11\tPublic Event Changed(ByVal n As Long)\n"
                   "12\tPrivate Function Twice(ByVal n As Long) _\n"
                   "20\tPublic Sub Show_Text()\n"
                   "24\tFriend Property Get Size() As Long\n"
                   "26\tFriend Property Get Size() As Integer\n"
                   "30\t    Static Sub Tabbed()\n"
                   "32\t    Public Property Let Size(ByVal v As Long)\n"
                   "34\tPrivate Sub Form_Load()");

const QStringList api_module = {
    "Attribute VB_Name = \"Api\"",      // 1
    "Option Explicit",                  // 2
    "Public Const Limit = 10",          // 3
    "Public Function Twice(n As Long)", // 4
    "End Function",                     // 5
};

// Each line except Type and Reference names a source file, either directly or after a name and a
// semicolon, as in "Module=Api; Api.bas". init() writes only Main.frm, Api.bas and Sub/Other.frm;
// the other files are named but absent.
const QStringList project = {
    "Type=Exe",
    "Form=Main.frm",
    "Module=Api; Api.bas",
    "Reference=*\\G{00020430-0000-0000-C000-000000000046}#2.0#0#stdole2.tlb#OLE Automation",
    "Class=Store; Store.cls",
    "UserControl=Knob.ctl",
    "Form=Sub\\Other.frm",
    "PropertyPage=Page.pag",
    "UserDocument=Doc.dob",
    "Designer=Report.Dsr",
};

// The rows keep the order of the project file, so MAIN.FRM is row 1, API.BAS row 2 and
// SUB\OTHER.FRM row 5, the numbers given to open_form(). The file names are in capitals, while the
// title keeps the spelling of the project file.
const QString all_files = QStringLiteral("My App.vbp\n"
                                         "MAIN.FRM\n"
                                         "API.BAS\n"
                                         "STORE.CLS\n"
                                         "KNOB.CTL\n"
                                         "SUB\\OTHER.FRM\n"
                                         "PAGE.PAG\n"
                                         "DOC.DOB\n"
                                         "REPORT.DSR");

const QString write_failed =
    QStringLiteral("設定ファイル %1 に書き込めませんでした。設定は保存されていません。");

// Windows starts a file as a program by its ending, not by its mode.
QString program_file(const QString &path)
{
#ifdef Q_OS_WIN
    return path + QStringLiteral(".exe");
#else
    return path;
#endif
}

// A nonzero text is sent as a typed character, and k is then not used. view_of() runs for each
// key, so what the previous key posted is delivered before the next one arrives.
void key(Grid *grid, Qt::Key k, char text = 0)
{
    if (text)
        QTest::keyClick(view_of(grid), text);
    else
        QTest::keyClick(view_of(grid), k);
}

// The bytes Ini_Write writes for the tests' settings, all=1 after them or not.
QByteArray settings_bytes(const QString &editor, bool all)
{
    QByteArray bytes;
    // Code page 932, with CR LF after each line including the last. Comparing bytes also catches a
    // wrong line ending or a stray blank line, which a comparison of the values read back would
    // miss.
    for (const QString &line : written_file_lines(editor, QStringLiteral("--line"), QString(),
                                                  QString(), QString(), default_colors(), all))
        bytes += encode_ansi(line, 932) + "\r\n";
    return bytes;
}

// Windows goes by the file's read-only attribute, the other systems by the owner's write
// permission. Passing false gives write access back.
void make_read_only(const QString &path, bool read_only)
{
#ifdef Q_OS_WIN
    SetFileAttributesW(reinterpret_cast<const wchar_t *>(path.utf16()),
                       read_only ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL);
#else
    QFile::setPermissions(path, read_only ? QFileDevice::ReadOwner
                                          : QFileDevice::ReadOwner | QFileDevice::WriteOwner);
#endif
}

} // namespace

// Qt Test calls init() and cleanup() around each test, and around each data row of a test. In
// between, a test may change the project's files, then calls start() to build the window with its
// settings lines, usually open_form() to reach the procedure list, and goes on with keys and menu
// items. The lists are compared through test::shown(), so the checks cover what the views display
// and not just the grids behind them.
class tst_all_kinds : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void the_item_writes_the_settings_file();
    void start_up_reads_the_all_line_data();
    void start_up_reads_the_all_line();
    void procedure_list_lists_every_header();
    void bodies_follow_the_rows_data();
    void bodies_follow_the_rows();
    void editor_jumps_follow_the_rows_data();
    void editor_jumps_follow_the_rows();
    void declarations_row_data();
    void declarations_row();
    void every_source_file_opens();
    void project_without_source_files_data();
    void project_without_source_files();
    void turning_it_off_gives_the_defined_lists_back();
    void unwritable_settings_file_keeps_the_item();
    void options_dialog_keeps_the_all_line();
    void longest_form_with_thousands_of_entries();

private:
    test::Window_Under_Test &w() { return f->window(); }
    // Looked up by name on each call, because Window_Under_Test has no member for this item. The
    // result is null when the item is missing, which the first test checks.
    QAction *menu_all() { return w().findChild<QAction *>(QStringLiteral("menu_all")); }
    QString project_folder() const { return dir->filePath(QStringLiteral("proj")); }
    QString form_path() const { return project_folder() + QStringLiteral("/Main.frm"); }
    void start(const QStringList &settings, const QString &vbp = QString());
    void open_form(int row);
    // Needs start() first, since the path comes from the fixture.
    QByteArray settings_file() const { return test::read_bytes(f->ini_path()); }

    // Declared before f, so the folder outlives the window when the test object is destroyed.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<test::Window_Fixture> f;
    QString editor;
    QString vbp;
    QString start_folder;
};

// Each test and data row gets a new folder with the editor program and the project, so a form or
// settings file changed by one cannot reach the next. The window is left to start(), which gives a
// test room to change the files before it.
void tst_all_kinds::init()
{
    start_folder = QDir::currentPath();
    dir = std::make_unique<QTemporaryDir>();
    editor = test::make_executable(program_file(dir->filePath(QStringLiteral("ed"))));
    vbp = test::write_project(project_folder(), QStringLiteral("My App.vbp"), project,
                              {{QStringLiteral("Main.frm"), main_form},
                               {QStringLiteral("Api.bas"), api_module},
                               {QStringLiteral("Sub/Other.frm"), {"Option Explicit"}}});
}

void tst_all_kinds::cleanup()
{
    // The window goes first, while the files it works with still exist. The temporary folder stays
    // until the next init() replaces dir.
    f.reset();
    // A working folder changed during the test does not carry over to the next one.
    QDir::setCurrent(start_folder);
}

void tst_all_kinds::start(const QStringList &settings, const QString &project_file)
{
    // An empty project_file stands for the project init() wrote. The editor and option lines come
    // first, so the all= lines of a test follow them, and an editor started from the window gets
    // --line before the line number.
    f = std::make_unique<test::Window_Fixture>(
        project_file.isEmpty() ? vbp : project_file,
        QStringList{QStringLiteral("editor=") + editor, QStringLiteral("option=--line")}
            + settings);
    f->start();
}

void tst_all_kinds::open_form(int row)
{
    // This only steps downwards, so row must not lie above the current one: from row 1,
    // open_form(2) sends one Down, and from row 3, open_form(5) sends two. The comparison after
    // the loop catches a start that was already too far down.
    for (int r = w().Grid_frm->Row(); r < row; ++r)
        key(w().Grid_frm, Qt::Key_Down);
    QCOMPARE(w().Grid_frm->Row(), row);
    key(w().Grid_frm, Qt::Key_Return);
    // A file that could not be opened leaves Grid1 hidden; the failure then prints the messages
    // shown so far.
    QVERIFY2(w().Grid1->Visible(), qPrintable(f->messages.texts().join(QLatin1Char('\n'))));
}

void tst_all_kinds::the_item_writes_the_settings_file()
{
    start({});
    QVERIFY(menu_all());
    QCOMPARE(menu_all()->text(), QStringLiteral("すべて表示(&A)"));
    QVERIFY(menu_all()->isCheckable());
    QVERIFY(!menu_all()->isChecked());
    // Beside the search commands in ﾂｰﾙ, on before any project is open.
    QVERIFY(menu_all()->isEnabled());
    // The order is checked from the end of the menu, so items added further up do not disturb it.
    const QList<QAction *> tools = w().findChild<QMenu *>(QStringLiteral("menu_tool"))->actions();
    QCOMPARE(tools.last(), menu_all());
    QCOMPARE(tools[tools.size() - 2], w().menu_refs);

    test::trigger(w(), "menu_all");
    QVERIFY(menu_all()->isChecked());
    QCOMPARE(settings_file(), settings_bytes(editor, true));
    // The literal ending checks the layout independently of settings_bytes(): a blank line, then
    // all=1 as the last line.
    QVERIFY(settings_file().endsWith("13=0\r\n\r\nall=1\r\n"));
    QVERIFY(f->st().all_kinds());

    test::trigger(w(), "menu_all");
    QVERIFY(!menu_all()->isChecked());
    // Turned off, the line is removed and not written as all=0, so the file has no trace of the
    // item.
    QCOMPARE(settings_file(), settings_bytes(editor, false));
    QVERIFY(!settings_file().contains("all="));
    QVERIFY(f->messages.entries.isEmpty());
}

void tst_all_kinds::start_up_reads_the_all_line_data()
{
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<bool>("on");
    // Only the exact line all=1 turns the item on, and the last all= line decides: all=0 followed
    // by all=1 is on, while all=1 followed by an empty all= is off. A blank after the 1, or a key
    // in capitals, leaves the item off.
    QTest::newRow("no all= line") << QStringList() << false;
    QTest::newRow("all=1") << QStringList{"[Color]", "all=1"} << true;
    QTest::newRow("all=0") << QStringList{"all=0"} << false;
    QTest::newRow("all= with a blank") << QStringList{"all=1 "} << false;
    QTest::newRow("ALL=1 is another key") << QStringList{"ALL=1"} << false;
    QTest::newRow("the last all= line") << QStringList{"all=0", "all=1"} << true;
    QTest::newRow("the last all= line, off") << QStringList{"all=1", "all="} << false;
}

void tst_all_kinds::start_up_reads_the_all_line()
{
    QFETCH(QStringList, settings);
    QFETCH(bool, on);
    start(settings);
    QCOMPARE(menu_all()->isChecked(), on);
    QVERIFY(menu_all()->isEnabled());
    // Off, the two forms are listed; on, all eight source files of the project.
    QCOMPARE(test::shown(w().Grid_frm),
             on ? all_files : QStringLiteral("My App.vbp\nMAIN.FRM\nSUB\\OTHER.FRM"));
    // MAIN.FRM is row 1 in both lists, so the same call serves both cases.
    open_form(1);
    QCOMPARE(test::shown(w().Grid1), on ? all_list : defined_list);
    QVERIFY(f->messages.entries.isEmpty());
}

void tst_all_kinds::procedure_list_lists_every_header()
{
    start({"all=1"});
    open_form(1);
    QCOMPARE(test::shown(w().Grid1), all_list);
    QCOMPARE(w().Grid1->Row(), 1);
    QCOMPARE(test::shown(w().Grid2),
             QStringLiteral("Dim a ' 宣言\n"
                            "Private Declare Function GetTickCount Lib \"kernel32\" () As Long\n"
                            "Private Declare Function MessageBox Lib \"user32\" Alias \"A\" _\n"
                            "    (ByVal hWnd As Long) As Long\n"
                            "Public Event Changed(ByVal n As Long)"));
    QVERIFY(view_of(w().Grid1)->hasFocus());
    // The colours stay as the defined list has them.
    QCOMPARE(w().Grid1->BackColor(), 0);
    QCOMPARE(w().Grid1->ForeColor(), 65535);
    QCOMPARE(w().Grid1->BackColorFixed(), 16777152);
}

void tst_all_kinds::bodies_follow_the_rows_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("code");
    QTest::newRow("a Declare") << 2
                               << "Private Declare Function GetTickCount Lib \"kernel32\" () "
                                  "As Long\n";
    QTest::newRow("a continued Declare")
        << 3
        << "Private Declare Function MessageBox Lib \"user32\" Alias \"A\" _\n"
           "    (ByVal hWnd As Long) As Long";
    // A line alone has an empty row below it, for Enter to move onto.
    QTest::newRow("an Event") << 4 << "Public Event Changed(ByVal n As Long)\n";
    QTest::newRow("a continued Function") << 5
                                          << "Private Function Twice(ByVal n As Long) _\n"
                                             "        As Long\n"
                                             "    Twice = n * 2\n"
                                             "End Function";
    QTest::newRow("after comments") << 6
                                    << "Public Sub Show_Text()\n"
                                       "    s = \"Private Sub In_A_String()\"\n"
                                       "End Sub";
    QTest::newRow("#If's first header") << 7
                                        << "Friend Property Get Size() As Long\n"
                                           "#Else\n"
                                           "Friend Property Get Size() As Integer\n"
                                           "#End If\n"
                                           "    Size = 1\n"
                                           "End Property";
    QTest::newRow("#If's other header") << 8
                                        << "Friend Property Get Size() As Integer\n"
                                           "#End If\n"
                                           "    Size = 1\n"
                                           "End Property";
    QTest::newRow("after TABs") << 9 << "    Static Sub Tabbed()\n    End Sub";
    QTest::newRow("indented") << 10
                              << "    Public Property Let Size(ByVal v As Long)\n"
                                 "    End Property";
    QTest::newRow("the last") << 11 << "Private Sub Form_Load()\nEnd Sub";
}

void tst_all_kinds::bodies_follow_the_rows()
{
    QFETCH(int, row);
    QFETCH(QString, code);
    start({"all=1"});
    open_form(1);
    for (int r = 1; r < row; ++r)
        key(w().Grid1, Qt::Key_Down);
    QCOMPARE(w().Grid1->Row(), row);
    QCOMPARE(test::shown(w().Grid2), code);
    // Back up from the row below: the same lines.
    if (row < w().Grid1->Rows() - 1) {
        // Rows() counts the title and is 12 here, so the last entry, row 11, skips this part: it
        // has no row below to come back from.
        key(w().Grid1, Qt::Key_Down);
        key(w().Grid1, Qt::Key_Up);
        QCOMPARE(test::shown(w().Grid2), code);
    }
    // Read again from disk: the same rows, the same lines.
    key(w().Grid1, Qt::Key_Return);
    // Enter goes on from Grid1 to Grid2, and R there reads the file again. The chosen row has to
    // survive that reading.
    key(w().Grid2, Qt::Key_R, 'R');
    QCOMPARE(test::shown(w().Grid1), all_list);
    QCOMPARE(w().Grid1->Row(), row);
    QCOMPARE(test::shown(w().Grid2), code);
    QVERIFY(f->messages.entries.isEmpty());
}

void tst_all_kinds::editor_jumps_follow_the_rows_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("code_row"); // 0: from the line number cell
    QTest::addColumn<QString>("line");
    QTest::newRow("declarations, code row 2") << 1 << 2 << "9";
    QTest::newRow("continued Declare's second line") << 3 << 1 << "10";
    QTest::newRow("Function's line number") << 5 << 0 << "12";
    QTest::newRow("#If's other header, code row 3") << 8 << 3 << "29";
    QTest::newRow("after TABs, code row 1") << 9 << 1 << "31";
}

void tst_all_kinds::editor_jumps_follow_the_rows()
{
    QFETCH(int, row);
    QFETCH(int, code_row);
    QFETCH(QString, line);
    start({"all=1"});
    open_form(1);
    for (int r = 1; r < row; ++r)
        key(w().Grid1, Qt::Key_Down);
    if (code_row > 0) {
        // Enter arrives on row 1 of Grid2, so code_row - 1 Downs reach the wanted row: none for
        // code row 1, two for code row 3. The next Enter starts the editor.
        key(w().Grid1, Qt::Key_Return);
        for (int r = 1; r < code_row; ++r)
            key(w().Grid2, Qt::Key_Down);
        QCOMPARE(w().Grid2->Row(), code_row);
        key(w().Grid2, Qt::Key_Return);
    } else {
        // Left moves from the header to the line number cell, where Enter starts the editor at the
        // header's own line and does not go on to Grid2.
        key(w().Grid1, Qt::Key_Left);
        key(w().Grid1, Qt::Key_Return);
    }
    QVERIFY(f->messages.entries.isEmpty());
    QCOMPARE(f->processes.entries.size(), 1);
    // The whole argument list is compared, so the path is checked as well: it has the spelling
    // Main.frm, although the list shows MAIN.FRM.
    QCOMPARE(f->processes.entries[0].target.arguments,
             (QStringList{form_path(), QStringLiteral("--line"), line}));
}

void tst_all_kinds::declarations_row_data()
{
    QTest::addColumn<QStringList>("form");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("declarations");
    const QString title = QStringLiteral("行番号\tMAIN.FRM\n");
    QTest::newRow("at Option Explicit") << QStringList{"Attribute VB_Name = \"M\"",
                                                       "Dim a",
                                                       "Option Explicit",
                                                       "Dim b",
                                                       "Sub A()",
                                                       "End Sub"}
                                        << title + "3\tGeneral Declarations\n5\tSub A()"
                                        << "Option Explicit\nDim b";
    QTest::newRow("after the attributes") << QStringList{"VERSION 5.00",
                                                         "Begin VB.Form M",
                                                         "End",
                                                         "Attribute VB_Name = \"M\"",
                                                         "Attribute VB_Creatable = False",
                                                         "",
                                                         "Dim a",
                                                         "Public Sub A()",
                                                         "End Sub"}
                                          << title + "6\tGeneral Declarations\n8\tPublic Sub A()"
                                          << "\nDim a";
    QTest::newRow("no procedure after them: to the end")
        << QStringList{"Attribute VB_Name = \"M\"", "Private Declare Sub S Lib \"k\" ()", "Dim a"}
        << title + "2\tGeneral Declarations\n2\tPrivate Declare Sub S Lib \"k\" ()"
        << "Private Declare Sub S Lib \"k\" ()\nDim a";
    QTest::newRow("a file without attributes: line 1")
        << QStringList{"Dim a", "Sub A()", "End Sub"}
        << title + "1\tGeneral Declarations\n2\tSub A()"
        << "Dim a\n";
    QTest::newRow("a procedure right after the attributes: no row")
        << QStringList{"Attribute VB_Name = \"M\"", "Sub A()", "End Sub"} << title + "2\tSub A()"
        << "Sub A()\nEnd Sub";
    // A list without entries keeps one blank row, seen here as the TAB between its two empty
    // cells. Grid2 likewise shows an empty title over one empty row.
    QTest::newRow("nothing after the attributes: no row")
        << QStringList{"Attribute VB_Name = \"M\"", "Attribute VB_Exposed = False"} << title + "\t"
        << "\n";
}

void tst_all_kinds::declarations_row()
{
    QFETCH(QStringList, form);
    QFETCH(QString, list);
    QFETCH(QString, declarations);
    // Replaces the form init() wrote, before the window opens it.
    test::write_cp932(form_path(), form);
    start({"all=1"});
    open_form(1);
    QCOMPARE(test::shown(w().Grid1), list);
    QCOMPARE(test::shown(w().Grid2), declarations);
    QVERIFY(f->messages.entries.isEmpty());
}

void tst_all_kinds::every_source_file_opens()
{
    start({"all=1"});
    QCOMPARE(test::shown(w().Grid_frm), all_files);
    open_form(2);
    QCOMPARE(f->messages.texts(), QStringList());
    // Open_File carries the name in the capitals of the list, not in the spelling of the project
    // file.
    QCOMPARE(f->st().Open_File, project_folder() + QStringLiteral("/API.BAS"));
    QCOMPARE(test::shown(w().Grid1), QStringLiteral("行番号\tAPI.BAS\n"
                                                    "2\tGeneral Declarations\n"
                                                    "4\tPublic Function Twice(n As Long)"));
    QCOMPARE(test::shown(w().Grid2), QStringLiteral("Option Explicit\nPublic Const Limit = 10"));
    // A file the project names that is not there: said, as for a form.
    key(w().Grid1, Qt::Key_Backspace);
    // One row down from API.BAS is STORE.CLS, a file the project names and init() does not write.
    key(w().Grid_frm, Qt::Key_Down);
    key(w().Grid_frm, Qt::Key_Return);
    QCOMPARE(f->messages.texts(),
             QStringList{QStringLiteral("%1 を開けません。").arg(f->st().Open_File)});
    QVERIFY(f->st().Open_File.endsWith(QStringLiteral("/STORE.CLS")));
    QVERIFY(!w().Grid1->Visible());
    // The form after it in the project opens as the defined list opens it.
    f->messages.entries.clear();
    open_form(5);
    QCOMPARE(test::shown(w().Grid1),
             QStringLiteral("行番号\tSUB\\OTHER.FRM\n1\tGeneral Declarations"));
    QVERIFY(f->messages.entries.isEmpty());
}

void tst_all_kinds::project_without_source_files_data()
{
    QTest::addColumn<bool>("on");
    QTest::newRow("off: the one blank row, as always") << false;
    QTest::newRow("on: a message instead") << true;
}

void tst_all_kinds::project_without_source_files()
{
    QFETCH(bool, on);
    // Neither line of this project names a source file, so both lists come out empty.
    const QString empty = test::write_project(project_folder(), QStringLiteral("Empty.vbp"),
                                              {"Type=Control", "Name=\"Knobs\""}, {});
    start(on ? QStringList{"all=1"} : QStringList(), empty);
    if (on) {
        QCOMPARE(
            f->messages.texts(),
            QStringList{QStringLiteral("プロジェクト %1 には、フォーム、モジュール、クラスなどの"
                                       "ファイルがありません。")
                            .arg(f->st().vbp_file)});
        // With the item on the list is hidden, so the message takes the place of the blank row.
        QVERIFY(!w().Grid_frm->Visible());
    } else {
        QVERIFY(f->messages.entries.isEmpty());
        QVERIFY(w().Grid_frm->Visible());
        QCOMPARE(test::shown(w().Grid_frm), QStringLiteral("Empty.vbp\n"));
    }
    // The project is open either way: it can be run or closed.
    QVERIFY(w().Menu_close->isEnabled());
    QVERIFY(w().menu_compile->isEnabled());

    // Turned the other way, the same project lists the other way.
    f->messages.entries.clear();
    test::trigger(w(), "menu_all");
    // Started on and now turned off, no message comes and the list appears with its blank row.
    // Started off and now turned on, one message comes and the list goes. The messages were
    // cleared just before, so the count covers this switch alone.
    QCOMPARE(f->messages.entries.size(), on ? 0 : 1);
    QCOMPARE(w().Grid_frm->Visible(), on);
    if (on)
        QCOMPARE(test::shown(w().Grid_frm), QStringLiteral("Empty.vbp\n"));
}

void tst_all_kinds::turning_it_off_gives_the_defined_lists_back()
{
    start({});
    open_form(1);
    // These three texts are the reference for each later return to the defined lists.
    const QString forms = test::shown(w().Grid_frm);
    const QString procedures = test::shown(w().Grid1);
    const QString code = test::shown(w().Grid2);
    QCOMPARE(procedures, defined_list);
    // Both widths are joined into one text for a single comparison. The longer headers of the full
    // list must not change either column.
    const QString widths = QStringLiteral("%1 %2")
                               .arg(view_of(w().Grid1)->ColWidth(Procedure_Column::Line))
                               .arg(view_of(w().Grid1)->ColWidth(Procedure_Column::Header));

    // On: the open form's lists again, on the entry of the same line.
    test::trigger(w(), "menu_all");
    QCOMPARE(test::shown(w().Grid_frm), all_files);
    QCOMPARE(w().Grid_frm->Row(), 1);
    QCOMPARE(test::shown(w().Grid1), all_list);
    QCOMPARE(w().Grid1->Row(), 11);
    QCOMPARE(test::shown(w().Grid2), code);
    QVERIFY(view_of(w().Grid1)->hasFocus());
    QCOMPARE(QStringLiteral("%1 %2")
                 .arg(view_of(w().Grid1)->ColWidth(Procedure_Column::Line))
                 .arg(view_of(w().Grid1)->ColWidth(Procedure_Column::Header)),
             widths);

    // Off from another entry: the defined lists, on their first row.
    key(w().Grid1, Qt::Key_Up);
    test::trigger(w(), "menu_all");
    QCOMPARE(test::shown(w().Grid_frm), forms);
    QCOMPARE(test::shown(w().Grid1), procedures);
    QCOMPARE(w().Grid1->Row(), 1);
    QCOMPARE(test::shown(w().Grid2), code);

    // A module chosen in the form list is not in the defined one: the
    // form list alone, on its first row.
    test::trigger(w(), "menu_all");
    // Backspace returns to the form list and Down reaches row 2, API.BAS. Turning the item off
    // removes that row, so there is no chosen form whose procedures could be shown: Grid1 is
    // hidden and the form list gets the focus.
    key(w().Grid1, Qt::Key_Backspace);
    key(w().Grid_frm, Qt::Key_Down);
    test::trigger(w(), "menu_all");
    QCOMPARE(test::shown(w().Grid_frm), forms);
    QCOMPARE(w().Grid_frm->Row(), 1);
    QVERIFY(!w().Grid1->Visible());
    QVERIFY(view_of(w().Grid_frm)->hasFocus());
    QVERIFY(f->messages.entries.isEmpty());
}

void tst_all_kinds::unwritable_settings_file_keeps_the_item()
{
    start({});
    open_form(1);
    const QByteArray before = settings_file();
    make_read_only(f->ini_path(), true);
    test::trigger(w(), "menu_all");
    // Writable again before the first comparison, because a failing QCOMPARE returns at once and
    // would leave a read-only file in the temporary folder.
    make_read_only(f->ini_path(), false);
    QCOMPARE(f->messages.texts(), QStringList{write_failed.arg(f->st().ini_File)});
    // After a failed write the check mark, the state, the file and both lists all have to agree
    // that the item is off; a mark left on would promise a setting the next start does not find.
    QVERIFY(!menu_all()->isChecked());
    QVERIFY(!f->st().all_kinds());
    QCOMPARE(settings_file(), before);
    QCOMPARE(test::shown(w().Grid1), defined_list);
    QCOMPARE(test::shown(w().Grid_frm), QStringLiteral("My App.vbp\nMAIN.FRM\nSUB\\OTHER.FRM"));
}

// The options dialog does not show the item, and leaves it as it is.
void tst_all_kinds::options_dialog_keeps_the_all_line()
{
    start({});
    test::trigger(w(), "menu_all");
    // Set up before the trigger, because the command returns only once its modal dialog is closed.
    // The timer behind on_dialog() fires inside the dialog's own event loop.
    test::on_dialog<F_option>([](F_option &dialog) {
        dialog.T_editor_path->setText(QStringLiteral("/usr/bin/emacs"));
        QTest::mouseClick(dialog.cmd_ok, Qt::LeftButton);
    });
    test::trigger(w(), "Menu_op");
    // The bytes of the whole file are compared, so the new editor path and the kept all=1 are
    // checked together.
    QCOMPARE(settings_file(), settings_bytes(QStringLiteral("/usr/bin/emacs"), true));
    QVERIFY(menu_all()->isChecked());

    test::trigger(w(), "menu_all");
    // OK without any change: the editor path of the first round stays, and the all= line does not
    // come back.
    test::on_dialog<F_option>(
        [](F_option &dialog) { QTest::mouseClick(dialog.cmd_ok, Qt::LeftButton); });
    test::trigger(w(), "Menu_op");
    QCOMPARE(settings_file(), settings_bytes(QStringLiteral("/usr/bin/emacs"), false));
    QVERIFY(f->messages.entries.isEmpty());
}

// 32,766 lines, the most a form may have, nearly all of them headers of
// every kind; one line more is refused and the lists stay.
void tst_all_kinds::longest_form_with_thousands_of_entries()
{
    QStringList form = {"Attribute VB_Name = \"Big\""};
    QStringList rows = {QStringLiteral("行番号\tMAIN.FRM"),
                        QStringLiteral("2\tGeneral Declarations")};
    form.append(QStringLiteral("Dim a"));
    const QStringList kinds = {"Private Function F%1() As Long", "Public Sub S%1()",
                               "Property Get P%1()", "Private Declare Sub D%1 Lib \"k\" ()",
                               "Event E%1()"};
    for (int k = 0; form.size() < 32766; ++k) {
        const QString header = kinds[k % kinds.size()].arg(k);
        rows.append(QStringLiteral("%1\t%2").arg(form.size() + 1).arg(header));
        form.append(header);
        // The first three kinds also get a comment with a header that must not be listed, and an
        // End line. The bound makes sure both lines fit: at 32764 lines they bring the form to
        // exactly 32766, and at 32765 they are left out.
        if (k % kinds.size() < 3 && form.size() < 32765) {
            form.append(QStringLiteral("' Sub Not_%1()").arg(k));
            form.append(k % kinds.size() == 0   ? QStringLiteral("End Function")
                        : k % kinds.size() == 1 ? QStringLiteral("End Sub")
                                                : QStringLiteral("End Property"));
        }
    }
    QCOMPARE(form.size(), 32766);
    test::write_cp932(form_path(), form);
    start({"all=1"});
    open_form(1);
    // Five headers take 11 lines, three of 3 lines and two of 1. The 32,764 lines after the first
    // two therefore hold 14,892 headers, which makes 14,894 rows with the title and the
    // declarations.
    QVERIFY(rows.size() > 10000);
    QCOMPARE(test::shown(w().Grid1), rows.join(QLatin1Char('\n')));
    QCOMPARE(w().Grid1->Rows(), int(rows.size()));
    // The last row's lines, read from the bottom of the file.
    QTest::keyClick(view_of(w().Grid1), Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(w().Grid1->Row(), w().Grid1->Rows() - 1);
    // With these kinds and this limit the form ends in a Public Sub of three lines: header,
    // comment and End Sub. Other kinds or another limit could end it in a single line, and the 3
    // here would have to follow.
    QCOMPARE(test::shown(w().Grid2), form.mid(form.size() - 3).join(QLatin1Char('\n')));
    QVERIFY(f->messages.entries.isEmpty());

    form.append(QStringLiteral("Sub One_Too_Many()"));
    test::write_cp932(form_path(), form);
    // Enter and R read the file again, now with 32,767 lines, while the window still holds the
    // lists of the shorter form.
    key(w().Grid1, Qt::Key_Return);
    key(w().Grid2, Qt::Key_R, 'R');
    QCOMPARE(f->messages.entries.size(), 1);
    // Only the limit is looked for in the message, so its wording can change without touching this
    // test.
    QVERIFY2(f->messages.entries[0].text.contains(QStringLiteral("32766")),
             qPrintable(f->messages.entries[0].text));
    QCOMPARE(test::shown(w().Grid1), rows.join(QLatin1Char('\n')));
}

QTEST_MAIN(tst_all_kinds)
#include "tst_all_kinds.moc"
