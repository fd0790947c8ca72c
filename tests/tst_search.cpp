// Going to a definition and finding references through the real window:
// the menu items, the dialogs driven by keys, and where Enter leads.
#include "support/test_support.h"

#include "core/state/columns.h"
#include "core/state/grid.h"
#include "gui/dialogs/search_dialogs.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace mokuji;
using mokuji::test::program_file;
using mokuji::test::view_of;

namespace {

const QStringList main_form = {
    "VERSION 5.00",                   // 1
    "Begin VB.Form Main",             // 2
    "End",                            // 3
    "Attribute VB_Name = \"Main\"",   // 4
    "Option Explicit",                // 5
    "Private Sub Form_Load()",        // 6
    "\tx = Counter(2)",               // 7
    "End Sub",                        // 8
    "Function Count_Forms() As Long", // 9
    "End Function",                   // 10
    "Public Sub Shown_Nowhere()",     // 11
    "End Sub",                        // 12
};

const QStringList module = {
    "Attribute VB_Name = \"Mod\"",                // 1
    "Option Explicit",                            // 2
    "Public Const LIMIT = 5",                     // 3
    "Public Function Counter(n As Long) As Long", // 4
    "    Counter = n + LIMIT",                    // 5
    "End Function",                               // 6
    "Public Sub Reset_Counter()",                 // 7
    "    ' Counter in a comment",                 // 8
    "    MsgBox \"Counter\"",                     // 9
    "    x = COUNTER(1) ' counter",               // 10
    "End Sub",                                    // 11
};

// This form lies in a subfolder. The project file names it with a backslash and the lists show
// that spelling, while the test writes the file with a slash.
const QStringList other_form = {
    "Attribute VB_Name = \"Other\"", // 1
    "Option Explicit",               // 2
    "Private Sub Other_Click()",     // 3
    "End Sub",                       // 4
};

// The list's rows, cells joined by TABs.
QString rows(const QTableView *list)
{
    const QAbstractItemModel *m = list->model();
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cells;
        // Tabs separate the cells here, so a tab within a source line would look like another
        // column; the expected rows have blanks in place of such tabs.
        for (int c = 0; c < m->columnCount(); ++c)
            cells << m->index(r, c).data().toString();
        out << cells.join(QLatin1Char('\t'));
    }
    return out.join(QLatin1Char('\n'));
}

void key(Grid *grid, Qt::Key k)
{
    QTest::keyClick(view_of(grid), k);
}

} // namespace

// Qt Test calls init() before and cleanup() after every test function, and for each row of the
// tests with data, so each run gets a fresh project folder and window. The window tests follow one
// pattern: on_dialog() is told what to do first, then the menu item is triggered, and values saved
// by the callback are compared once trigger() has returned.
class tst_search : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void menu_items_follow_the_project();
    void filter_order_and_kinds();
    void enter_starts_editor_data();
    void enter_starts_editor();
    void enter_on_form_entry_shows_it_in_the_panes();
    void escape_changes_nothing();
    void without_editor_or_when_it_fails();
    void starts_with_name_of_code_view_line();
    void references_outside_comments_and_strings();
    void references_start_with_current_entry();
    void vanished_file_named_once();
    void reload_refreshes_the_file();
    void index_is_dropped_when_the_project_closes();
    void entry_far_down_is_scrolled_into_view();
    void missing_files_keep_the_dialogs_on_screen();
    void enter_right_after_typing_takes_the_new_text();
    void edits_on_disk_are_followed_data();
    void edits_on_disk_are_followed();
    void file_deleted_after_the_list_was_made();
    void qualified_names_and_blanks_data();
    void qualified_names_and_blanks();
    void private_names_keywords_and_keys();
    void chosen_form_is_scrolled_into_view();

private:
    test::Window_Under_Test &w() { return f->window(); }
    QString folder() const { return dir->filePath(QStringLiteral("proj")); }
    QString started() const
    {
        return f->processes.entries.isEmpty() ? QString() : f->processes.entries.last().text;
    }

    // dir stands before f, so that f and its window are destroyed first and the folder's files are
    // deleted after them.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<test::Window_Fixture> f;
    QString editor;
    QString start_folder;
};

void tst_search::init()
{
    start_folder = QDir::currentPath();
    dir = std::make_unique<QTemporaryDir>();
    editor = test::make_executable(program_file(dir->filePath(QStringLiteral("ed"))));
    // The order of these lines matters: Main is row 1 and Other row 2 of Grid_frm, and references
    // are listed in project order, with Main.frm before Mod.bas.
    const QString vbp = test::write_project(
        folder(), QStringLiteral("App.vbp"),
        {"Type=Exe", "Form=Main.frm", "Module=Mod; Mod.bas", "Form=Sub\\Other.frm"},
        {{QStringLiteral("Main.frm"), main_form},
         {QStringLiteral("Mod.bas"), module},
         {QStringLiteral("Sub/Other.frm"), other_form}});
    f = std::make_unique<test::Window_Fixture>(
        vbp, QStringList{QStringLiteral("editor=") + editor, QStringLiteral("option=--line")});
    f->start();
    QVERIFY(f->messages.entries.isEmpty());
}

void tst_search::cleanup()
{
    // The window goes before the current folder is set back, so nothing it does while closing can
    // change that folder again. Setting it back also keeps the process out of a folder that the
    // next init() deletes.
    f.reset();
    QDir::setCurrent(start_folder);
}

