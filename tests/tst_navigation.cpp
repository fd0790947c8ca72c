// Moving through the three panes with keys and double clicks, and starting
// the editor and the Visual Basic environment from them.
#include "support/test_support.h"

#include "core/state/columns.h"
#include "core/state/grid.h"

#include <QAction>
#include <QDir>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace mokuji;
using mokuji::test::program_file;
using mokuji::test::view_of;

namespace {

// The tests compare message boxes with these texts character for character, spelling and
// full-width blank included, so a change of wording in the program has to be made here too.
const QString editor_message = QStringLiteral("Editer path を確認してください。");
const QString vb_message = QStringLiteral("vb path を確認してください。　処理を中止します。");

const QStringList main_form = {
    "VERSION 5.00",                 // 1
    "Begin VB.Form Main",           // 2
    "End",                          // 3
    "Attribute VB_Name = \"Main\"", // 4
    "Option Explicit",              // 5
    "Dim a ' 変数",                 // 6
    "Private Sub Form_Load()",      // 7
    "\tx = 1",                      // 8
    "End Sub",                      // 9
    "Function F() As Long",         // 10
    "    F = 2",                    // 11
    "End Function",                 // 12
};

const QStringList other_form = {
    "Option Explicit",           // 1
    "Private Sub Other_Click()", // 2
    "End Sub",                   // 3
};

// Sends the key straight to the grid's view, whichever widget has the focus; tests that care about
// the focus check it themselves. When a text is given, k is not used: the first character of the
// text is typed, so "R" and "r" arrive in their own case. That character must be in Latin-1.
void key(Grid *grid, Qt::Key k, const QString &text = QString())
{
    if (text.isEmpty())
        QTest::keyClick(view_of(grid), k);
    else
        QTest::keyClick(view_of(grid), text.at(0).toLatin1());
}

} // namespace

// Qt Test runs each private slot as a test, apart from init, cleanup and the slots ending in
// _data, which fill the table for the test of the same name. init and cleanup run around every row
// of such a table, so each row starts with a fresh folder, project and window and no test depends
// on another.
class tst_navigation : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void enter_opens_form_and_rows_fill_code_view();
    void row_changes_repaint_what_they_change();
    void editor_command_lines_data();
    void editor_command_lines();
    void editor_templates_from_the_panes_data();
    void editor_templates_from_the_panes();
    void empty_editor_path_does_nothing();
    void failed_editor_start_keeps_guard_on();
    void back_and_escape_keys();
    void escape_in_form_list_closes_project();
    void double_click_on_listed_form_stays_on_title();
    void double_click_opens_other_form();
    void double_click_on_the_title_row_data();
    void double_click_on_the_title_row();
    void closed_project_takes_no_keys_data();
    void closed_project_takes_no_keys();
    void missing_form_file();
    void reload_reads_file_again();
    void reload_after_file_lost_lines();
    void file_without_entries_shows_nothing_of_another_file();
    void enter_again_with_the_lists_shown_data();
    void enter_again_with_the_lists_shown();
    void reading_a_form_in_raises_row_col_change_at_each_move();
    void unended_procedures_leave_the_rows_below_them();
    void vb_commands_data();
    void vb_commands();
    void make_answered_no_or_without_path();
    void vb_commands_without_path_data();
    void vb_commands_without_path();

private:
    // Valid only between init and cleanup, since it goes through f.
    test::Window_Under_Test &w() { return f->window(); }
    QString project_folder() const { return dir->filePath(QStringLiteral("proj")); }
    void open_main_form();

    // Declared before f, so that on destruction the window goes first and the folder with the
    // files it works on goes after it.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<test::Window_Fixture> f;
    QString editor;
    QString vb;
    // The process's current folder before the test, to be restored in cleanup. The run command
    // changes it, and some tests set it themselves.
    QString start_folder;
};

void tst_navigation::init()
{
    // Taken before anything else, as the current folder belongs to the whole process and would
    // otherwise carry over into the next test.
    start_folder = QDir::currentPath();
    dir = std::make_unique<QTemporaryDir>();
    // The folder name has a blank in it, so the command line tests also show that a program path
    // with a blank stays in one piece.
    editor = test::make_executable(program_file(dir->filePath(QStringLiteral("My Editor/ed"))));
    vb = test::make_executable(dir->filePath(QStringLiteral("vb/VB5.EXE")));
    // The form list gets Main.frm on row 1 and Sub\Other.frm on row 2; the module between them
    // takes no row. The project names the second form with a backslash, while its file is written
    // with a slash. The blank in "My App.vbp" matters to vb_commands, which expects the path as a
    // single argument.
    const QString vbp = test::write_project(
        project_folder(), QStringLiteral("My App.vbp"),
        {"Type=Exe", "Form=Main.frm", "Module=Mod; Mod.bas", "Form=Sub\\Other.frm"},
        {{QStringLiteral("Main.frm"), main_form}, {QStringLiteral("Sub/Other.frm"), other_form}});
    // The three settings lines give each test a working editor, an option and a Visual Basic path.
    // Tests that need others overwrite Edit_Path, Edit_Op, Vb_path or Vb_op in the state after the
    // start.
    f = std::make_unique<test::Window_Fixture>(vbp, QStringList{QStringLiteral("editor=") + editor,
                                                                QStringLiteral("option=--line"),
                                                                QStringLiteral("vb_path=") + vb});
    f->start();
    // Starting up must not raise a message: the tests count the recorded messages from zero. A
    // failed check in init makes Qt Test skip the test function.
    QVERIFY(f->messages.entries.isEmpty());
    QVERIFY(w().Grid_frm->Visible());
}

void tst_navigation::cleanup()
{
    // The window goes before its folder does: dir is kept until the next init replaces it. Leaving
    // the temporary folder as current folder first matters on Windows, where a process's current
    // folder can't be deleted.
    f.reset();
    QDir::setCurrent(start_folder);
}

// Common start of most tests: afterwards the procedure list is on row 1, has the focus, and the
// code view shows the declarations. A failed check returns from this helper only, and the calling
// test goes on from there.
void tst_navigation::open_main_form()
{
    // Enter opens the form on the current row, so the list has to stand on row 1 for Main.frm to
    // be the one opened.
    QCOMPARE(w().Grid_frm->Row(), 1);
    key(w().Grid_frm, Qt::Key_Return);
    QVERIFY(w().Grid1->Visible());
}

