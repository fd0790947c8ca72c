// The project file: splitting its path, its "Form=" lines in the form list,
// and project files and form names of every odd kind.
#include "support/test_support.h"

#include "core/platform/failure.h"
#include "core/state/columns.h"
#include "core/state/grid.h"
#include "core/text/code_page.h"
#include "core/vb/project_reader.h"
#include "gui/panes/form_list.h"

#include <QAction>
#include <QDir>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace mokuji;
using mokuji::test::view_of;

namespace {

// Ends each line with line_end, the last one too, so a file without a final line end, or with
// bytes that are not valid text, has to be given as raw bytes instead.
QByteArray cp932_lines(const QStringList &lines, const QByteArray &line_end = "\r\n")
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += encode_ansi(line, 932) + line_end;
    return bytes;
}

// Expected text of test::menu_states once a project is open: opening another one is off until
// Menu_close is used.
const QString open_state =
    QStringLiteral("Menu_open off, Menu_close on, Menu_make on, menu_compile on, menu_vb_go on");

} // namespace

// Qt Test pairs each slot with the one of the same name plus "_data" and runs it once per data
// row. init() and cleanup() surround each of those runs, so no row sees the window, state or files
// of another.
class tst_project : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void path_read_data();
    void path_read();
    void form_lines_data();
    void form_lines();
    void opening_sets_caption_folder_and_menus();
    void no_form_line_keeps_the_old_rows();
    void a_smaller_project_drops_rows_but_frm_file_keeps_old_slots();
    void more_than_101_forms_are_all_listed_data();
    void more_than_101_forms_are_all_listed();
    void more_forms_than_row_numbers_are_refused_data();
    void more_forms_than_row_numbers_are_refused();
    void project_files_that_cannot_be_read_data();
    void project_files_that_cannot_be_read();
    void a_line_of_megabytes();
    void odd_form_names_open_from_the_list_data();
    void odd_form_names_open_from_the_list();

private:
    // Writes the project file and opens it as start-up does.
    void open_bytes(const QByteArray &bytes, const QString &name = QStringLiteral("prj.vbp"));
    std::unique_ptr<test::Window_Fixture> f;
    std::unique_ptr<QTemporaryDir> dir;
    QString old_current;
};

void tst_project::initTestCase()
{
    // Taken before a test opens a project, because opening makes the project's folder the current
    // one.
    old_current = QDir::currentPath();
}

void tst_project::init()
{
    dir = std::make_unique<QTemporaryDir>();
    f = std::make_unique<test::Window_Fixture>(QString(), QStringList{QStringLiteral("[vb]")});
    f->start();
}

// The order matters. The window goes first, then the current folder moves out of the temporary
// one, and only then is that removed: Windows does not delete a folder that is some process's
// current one.
void tst_project::cleanup()
{
    f.reset();
    QDir::setCurrent(old_current);
    dir.reset();
}

// Keeps the order the program needs: vbp_file is set first, path_read then splits it and puts the
// title in row 0, and Vbp_Open reads the forms. A Failure from Vbp_Open passes through to the
// caller, with row 0 already changed.
void tst_project::open_bytes(const QByteArray &bytes, const QString &name)
{
    const QString path = dir->filePath(name);
    test::write_bytes(path, bytes);
    f->st().vbp_file = path;
    // The namespace is needed: inside this class a plain path_read would name the test slot, which
    // hides the free function.
    mokuji::path_read(f->st(), f->window().panes());
    Vbp_Open(f->st(), f->window().panes());
}

