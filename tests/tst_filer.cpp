// The open dialog and the Open command: choosing a project file from the
// drive, folder and file lists, by mouse and by keys.
#include "support/test_support.h"

#include "core/platform/win_path.h"
#include "core/state/columns.h"
#include "core/state/grid.h"
#include "gui/dialogs/file_lists.h"
#include "gui/dialogs/filer.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStorageInfo>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace mokuji;
using mokuji::test::view_of;

namespace {

// Drives the filer dialog through real clicks and keys and checks what it leaves in the shared
// state, the window's grid and title, and the recorded messages. The tests up to drive_not_ready
// build the dialog directly over a started window; the open_command tests trigger the window's
// Open action and act on the dialog from a callback registered beforehand. Start_dir has to be set
// before the dialog is built, because the constructor takes the first folder of its lists from it.
// A click on a file already writes the chosen path to the state, while OK or Enter ends the
// dialog.
const QString not_selected = QStringLiteral("ファイルが選択せれていません。");

// Gives null when the name is missing and also when it is listed twice, so a duplicate entry
// counts as not found.
QListWidgetItem *file_item(const filer &dialog, const QString &name)
{
    const QList<QListWidgetItem *> items = dialog.File->findItems(name, Qt::MatchExactly);
    return items.size() == 1 ? items.first() : nullptr;
}

void click_file(filer &dialog, const QString &name)
{
    // A missing entry ends the whole run through qFatal, with the name in the output, before the
    // null item could be used for its rectangle.
    QListWidgetItem *item = file_item(dialog, name);
    if (!item)
        qFatal("no file %s in the list", qPrintable(name));
    // visualItemRect answers in viewport coordinates, so the click has to go to the viewport and
    // not to the list widget around it.
    QTest::mouseClick(dialog.File->viewport(), Qt::LeftButton, {},
                      dialog.File->visualItemRect(item).center());
}

// Finds an entry by the full path kept under Qt::UserRole and not by its text. The path must be
// spelled as the list stores it, which is why folder_list_opens_entries passes its folders through
// shown(). Null if nothing matches.
QListWidgetItem *dir_item(const filer &dialog, const QString &path)
{
    for (int i = 0; i < dialog.Dir->count(); ++i) {
        if (dialog.Dir->item(i)->data(Qt::UserRole).toString() == path)
            return dialog.Dir->item(i);
    }
    return nullptr;
}

// Keeps the order of the list, so comparing the result checks the sorting as well as the filter.
QStringList file_names(const filer &dialog)
{
    QStringList names;
    for (int i = 0; i < dialog.File->count(); ++i)
        names.append(dialog.File->item(i)->text());
    return names;
}

// Creates missing parents too and accepts a folder that exists already. The path comes back
// unchanged, so a call can stand inside a larger expression.
QString make_folder(const QString &path)
{
    QDir().mkpath(path);
    return path;
}

void touch(const QString &path)
{
    test::write_bytes(path, "Type=Exe\r\n");
}

// The path as the dialog shows it: with "\" on Windows.
QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The listed volume that holds the folder: "/" unless it has one of its own.
QString drive_of(const QString &folder)
{
    const QString root = shown(QStorageInfo(folder).rootPath());
    return mounted_roots().contains(root) ? root : QStringLiteral("/");
}

// The top of the folder's tree: "/", or on Windows its drive's root.
QString root_of(const QString &folder)
{
#ifdef Q_OS_WIN
    // The first three characters are the drive's root: "C:/Users/x" gives "C:/", shown as "C:\".
    return shown(folder.left(3));
#else
    Q_UNUSED(folder);
    return QStringLiteral("/");
#endif
}

QString title_cell(test::Window_Fixture &f)
{
    return f.window().Grid_frm->TextMatrix(0, Form_Column::Name);
}

// A started window without first-start messages.
struct Started {
    // No project is passed in, so the window starts with nothing open and Open is enabled.
    test::Window_Fixture f{QString(), QStringList{QStringLiteral("[vb]")}};
    Started()
    {
        f.start();
        // The current folder is process-wide, so the test gets a fresh one inside the fixture's
        // own temporary folder. start_folder relies on it being empty: it expects here.vbp to be
        // the one project listed there.
        QDir::setCurrent(make_folder(f.temp_path(QStringLiteral("cwd"))));
    }
};

} // namespace