void tst_navigation::enter_opens_form_and_rows_fill_code_view()
{
    open_main_form();
    // Read through the views' models, so a view that lags behind its grid fails.
    Main_State &st = f->st();
    // The file name is kept in capitals while the folder keeps its case. The same spelling appears
    // in the list's title cell.
    QCOMPARE(st.Open_File, project_folder() + QStringLiteral("/MAIN.FRM"));
    QCOMPARE(test::shown(w().Grid1), QStringLiteral("行番号\tMAIN.FRM\n"
                                                    "5\tGeneral Declarations\n"
                                                    "7\tPrivate Sub Form_Load()\n"
                                                    "10\tFunction F() As Long"));
    QVERIFY(w().Grid2->Visible());
    QCOMPARE(test::shown(w().Grid2), QStringLiteral("Option Explicit\nDim a ' 変数"));
    QVERIFY(view_of(w().Grid1)->hasFocus());

    key(w().Grid1, Qt::Key_Down);
    QCOMPARE(test::shown(w().Grid2), QStringLiteral("Private Sub Form_Load()\n    x = 1\nEnd Sub"));
    key(w().Grid1, Qt::Key_Down);
    QCOMPARE(test::shown(w().Grid2),
             QStringLiteral("Function F() As Long\n    F = 2\nEnd Function"));
    // The last row: Down changes nothing.
    key(w().Grid1, Qt::Key_Down);
    QCOMPARE(w().Grid1->Row(), 3);

    // Enter on the procedure column moves to the code, on its row 1.
    key(w().Grid1, Qt::Key_Return);
    QVERIFY(view_of(w().Grid2)->hasFocus());
    QCOMPARE(w().Grid2->Row(), 1);
    // The flag is empty while the user is in the code view and "on" after the editor has been
    // started from there; failed_editor_start_keeps_guard_on and empty_editor_path_does_nothing
    // look at the two cases.
    QCOMPARE(st.Grid_Flag, QString());
}

// Guards against both too little and too much repainting: the picture on screen has to match one
// painted afresh, and yet moving through the procedure list may not announce changed texts in it.
void tst_navigation::row_changes_repaint_what_they_change()
{
    open_main_form();
    // Lets events still pending from the opening run out before the counter is connected, so that
    // it counts only what the row changes below cause.
    QTest::qWait(20);
    QAbstractItemModel *procedures = view_of(w().Grid1)->model();
    int texts_announced = 0;
    // Title texts can be announced through the header signal and cell texts through the data
    // signal, so both raise the same counter.
    connect(procedures, &QAbstractItemModel::dataChanged, this, [&] { ++texts_announced; });
    connect(procedures, &QAbstractItemModel::headerDataChanged, this, [&] { ++texts_announced; });
    // Compared again at the end: a count of zero proves little unless the texts really stayed the
    // same.
    const QString procedure_list = test::shown(w().Grid1);
    const QString expected[] = {
        QStringLiteral("Private Sub Form_Load()\n    x = 1\nEnd Sub"),
        QStringLiteral("Function F() As Long\n    F = 2\nEnd Function"),
    };
    for (const QString &code : expected) {
        key(w().Grid1, Qt::Key_Down);
        QCOMPARE(test::shown(w().Grid2), code);
        // The screen shows the new code and the new current row: nothing
        // stale is left where the views were not repainted.
        QCOMPARE(test::on_screen(&w()), test::painted_afresh(&w()));
    }
    // Going up is checked as well, from row 3 back to row 2, as the code view then has to replace
    // the later procedure with the earlier one.
    key(w().Grid1, Qt::Key_Up);
    QCOMPARE(test::shown(w().Grid2), expected[0]);
    QCOMPARE(test::on_screen(&w()), test::painted_afresh(&w()));
    // Only the current row moved in the procedure list: no text in it was
    // announced as changed.
    QCOMPARE(texts_announced, 0);
    QCOMPARE(test::shown(w().Grid1), procedure_list);
}

void tst_navigation::editor_command_lines_data()
{
    QTest::addColumn<int>("procedure_row");
    QTest::addColumn<bool>("in_code_view");
    QTest::addColumn<int>("code_row");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("line");
    QTest::newRow("line number cell") << 2 << false << 0 << "--line"
                                      << "7";
    QTest::newRow("code view row 2") << 2 << true << 2 << "--line"
                                     << "9";
    QTest::newRow("declarations, row 1") << 1 << true << 1 << "--line"
                                         << "6";
    QTest::newRow("empty option") << 3 << true << 2 << ""
                                  << "12";
}