void tst_search::menu_items_follow_the_project()
{
    // An action that cannot be found reads as off, so the "on on" below also shows that both names
    // exist.
    auto states = [this] {
        QStringList out;
        for (const char *name : {"menu_goto", "menu_refs"}) {
            const QAction *a = w().findChild<QAction *>(QLatin1String(name));
            out << (a && a->isEnabled() ? QStringLiteral("on") : QStringLiteral("off"));
        }
        return out.join(QLatin1Char(' '));
    };
    QCOMPARE(states(), QStringLiteral("on on"));
    key(w().Grid_frm, Qt::Key_Return); // opening a form leaves them on
    QCOMPARE(states(), QStringLiteral("on on"));
    test::trigger(w(), "Menu_close");
    QCOMPARE(states(), QStringLiteral("off off"));

    // A second window, with no project file given. Here the item has to exist and be off, hence
    // the check for null before isEnabled().
    test::Window_Fixture bare(QString(), QStringList{QStringLiteral("[vb]")});
    bare.start();
    const QAction *a = bare.window().findChild<QAction *>(QStringLiteral("menu_goto"));
    QVERIFY(a && !a->isEnabled());
}

void tst_search::filter_order_and_kinds()
{
    QString all, typed, status;
    // All seven rows are read before typing, and the typed list right after the keys: this dialog
    // filters at once, unlike the references dialog, whose tests wait for the status.
    test::on_dialog<Goto_Dialog>([&](Goto_Dialog &d) {
        all = rows(d.list());
        QTest::keyClicks(d.text_box(), QStringLiteral("COUNT"));
        typed = rows(d.list());
        status = d.status()->text();
    });
    test::trigger(w(), "menu_goto");
    // The rows are sorted by name whatever the case, over the files of the project together. The
    // path column keeps the project's own spelling, as in Sub\Other.frm.
    QCOMPARE(all, QStringLiteral("Count_Forms\tFunction\tMain\tMain.frm\t9\n"
                                 "Counter\tFunction\tMod\tMod.bas\t4\n"
                                 "Form_Load\tSub\tMain\tMain.frm\t6\n"
                                 "LIMIT\tConst\tMod\tMod.bas\t3\n"
                                 "Other_Click\tSub\tOther\tSub\\Other.frm\t3\n"
                                 "Reset_Counter\tSub\tMod\tMod.bas\t7\n"
                                 "Shown_Nowhere\tSub\tMain\tMain.frm\t11"));
    // Those that begin with the text first, then the rest, each by name.
    QCOMPARE(typed, QStringLiteral("Count_Forms\tFunction\tMain\tMain.frm\t9\n"
                                   "Counter\tFunction\tMod\tMod.bas\t4\n"
                                   "Reset_Counter\tSub\tMod\tMod.bas\t7"));
    QCOMPARE(status, QStringLiteral("3 件"));
    QVERIFY(f->processes.entries.isEmpty());
}

void tst_search::enter_starts_editor_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("downs");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("line");
    QTest::newRow("module function, part of its name") << "ounter" << 0 << "Mod.bas"
                                                       << "4";
    QTest::newRow("second row by Down") << "ounter" << 1 << "Mod.bas"
                                        << "7";
    QTest::newRow("Down past the end stays") << "limit" << 3 << "Mod.bas"
                                             << "3";
    QTest::newRow("form procedure that is no entry") << "shown" << 0 << "Main.frm"
                                                     << "11";
}

void tst_search::enter_starts_editor()
{
    QFETCH(QString, typed);
    QFETCH(int, downs);
    QFETCH(QString, file);
    QFETCH(QString, line);
    bool closed = false;
    test::on_dialog<Goto_Dialog>([&](Goto_Dialog &d) {
        QTest::keyClicks(d.text_box(), typed);
        // The keys go to the text box, yet Down moves the choice in the list: the user need not
        // leave the box to pick a row.
        for (int k = 0; k < downs; ++k)
            QTest::keyClick(d.text_box(), Qt::Key_Down);
        QTest::keyClick(d.text_box(), Qt::Key_Return);
        // Read inside the callback, because the dialog may no longer exist once trigger() returns.
        closed = !d.isVisible();
    });
    test::trigger(w(), "menu_goto");
    QVERIFY(closed);
    QCOMPARE(f->processes.entries.size(), 1);
    QCOMPARE(started(), editor + " " + folder() + "/" + file + " --line " + line);
    QCOMPARE(f->processes.entries[0].show_state, 2);
    QVERIFY(f->messages.entries.isEmpty());
}

void tst_search::enter_on_form_entry_shows_it_in_the_panes()
{
    test::on_dialog<Goto_Dialog>([&](Goto_Dialog &d) {
        // Of the names in the project just Other_Click holds this text. The keypad's Enter is sent
        // here and Return further down; both have to choose the row.
        QTest::keyClicks(d.text_box(), QStringLiteral("other_c"));
        QTest::keyClick(d.text_box(), Qt::Key_Enter);
    });
    test::trigger(w(), "menu_goto");
    QVERIFY(f->processes.entries.isEmpty());
    // Mod.bas, between the two in the project file, is no form, so Other.frm is row 2. In Grid1
    // row 0 is the header, row 1 General Declarations and row 2 the procedure.
    QCOMPARE(w().Grid_frm->Row(), 2);
    QCOMPARE(w().Grid1->Row(), 2);
    QCOMPARE(test::shown(w().Grid1), QStringLiteral("行番号\tSUB\\OTHER.FRM\n"
                                                    "2\tGeneral Declarations\n"
                                                    "3\tPrivate Sub Other_Click()"));
    QCOMPARE(test::shown(w().Grid2), QStringLiteral("Private Sub Other_Click()\nEnd Sub"));
    QCOMPARE(w().focusWidget(), view_of(w().Grid1));

    // Back to the first form's function, from the second form.
    test::on_dialog<Goto_Dialog>([&](Goto_Dialog &d) {
        QTest::keyClicks(d.text_box(), QStringLiteral("Count_F"));
        QTest::keyClick(d.text_box(), Qt::Key_Return);
    });
    test::trigger(w(), "menu_goto");
    // Going to an entry of another form has to open that form first. Count_Forms is then row 3,
    // after General Declarations and Form_Load.
    QCOMPARE(w().Grid_frm->Row(), 1);
    QCOMPARE(w().Grid1->Row(), 3);
    QCOMPARE(w().Grid1->TextMatrix(3, Procedure_Column::Line), QStringLiteral("9"));
    QCOMPARE(test::shown(w().Grid2).section(QLatin1Char('\n'), 0, 0),
             QStringLiteral("Function Count_Forms() As Long"));
    QCOMPARE(w().focusWidget(), view_of(w().Grid1));
    QVERIFY(f->processes.entries.isEmpty());
}