// Qt Test runs a slot once for every row of its _data partner. Each run builds a new Started, so a
// choice made in one row cannot show up in the next.
class tst_filer : public QObject {
    Q_OBJECT
private slots:
    void choice_sets_paths_data();
    void choice_sets_paths();
    void second_choice_wins();
    void ok_without_selection_data();
    void ok_without_selection();
    void enter_in_file_list_data();
    void enter_in_file_list();
    void start_folder_data();
    void start_folder();
    void file_pattern();
    void folder_list_opens_entries_data();
    void folder_list_opens_entries();
    void drive_not_ready();
    void open_command_data();
    void open_command();
    void open_command_failure();
};

void tst_filer::choice_sets_paths_data()
{
    QTest::addColumn<bool>("root");
    QTest::newRow("root") << true;
    QTest::newRow("folder") << false;
}

// Chooses a file with one click, without OK, and expects the path, the label and the title cell to
// be set at once. The upper-case names also check that the case is kept as it is on the disk.
void tst_filer::choice_sets_paths()
{
    QFETCH(bool, root);
    Started s;
    const QString src = make_folder(s.f.temp_path(QStringLiteral("SRC")));
    touch(src + QStringLiteral("/PRJ.VBP"));
    s.f.st().Start_dir = src;
    filer dialog(&s.f.window(), s.f.window().state(), *s.f.window().Grid_frm,
                 *s.f.window().services().messages);
    dialog.show();
    if (root) {
        // No project can be put into "/" here: the folder list goes to the
        // root and the file list shows a project elsewhere; the paths come
        // from the folder list.
        dialog.Dir->setPath(root_of(src));
        // Has to follow the move of the folder list: the file list goes along with that one, so in
        // the other order it would end up at the root, where PRJ.VBP is not listed.
        dialog.File->setPath(src);
    }
    click_file(dialog, QStringLiteral("PRJ.VBP"));

    // A root ends in a separator already and gets no second one: "/" gives "/PRJ.VBP", while a
    // folder "/tmp/SRC" becomes "/tmp/SRC/" and then "/tmp/SRC/PRJ.VBP".
    const QString expected_path = root ? root_of(src) : shown(src) + path_separator();
    QCOMPARE(s.f.st().vbp_file, expected_path + QStringLiteral("PRJ.VBP"));
    QCOMPARE(s.f.st().File_path, expected_path);
    QCOMPARE(dialog.L_filename->text(), s.f.st().vbp_file);
    QCOMPARE(title_cell(s.f), QStringLiteral("PRJ.VBP"));
    QCOMPARE(s.f.st().Cur_drive, QString());
    QVERIFY(s.f.messages.entries.isEmpty());
}

// A later click replaces everything the earlier one set: path, label and title cell. OK then
// accepts the last choice.
void tst_filer::second_choice_wins()
{
    Started s;
    const QString src = make_folder(s.f.temp_path(QStringLiteral("src")));
    touch(src + QStringLiteral("/first.vbp"));
    touch(src + QStringLiteral("/second.vbp"));
    s.f.st().Start_dir = src;
    filer dialog(&s.f.window(), s.f.window().state(), *s.f.window().Grid_frm,
                 *s.f.window().services().messages);
    dialog.show();
    click_file(dialog, QStringLiteral("first.vbp"));
    click_file(dialog, QStringLiteral("second.vbp"));
    QTest::mouseClick(dialog.cmd_open, Qt::LeftButton);

    const QString second = shown(src + QStringLiteral("/second.vbp"));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(s.f.st().vbp_file, second);
    QCOMPARE(s.f.st().File_path, shown(src) + path_separator());
    QCOMPARE(dialog.L_filename->text(), second);
    QCOMPARE(title_cell(s.f), QStringLiteral("second.vbp"));
    // Row 0 follows the click, but row 1 gets the full path with OK: ok_without_selection finds it
    // still empty after a choice that was not accepted.
    QCOMPARE(s.f.window().Grid_frm->TextMatrix(1, Form_Column::Name), second);
}

void tst_filer::ok_without_selection_data()
{
    QTest::addColumn<bool>("chosen_then_moved");
    QTest::newRow("nothing chosen") << false;
    QTest::newRow("chosen, then another folder") << true;
}