// Starts the editor in the two possible ways, from the line number cell or from a row of the code
// view, and compares the recorded start in two forms: the command as one text and the program with
// its separate arguments.
void tst_navigation::editor_command_lines()
{
    QFETCH(int, procedure_row);
    QFETCH(bool, in_code_view);
    QFETCH(int, code_row);
    QFETCH(QString, option);
    QFETCH(QString, line);
    // Replaces the option given in init. It holds no % marks, so the program adds the file and the
    // line itself; options with marks are tested in editor_templates_from_the_panes.
    f->st().Edit_Op = option;
    open_main_form();
    // The list starts on row 1, so procedure_row - 1 steps lead to the wanted row, and none for
    // row 1.
    for (int r = 1; r < procedure_row; ++r)
        key(w().Grid1, Qt::Key_Down);
    if (in_code_view) {
        key(w().Grid1, Qt::Key_Return);
        // Enter has put the code view on row 1, not 0, hence the loop from 1. Row 2 takes a single
        // Down.
        for (int r = 1; r < code_row; ++r)
            key(w().Grid2, Qt::Key_Down);
        QCOMPARE(w().Grid2->Row(), code_row);
        key(w().Grid2, Qt::Key_Return);
        // Starting the editor from the code leaves the procedure list on its text column with the
        // flag on, so that the next row change fills the code view again.
        QCOMPARE(w().Grid1->Col(), int(Procedure_Column::Header));
        QCOMPARE(f->st().Grid_Flag, QStringLiteral("on"));
    } else {
        // The column decides what Enter does: on the line number it starts the editor, on the
        // procedure text it moves into the code view.
        key(w().Grid1, Qt::Key_Left);
        QCOMPARE(w().Grid1->Col(), int(Procedure_Column::Line));
        key(w().Grid1, Qt::Key_Return);
    }
    QCOMPARE(f->processes.entries.size(), 1);
    const auto &started = f->processes.entries[0];
    // The recorded text carries the name in capitals, as Open_File holds it. The arguments further
    // down carry the name as it is on disk, which matters where file names are case-sensitive.
    const QString file = project_folder() + QStringLiteral("/MAIN.FRM");
    // Parts joined with single blanks: an empty option leaves two in a row.
    QCOMPARE(started.text, editor + " " + file + " " + option + " " + line);
    QCOMPARE(started.show_state, 2);
    QCOMPARE(started.target.program, editor);
    QStringList arguments{project_folder() + QStringLiteral("/Main.frm")};
    // An empty option must not become an empty argument, which an editor could take for a file
    // name. With it the list is just the file and "12".
    if (!option.isEmpty())
        arguments << option;
    arguments << line;
    QCOMPARE(started.target.arguments, arguments);
#ifdef Q_OS_WIN
    // What Windows is handed: the file absolute, with its own separators.
    QCOMPARE(windows_command_line(started.command),
             editor + " " + QDir::toNativeSeparators(arguments[0]) + " " + option + " " + line);
#endif
    QVERIFY(f->messages.entries.isEmpty());
    // The code view still shows the procedure it showed.
    QVERIFY(w().Grid2->Visible());
}

// In the option %f becomes the file, %l the line and %% a plain percent sign. "-g %f:%l" on row 2
// of Form_Load gives "-g" and the file followed by ":9", as 7 + 2 = 9. In the third row 5 + 1 = 6,
// and "%%" arrives as the argument "%".
void tst_navigation::editor_templates_from_the_panes_data()
{
    // "@" stands for the form file as it is on disk.
    QTest::addColumn<int>("procedure_row");
    QTest::addColumn<int>("code_row"); // 0: from the line number cell
    QTest::addColumn<QString>("option");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("line number cell") << 2 << 0 << "+%l %f" << QStringList{"+7", "@"};
    QTest::newRow("code view row 2") << 2 << 2 << "-g %f:%l" << QStringList{"-g", "@:9"};
    QTest::newRow("declarations in the code view")
        << 1 << 1 << "--goto %f:%l %%" << QStringList{"--goto", "@:6", "%"};
}

// Same two ways into the editor as in editor_command_lines, but the option is a template that lays
// out the whole argument list.
void tst_navigation::editor_templates_from_the_panes()
{
    QFETCH(int, procedure_row);
    QFETCH(int, code_row);
    QFETCH(QString, option);
    QFETCH(QStringList, arguments);
    f->st().Edit_Op = option;
    open_main_form();
    for (int r = 1; r < procedure_row; ++r)
        key(w().Grid1, Qt::Key_Down);
    if (code_row > 0) {
        key(w().Grid1, Qt::Key_Return);
        for (int r = 1; r < code_row; ++r)
            key(w().Grid2, Qt::Key_Down);
        key(w().Grid2, Qt::Key_Return);
    } else {
        key(w().Grid1, Qt::Key_Left);
        key(w().Grid1, Qt::Key_Return);
    }
    QVERIFY(f->messages.entries.isEmpty());
    QCOMPARE(f->processes.entries.size(), 1);
    const auto &started = f->processes.entries[0];
    QCOMPARE(started.show_state, 2);
    QCOMPARE(started.target.program, editor);
    const QString file = project_folder() + QStringLiteral("/Main.frm");
    // Copied before the loop below puts the path in place of "@", because the Windows check fills
    // in the same template with native separators.
    QStringList native = arguments;
    for (QString &argument : arguments)
        argument.replace(QLatin1Char('@'), file);
    // Nothing follows the template: no file, no line of its own.
    QCOMPARE(started.target.arguments, arguments);
#ifdef Q_OS_WIN
    for (QString &argument : native)
        argument.replace(QLatin1Char('@'), QDir::toNativeSeparators(file));
    QCOMPARE(windows_command_line(started.command), editor + " " + native.join(' '));
#endif
}

// With no editor set, Enter does nothing from either pane: no process, no message, no moved cell.
// This differs from a path that leads to no program, which brings up a message.
void tst_navigation::empty_editor_path_does_nothing()
{
    f->st().Edit_Path.clear();
    open_main_form();
    key(w().Grid1, Qt::Key_Down);
    key(w().Grid1, Qt::Key_Return);
    // Moves to row 2, so that the check after Enter can tell an untouched current row from one
    // reset to row 1.
    key(w().Grid2, Qt::Key_Down);
    const QString grid1 = test::dump(w().Grid1);
    key(w().Grid2, Qt::Key_Return);
    // Still empty: without an editor path the flag isn't even switched on, whereas a start that
    // fails leaves it on.
    QCOMPARE(f->st().Grid_Flag, QString());
    QCOMPARE(w().Grid1->Col(), int(Procedure_Column::Header));
    QCOMPARE(w().Grid2->Row(), 2);
    // Back to the procedure list and onto the line number cell, the other place from which Enter
    // would start the editor.
    key(w().Grid2, Qt::Key_Backspace);
    key(w().Grid1, Qt::Key_Left);
    key(w().Grid1, Qt::Key_Return);
    QVERIFY(f->processes.entries.isEmpty());
    QVERIFY(f->messages.entries.isEmpty());
    QCOMPARE(test::dump(w().Grid1), grid1);
    QVERIFY(w().Grid2->Visible());
}