// The drive is the text up to and including the first separator, the folder the text up to and
// including the last one, and the title what follows. Without a separator, drive and folder are
// empty.
void tst_project::path_read_data()
{
    QTest::addColumn<QString>("vbp_file");
    QTest::addColumn<QString>("drive");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("title");
    QTest::newRow("absolute") << "/src/app/prj.vbp"
                              << "/"
                              << "/src/app/"
                              << "prj.vbp";
    QTest::newRow("no separator") << "prj.vbp"
                                  << ""
                                  << ""
                                  << "prj.vbp";
    // The drive need not be a real root: with a single separator, drive and folder are both
    // "app/".
    QTest::newRow("one relative folder") << "app/Prj.VBP"
                                         << "app/"
                                         << "app/"
                                         << "Prj.VBP";
    QTest::newRow("in the root") << "/prj.vbp"
                                 << "/"
                                 << "/"
                                 << "prj.vbp";
    QTest::newRow("blanks and dots") << "/a b/c.d/My Prj.vbp"
                                     << "/"
                                     << "/a b/c.d/"
                                     << "My Prj.vbp";
    QTest::newRow("Japanese") << "/作業/住所録.vbp"
                              << "/"
                              << "/作業/"
                              << "住所録.vbp";
    // Nothing follows the last separator, so the title is empty and the folder is the whole path.
    QTest::newRow("ends in a separator") << "/src/app/"
                                         << "/"
                                         << "/src/app/"
                                         << "";
    // There is no platform check around this row: a backslash counts as a separator on Linux too.
    QTest::newRow("backslashes as on Windows") << "C:\\src\\app.vbp"
                                               << "C:\\"
                                               << "C:\\src\\"
                                               << "app.vbp";
    // The two kinds mix freely: "/" comes first and ends the drive, the backslash comes last and
    // ends the folder.
    QTest::newRow("both separators") << "/src/sub\\app.vbp"
                                     << "/"
                                     << "/src/sub\\"
                                     << "app.vbp";
}

// Only the text is split, so none of these paths has to exist on disk. vbp_file itself must come
// out unchanged.
void tst_project::path_read()
{
    QFETCH(QString, vbp_file);
    QFETCH(QString, drive);
    QFETCH(QString, folder);
    QFETCH(QString, title);
    Grid *grid = f->window().Grid_frm;
    QSignalSpy changes(grid, &Grid::RowColChange);
    f->st().vbp_file = vbp_file;
    mokuji::path_read(f->st(), f->window().panes());
    QCOMPARE(f->st().Cur_drive, drive);
    QCOMPARE(f->st().File_path, folder);
    QCOMPARE(f->st().vbp_file, vbp_file);
    QCOMPARE(grid->Row(), 0);
    QCOMPARE(changes.size(), 1);
    // dump joins the rows with line feeds, so the one at the end stands for a second, still empty
    // row below the title.
    QCOMPARE(test::dump(grid), title + QLatin1Char('\n'));
}