// OK goes by the selection in the file list, not by the path in the state. In the second row
// vbp_file is still set, yet OK asks for a file, because the list has moved to another folder.
void tst_filer::ok_without_selection()
{
    QFETCH(bool, chosen_then_moved);
    Started s;
    const QString src = make_folder(s.f.temp_path(QStringLiteral("src")));
    make_folder(src + QStringLiteral("/sub"));
    touch(src + QStringLiteral("/prj.vbp"));
    s.f.st().Start_dir = src;
    filer dialog(&s.f.window(), s.f.window().state(), *s.f.window().Grid_frm,
                 *s.f.window().services().messages);
    dialog.show();
    if (chosen_then_moved) {
        click_file(dialog, QStringLiteral("prj.vbp"));
        // The subfolder holds no project, so the file list is empty afterwards and nothing in it
        // can be selected.
        dialog.Dir->setPath(src + QStringLiteral("/sub"));
    }
    QTest::mouseClick(dialog.cmd_open, Qt::LeftButton);

    QCOMPARE(s.f.messages.texts(), QStringList{not_selected});
    QCOMPARE(s.f.messages.entries.first().title, QStringLiteral("MOKUJI"));
    // The message does not end the dialog; the user can go on and choose a file.
    QVERIFY(dialog.isVisible());
    QCOMPARE(s.f.window().Grid_frm->TextMatrix(1, Form_Column::Name), QString());
    // A choice stays as it was made; only OK asks again.
    QCOMPARE(s.f.st().vbp_file,
             chosen_then_moved ? shown(src + QStringLiteral("/prj.vbp")) : QString());
    QCOMPARE(title_cell(s.f), chosen_then_moved ? QStringLiteral("prj.vbp") : QString());
}

void tst_filer::enter_in_file_list_data()
{
    QTest::addColumn<bool>("selected");
    QTest::newRow("with a selection") << true;
    QTest::newRow("without a selection") << false;
}

// Enter in the file list accepts a selected file just as OK does. Without a selection it does
// nothing at all: no message, unlike OK, and the dialog stays open.
void tst_filer::enter_in_file_list()
{
    QFETCH(bool, selected);
    Started s;
    const QString src = make_folder(s.f.temp_path(QStringLiteral("src")));
    touch(src + QStringLiteral("/prj.vbp"));
    s.f.st().Start_dir = src;
    // The second file shows where Down lands. If focus alone had made prj.vbp the current choice,
    // Down would move on to second.vbp and the path compared below would differ.
    touch(src + QStringLiteral("/second.vbp"));
    filer dialog(&s.f.window(), s.f.window().state(), *s.f.window().Grid_frm,
                 *s.f.window().services().messages);
    dialog.show();
    dialog.activateWindow();
    // Keyboard focus is given to a widget of the active window, so the test waits for activation
    // before it sets the focus and sends keys.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QTRY_COMPARE(QApplication::activeWindow(), &dialog);
    // Focus marks the first file without choosing it; Down then chooses it.
    dialog.File->setFocus(Qt::TabFocusReason);
    if (selected)
        QTest::keyClick(dialog.File, Qt::Key_Down);
    QTest::keyClick(dialog.File, Qt::Key_Return);

    QVERIFY(s.f.messages.entries.isEmpty());
    QCOMPARE(dialog.isVisible(), !selected);
    const QString prj = shown(src + QStringLiteral("/prj.vbp"));
    QCOMPARE(s.f.st().vbp_file, selected ? prj : QString());
    QCOMPARE(s.f.window().Grid_frm->TextMatrix(1, Form_Column::Name), selected ? prj : QString());
}

void tst_filer::start_folder_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("found");
    QTest::newRow("existing") << QStringLiteral("start") << true;
    QTest::newRow("empty: the current folder") << QString() << true;
    QTest::newRow("missing") << QStringLiteral("nowhere") << false;
}