// Even if the editor can't be started, the flag has to end up "on". Otherwise the next row change
// in the procedure list would leave the old code standing.
void tst_navigation::failed_editor_start_keeps_guard_on()
{
    // A path that is set but leads to no file, so the start is attempted and fails.
    f->st().Edit_Path = dir->filePath(QStringLiteral("no such editor"));
    open_main_form();
    key(w().Grid1, Qt::Key_Return);
    key(w().Grid2, Qt::Key_Return);
    QCOMPARE(f->messages.texts(), QStringList{editor_message});
    QCOMPARE(f->messages.entries[0].title, QStringLiteral("MOKUJI"));
    QCOMPARE(f->st().Grid_Flag, QStringLiteral("on"));
    // The guard is on again: a row change refills the code view.
    key(w().Grid1, Qt::Key_Down);
    QCOMPARE(w().Grid2->TextMatrix(0, Code_Column::Text),
             QStringLiteral("Private Sub Form_Load()"));

    key(w().Grid1, Qt::Key_Left);
    key(w().Grid1, Qt::Key_Return);
    // One message for each attempt, from the code view and from the line number cell. The extra
    // parentheses keep the comma in the braces from splitting the macro's arguments.
    QCOMPARE(f->messages.texts(), (QStringList{editor_message, editor_message}));
}

// Walks up and down the panes in one go, so the order of the steps counts: each block starts from
// the focus and the visible panes that the one before it left behind.
void tst_navigation::back_and_escape_keys()
{
    open_main_form();
    key(w().Grid1, Qt::Key_Return);
    QVERIFY(view_of(w().Grid2)->hasFocus());
    // Backspace in the code view only moves the focus.
    key(w().Grid2, Qt::Key_Backspace);
    QVERIFY(view_of(w().Grid1)->hasFocus());
    QVERIFY(w().Grid2->Visible());
    // Esc in the code view hides it alone; a row change shows it again.
    key(w().Grid1, Qt::Key_Return);
    key(w().Grid2, Qt::Key_Escape);
    QVERIFY(!w().Grid2->Visible());
    QVERIFY(w().Grid1->Visible());
    key(w().Grid1, Qt::Key_Down);
    QVERIFY(w().Grid2->Visible());
    // Backspace in the procedure list goes back to the form list.
    key(w().Grid1, Qt::Key_Backspace);
    // Both lower panes go together, as the code view belongs to the procedure list; Esc in that
    // list does the same.
    QVERIFY(!w().Grid1->Visible());
    QVERIFY(!w().Grid2->Visible());
    QVERIFY(view_of(w().Grid_frm)->hasFocus());
    // Esc in the procedure list hides both.
    key(w().Grid_frm, Qt::Key_Return);
    key(w().Grid1, Qt::Key_Escape);
    QVERIFY(!w().Grid1->Visible());
    QVERIFY(!w().Grid2->Visible());
    QVERIFY(w().Grid_frm->Visible());
    // Moving in the form list hides the other two.
    key(w().Grid_frm, Qt::Key_Return);
    key(w().Grid_frm, Qt::Key_Down);
    QVERIFY(!w().Grid1->Visible());
    QVERIFY(!w().Grid2->Visible());
}

// Esc in the form list works like the close command: title, menus, project path and lists return
// to the state without a project.
void tst_navigation::escape_in_form_list_closes_project()
{
    open_main_form();
    key(w().Grid_frm, Qt::Key_Escape);
    QVERIFY(!w().Grid_frm->Visible());
    QVERIFY(!w().Grid1->Visible());
    QCOMPARE(w().windowTitle(), QStringLiteral("MOKUJI"));
    QVERIFY(f->st().vbp_file.isEmpty());
    QVERIFY(w().Menu_open->isEnabled());
    QVERIFY(!w().Menu_close->isEnabled());
    // An emptied list keeps two rows, the title row and one blank row, down from the four that
    // Main.frm needed.
    QCOMPARE(w().Grid1->Rows(), 2);
}

// A double click on the form that is already listed doesn't read it as a new one. The list had
// been moved to row 2 first, so ending on row 0 is an effect of the double click.
void tst_navigation::double_click_on_listed_form_stays_on_title()
{
    open_main_form();
    key(w().Grid1, Qt::Key_Down);
    test::double_click_row(w().Grid_frm, 1);
    // Already listed: the procedure list stays on its title cell.
    QCOMPARE(w().Grid1->Row(), 0);
    QCOMPARE(w().Grid1->Col(), int(Procedure_Column::Header));
    QCOMPARE(f->st().Grid_Flag, QStringLiteral("on"));
    QVERIFY(f->processes.entries.isEmpty());
    // The next Down shows row 1's entry.
    w().Grid1->setVisible(true);
    key(w().Grid1, Qt::Key_Down);
    QCOMPARE(w().Grid1->Row(), 1);
    QCOMPARE(w().Grid1->Col(), int(Procedure_Column::Header));
    QCOMPARE(test::dump(w().Grid2), QStringLiteral("Option Explicit\nDim a ' 変数"));
}

void tst_navigation::double_click_opens_other_form()
{
    open_main_form();
    test::double_click_row(w().Grid_frm, 2);
    // The part after the slash is the project's own entry in capitals, so it keeps its backslash
    // on every platform.
    QCOMPARE(f->st().Open_File, project_folder() + QStringLiteral("/SUB\\OTHER.FRM"));
    QCOMPARE(test::dump(w().Grid1), QStringLiteral("行番号\tSUB\\OTHER.FRM\n"
                                                   "1\tGeneral Declarations\n"
                                                   "2\tPrivate Sub Other_Click()"));
    QVERIFY(w().Grid1->Visible());
    QVERIFY(w().Grid2->Visible());
    QCOMPARE(test::dump(w().Grid2), QStringLiteral("Option Explicit"));
    QVERIFY(view_of(w().Grid1)->hasFocus());
    QCOMPARE(f->st().Grid_Flag, QStringLiteral("on"));
}

// Each row holds the object name of a grid, by which the test finds it with findChild.
void tst_navigation::double_click_on_the_title_row_data()
{
    QTest::addColumn<QString>("grid");
    QTest::newRow("form list") << "Grid_frm";
    QTest::newRow("procedure list") << "Grid1";
    QTest::newRow("code view") << "Grid2";
}