void tst_search::escape_changes_nothing()
{
    // Opens the first form and goes down to Form_Load, so there is a state to lose. Both dialogs
    // are then left by Escape, the first after its list has been narrowed.
    key(w().Grid_frm, Qt::Key_Return);
    key(w().Grid1, Qt::Key_Down);
    const QString before = test::shown(w().Grid1) + test::shown(w().Grid2);
    bool closed = false;
    test::on_dialog<Goto_Dialog>([&](Goto_Dialog &d) {
        QTest::keyClicks(d.text_box(), QStringLiteral("other"));
        QTest::keyClick(d.text_box(), Qt::Key_Escape);
        closed = !d.isVisible();
    });
    test::trigger(w(), "menu_goto");
    QVERIFY(closed);
    test::on_dialog<References_Dialog>(
        [&](References_Dialog &d) { QTest::keyClick(d.text_box(), Qt::Key_Escape); });
    test::trigger(w(), "menu_refs");
    QCOMPARE(w().Grid_frm->Row(), 1);
    QCOMPARE(w().Grid1->Row(), 2);
    QCOMPARE(test::shown(w().Grid1) + test::shown(w().Grid2), before);
    QVERIFY(f->processes.entries.isEmpty());
    QVERIFY(f->messages.entries.isEmpty());
}

void tst_search::without_editor_or_when_it_fails()
{
    auto go_to = [this](const QString &name) {
        test::on_dialog<Goto_Dialog>([&](Goto_Dialog &d) {
            QTest::keyClicks(d.text_box(), name);
            QTest::keyClick(d.text_box(), Qt::Key_Return);
        });
        test::trigger(w(), "menu_goto");
    };
    const QString no_editor =
        QStringLiteral("エディタが設定されていません。ﾂｰﾙ → ｵﾌﾟｼｮﾝ の editor に設定してください。");
    // Without an editor: one message saying so and where to set it...
    const QString editor_path = f->st().Edit_Path;
    // The path is taken out of the running program's settings, so the search still finds its
    // target but has nothing to open it with.
    f->st().Edit_Path.clear();
    go_to(QStringLiteral("counter"));
    QCOMPARE(f->messages.texts(), QStringList{no_editor});
    test::on_dialog<References_Dialog>([&](References_Dialog &d) {
        QTest::keyClicks(d.text_box(), QStringLiteral("counter"));
        QTest::keyClick(d.text_box(), Qt::Key_Return);
    });
    test::trigger(w(), "menu_refs");
    QCOMPARE(f->messages.texts(), (QStringList{no_editor, no_editor}));
    // ...while a form's entry needs none: it is shown in the panes.
    go_to(QStringLiteral("other_c"));
    QCOMPARE(f->messages.entries.size(), 2);
    QCOMPARE(w().Grid_frm->Row(), 2);
    QVERIFY(f->processes.entries.isEmpty());
    // With one, its message when the editor does not start.
    f->messages.entries.clear();
    f->st().Edit_Path = editor_path;
    // The path is set again but the start itself is made to fail, which gives another message than
    // an empty path. The list was cleared so that this message stands alone.
    f->processes.fail = true;
    go_to(QStringLiteral("counter"));
    QCOMPARE(f->messages.texts(), QStringList{QStringLiteral("Editer path を確認してください。")});
}

void tst_search::starts_with_name_of_code_view_line()
{
    QString from_list, from_call, from_end;
    // With the focus still on the form list there is no code line to take a name from, so the box
    // starts empty.
    test::on_dialog<Goto_Dialog>([&](Goto_Dialog &d) { from_list = d.text_box()->text(); });
    test::trigger(w(), "menu_goto");
    key(w().Grid_frm, Qt::Key_Return);
    key(w().Grid1, Qt::Key_Down);
    key(w().Grid1, Qt::Key_Return);
    // Row 1 of the code view: the line after the header, "x = Counter(2)".
    QCOMPARE(w().focusWidget(), view_of(w().Grid2));
    QCOMPARE(w().Grid2->Row(), 1);
    QString call_rows;
    // The line is "x = Counter(2)": x is no definition, so Counter is taken. The list is already
    // filtered by it when the dialog opens, which leaves out Count_Forms, and Return needs no
    // typing first.
    test::on_dialog<Goto_Dialog>([&](Goto_Dialog &d) {
        from_call = d.text_box()->text();
        call_rows = rows(d.list());
        QTest::keyClick(d.text_box(), Qt::Key_Return);
    });
    test::trigger(w(), "menu_goto");
    key(w().Grid2, Qt::Key_Down);
    QCOMPARE(w().Grid2->Row(), 2);
    test::on_dialog<Goto_Dialog>([&](Goto_Dialog &d) { from_end = d.text_box()->text(); });
    test::trigger(w(), "menu_goto");
    QCOMPARE(from_list, QString());
    QCOMPARE(from_call, QStringLiteral("Counter"));
    QCOMPARE(call_rows, QStringLiteral("Counter\tFunction\tMod\tMod.bas\t4\n"
                                       "Reset_Counter\tSub\tMod\tMod.bas\t7"));
    QCOMPARE(from_end, QString());
    QCOMPARE(f->processes.entries.size(), 1);
    QCOMPARE(started(), editor + " " + folder() + "/Mod.bas --line 4");
}