// The list column holds the names in upper case below the title row; frm_file holds them exactly
// as the project file writes them.
void tst_project::form_lines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("frm_file");
    // Only the exact spelling "Form=" counts, so two of the four lines are listed.
    QTest::newRow("the key's case counts")
        << cp932_lines({"Form=Main.frm", "form=low.frm", "FORM=up.frm", "Form=Second.Frm"})
        << "prj.vbp\nMAIN.FRM\nSECOND.FRM" << QStringList{"Main.frm", "Second.Frm"};
    // The key must start the line, which drops the first and third lines. What follows "=" is kept
    // untrimmed, so the second name begins with a blank.
    QTest::newRow("blank before the key, blank after it")
        << cp932_lines({" Form=x.frm", "Form= y.frm", "\tForm=z.frm"}) << "prj.vbp\n Y.FRM"
        << QStringList{" y.frm"};
    // An empty name still takes a row and a slot; skipping it would shift the later forms.
    QTest::newRow("empty name") << cp932_lines({"Form=", "Form=b.frm"}) << "prj.vbp\n\nB.FRM"
                                << QStringList{"", "b.frm"};
    // Near misses of the key: "Forms=", "Form" without "=", "Form:" and "IconForm=" must all be
    // passed over, and so must the empty line.
    QTest::newRow("other members") << cp932_lines(
        {"Type=Exe", "Reference=*\\G{0}#2.0#0#..\\STDOLE2.TLB#OLE", "Module=modA; modA.bas",
         "Class=clsB; clsB.cls", "UserControl=uc.ctl", "Forms=no.frm", "Form", "Form:no.frm",
         "IconForm=\"frmMain\"", "Startup=\"frmMain\"", "", "Form=only.frm", "Title=\"住所録\""})
                                   << "prj.vbp\nONLY.FRM" << QStringList{"only.frm"};
    QTest::newRow("paths as Windows writes them")
        << cp932_lines({"Form=Forms\\frmEdit.frm", "Form=..\\shared\\Common Dlg.frm",
                        "Form=C:\\vb\\abs.frm"})
        << "prj.vbp\nFORMS\\FRMEDIT.FRM\n..\\SHARED\\COMMON DLG.FRM\nC:\\VB\\ABS.FRM"
        << QStringList{"Forms\\frmEdit.frm", "..\\shared\\Common Dlg.frm", "C:\\vb\\abs.frm"};
    QTest::newRow("Japanese names")
        << cp932_lines({"Form=フォーム表示.frm", "Form=ｶﾅ画面.Frm"})
        << "prj.vbp\nフォーム表示.FRM\nｶﾅ画面.FRM" << QStringList{"フォーム表示.frm", "ｶﾅ画面.Frm"};
    QTest::newRow("LF only") << cp932_lines({"Type=Exe", "Form=a.frm", "Form=b.frm"}, "\n")
                             << "prj.vbp\nA.FRM\nB.FRM" << QStringList{"a.frm", "b.frm"};
    // A CR alone ends a line, and the last line counts even when nothing ends it.
    QTest::newRow("lone CR and no final line end")
        << QByteArray("Form=a.frm\rForm=b.frm") << "prj.vbp\nA.FRM\nB.FRM"
        << QStringList{"a.frm", "b.frm"};
    // A bad lead byte before a blank or a CR becomes one U+FFFD and leaves that next byte alone,
    // so the third line still ends. In the second line the two bytes together give one U+FFFD. The
    // literal is split because "a" would otherwise be read as a further hex digit of the escape.
    QTest::newRow("invalid code-page bytes")
        << QByteArray("Form=\x81\x20"
                      "a.frm\r\nForm=b\x85\x40.frm\r\nForm=c\x81\r\n")
        << "prj.vbp\n\uFFFD A.FRM\nB\uFFFD.FRM\nC\uFFFD"
        << QStringList{"\uFFFD a.frm", "b\uFFFD.frm", "c\uFFFD"};
    // The length is given because the data starts with a NUL, where a length-less constructor
    // would stop. It is 6 bytes, a line end of 2, 12 for the form line, 2 and 4, which makes 26.
    QTest::newRow("binary with a form line inside")
        << QByteArray("\x00\x01\xff\xfe\x1a\x7f\r\nForm=bin.frm\r\n\x00\x00\xfd\x80", 26)
        << "prj.vbp\nBIN.FRM" << QStringList{"bin.frm"};
    // The 0x1A byte ends neither the line nor the file, and the 0x0C at the end of the name is not
    // trimmed.
    QTest::newRow("control bytes stay in the name") << QByteArray("Form=a\x1a"
                                                                  "b.frm\x0c\r\n\x1a")
                                                    << "prj.vbp\nA\x1a"
                                                       "B.FRM\x0c"
                                                    << QStringList{"a\x1a"
                                                                   "b.frm\x0c"};
}

void tst_project::form_lines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, list);
    QFETCH(QStringList, frm_file);
    open_bytes(bytes);
    QCOMPARE(test::dump(f->window().Grid_frm), list);
    // Only the leading slots are compared, since Frm_File has 101 slots even for a project with a
    // single form.
    QCOMPARE(f->st().Frm_File.mid(0, frm_file.size()), frm_file);
    QCOMPARE(f->st().Frm_File.size(), 101);
    // The first form is selected, not the title, even when its name is empty.
    QCOMPARE(f->window().Grid_frm->Row(), 1);
}