void tst_navigation::double_click_on_the_title_row()
{
    // As on any other row: the grid raises its double click, and the
    // handler acts on the current row.
    QFETCH(QString, grid);
    open_main_form();
    key(w().Grid1, Qt::Key_Down);
    // Moves the form list to the other form, so that the double click has a visible effect: on row
    // 1 it would meet the form already open. The move also hides the two lower panes.
    if (grid == QLatin1String("Grid_frm"))
        key(w().Grid_frm, Qt::Key_Down);
    Grid *clicked = w().findChild<Grid *>(grid);
    QVERIFY(clicked);
    // Taken before the double click: the title row may be clicked but must not become the current
    // row.
    const int row = clicked->Row();
    QSignalSpy raised(clicked, &Grid::DblClick);
    test::double_click_row(clicked, 0);
    QCOMPARE(raised.size(), 1);
    QCOMPARE(clicked->Row(), row);
    QVERIFY(f->messages.entries.isEmpty());
    QVERIFY(f->processes.entries.isEmpty());
    // The form list acts on its current row 2 and opens the other form, although the click was on
    // row 0. In the other two grids the open file stays as it was.
    if (grid == QLatin1String("Grid_frm")) {
        QCOMPARE(row, 2);
        QCOMPARE(f->st().Open_File, project_folder() + QStringLiteral("/SUB\\OTHER.FRM"));
        QVERIFY(w().Grid1->Visible());
        QCOMPARE(w().Grid1->TextMatrix(2, Procedure_Column::Header),
                 QStringLiteral("Private Sub Other_Click()"));
    } else {
        QCOMPARE(f->st().Open_File, project_folder() + QStringLiteral("/MAIN.FRM"));
    }
}

// Closing by Esc needs the focus in the form list; the menu can close from any pane, so each pane
// is tried as the one that loses the focus.
void tst_navigation::closed_project_takes_no_keys_data()
{
    QTest::addColumn<QString>("close");
    QTest::addColumn<QString>("focus"); // the grid that has the focus before
    QTest::newRow("Esc in the form list") << "Esc"
                                          << "Grid_frm";
    QTest::newRow("menu, from the form list") << "menu"
                                              << "Grid_frm";
    QTest::newRow("menu, from the procedure list") << "menu"
                                                   << "Grid1";
    QTest::newRow("menu, from the code view") << "menu"
                                              << "Grid2";
}

// After closing, no key may reach a hidden grid's handler and change something. A snapshot of the
// closed state is compared again after every single key, so a failure points to the key that
// caused it.
void tst_navigation::closed_project_takes_no_keys()
{
    QFETCH(QString, close);
    QFETCH(QString, focus);
    open_main_form();
    // open_main_form leaves the focus in the procedure list: Backspace takes it to the form list,
    // Enter to the code view, and for the list itself nothing is needed.
    if (focus == QLatin1String("Grid_frm"))
        key(w().Grid1, Qt::Key_Backspace);
    else if (focus == QLatin1String("Grid2"))
        key(w().Grid1, Qt::Key_Return);
    QVERIFY(view_of(w().findChild<Grid *>(focus))->hasFocus());
    if (close == QLatin1String("Esc"))
        key(w().Grid_frm, Qt::Key_Escape);
    else
        test::trigger(w(), "Menu_close");

    // Gathers whatever a stray key might alter: title, menus, then for each grid its current cell,
    // visibility and texts, and last the project, file and line count. Visibility is taken both
    // from the grid and from its view, as the two could differ.
    const auto closed_state = [this] {
        QStringList out{w().windowTitle(), test::menu_states(w())};
        for (const Grid *g : {w().Grid_frm, w().Grid1, w().Grid2}) {
            out << g->objectName()
                       + QStringLiteral(" row %1 col %2 %3 %4")
                             .arg(g->Row())
                             .arg(g->Col())
                             .arg(g->Visible() ? "shown" : "hidden")
                             .arg(view_of(g)->isVisible() ? "shown" : "hidden")
                << test::dump(g);
        }
        out << f->st().vbp_file << f->st().Open_File << f->st().Line_Cnt;
        return out.join(QLatin1Char('\n'));
    };
    const QString closed = closed_state();
    QCOMPARE(w().windowTitle(), QStringLiteral("MOKUJI"));
    QCOMPARE(test::menu_states(w()),
             QStringLiteral("Menu_open on, Menu_close off, Menu_make off, menu_compile off, "
                            "menu_vb_go off"));
    // A hidden view that kept the focus would still receive the keyboard, so the focus is checked
    // along with the visibility.
    for (const Grid *g : {w().Grid_frm, w().Grid1, w().Grid2}) {
        QVERIFY2(!g->Visible(), qPrintable(g->objectName()));
        QVERIFY2(!view_of(g)->isVisible(), qPrintable(g->objectName()));
        QVERIFY2(!view_of(g)->hasFocus(), qPrintable(g->objectName()));
    }

    // Keys as the keyboard sends them, to whatever has the focus, then
    // straight at each hidden view.
    const QList<Qt::Key> keys = {Qt::Key_Down,     Qt::Key_Return,    Qt::Key_Up,    Qt::Key_Enter,
                                 Qt::Key_PageDown, Qt::Key_Right,     Qt::Key_Left,  Qt::Key_End,
                                 Qt::Key_R,        Qt::Key_Backspace, Qt::Key_Escape};
    for (const Qt::Key k : keys) {
        // Through the window handle Qt delivers the key to the focus widget, as it does with real
        // typing. The second loop passes over the focus and addresses the views directly.
        QTest::keyClick(w().windowHandle(), k);
        QCOMPARE(closed_state(), closed);
    }
    for (Grid *g : {w().Grid_frm, w().Grid1, w().Grid2}) {
        for (const Qt::Key k : keys) {
            QTest::keyClick(view_of(g), k);
            QCOMPARE(closed_state(), closed);
        }
    }
    QVERIFY(f->messages.entries.isEmpty());
    QVERIFY(f->processes.entries.isEmpty());
    // Open still opens the project, and its form list takes keys again.
    QVERIFY(w().Menu_open->isEnabled());
}