void tst_search::references_outside_comments_and_strings()
{
    QString found, none;
    test::on_dialog<References_Dialog>([&](References_Dialog &d) {
        QCOMPARE(d.text_box()->text(), QString());
        QTest::keyClicks(d.text_box(), QStringLiteral("zz"));
        // This search may finish after the keys have been handled, so the status is polled until
        // it shows the count; reading the rows straight away could give the old list.
        QTRY_COMPARE(d.status()->text(), QStringLiteral("0 件"));
        none = rows(d.list());
        d.text_box()->clear();
        QTest::keyClicks(d.text_box(), QStringLiteral("counter"));
        QTRY_COMPARE(d.status()->text(), QStringLiteral("4 件"));
        found = rows(d.list());
        QTest::keyClick(d.text_box(), Qt::Key_Down);
        QTest::keyClick(d.text_box(), Qt::Key_Down);
        QTest::keyClick(d.text_box(), Qt::Key_Return);
    });
    test::trigger(w(), "menu_refs");
    QCOMPARE(none, QString());
    // Not in a comment, a string or a longer name; COUNTER in another case is.
    QCOMPARE(found, QStringLiteral("Main.frm\t7\t    x = Counter(2)\n"
                                   "Mod.bas\t4\tPublic Function Counter(n As Long) As Long\n"
                                   "Mod.bas\t5\t    Counter = n + LIMIT\n"
                                   "Mod.bas\t10\t    x = COUNTER(1) ' counter"));
    QCOMPARE(started(), editor + " " + folder() + "/Mod.bas --line 5");
}

void tst_search::references_start_with_current_entry()
{
    key(w().Grid_frm, Qt::Key_Return);
    key(w().Grid1, Qt::Key_Down);
    QString text, found;
    test::on_dialog<References_Dialog>([&](References_Dialog &d) {
        text = d.text_box()->text();
        // No waiting here: the rows for the text the dialog starts with are there when it opens.
        found = rows(d.list());
    });
    test::trigger(w(), "menu_refs");
    QCOMPARE(text, QStringLiteral("Form_Load"));
    QCOMPARE(found, QStringLiteral("Main.frm\t6\tPrivate Sub Form_Load()"));

    key(w().Grid1, Qt::Key_Up); // General Declarations: no procedure
    test::on_dialog<References_Dialog>([&](References_Dialog &d) { text = d.text_box()->text(); });
    test::trigger(w(), "menu_refs");
    QCOMPARE(text, QString());
}

void tst_search::vanished_file_named_once()
{
    // Deleted before the first search, so the index is built without it. Counter, LIMIT and
    // Reset_Counter drop out of the seven definitions and four are left, which is the count in the
    // status before anything is typed.
    QVERIFY(QFile::remove(folder() + QStringLiteral("/Mod.bas")));
    QString status, listed;
    test::on_dialog<Goto_Dialog>([&](Goto_Dialog &d) {
        status = d.status()->text();
        QTest::keyClicks(d.text_box(), QStringLiteral("count"));
        listed = rows(d.list());
    });
    test::trigger(w(), "menu_goto");
    QCOMPARE(status.count(QStringLiteral("Mod.bas")), 1);
    QVERIFY(status.startsWith(QStringLiteral("4 件")));
    QCOMPARE(listed, QStringLiteral("Count_Forms\tFunction\tMain\tMain.frm\t9"));
    QString refs_status;
    test::on_dialog<References_Dialog>([&](References_Dialog &d) {
        QTest::keyClicks(d.text_box(), QStringLiteral("counter"));
        QTRY_VERIFY(d.status()->text().startsWith(QStringLiteral("1 件")));
        refs_status = d.status()->text();
    });
    test::trigger(w(), "menu_refs");
    QCOMPARE(refs_status.count(QStringLiteral("Mod.bas")), 1);
    QVERIFY(f->messages.entries.isEmpty());
}

void tst_search::reload_refreshes_the_file()
{
    key(w().Grid_frm, Qt::Key_Return);
    key(w().Grid1, Qt::Key_Return);
    QString before, after;
    // The first dialog makes the index from the old text, so the second one can show Count_Windows
    // only if the index has followed the file.
    test::on_dialog<Goto_Dialog>([&](Goto_Dialog &d) {
        QTest::keyClicks(d.text_box(), QStringLiteral("count_"));
        before = rows(d.list());
    });
    test::trigger(w(), "menu_goto");
    QStringList changed = main_form;
    changed[8] = QStringLiteral("Function Count_Windows() As Long");
    test::write_cp932(folder() + QStringLiteral("/Main.frm"), changed);
    // R in the code view is the reload. It comes after the file has been written, or it would read
    // the old text.
    QTest::keyClick(view_of(w().Grid2), 'R');
    test::on_dialog<Goto_Dialog>([&](Goto_Dialog &d) {
        QTest::keyClicks(d.text_box(), QStringLiteral("count_"));
        after = rows(d.list());
    });
    test::trigger(w(), "menu_goto");
    QCOMPARE(before, QStringLiteral("Count_Forms\tFunction\tMain\tMain.frm\t9"));
    QCOMPARE(after, QStringLiteral("Count_Windows\tFunction\tMain\tMain.frm\t9"));
}