void tst_project::opening_sets_caption_folder_and_menus()
{
    // The blank and the dot belong to the folder, so cutting at either would break the checks
    // below.
    const QString folder = dir->filePath(QStringLiteral("My App.v1"));
    const QString vbp =
        test::write_project(folder, QStringLiteral("Prj.vbp"), {QStringLiteral("Form=a.frm")}, {});
    // Starts from the parent folder, so that the later check of the current path can only pass if
    // opening changed it.
    QDir::setCurrent(dir->path());
    Grid *grid = f->window().Grid_frm;
    QSignalSpy changes(grid, &Grid::RowColChange);
    f->st().vbp_file = vbp;
    mokuji::path_read(f->st(), f->window().panes());
    Vbp_Open(f->st(), f->window().panes());
    QCOMPARE(f->window().windowTitle(), vbp.toUpper());
    QCOMPARE(QDir::currentPath(), folder);
    QCOMPARE(f->st().File_path, folder + QLatin1Char('/'));
#ifdef Q_OS_WIN
    // The drive's root, as the project's path writes it.
    QCOMPARE(f->st().Cur_drive, vbp.left(3));
#else
    QCOMPARE(f->st().Cur_drive, QStringLiteral("/"));
#endif
    QVERIFY(grid->Visible());
    QCOMPARE(grid->Row(), 1);
    QCOMPARE(grid->TopRow(), 1);
    QCOMPARE(test::menu_states(f->window()), open_state);
    // path_read moves to row 0; then rows 1, 0 and 1 again.
    QCOMPARE(changes.size(), 4);
    QVERIFY(f->messages.entries.isEmpty());
}

// A project without forms leaves the list as it was: only row 0 changes, to the new title. The
// three old names stay and the grid is shown again.
void tst_project::no_form_line_keeps_the_old_rows()
{
    open_bytes(cp932_lines({"Form=one.frm", "Form=two.frm", "Form=three.frm"}),
               QStringLiteral("a.vbp"));
    // Closing hides the grid but does not clear it, so its rows are still there when the next
    // project opens.
    f->window().Menu_close->trigger();
    QVERIFY(!f->window().Grid_frm->Visible());
    open_bytes(cp932_lines({"Type=Exe", "Module=m; m.bas"}), QStringLiteral("b.vbp"));
    QCOMPARE(test::dump(f->window().Grid_frm),
             QStringLiteral("b.vbp\nONE.FRM\nTWO.FRM\nTHREE.FRM"));
    QVERIFY(f->window().Grid_frm->Visible());
    QCOMPARE(f->window().Grid_frm->Row(), 1);
    QCOMPARE(f->window().windowTitle(), dir->filePath(QStringLiteral("b.vbp")).toUpper());
    QCOMPARE(test::menu_states(f->window()), open_state);
}

// The grid is cut to the new number of forms, but Frm_File is only overwritten from the front.
// With three forms and then one, slots 1 and 2 still hold the old names, so Frm_File alone does
// not tell how many forms a project has.
void tst_project::a_smaller_project_drops_rows_but_frm_file_keeps_old_slots()
{
    open_bytes(cp932_lines({"Form=one.frm", "Form=two.frm", "Form=three.frm"}),
               QStringLiteral("a.vbp"));
    f->window().Menu_close->trigger();
    open_bytes(cp932_lines({"Form=New.frm"}), QStringLiteral("b.vbp"));
    QCOMPARE(test::dump(f->window().Grid_frm), QStringLiteral("b.vbp\nNEW.FRM"));
    QCOMPARE(f->st().Frm_File.mid(0, 4),
             (QStringList{"New.frm", "two.frm", "three.frm", QString()}));
}

void tst_project::more_than_101_forms_are_all_listed_data()
{
    QTest::addColumn<int>("forms");
    // 101 forms just fill the slots that are there from the start; 102 is the first count that
    // makes Frm_File grow.
    QTest::newRow("101") << 101;
    QTest::newRow("102") << 102;
    QTest::newRow("250") << 250;
    // With the title in row 0, the last form lands in row 32766 and the grid has 32767 rows.
    QTest::newRow("32766, the most rows can number") << 32766;
}

void tst_project::more_than_101_forms_are_all_listed()
{
    QFETCH(int, forms);
    QStringList lines{QStringLiteral("Type=Exe")};
    QStringList expected{QStringLiteral("prj.vbp")};
    for (int k = 1; k <= forms; ++k) {
        // Form k goes to grid row k and to slot k - 1 of Frm_File.
        lines.append(QStringLiteral("Form=f%1.frm").arg(k));
        expected.append(QStringLiteral("F%1.FRM").arg(k));
    }
    open_bytes(cp932_lines(lines));
    Grid *grid = f->window().Grid_frm;
    QCOMPARE(grid->Rows(), forms + 1);
    QCOMPARE(test::dump(grid), expected.join(QLatin1Char('\n')));
    // Frm_File grows to fit but does not go below 101: 101 forms give 101 slots, 250 give 250.
    QCOMPARE(f->st().Frm_File.size(), qMax(101, forms));
    QCOMPARE(f->st().Frm_File[forms - 1], QStringLiteral("f%1.frm").arg(forms));
    QCOMPARE(grid->Row(), 1);
}