// The form is deleted after the project was opened, so its row is still in the list. Opening it
// must report the file, leave only the form list visible and keep the flag on.
void tst_navigation::missing_form_file()
{
    open_main_form();
    QFile::remove(project_folder() + QStringLiteral("/Sub/Other.frm"));
    key(w().Grid_frm, Qt::Key_Down);
    test::double_click_row(w().Grid_frm, 2);
    QCOMPARE(f->messages.entries.size(), 1);
    QVERIFY(f->messages.entries[0].text.contains(QStringLiteral("SUB\\OTHER.FRM")));
    QVERIFY(w().Grid_frm->Visible());
    QVERIFY(!w().Grid1->Visible());
    QVERIFY(!w().Grid2->Visible());
    QCOMPARE(f->st().Grid_Flag, QStringLiteral("on"));
    // Enter takes the same path as the double click and tries the file anew, so there is a second
    // message.
    key(w().Grid_frm, Qt::Key_Return);
    QCOMPARE(f->messages.entries.size(), 2);
    QVERIFY(!w().Grid1->Visible());
}

void tst_navigation::reload_reads_file_again()
{
    open_main_form();
    key(w().Grid1, Qt::Key_Return);
    // The declarations have just two lines, rows 0 and 1, and Enter has already chosen row 1, so
    // this Down has nowhere to go.
    key(w().Grid2, Qt::Key_Down);
    QStringList changed = main_form;
    changed[5] = QStringLiteral("Dim b ' 変更");
    test::write_cp932(project_folder() + QStringLiteral("/Main.frm"), changed);
    key(w().Grid2, Qt::Key_R, QStringLiteral("R"));
    // Row 1 was current: no row change, yet the view shows the file as it is now.
    QCOMPARE(test::dump(w().Grid2), QStringLiteral("Option Explicit\nDim b ' 変更"));
    QCOMPARE(w().Grid2->Row(), 1);
    QVERIFY(w().Grid1->Visible());
    QVERIFY(view_of(w().Grid2)->hasFocus());

    key(w().Grid2, Qt::Key_Backspace);
    key(w().Grid1, Qt::Key_Down);
    key(w().Grid1, Qt::Key_Return);
    changed.insert(8, QStringLiteral("\ty = 2"));
    test::write_cp932(project_folder() + QStringLiteral("/Main.frm"), changed);
    key(w().Grid2, Qt::Key_R, QStringLiteral("r"));
    // The reload keeps the chosen procedure: the list is still on row 2, while the code view
    // returns to its row 1.
    QCOMPARE(w().Grid1->Row(), 2);
    QCOMPARE(test::dump(w().Grid2),
             QStringLiteral("Private Sub Form_Load()\n    x = 1\n    y = 2\nEnd Sub"));
    QCOMPARE(w().Grid2->Row(), 1);
    // The count is one more than the lines in the file: 12 plus the inserted one are 13, which
    // gives 14.
    QCOMPARE(f->st().Line_Cnt, QStringLiteral("14"));
    QVERIFY(f->messages.entries.isEmpty());
}

// The list stands on row 3 when the file shrinks to two entries, so the reload has no entry to go
// back to. It ends in a single message with the editor text, and both panes stay visible with the
// new list.
void tst_navigation::reload_after_file_lost_lines()
{
    open_main_form();
    key(w().Grid1, Qt::Key_Down);
    key(w().Grid1, Qt::Key_Down);
    key(w().Grid1, Qt::Key_Return);
    key(w().Grid2, Qt::Key_Down);
    test::write_cp932(project_folder() + QStringLiteral("/Main.frm"),
                      {"Option Explicit", "Private Sub Form_Load()", "End Sub"});
    key(w().Grid2, Qt::Key_R, QStringLiteral("R"));
    QCOMPARE(f->messages.texts(), QStringList{editor_message});
    QVERIFY(w().Grid1->Visible());
    QVERIFY(w().Grid2->Visible());
    QCOMPARE(test::dump(w().Grid1), QStringLiteral("行番号\tMAIN.FRM\n"
                                                   "1\tGeneral Declarations\n"
                                                   "2\tPrivate Sub Form_Load()"));
}

void tst_navigation::file_without_entries_shows_nothing_of_another_file()
{
    open_main_form();
    // The other form loses its entries; opening it shows none of Main's.
    test::write_cp932(project_folder() + QStringLiteral("/Sub/Other.frm"),
                      {"VERSION 5.00", "Dim a"});
    key(w().Grid1, Qt::Key_Escape);
    key(w().Grid_frm, Qt::Key_Down);
    key(w().Grid_frm, Qt::Key_Return);
    // A list without entries consists of the title row and one row of two empty cells, hence the
    // lone tab. The code view is down to two empty rows.
    QCOMPARE(test::shown(w().Grid1), QStringLiteral("行番号\tSUB\\OTHER.FRM\n\t"));
    QCOMPARE(test::shown(w().Grid2), QStringLiteral("\n"));
    // Enter on the empty row starts nothing, on either column or in the code view.
    w().Grid1->setCol(Procedure_Column::Line);
    // An editor is set up here, so only the empty row can be what keeps Enter from starting it.
    key(w().Grid1, Qt::Key_Return);
    w().Grid1->setCol(Procedure_Column::Header);
    key(w().Grid1, Qt::Key_Return);
    key(w().Grid2, Qt::Key_Return);
    QVERIFY(f->processes.entries.isEmpty());
    QVERIFY(f->messages.entries.isEmpty());

    // The same after a reload that finds no entries any more.
    key(w().Grid2, Qt::Key_Backspace);
    key(w().Grid1, Qt::Key_Escape);
    key(w().Grid_frm, Qt::Key_Up);
    key(w().Grid_frm, Qt::Key_Return);
    // Row 2 is chosen before the file loses its entries, so the reload starts from a row that the
    // new list doesn't have.
    key(w().Grid1, Qt::Key_Down);
    key(w().Grid1, Qt::Key_Return);
    test::write_cp932(project_folder() + QStringLiteral("/Main.frm"), {"Dim a"});
    key(w().Grid2, Qt::Key_R, QStringLiteral("R"));
    QCOMPARE(test::shown(w().Grid1), QStringLiteral("行番号\tMAIN.FRM\n\t"));
    QCOMPARE(test::shown(w().Grid2), QStringLiteral("\n"));
    QVERIFY(f->processes.entries.isEmpty());
}