// Two folders hold one differently named project each, so the single name in the file list tells
// which folder was opened. An empty start folder falls back to the current one silently, a missing
// one does so with a message.
void tst_filer::start_folder()
{
    QFETCH(QString, start);
    QFETCH(bool, found);
    Started s;
    touch(QDir::currentPath() + QStringLiteral("/here.vbp"));
    const QString existing = make_folder(s.f.temp_path(QStringLiteral("start")));
    touch(existing + QStringLiteral("/there.vbp"));
    // The row's short name becomes a full path in the temporary folder; "nowhere" is not created
    // there. The empty value must stay empty, or it would name the temporary folder itself.
    if (!start.isEmpty())
        start = s.f.temp_path(start);
    s.f.st().Start_dir = start;
    // The dialog is not shown in this test, so the message and all the paths checked below come
    // from its construction.
    filer dialog(&s.f.window(), s.f.window().state(), *s.f.window().Grid_frm,
                 *s.f.window().services().messages);

    const QString expected = shown(start.isEmpty() || !found ? QDir::currentPath() : start);
    QCOMPARE(s.f.messages.texts(),
             found ? QStringList()
                   : QStringList{QStringLiteral("スタートディレクトリが、見つかりません。")});
    QCOMPARE(dialog.Drive->Drive(), drive_of(expected));
    QCOMPARE(dialog.Dir->Path(), expected);
    QCOMPARE(dialog.File->Path(), expected);
    QCOMPARE(dialog.L_filename->text(), expected);
    QCOMPARE(file_names(dialog), QStringList{start == existing ? QStringLiteral("there.vbp")
                                                               : QStringLiteral("here.vbp")});
}

// The pattern ignores case but must match the whole name: "e.vbp.bak" and "f.vbpx" contain ".vbp"
// and are still left out.
void tst_filer::file_pattern()
{
    Started s;
    const QString src = make_folder(s.f.temp_path(QStringLiteral("src")));
    for (const char *name : {"a.vbp", "B.VBP", "c.Vbp", "d.frm", "e.vbp.bak", "f.vbpx", "g.vbg"})
        touch(src + QLatin1Char('/') + QLatin1String(name));
    // A folder whose name fits the pattern must not appear among the files.
    make_folder(src + QStringLiteral("/folder.vbp"));
    s.f.st().Start_dir = src;
    filer dialog(&s.f.window(), s.f.window().state(), *s.f.window().Grid_frm,
                 *s.f.window().services().messages);

    QCOMPARE(dialog.File->Pattern(), QStringLiteral("*.vbp"));
    // The order ignores case as well; sorted by character code, "B.VBP" would come before "a.vbp".
    QCOMPARE(file_names(dialog), (QStringList{QStringLiteral("a.vbp"), QStringLiteral("B.VBP"),
                                              QStringLiteral("c.Vbp")}));
    // Filling the list selects nothing, so there is no file name until the user chooses one.
    QCOMPARE(dialog.File->FileName(), QString());
}

void tst_filer::folder_list_opens_entries_data()
{
    QTest::addColumn<bool>("by_keys");
    QTest::newRow("Enter") << true;
    QTest::newRow("double click") << false;
}