void tst_search::index_is_dropped_when_the_project_closes()
{
    auto names = [this] {
        QString listed;
        test::on_dialog<Goto_Dialog>([&](Goto_Dialog &d) {
            QTest::keyClicks(d.text_box(), QStringLiteral("Later"));
            listed = rows(d.list());
        });
        test::trigger(w(), "menu_goto");
        return listed;
    };
    QCOMPARE(names(), QString());
    // A definition added while the project is open is seen at once...
    QStringList changed = module;
    changed.append({QStringLiteral("Public Sub Later_Added()"), QStringLiteral("End Sub")});
    test::write_cp932(folder() + QStringLiteral("/Mod.bas"), changed);
    QCOMPARE(names(), QStringLiteral("Later_Added\tSub\tMod\tMod.bas\t12"));
    // ...and a project opened again is read again.
    test::trigger(w(), "Menu_close");
    QVERIFY(!w().findChild<QAction *>(QStringLiteral("menu_goto"))->isEnabled());
    const QString vbp = folder() + QStringLiteral("/App.vbp");
    // Mod.bas is left out of the project but stays on disk with Later_Added in it. An index kept
    // from before the close would still find the name.
    QStringList project = {"Type=Exe", "Form=Main.frm", "Form=Sub\\Other.frm"};
    test::write_cp932(vbp, project);
    f->st().vbp_file = vbp;
    test::trigger(w(), "Menu_open");
    QCOMPARE(names(), QString());
}

void tst_search::entry_far_down_is_scrolled_into_view()
{
    QStringList big = {QStringLiteral("Attribute VB_Name = \"Big\""),
                       QStringLiteral("Option Explicit")};
    // Two lines for each procedure make a list much longer than the pane. Row 1 is General
    // Declarations, so P80 is row 81.
    for (int k = 1; k <= 80; ++k)
        big.append({QStringLiteral("Private Sub P%1()").arg(k), QStringLiteral("End Sub")});
    test::write_cp932(folder() + QStringLiteral("/Main.frm"), big);
    test::trigger(w(), "Menu_close");
    f->st().vbp_file = folder() + QStringLiteral("/App.vbp");
    test::trigger(w(), "Menu_open");
    test::on_dialog<Goto_Dialog>([&](Goto_Dialog &d) {
        QTest::keyClicks(d.text_box(), QStringLiteral("P80"));
        QTest::keyClick(d.text_box(), Qt::Key_Return);
    });
    test::trigger(w(), "menu_goto");
    QCOMPARE(w().Grid1->Row(), 81);
    QCOMPARE(w().Grid1->TextMatrix(81, Procedure_Column::Header),
             QStringLiteral("Private Sub P80()"));
    // Being the current row does not prove that it can be seen, so the cell's place in the view is
    // checked. The model does not count the header row: Row() 81 is model row 80.
    Grid_View *list = view_of(w().Grid1);
    const QRect cell = list->visualRect(list->model()->index(80, Procedure_Column::Header));
    QVERIFY2(list->viewport()->rect().contains(cell.center()), "the entry is out of sight");
}

void tst_search::missing_files_keep_the_dialogs_on_screen()
{
    // The forty modules do not exist, and their long paths all go into the status text. A label
    // that asked for the width of its whole text would push the dialog past the screen.
    QStringList project = {"Type=Exe", "Form=Main.frm", "Module=Mod; Mod.bas",
                           "Form=Sub\\Other.frm"};
    for (int k = 1; k <= 40; ++k)
        project << QStringLiteral("Module=Shared%1; ..\\..\\Class\\Shared_Module_%1.bas").arg(k);
    test::write_cp932(folder() + QStringLiteral("/App.vbp"), project);
    test::trigger(w(), "Menu_close");
    f->st().vbp_file = folder() + QStringLiteral("/App.vbp");
    test::trigger(w(), "Menu_open");
    const QRect screen = w().screen()->availableGeometry();

    // Both dialogs are passed as Search_Dialog and held to the same checks. A failed check leaves
    // just this lambda, though Qt Test records it; the flag checked, set by the callers, shows
    // that the dialog came up at all.
    auto check = [&](Search_Dialog &d) {
        QVERIFY2(d.width() <= screen.width(), qPrintable(QString::number(d.width())));
        QVERIFY(d.minimumSizeHint().width() <= screen.width() / 2);
        QVERIFY(d.frameGeometry().width() <= screen.width());
        // All forty are named: in the text, its tooltip and the details list.
        QCOMPARE(d.status()->text().count(QStringLiteral("Shared_Module_")), 40);
        QCOMPARE(d.status()->toolTip().split(QLatin1Char('\n')).size(), 40);
        QVERIFY(d.status()->toolTip().contains(QStringLiteral("Shared_Module_40.bas")));
        QVERIFY(d.details_button()->isVisible());
        // The list is hidden at first and the click on the button opens it. Item 39 is the
        // fortieth, counted from 0.
        QVERIFY(!d.details()->isVisible());
        QTest::mouseClick(d.details_button(), Qt::LeftButton);
        QVERIFY(d.details()->isVisible());
        QCOMPARE(d.details()->count(), 40);
        QVERIFY(d.details()->item(39)->text().contains(QStringLiteral("Shared_Module_40.bas")));
        // The user may make it narrower and wider.
        d.resize(420, 300);
        QCOMPARE(d.width(), 420);
        d.resize(700, 300);
        QCOMPARE(d.width(), 700);
    };
    bool checked = false;
    test::on_dialog<Goto_Dialog>([&](Goto_Dialog &d) {
        check(d);
        checked = true;
    });
    test::trigger(w(), "menu_goto");
    QVERIFY(checked);
    checked = false;
    test::on_dialog<References_Dialog>([&](References_Dialog &d) {
        check(d);
        checked = true;
    });
    test::trigger(w(), "menu_refs");
    QVERIFY(checked);

    // Without failures there is nothing to show.
    test::trigger(w(), "Menu_close");
    // The first four lines are the project without the missing modules, so each file can be read
    // and the button and tooltip have to go.
    test::write_cp932(folder() + QStringLiteral("/App.vbp"), project.mid(0, 4));
    f->st().vbp_file = folder() + QStringLiteral("/App.vbp");
    test::trigger(w(), "Menu_open");
    checked = false;
    test::on_dialog<Goto_Dialog>([&](Goto_Dialog &d) {
        QVERIFY(!d.details_button()->isVisible());
        QCOMPARE(d.status()->toolTip(), QString());
        checked = true;
    });
    test::trigger(w(), "menu_goto");
    QVERIFY(checked);
}