// row is where the procedure list stands before the form is read again. The expected list and code
// don't depend on it, since reading a form leads back to row 1 and its code.
void tst_navigation::enter_again_with_the_lists_shown_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("code_hidden");
    QTest::addColumn<QStringList>("file");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("code");

    const QStringList longer = QStringList(main_form) << "Private Sub A()"
                                                      << "End Sub"
                                                      << "Private Sub B()"
                                                      << "End Sub";
    const QString longer_list = QStringLiteral("行番号\tMAIN.FRM\n"
                                               "5\tGeneral Declarations\n"
                                               "7\tPrivate Sub Form_Load()\n"
                                               "10\tFunction F() As Long\n"
                                               "13\tPrivate Sub A()\n"
                                               "15\tPrivate Sub B()");
    const QString declarations = QStringLiteral("Option Explicit\nDim a ' 変数");
    QTest::newRow("same file, list on row 1") << 1 << false << main_form
                                              << QStringLiteral("行番号\tMAIN.FRM\n"
                                                                "5\tGeneral Declarations\n"
                                                                "7\tPrivate Sub Form_Load()\n"
                                                                "10\tFunction F() As Long")
                                              << declarations;
    QTest::newRow("more entries, list on row 3")
        << 3 << false << longer << longer_list << declarations;
    QTest::newRow("code view hidden") << 2 << true << longer << longer_list << declarations;
    // The move through the title row fills the code view from the file's
    // top; a procedure that runs to the end of the file, written over it,
    // leaves that fill's last row below it.
    QTest::newRow("unended first procedure")
        << 2 << false << QStringList{"Private Sub A()", "x = 1"}
        << QStringLiteral("行番号\tMAIN.FRM\n1\tPrivate Sub A()")
        << QStringLiteral("Private Sub A()\nx = 1\nx = 1");
}

// Reads a form into panes that are already visible, where rows left over, cells not repainted or a
// wrong current row would show up. Grid contents, view contents and the picture on screen are all
// compared.
void tst_navigation::enter_again_with_the_lists_shown()
{
    QFETCH(int, row);
    QFETCH(bool, code_hidden);
    QFETCH(QStringList, file);
    QFETCH(QString, list);
    QFETCH(QString, code);
    open_main_form();
    const QString menus = test::menu_states(w());
    // Ends only if the list has that many rows; the data asks for 3 at most, which is what
    // Main.frm gives.
    while (w().Grid1->Row() < row)
        key(w().Grid1, Qt::Key_Down);
    // Esc in the code view hides that pane alone, so the procedure list remains for the second
    // reading, which has to bring the code view back.
    if (code_hidden) {
        key(w().Grid1, Qt::Key_Return);
        key(w().Grid2, Qt::Key_Escape);
    }
    test::write_cp932(project_folder() + QStringLiteral("/Main.frm"), file);
    // The procedure list stays shown; Enter in the form list reads the form again.
    view_of(w().Grid_frm)->SetFocus();
    QVERIFY(w().Grid1->Visible());
    key(w().Grid_frm, Qt::Key_Return);
    QCOMPARE(test::dump(w().Grid1), list);
    QCOMPARE(test::shown(w().Grid1), list);
    QCOMPARE(w().Grid1->Row(), 1);
    QCOMPARE(w().Grid1->Col(), int(Procedure_Column::Header));
    QVERIFY(w().Grid2->Visible());
    QCOMPARE(test::dump(w().Grid2), code);
    QCOMPARE(test::shown(w().Grid2), code);
    QCOMPARE(test::menu_states(w()), menus);
    QVERIFY(view_of(w().Grid1)->hasFocus());
    QCOMPARE(test::on_screen(&w()), test::painted_afresh(&w()));
    QVERIFY(f->messages.entries.isEmpty());
}

// Pins down the order of the cell moves while a form is read, because the handler of RowColChange
// runs at each of them and works with whatever text and line count it finds at that moment.
void tst_navigation::reading_a_form_in_raises_row_col_change_at_each_move()
{
    open_main_form();
    key(w().Grid1, Qt::Key_Down);
    key(w().Grid1, Qt::Key_Down);
    // Three lines, so the line count becomes 4. The list stood on row 3, which the new file no
    // longer fills.
    test::write_cp932(project_folder() + QStringLiteral("/Main.frm"),
                      {"Option Explicit", "Private Sub A()", "End Sub"});
    view_of(w().Grid_frm)->SetFocus();
    QVERIFY(w().Grid1->Visible());
    // Each move of the list's current cell while it is filled, with the text
    // the handler finds there: the rows below the first never become current.
    QStringList moves;
    // Connected after the first opening, so only the second reading is recorded. Each entry is
    // row, column, text and line count.
    connect(w().Grid1, &Grid::RowColChange, this, [&] {
        moves.append(QStringLiteral("%1,%2 %3 %4")
                         .arg(w().Grid1->Row())
                         .arg(w().Grid1->Col())
                         .arg(w().Grid1->Text(), f->st().Line_Cnt));
    });
    key(w().Grid_frm, Qt::Key_Return);
    QCOMPARE(moves, QStringList({"1,1 General Declarations 0", "1,0 5 0",
                                 "1,1 General Declarations 0", "1,0 1 4", "0,0 行番号 4",
                                 "0,1 MAIN.FRM 4", "1,1 General Declarations 4"}));
    QCOMPARE(test::shown(w().Grid1), QStringLiteral("行番号\tMAIN.FRM\n"
                                                    "1\tGeneral Declarations\n"
                                                    "2\tPrivate Sub A()"));
    QCOMPARE(test::shown(w().Grid2), QStringLiteral("Option Explicit"));
    // The heads are stored by list row: A is on row 2, and row 3, which held F before, has to be
    // cleared.
    QCOMPARE(f->st().Proc_Head[2], QStringLiteral("Private Sub A()"));
    QCOMPARE(f->st().Proc_Head[3], QString());
}