// Opens a subfolder and then goes back to its parent, by keys or by mouse, and checks that the
// file list and the label follow the folder list. The paths are in native form because they are
// compared with what the dialog shows.
void tst_filer::folder_list_opens_entries()
{
    QFETCH(bool, by_keys);
    Started s;
    const QString top = shown(make_folder(s.f.temp_path(QStringLiteral("top"))));
    const QString inner = shown(make_folder(top + QStringLiteral("/inner")));
    // Sorts after "inner", so one Down from the top folder has to land on "inner".
    make_folder(top + QStringLiteral("/other"));
    touch(inner + QStringLiteral("/in.vbp"));
    s.f.st().Start_dir = top;
    filer dialog(&s.f.window(), s.f.window().state(), *s.f.window().Grid_frm,
                 *s.f.window().services().messages);
    dialog.show();
    QCOMPARE(dialog.Dir->highlighted(), top);

    // By keys, one arrow moves the highlight and Enter opens it, so the highlight is checked in
    // between. By mouse, the key argument is unused and the entry is looked up by its path.
    auto open = [&](const QString &folder, int key) {
        if (by_keys) {
            QTest::keyClick(dialog.Dir, Qt::Key(key));
            QCOMPARE(dialog.Dir->highlighted(), folder);
            QTest::keyClick(dialog.Dir, Qt::Key_Return);
        } else {
            const QPoint at = dialog.Dir->visualItemRect(dir_item(dialog, folder)).center();
            // A real double click begins with a plain click on the same entry, so that is sent
            // first.
            QTest::mouseClick(dialog.Dir->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(dialog.Dir->viewport(), Qt::LeftButton, {}, at);
        }
    };
    open(inner, Qt::Key_Down); // the first subfolder lies right below
    QCOMPARE(dialog.Dir->Path(), inner);
    QCOMPARE(dialog.File->Path(), inner);
    QCOMPARE(dialog.L_filename->text(), inner);
    QCOMPARE(file_names(dialog), QStringList{QStringLiteral("in.vbp")});
    // The highlight moves to the opened folder, which is what lets the next step reach the parent
    // with a single Up.
    QCOMPARE(dialog.Dir->highlighted(), inner);

    open(top, Qt::Key_Up); // and the parent right above
    QCOMPARE(dialog.Dir->Path(), top);
    // The top folder holds subfolders but no project, so the names of the inner folder must be
    // gone and nothing takes their place.
    QCOMPARE(file_names(dialog), QStringList());

    // Enter on the open folder itself changes nothing.
    QTest::keyClick(dialog.Dir, Qt::Key_Return);
    QCOMPARE(dialog.Dir->Path(), top);
    QVERIFY(s.f.messages.entries.isEmpty());
}

// Picks a volume that cannot be read and expects one message and a return to a usable drive, with
// the folder list and the label following.
void tst_filer::drive_not_ready()
{
    Started s;
#ifdef Q_OS_WIN
    // A drive letter no volume has is not ready. The program's drive, where
    // the dialog goes back to, is listed after it.
    const QString here = drive_of(QDir::currentPath());
    const QString program_drive = drive_of(program_folder());
    QString gone;
    // Tries Y down to D and keeps the first letter that is not mounted; the loop ends as soon as
    // one is found.
    for (char letter = 'Y'; letter > 'C' && gone.isEmpty(); --letter) {
        const QString root = QStringLiteral("%1:\\").arg(QLatin1Char(letter));
        if (!mounted_roots().contains(root))
            gone = root;
    }
    // The missing volume stands right behind the current one, so that a single Down selects it.
    QStringList volumes{here, gone};
    if (program_drive != here)
        volumes.append(program_drive);
    // Each drive but the current folder's opens at its root.
    const QString back_path = program_drive == here ? shown(QDir::currentPath()) : program_drive;
#else
    const QString here = QStringLiteral("/");
    const QString program_drive = here;
    // A path that is not created stands in for a volume that has been unmounted.
    const QString gone = s.f.temp_path(QStringLiteral("unmounted"));
    const QStringList volumes{here, gone};
    const QString back_path = QDir::currentPath();
#endif
    filer dialog(&s.f.window(), s.f.window().state(), *s.f.window().Grid_frm,
                 *s.f.window().services().messages);
    dialog.show();
    dialog.Drive->set_volumes(volumes);
    // Takes a whole path and selects the listed volume it lies on; with "/" and the missing folder
    // listed, the current folder gives "/".
    dialog.Drive->setDrive(QDir::currentPath());
    QCOMPARE(dialog.Drive->Drive(), here);

    QTest::keyClick(dialog.Drive, Qt::Key_Down);

    QCOMPARE(s.f.messages.texts(), QStringList{QStringLiteral("ドライブの準備ができてません。")});
    QCOMPARE(s.f.messages.entries.first().title, QStringLiteral("MOKUJI"));
    // Back on the drive of the program's folder, at its current folder.
    QCOMPARE(dialog.Drive->Drive(), program_drive);
    QCOMPARE(dialog.Dir->Path(), back_path);
    QCOMPARE(dialog.L_filename->text(), back_path);
}

void tst_filer::open_command_data()
{
    QTest::addColumn<QString>("ending");
    QTest::addColumn<bool>("opens");
    QTest::newRow("o k") << QStringLiteral("ok") << true;
    QTest::newRow("cancel") << QStringLiteral("cancel") << false;
    QTest::newRow("close box keeps the choice") << QStringLiteral("close") << true;
}

// Runs the Open command from the menu action to the opened project, with three ways to end the
// dialog. Closing it by its box counts as accepting, because the click has already stored the
// path; Cancel empties the path again, and nothing opens.
void tst_filer::open_command()
{
    QFETCH(QString, ending);
    QFETCH(bool, opens);
    Started s;
    const QString src = s.f.temp_path(QStringLiteral("prj"));
    test::write_project(src, QStringLiteral("Prj.vbp"),
                        {QStringLiteral("Type=Exe"), QStringLiteral("Form=Main.frm"),
                         QStringLiteral("Form=Sub\\Edit.frm")},
                        {{QStringLiteral("Main.frm"), {QStringLiteral("Option Explicit")}}});
    s.f.st().Start_dir = src;
    QAction *open = s.f.window().Menu_open;
    QVERIFY(open->isEnabled());

    // Has to be registered before the trigger: trigger() returns after the dialog has ended, so
    // nothing below it could still reach the dialog.
    test::on_dialog<filer>([ending](filer &dialog) {
        click_file(dialog, QStringLiteral("Prj.vbp"));
        if (ending == QLatin1String("ok"))
            QTest::mouseClick(dialog.cmd_open, Qt::LeftButton);
        else if (ending == QLatin1String("cancel"))
            QTest::mouseClick(dialog.cmd_end, Qt::LeftButton);
        else
            dialog.close();
    });
    open->trigger();

    QVERIFY(s.f.messages.entries.isEmpty());
    // Holds for Cancel too: the title cell keeps the clicked name although the path in the state
    // is emptied.
    QCOMPARE(title_cell(s.f), QStringLiteral("Prj.vbp"));
    const QString vbp = shown(src + QStringLiteral("/Prj.vbp"));
    if (opens) {
        QCOMPARE(s.f.st().vbp_file, vbp);
        QCOMPARE(s.f.window().windowTitle(), vbp.toUpper());
        QVERIFY(s.f.window().Grid_frm->Visible());
        // The forms follow the project's name in the order of the project file and in upper case,
        // while the project's name keeps its spelling.
        QCOMPARE(test::dump(s.f.window().Grid_frm),
                 QStringLiteral("Prj.vbp\nMAIN.FRM\nSUB\\EDIT.FRM"));
        // The form list has the focus, so Enter opens the first form at once.
        // (the window is active again only once the platform says so)
        QCOMPARE(s.f.window().focusWidget(), view_of(s.f.window().Grid_frm));
        QVERIFY(!open->isEnabled());
        QVERIFY(s.f.window().Menu_close->isEnabled());
        // Opening a project makes its folder the current one.
        QCOMPARE(QDir::currentPath(), src);
    } else {
        QCOMPARE(s.f.st().vbp_file, QString());
        QCOMPARE(s.f.window().windowTitle(), QStringLiteral("MOKUJI"));
        QVERIFY(!s.f.window().Grid_frm->Visible());
        QVERIFY(open->isEnabled());
    }
}

// The dialog accepts a file that has vanished since it was listed, so the failure arises when the
// window opens the project. The window must then be as if nothing had been chosen, and Open must
// work again.
void tst_filer::open_command_failure()
{
    Started s;
    const QString src = s.f.temp_path(QStringLiteral("prj"));
    const QString vbp = shown(
        test::write_project(src, QStringLiteral("Prj.vbp"), {QStringLiteral("Form=Main.frm")}, {}));
    s.f.st().Start_dir = src;
    test::Window_Under_Test &window = s.f.window();

    // Chosen, then deleted before OK.
    test::on_dialog<filer>([vbp](filer &dialog) {
        click_file(dialog, QStringLiteral("Prj.vbp"));
        QFile::remove(vbp);
        QTest::mouseClick(dialog.cmd_open, Qt::LeftButton);
    });
    window.Menu_open->trigger();

    QCOMPARE(s.f.messages.texts(),
             QStringList{QStringLiteral("プロジェクト %1 を開けません。").arg(vbp)});
    QCOMPARE(s.f.st().vbp_file, QString());
    QCOMPARE(window.windowTitle(), QStringLiteral("MOKUJI"));
    QVERIFY(!window.Grid_frm->Visible());
    QVERIFY(window.Menu_open->isEnabled());
    // The commands that need a project stay disabled after the failed open.
    QVERIFY(!window.Menu_close->isEnabled());
    QVERIFY(!window.menu_compile->isEnabled());
    QVERIFY(!window.Menu_make->isEnabled());
    QVERIFY(!window.menu_vb_go->isEnabled());

    // Open runs again and opens the project once it is back.
    test::write_project(src, QStringLiteral("Prj.vbp"), {QStringLiteral("Form=Main.frm")}, {});
    test::on_dialog<filer>([](filer &dialog) {
        click_file(dialog, QStringLiteral("Prj.vbp"));
        QTest::keyClick(dialog.File, Qt::Key_Return);
    });
    window.Menu_open->trigger();
    // Still the one message of the first attempt; the second open added none.
    QCOMPARE(s.f.messages.entries.size(), 1);
    QCOMPARE(window.windowTitle(), vbp.toUpper());
    QCOMPARE(test::dump(window.Grid_frm), QStringLiteral("Prj.vbp\nMAIN.FRM"));
}

QTEST_MAIN(tst_filer)
#include "tst_filer.moc"