void tst_project::more_forms_than_row_numbers_are_refused_data()
{
    QTest::addColumn<int>("forms");
    // One form more than the largest project that is accepted above.
    QTest::newRow("32767") << 32767;
    QTest::newRow("40000") << 40000;
}

void tst_project::more_forms_than_row_numbers_are_refused()
{
    QFETCH(int, forms);
    // A small project is opened and closed first, so there are known rows and slots that a refused
    // one could damage.
    open_bytes(cp932_lines({"Form=old.frm"}), QStringLiteral("a.vbp"));
    f->window().Menu_close->trigger();
    QStringList lines;
    for (int k = 1; k <= forms; ++k)
        lines.append(QStringLiteral("Form=f%1.frm").arg(k));
    // The throw comes from Vbp_Open. path_read has run by then, which is why row 0 already shows
    // big.vbp.
    QVERIFY_THROWS_EXCEPTION(Failure, open_bytes(cp932_lines(lines), QStringLiteral("big.vbp")));
    // Nothing was listed: the rows and slots of the last project stay.
    QCOMPARE(test::dump(f->window().Grid_frm), QStringLiteral("big.vbp\nOLD.FRM"));
    // Still 101, so the refusal comes before Frm_File is enlarged.
    QCOMPARE(f->st().Frm_File.size(), 101);
    QCOMPARE(f->st().Frm_File[0], QStringLiteral("old.frm"));
    QVERIFY(!f->window().Grid_frm->Visible());
}

void tst_project::project_files_that_cannot_be_read_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("folder");
    QTest::newRow("missing") << "missing.vbp" << false;
    QTest::newRow("a folder") << "folder.vbp" << true;
}

// Does not use open_bytes, which would create the very file that has to be missing.
void tst_project::project_files_that_cannot_be_read()
{
    QFETCH(QString, name);
    QFETCH(bool, folder);
    const QString path = dir->filePath(name);
    // A folder bearing the project's name: the path exists, yet it cannot be read as a file.
    if (folder)
        QDir().mkpath(path);
    f->st().vbp_file = path;
    mokuji::path_read(f->st(), f->window().panes());
    QVERIFY_THROWS_EXCEPTION(Failure, Vbp_Open(f->st(), f->window().panes()));
    // The caption was set before the file was read; nothing else changed.
    QCOMPARE(f->window().windowTitle(), path.toUpper());
    QVERIFY(!f->window().Grid_frm->Visible());
    QCOMPARE(test::dump(f->window().Grid_frm), name + QLatin1Char('\n'));
    // Menu_open stays enabled after the failure, so another project can still be chosen.
    QVERIFY(f->window().Menu_open->isEnabled());
}

void tst_project::a_line_of_megabytes()
{
    const QByteArray huge(4 * 1024 * 1024, 'a');
    // The long text comes once as a line to skip and once as a form name. next.frm after it shows
    // that reading goes on.
    open_bytes("Type=Exe\r\n" + huge + "\r\nForm=" + huge + ".frm\r\nForm=next.frm\r\n");
    Grid *grid = f->window().Grid_frm;
    QCOMPARE(grid->Rows(), 3);
    // The grid keeps the whole name, 4194304 letters plus the extension; only what the view's
    // model hands out is shortened.
    QCOMPARE(grid->TextMatrix(1, Form_Column::Name), QString::fromLatin1(huge.toUpper() + ".FRM"));
    QCOMPARE(grid->TextMatrix(2, Form_Column::Name), QStringLiteral("NEXT.FRM"));
    // The cell shows only its beginning, so drawing it does not stall.
    const QString shown = view_of(grid)->model()->index(0, Form_Column::Name).data().toString();
    QVERIFY(shown.size() <= 4096);
    // The lower bound is needed because an empty text would pass both the upper bound and the
    // startsWith check.
    QVERIFY(shown.size() >= 256);
    // Row 0 of the view's model is row 1 of the grid, because the title row is not among the
    // model's rows.
    QVERIFY(grid->TextMatrix(1, Form_Column::Name).startsWith(shown));
    // repaint() draws at once instead of queueing the work, so the time it takes falls within this
    // test.
    view_of(grid)->viewport()->repaint();
}