// Two procedures that run to the end of the file: each shows its lines from
// the code view's top, the rows below them keep what the longer one showed
// there, and the rows the declarations cut come back empty.
void tst_navigation::unended_procedures_leave_the_rows_below_them()
{
    test::write_cp932(
        project_folder() + QStringLiteral("/Main.frm"),
        {"Option Explicit", "Dim a", "Private Sub A()", "\tx = 1", "Private Sub B()", "y = 2"});
    open_main_form();
    const QString declarations = QStringLiteral("Option Explicit\nDim a");
    const QString a = QStringLiteral("Private Sub A()\n    x = 1\nPrivate Sub B()\ny = 2\n\n\n");
    const QString b = QStringLiteral("Private Sub B()\ny = 2\nPrivate Sub B()\ny = 2\n\n\n");
    QCOMPARE(test::shown(w().Grid2), declarations);
    // The steps visit list rows 2, 3, 2, 3, 2, 1 and 2. The last one matters most: the
    // declarations have cut the view to two rows, and A must then come back with its lower rows
    // empty.
    const struct {
        Qt::Key key;
        QString code;
    } moves[] = {{Qt::Key_Down, a}, {Qt::Key_Down, b},          {Qt::Key_Up, a},  {Qt::Key_Down, b},
                 {Qt::Key_Up, a},   {Qt::Key_Up, declarations}, {Qt::Key_Down, a}};
    for (const auto &move : moves) {
        key(w().Grid1, move.key);
        QCOMPARE(test::dump(w().Grid2), move.code);
        QCOMPARE(test::shown(w().Grid2), move.code);
        QCOMPARE(test::on_screen(&w()), test::painted_afresh(&w()));
    }
    // Into the code and back: the rows are read again as they were.
    key(w().Grid1, Qt::Key_Return);
    QVERIFY(view_of(w().Grid2)->hasFocus());
    QCOMPARE(w().Grid2->Row(), 1);
    // With an unchanged file the reload has to give the same picture, including the empty rows
    // below the code.
    key(w().Grid2, Qt::Key_R, QStringLiteral("R"));
    QCOMPARE(test::shown(w().Grid2), a);
    QVERIFY(f->messages.entries.isEmpty());
}

// middle is all that stands between the program and the project file in the recorded text, blanks
// included; for the open command that is a single blank.
void tst_navigation::vb_commands_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("middle");
    QTest::addColumn<int>("show_state");
    QTest::newRow("run") << "menu_compile"
                         << " /runexit " << 2;
    QTest::newRow("make") << "Menu_make"
                          << " /make " << 2;
    QTest::newRow("open") << "menu_vb_go"
                          << " " << 1;
}

void tst_navigation::vb_commands()
{
    QFETCH(QString, item);
    QFETCH(QString, middle);
    QFETCH(int, show_state);
    // Starts from a folder other than the project's, so that the check at the end can tell whether
    // a command changed it.
    QDir::setCurrent(dir->path());
    // Set to show that it stays out of the command: the text compared below has no place for it.
    f->st().Vb_op = QStringLiteral("/ignored");
    // The answer for the question that the make command asks; the other two commands ask nothing.
    f->messages.answers = {true};
    QAction *action = w().findChild<QAction *>(item);
    QVERIFY(action);
    QVERIFY(action->isEnabled());
    action->trigger();
    QCOMPARE(f->processes.entries.size(), 1);
    const auto &started = f->processes.entries[0];
    const QString vbp = project_folder() + QStringLiteral("/My App.vbp");
    QCOMPARE(started.text, vb + middle + vbp);
    QCOMPARE(started.show_state, show_state);
    QCOMPARE(started.target.program, vb);
    // The project path contains a blank and must still arrive as one argument, not two.
    QCOMPARE(started.target.arguments.last(), vbp);
    if (item == QLatin1String("Menu_make")) {
        QCOMPARE(f->messages.entries.size(), 1);
        QCOMPARE(f->messages.entries[0].title, QStringLiteral("/make"));
        QCOMPARE(f->messages.entries[0].text, QStringLiteral("Exe を作成しますか？ "));
        QVERIFY(f->messages.entries[0].yes_no);
    } else {
        QVERIFY(f->messages.entries.isEmpty());
    }
    // Only the run command makes the project folder current.
    QCOMPARE(QDir::currentPath(),
             item == QLatin1String("menu_compile") ? project_folder() : dir->path());
}

// First the answer is no, then yes but with an empty path. Neither starts anything, and two
// entries in all, both questions, mean that the empty path brings no message of its own after
// make.
void tst_navigation::make_answered_no_or_without_path()
{
    f->messages.answers = {false};
    w().Menu_make->trigger();
    f->st().Vb_path.clear();
    f->messages.answers = {true};
    w().Menu_make->trigger();
    QVERIFY(f->processes.entries.isEmpty());
    QCOMPARE(f->messages.entries.size(), 2);
    QVERIFY(f->messages.entries[0].yes_no && f->messages.entries[1].yes_no);
}

// Run and open report an empty path as well as one that leads to no program. Make appears only
// with the second kind; its empty path is covered in make_answered_no_or_without_path.
void tst_navigation::vb_commands_without_path_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("vb_path");
    QTest::newRow("run, empty") << "menu_compile"
                                << "";
    QTest::newRow("open, empty") << "menu_vb_go"
                                 << "";
    QTest::newRow("run, missing") << "menu_compile"
                                  << "/no/such/vb5.exe";
    QTest::newRow("make, missing") << "Menu_make"
                                   << "/no/such/vb5.exe";
}

void tst_navigation::vb_commands_without_path()
{
    QFETCH(QString, item);
    QFETCH(QString, vb_path);
    QDir::setCurrent(dir->path());
    f->st().Vb_path = vb_path;
    f->messages.answers = {true};
    w().findChild<QAction *>(item)->trigger();
    QVERIFY(f->processes.entries.isEmpty());
    // The last message is taken because make has put its question first.
    QCOMPARE(f->messages.texts().last(), vb_message);
    QCOMPARE(f->messages.entries.last().title, QStringLiteral("MOKUJI"));
    // The run command changes the current folder even when Visual Basic can't be started.
    if (item == QLatin1String("menu_compile"))
        QCOMPARE(QDir::currentPath(), project_folder());
}

// Provides main with a QApplication and runs the class. The moc file has to be included below
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(tst_navigation)
#include "tst_navigation.moc"