void tst_search::enter_right_after_typing_takes_the_new_text()
{
    QString first_status;
    test::on_dialog<References_Dialog>([&](References_Dialog &d) {
        QTest::keyClicks(d.text_box(), QStringLiteral("counter"));
        QTRY_COMPARE(d.status()->text(), QStringLiteral("4 件"));
        first_status = d.status()->text();
        // Ctrl+A selects the old word and typing replaces it. Return follows without waiting, so
        // the dialog has to finish the search for limit before it chooses a row.
        QTest::keyClick(d.text_box(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(d.text_box(), QStringLiteral("limit"));
        QTest::keyClick(d.text_box(), Qt::Key_Return);
    });
    test::trigger(w(), "menu_refs");
    QCOMPARE(first_status, QStringLiteral("4 件"));
    // LIMIT's first use, not Counter's.
    QCOMPARE(f->processes.entries.size(), 1);
    QCOMPARE(started(), editor + " " + folder() + "/Mod.bas --line 3");
}

void tst_search::edits_on_disk_are_followed_data()
{
    QTest::addColumn<bool>("while_open");
    QTest::newRow("saved between searches") << false;
    QTest::newRow("saved while the dialog is open") << true;
}

void tst_search::edits_on_disk_are_followed()
{
    QFETCH(bool, while_open);
    // The index is built by a first search.
    test::on_dialog<Goto_Dialog>([&](Goto_Dialog &d) { QTest::keyClick(d.text_box(), 'x'); });
    test::trigger(w(), "menu_goto");
    // Three lines more above Counter and Reset_Counter: 4 -> 7, 7 -> 10.
    QStringList changed = module;
    changed.insert(2, QStringLiteral("' added"));
    changed.insert(2, QStringLiteral("' in the"));
    changed.insert(2, QStringLiteral("' lines"));
    const QString mod = folder() + QStringLiteral("/Mod.bas");
    if (!while_open)
        test::write_cp932(mod, changed);

    QString listed;
    test::on_dialog<Goto_Dialog>([&](Goto_Dialog &d) {
        QTest::keyClicks(d.text_box(), QStringLiteral("Counter"));
        listed = rows(d.list());
        if (while_open)
            test::write_cp932(mod, changed);
        QTest::keyClick(d.text_box(), Qt::Key_Return);
    });
    test::trigger(w(), "menu_goto");
    QCOMPARE(listed, while_open ? QStringLiteral("Counter\tFunction\tMod\tMod.bas\t4\n"
                                                 "Reset_Counter\tSub\tMod\tMod.bas\t7")
                                : QStringLiteral("Counter\tFunction\tMod\tMod.bas\t7\n"
                                                 "Reset_Counter\tSub\tMod\tMod.bas\t10"));
    QCOMPARE(started(), editor + " " + folder() + "/Mod.bas --line 7");

    // References: "Counter = n + LIMIT" was line 5, now 8; then 8 -> 9.
    QStringList again = changed;
    // Written just when while_open is true: one more line takes the second reference from 8 to 9,
    // while the list read before still says 8. In the other case the file stays as it is and 8 is
    // right.
    again.insert(2, QStringLiteral("' one more"));
    test::on_dialog<References_Dialog>([&](References_Dialog &d) {
        QTest::keyClicks(d.text_box(), QStringLiteral("limit"));
        QTRY_COMPARE(d.status()->text(), QStringLiteral("2 件"));
        listed = rows(d.list());
        if (while_open)
            test::write_cp932(mod, again);
        QTest::keyClick(d.text_box(), Qt::Key_Down);
        QTest::keyClick(d.text_box(), Qt::Key_Return);
    });
    test::trigger(w(), "menu_refs");
    QCOMPARE(listed, QStringLiteral("Mod.bas\t6\tPublic Const LIMIT = 5\n"
                                    "Mod.bas\t8\t    Counter = n + LIMIT"));
    QCOMPARE(started(), editor + " " + folder() + "/Mod.bas --line " + (while_open ? "9" : "8"));
    QVERIFY(f->messages.entries.isEmpty());
}

void tst_search::file_deleted_after_the_list_was_made()
{
    const QString mod = folder() + QStringLiteral("/Mod.bas");
    // Renamed while the dialog is open: Enter says the definition is gone.
    QStringList renamed = module;
    renamed[6] = QStringLiteral("Public Sub Reset_All()");
    test::on_dialog<Goto_Dialog>([&](Goto_Dialog &d) {
        QTest::keyClicks(d.text_box(), QStringLiteral("Reset_Counter"));
        test::write_cp932(mod, renamed);
        QTest::keyClick(d.text_box(), Qt::Key_Return);
    });
    test::trigger(w(), "menu_goto");
    QCOMPARE(f->messages.texts(),
             QStringList{QStringLiteral("Mod.bas に Reset_Counter が見つかりません。")});
    QVERIFY(f->processes.entries.isEmpty());
    // Cleared so that the next comparison sees just the message about the deleted file, which
    // gives its full path and not the name as the project writes it.
    f->messages.entries.clear();
    // Deleted while the dialog is open: Enter says so and starts nothing.
    test::on_dialog<Goto_Dialog>([&](Goto_Dialog &d) {
        QTest::keyClicks(d.text_box(), QStringLiteral("Counter"));
        QVERIFY(QFile::remove(mod));
        QTest::keyClick(d.text_box(), Qt::Key_Return);
    });
    test::trigger(w(), "menu_goto");
    QCOMPARE(f->messages.texts(), QStringList{QStringLiteral("%1 が見つかりません。").arg(mod)});
    QVERIFY(f->processes.entries.isEmpty());
    // The next search leaves it out and names it once in the status line.
    QString status, listed;
    test::on_dialog<Goto_Dialog>([&](Goto_Dialog &d) {
        QTest::keyClicks(d.text_box(), QStringLiteral("count"));
        status = d.status()->text();
        listed = rows(d.list());
    });
    test::trigger(w(), "menu_goto");
    QCOMPARE(listed, QStringLiteral("Count_Forms\tFunction\tMain\tMain.frm\t9"));
    QCOMPARE(status.count(QStringLiteral("Mod.bas")), 1);
    QVERIFY(status.startsWith(QStringLiteral("1 件")));

    // A reference in a file deleted while the dialog is open.
    const QString main_frm = folder() + QStringLiteral("/Main.frm");
    test::on_dialog<References_Dialog>([&](References_Dialog &d) {
        QTest::keyClicks(d.text_box(), QStringLiteral("Count_Forms"));
        QTRY_COMPARE(d.status()->text().left(3), QStringLiteral("1 件"));
        QVERIFY(QFile::remove(main_frm));
        QTest::keyClick(d.text_box(), Qt::Key_Return);
    });
    test::trigger(w(), "menu_refs");
    QCOMPARE(f->messages.texts().last(), QStringLiteral("%1 が見つかりません。").arg(main_frm));
    QVERIFY(f->processes.entries.isEmpty());
}

void tst_search::qualified_names_and_blanks_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("module and name") << "Mod.count"
                                     << "Counter Reset_Counter";
    QTest::newRow("other module") << "main.count"
                                  << "Count_Forms";
    QTest::newRow("beginning of the module") << "oth.o"
                                             << "Other_Click";
    QTest::newRow("whole module") << "mod."
                                  << "Counter LIMIT Reset_Counter";
    QTest::newRow("no such module") << "Other.Counter"
                                    << "";
    QTest::newRow("blanks around") << "  Form_Load "
                                   << "Form_Load";
    QTest::newRow("blanks around both parts") << " Main . form_load "
                                              << "Form_Load";
}

void tst_search::qualified_names_and_blanks()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QString listed;
    test::on_dialog<Goto_Dialog>([&](Goto_Dialog &d) {
        QTest::keyClicks(d.text_box(), typed);
        QStringList names;
        for (const QString &row : rows(d.list()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            names << row.section(QLatin1Char('\t'), 0, 0);
        listed = names.join(QLatin1Char(' '));
    });
    test::trigger(w(), "menu_goto");
    QCOMPARE(listed, expected);
}

void tst_search::private_names_keywords_and_keys()
{
    // A and Shared each define Tally, private in the form and public in the module, so what the
    // name means depends on where the search starts. B has none of its own, and its call goes to
    // Shared's.
    const QStringList form_a = {
        "VERSION 5.00",              // 1
        "Begin VB.Form A",           // 2
        "End",                       // 3
        "Attribute VB_Name = \"A\"", // 4
        "Private Sub Tally()",       // 5
        "End Sub",                   // 6
        "Private Sub Form_Load()",   // 7
        "\tDim i As Long",           // 8
        "\tFor i = 1 To 2",          // 9
        "\t\tTally",                 // 10
        "\tNext",                    // 11
        "End Sub",                   // 12
    };
    const QStringList form_b = {
        "VERSION 5.00",
        "Begin VB.Form B",
        "End",
        "Attribute VB_Name = \"B\"",
        "Private Sub Form_Load()", // 5
        "\tTally",                 // 6
        "End Sub",
    };
    // The enumerator Next gives the index a name that is also a keyword. The Next that closes A's
    // loop must not be taken for it.
    const QStringList shared = {
        "Attribute VB_Name = \"Shared\"", // 1
        "Public Enum Moves",              // 2
        "    Next",                       // 3
        "End Enum",                       // 4
        "Public Sub Tally()",             // 5
        "End Sub",                        // 6
    };
    const QString vbp =
        test::write_project(dir->filePath(QStringLiteral("scope")), QStringLiteral("Scope.vbp"),
                            {"Type=Exe", "Form=A.frm", "Form=B.frm", "Module=Shared; Shared.bas"},
                            {{QStringLiteral("A.frm"), form_a},
                             {QStringLiteral("B.frm"), form_b},
                             {QStringLiteral("Shared.bas"), shared}});
    test::Window_Fixture g(vbp, QStringList{QStringLiteral("editor=") + editor});
    g.start();
    auto &win = g.window();

    // The text the dialog starts with, then the rows for it or for `typed`.
    auto refs_by_shift_f12 = [&](QWidget *focus, const QString &typed) {
        // This text stays in the result when the key opens no dialog, so that case can be told
        // from a dialog with an empty box.
        QString text = QStringLiteral("no dialog"), found;
        // Back to the window, as the window manager does once a dialog closed.
        win.activateWindow();
        // A shortcut works only in an active window, and with a second window about, the right one
        // has to be waited for.
        if (!QTest::qWaitForWindowActive(&win))
            return QStringLiteral("window not active");
        test::on_dialog<References_Dialog>([&](References_Dialog &d) {
            text = d.text_box()->text();
            if (!typed.isEmpty()) {
                // The search may finish after the keys, so the test waits until the rows differ
                // from those the dialog started with. This needs a typed text whose rows are not
                // the same as the first ones.
                const QString before = rows(d.list());
                QTest::keyClicks(d.text_box(), typed);
                QTRY_VERIFY(rows(d.list()) != before);
            }
            found = rows(d.list());
        });
        QTest::keyClick(focus, Qt::Key_F12, Qt::ShiftModifier);
        return text + QLatin1Char('|') + found;
    };
    // From no form: Shared's public Tally, not A's own.
    QCOMPARE(refs_by_shift_f12(view_of(win.Grid_frm), QStringLiteral("tally")),
             QStringLiteral("|B.frm\t6\t    Tally\nShared.bas\t5\tPublic Sub Tally()"));
    // From A's Tally: only A's lines.
    key(win.Grid_frm, Qt::Key_Return);
    QCOMPARE(win.Grid1->TextMatrix(win.Grid1->Row(), Procedure_Column::Header),
             QStringLiteral("Private Sub Tally()"));
    QCOMPARE(refs_by_shift_f12(view_of(win.Grid1), QString()),
             QStringLiteral("Tally|A.frm\t5\tPrivate Sub Tally()\nA.frm\t10\t        Tally"));

    // F12 from the code view: the line's name, never a keyword.
    key(win.Grid1, Qt::Key_Down);
    key(win.Grid1, Qt::Key_Return);
    QCOMPARE(win.focusWidget(), view_of(win.Grid2));
    auto goto_by_f12 = [&] {
        QString text = QStringLiteral("no dialog");
        win.activateWindow();
        if (!QTest::qWaitForWindowActive(&win))
            return QStringLiteral("window not active");
        QWidget *code_view = view_of(win.Grid2);
        test::on_dialog<Goto_Dialog>([&](Goto_Dialog &d) { text = d.text_box()->text(); });
        QTest::keyClick(code_view, Qt::Key_F12);
        return text;
    };
    QStringList prefilled;
    // Down goes through the four lines of the body before its End Sub. i is no definition in the
    // project, so the Dim and For lines give nothing; Tally gives itself; Next gives nothing
    // although Shared has an enumerator of that name.
    for (int k = 0; k < 4; ++k) {
        prefilled << win.Grid2->TextMatrix(win.Grid2->Row(), Code_Column::Text).trimmed() + "="
                         + goto_by_f12();
        key(win.Grid2, Qt::Key_Down);
    }
    QCOMPARE(prefilled.join(QLatin1Char('|')),
             QStringLiteral("Dim i As Long=|For i = 1 To 2=|Tally=Tally|Next="));
    // From B: Shared's and B's, not A's.
    key(win.Grid2, Qt::Key_Escape);
    key(win.Grid1, Qt::Key_Escape);
    key(win.Grid_frm, Qt::Key_Down);
    key(win.Grid_frm, Qt::Key_Return);
    // The text is saved before the typing, hence Form_Load; the rows belong to tally, which took
    // its place.
    QCOMPARE(refs_by_shift_f12(view_of(win.Grid1), QStringLiteral("tally")),
             QStringLiteral("Form_Load|B.frm\t6\t    Tally\nShared.bas\t5\tPublic Sub Tally()"));
    QVERIFY(g.messages.entries.isEmpty());
    QVERIFY(g.processes.entries.isEmpty());
}

void tst_search::chosen_form_is_scrolled_into_view()
{
    QStringList project = {"Type=Exe"};
    QList<QPair<QString, QStringList>> forms;
    for (int k = 1; k <= 80; ++k) {
        const QString name = QStringLiteral("F%1").arg(k);
        project << QStringLiteral("Form=%1.frm").arg(name);
        forms.append({name + QStringLiteral(".frm"),
                      {QStringLiteral("Attribute VB_Name = \"%1\"").arg(name),
                       QStringLiteral("Private Sub Proc%1()").arg(k), QStringLiteral("End Sub")}});
    }
    const QString vbp = test::write_project(dir->filePath(QStringLiteral("many")),
                                            QStringLiteral("Many.vbp"), project, forms);
    test::Window_Fixture g(vbp, QStringList{QStringLiteral("editor=") + editor});
    g.start();
    auto &win = g.window();
    test::on_dialog<Goto_Dialog>([&](Goto_Dialog &d) {
        // The qualifier has to be this long: F70 fits one module, while F7 would fit F7 and F70 to
        // F79.
        QTest::keyClicks(d.text_box(), QStringLiteral("F70.Proc"));
        QTest::keyClick(d.text_box(), Qt::Key_Return);
    });
    test::trigger(win, "menu_goto");
    QCOMPARE(win.Grid_frm->Row(), 70);
    QCOMPARE(win.Grid_frm->TextMatrix(70, Form_Column::Name), QStringLiteral("F70.FRM"));
    QCOMPARE(win.Grid1->TextMatrix(win.Grid1->Row(), Procedure_Column::Header),
             QStringLiteral("Private Sub Proc70()"));
    // As with the procedures, row 70 of the grid is model row 69, and the cell's middle has to lie
    // inside the visible part.
    Grid_View *list = view_of(win.Grid_frm);
    const QRect cell = list->visualRect(list->model()->index(69, Form_Column::Name));
    QVERIFY2(list->viewport()->rect().contains(cell.center()), "the form is out of sight");
}

QTEST_MAIN(tst_search)
#include "tst_search.moc"