void tst_project::odd_form_names_open_from_the_list_data()
{
    QTest::addColumn<QString>("form_line");
    QTest::addColumn<bool>("opens");
    QTest::newRow("blank in the name") << "Form=frm List.frm" << true;
    QTest::newRow("Japanese name, UTF-8 on disk") << "Form=画面表示.frm" << true;
    // On disk this is Forms/frmEdit.frm, so the lookup must accept backslashes and ignore case
    // even where the file system does not.
    QTest::newRow("subfolder in other case") << "Form=FORMS\\FRMEDIT.FRM" << true;
    QTest::newRow("out of the project folder") << "Form=..\\Shared\\COMMON.frm" << true;
    // Not "nul.frm": Windows reads that name as its null device.
    QTest::newRow("nothing but NUL bytes") << "Form=zeros.frm" << true;
    QTest::newRow("LF only, Ctrl-Z and CP1252 bytes") << "Form=odd.frm" << true;
    QTest::newRow("missing file") << "Form=missing.frm" << false;
}

// All the files are written for each data row; only the form line in the project decides which one
// the double click opens.
void tst_project::odd_form_names_open_from_the_list()
{
    QFETCH(QString, form_line);
    QFETCH(bool, opens);
    const QString folder = dir->filePath(QStringLiteral("prj"));
    const QStringList form = {QStringLiteral("Option Explicit"),
                              QStringLiteral("Private Sub Form_Load()"), QStringLiteral("End Sub")};
    test::write_cp932(folder + QStringLiteral("/frm List.frm"), form);
    test::write_cp932(folder + QStringLiteral("/画面表示.frm"), form);
    test::write_cp932(folder + QStringLiteral("/Forms/frmEdit.frm"), form);
    test::write_cp932(dir->filePath(QStringLiteral("shared/Common.frm")), form);
    test::write_bytes(folder + QStringLiteral("/zeros.frm"), QByteArray(4096, '\0'));
    test::write_bytes(folder + QStringLiteral("/odd.frm"),
                      "Option Explicit\n' Caf\xe9 \x1a\x01\nPrivate Sub A()\nEnd Sub\n");
    const QString vbp = folder + QStringLiteral("/prj.vbp");
    test::write_cp932(vbp, {QStringLiteral("Type=Exe"), form_line});
    f->st().vbp_file = vbp;
    mokuji::path_read(f->st(), f->window().panes());
    Vbp_Open(f->st(), f->window().panes());
    // Drops whatever opening the project reported, so the counts below cover the double click
    // alone.
    f->messages.entries.clear();

    test::Window_Under_Test &w = f->window();
    test::double_click_row(w.Grid_frm, 1);
    // mid(5) cuts off "Form=". Open_File is built from the upper-case name in the list, so its
    // spelling can differ from the file on disk, and it is set even when the file is missing.
    QCOMPARE(f->st().Open_File, folder + QLatin1Char('/') + form_line.mid(5).toUpper());
    if (opens) {
        QVERIFY(f->messages.entries.isEmpty());
        QVERIFY(w.Grid1->Visible());
        QVERIFY(w.Grid2->Visible());
        QCOMPARE(w.Grid1->TextMatrix(0, Procedure_Column::Header), form_line.mid(5).toUpper());
    } else {
        // A missing file gives a single message naming the path, and neither code grid appears.
        QCOMPARE(f->messages.entries.size(), 1);
        QVERIFY(f->messages.entries[0].text.contains(f->st().Open_File));
        QVERIFY(!w.Grid1->Visible());
        QVERIFY(!w.Grid2->Visible());
    }
    // The caption stays that of the project, whether or not the form opened.
    QCOMPARE(w.windowTitle(), vbp.toUpper());
}

// The .moc include below is needed because a Q_OBJECT class is defined in this .cpp file and not
// in a header.
QTEST_MAIN(tst_project)
#include "tst_project.moc"
