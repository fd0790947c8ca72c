// The options dialog: texts and colours shown from the state, the shared
// colour picker, OK writing the file and applying the colours, cancel.
#include "support/test_support.h"

#include "core/settings/settings_file.h"
#include "core/state/grid.h"
#include "gui/dialogs/f_option.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace mokuji;

namespace {

// Packs the way the state and the swatches hold a colour: red in the low byte, then green, then
// blue. value(10, 20, 30) is 10 + 20 * 256 + 30 * 65536 = 1971210. Each part must lie in 0 to 255,
// as a larger one would spill into the next byte.
qint32 value(int r, int g, int b)
{
    return r | (g << 8) | (b << 16);
}

// "mokuji.exe 設定ファイル" in CP932.
const QByteArray header = "mokuji.exe " + QByteArray::fromHex("90dd92e8837483408343838b");

// Slots 1 to 13 in file order, each line ending in CR LF. They stand for what a save writes when
// no slot was ever set, so they have to agree with default_colors().
const QByteArray default_colour_lines =
    "1=16777215\r\n2=12648447\r\n3=0\r\n4=16744576\r\n5=16777215\r\n6=16777152\r\n7=0\r\n"
    "8=0\r\n9=65535\r\n10=16761087\r\n11=-2147483630\r\n12=16777215\r\n13=0\r\n";

// The five settings texts and the thirteen slots.
QStringList fields(const Main_State &st)
{
    // The texts come first, so mid(0, 5) takes just them and slot k sits at index 4 + k.
    QStringList texts = {st.Vb_path, st.Vb_op, st.Edit_Path, st.Edit_Op, st.Start_dir};
    for (int k = 1; k <= 13; ++k)
        texts.append(st.color_slot(k));
    return texts;
}

// The window's background and each grid's four colours.
QList<qint32> shown_colors(test::Window_Under_Test &window)
{
    // Background first, then four values for each of three grids: 13 in all, in slot order. Index
    // 0 is slot 1, index 7 is Grid1's BackColor for slot 8, and index 12 is Grid2's ForeColor for
    // slot 13. ok_applies_at_once relies on this when it compares the list directly with the
    // slots.
    QList<qint32> colors = {window.back_color()};
    for (const Grid *grid : {window.Grid_frm, window.Grid1, window.Grid2})
        colors << grid->BackColorFixed() << grid->ForeColorFixed() << grid->BackColor()
               << grid->ForeColor();
    return colors;
}

// Sets all five texts but only slots 1 and 9. The bytes expected after a save keep the blank at
// the end of start, drop the line with the semicolon, move the editor keys under their own heading
// and fill the other eleven slots with defaults.
QStringList settings_lines()
{
    return {
        QStringLiteral("[vb]"),
        QStringLiteral("vb_path=wine C:\\VB5\\VB5.EXE"),
        QStringLiteral("vb_option=/runexit"),
        QStringLiteral("editor=/opt/エディタ/ed"),
        QStringLiteral("option=+"),
        QStringLiteral("start=/home/user/src "),
        QStringLiteral("; a line that goes"),
        QStringLiteral("1=255"),
        QStringLiteral("9=0"),
    };
}

// Needed wherever a test depends on keyboard focus: QApplication::focusWidget() gives a widget
// only while one of the program's windows is active.
void show_active(QWidget &dialog)
{
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // Retries while events are handled, until the application itself names this dialog as the
    // active window.
    QTRY_COMPARE(QApplication::activeWindow(), &dialog);
}

} // namespace

// Qt Test runs each private slot as a test and takes its rows from the slot of the same name
// ending in _data. Each test makes its own Window_Fixture, so settings, picker answers and
// messages don't carry over. The dialog is reached either through the menu, with on_dialog acting
// on it, or by building F_option directly when the test needs it afterwards.
class tst_options : public QObject {
    Q_OBJECT
private slots:
    void ok_without_changes_writes_the_file_data();
    void ok_without_changes_writes_the_file();
    void cancel_changes_nothing_data();
    void cancel_changes_nothing();
    void fresh_picker_cancelled_gives_black_data();
    void fresh_picker_cancelled_gives_black();
    void picked_colour_is_where_the_next_pick_starts();
    void ok_applies_at_once();
    void ok_when_the_file_cannot_be_written();
    void slot_that_is_no_colour_data();
    void slot_that_is_no_colour();
    void keys_and_tab_order();
    void enter_and_esc_do_nothing_data();
    void enter_and_esc_do_nothing();
};

// Each row pairs the settings lines present at start-up with the complete bytes of the file after
// OK, so headings, order and blank lines are checked too.
void tst_options::ok_without_changes_writes_the_file_data()
{
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("after the first start")
        << QStringList()
        << header
               + "\r\n\r\n[vb]\r\nvb_path=\r\nvb_option=\r\n\r\n[editor]\r\neditor=\r\n"
                 "option=\r\n\r\n[start dir]\r\nstart=\r\n\r\n[Color]\r\n"
               + default_colour_lines + "\r\n";
    // Slots the file lacks show their defaults and are written so.
    QTest::newRow("settings read at start-up")
        << settings_lines()
        << header
               + "\r\n\r\n[vb]\r\nvb_path=wine C:\\VB5\\VB5.EXE\r\nvb_option=/runexit\r\n\r\n"
                 "[editor]\r\neditor=/opt/"
               + QByteArray::fromHex("834783668342835e")
               + "/ed\r\noption=+\r\n\r\n[start dir]\r\nstart=/home/user/src \r\n\r\n[Color]\r\n"
                 "1=255\r\n2=12648447\r\n3=0\r\n4=16744576\r\n5=16777215\r\n6=16777152\r\n"
                 "7=0\r\n8=0\r\n9=0\r\n10=16761087\r\n11=-2147483630\r\n12=16777215\r\n13=0\r\n"
                 "\r\n";
}

void tst_options::ok_without_changes_writes_the_file()
{
    QFETCH(QStringList, settings);
    QFETCH(QByteArray, expected);
    test::Window_Fixture f(QString(), settings);
    f.start();
    const QStringList before = fields(f.st());

    // Starts false, so the check below also fails if the callback never ran.
    bool closed = false;
    test::on_dialog<F_option>([&closed](F_option &dialog) {
        QTest::mouseClick(dialog.cmd_ok, Qt::LeftButton);
        // Read inside the callback, while the dialog is sure to exist.
        closed = !dialog.isVisible();
    });
    // The callback must be in place before this call, as the dialog has come and gone by the time
    // it returns.
    f.window().Menu_op->trigger();

    QVERIFY(closed);
    QCOMPARE(test::read_bytes(f.ini_path()), expected);
    QCOMPARE(f.st().Vb_op, settings.isEmpty() ? QString() : QStringLiteral("/runexit"));
    // Texts unchanged; every slot now holds a number.
    QCOMPARE(fields(f.st()).mid(0, 5), before.mid(0, 5));
    // Neither row sets slot 4, so its default is expected in the state as well as in the file.
    QCOMPARE(f.st().c4, QStringLiteral("16744576"));
}

void tst_options::cancel_changes_nothing_data()
{
    QTest::addColumn<bool>("close_box");
    QTest::newRow("cancel") << false;
    QTest::newRow("close box") << true;
}

void tst_options::cancel_changes_nothing()
{
    QFETCH(bool, close_box);
    test::Window_Fixture f(QString(), settings_lines());
    f.start();
    // File, state and shown colours are all captured before the dialog opens, to be compared once
    // it has gone.
    const QByteArray file = test::read_bytes(f.ini_path());
    const QStringList state = fields(f.st());
    const QList<qint32> colors = shown_colors(f.window());
    f.colors.answers = {QColor(10, 20, 30)};

    test::on_dialog<F_option>([close_box](F_option &dialog) {
        QTest::keyClicks(dialog.T_editor_path, QStringLiteral("/usr/bin/vi"));
        // Changes one swatch while the text above changes one box, so both kinds of edit are
        // pending when the dialog is left.
        QTest::mouseClick(dialog.cmd[3], Qt::LeftButton);
        if (close_box)
            dialog.close();
        else
            QTest::mouseClick(dialog.Command1, Qt::LeftButton);
    });
    f.window().Menu_op->trigger();

    // Proves the pick took place; without it, a click that did nothing would pass as a cancel that
    // kept everything.
    QCOMPARE(f.colors.opened_on.size(), 1);
    QCOMPARE(test::read_bytes(f.ini_path()), file);
    QCOMPARE(fields(f.st()), state);
    QCOMPARE(shown_colors(f.window()), colors);
    QVERIFY(f.messages.entries.isEmpty());
}

void tst_options::fresh_picker_cancelled_gives_black_data()
{
    QTest::addColumn<int>("k");
    QTest::newRow("cmd1") << 1;
    QTest::newRow("cmd7") << 7;
    QTest::newRow("cmd13") << 13;
}

// No answers are queued, so the picker is cancelled. The swatch then takes the picker's current
// colour, black, instead of keeping its own.
void tst_options::fresh_picker_cancelled_gives_black()
{
    QFETCH(int, k);
    test::Window_Fixture f;
    f.start();
    F_option dialog(&f.window(), f.window().state(), f.window().panes(),
                    *f.window().services().messages, *f.window().services().colors);
    dialog.show();
    // Swatches count from 1 and default_colors() from 0, hence k - 1.
    QCOMPARE(dialog.L[k]->BackColor(), default_colors()[k - 1]);

    QTest::mouseClick(dialog.cmd[k], Qt::LeftButton);

    // Slot 7 is black by default, so in that row this line, not the swatch, shows that the picker
    // was opened.
    QCOMPARE(f.colors.opened_on, QList<QColor>{QColor(Qt::black)});
    QCOMPARE(dialog.L[k]->BackColor(), 0);
    QCOMPARE(dialog.L[k]->palette().color(QPalette::Window), QColor(Qt::black));
    // Looks at a swatch that was not clicked: L[2] when k is 1, otherwise L[1].
    QCOMPARE(dialog.L[k == 1 ? 2 : 1]->BackColor(), default_colors()[k == 1 ? 1 : 0]);
}

void tst_options::picked_colour_is_where_the_next_pick_starts()
{
    test::Window_Fixture f;
    f.start();
    F_option dialog(&f.window(), f.window().state(), f.window().panes(),
                    *f.window().services().messages, *f.window().services().colors);
    dialog.show();
    const QColor chosen(10, 20, 30);
    f.colors.answers = {chosen}; // then the second pick is cancelled

    QTest::mouseClick(dialog.cmd[2], Qt::LeftButton);
    QCOMPARE(dialog.L[2]->BackColor(), value(10, 20, 30));

    QTest::mouseClick(dialog.cmd[7], Qt::LeftButton);
    // The second opening starts on the colour picked for slot 2, not on slot 7's own black, so one
    // picker colour is shared by the buttons. Cancelling then puts that colour into slot 7.
    QCOMPARE(f.colors.opened_on, (QList<QColor>{QColor(Qt::black), chosen}));
    QCOMPARE(dialog.L[7]->BackColor(), value(10, 20, 30));
}

void tst_options::ok_applies_at_once()
{
    test::Window_Fixture f;
    f.start();
    // Answers are used up in click order, so slots 1, 2, 8 and 13 get the first to the fourth.
    f.colors.answers = {QColor(1, 2, 3), QColor(4, 5, 6), QColor(7, 8, 9), QColor(10, 11, 12)};

    test::on_dialog<F_option>([](F_option &dialog) {
        QTest::keyClicks(dialog.T_editor_path, QStringLiteral("/usr/bin/vi"));
        QTest::keyClicks(dialog.T_edit_op, QStringLiteral("+"));
        QTest::keyClicks(dialog.T_start_dir, QStringLiteral("/srv/vb"));
        for (int k : {1, 2, 8, 13})
            QTest::mouseClick(dialog.cmd[k], Qt::LeftButton);
        QTest::mouseClick(dialog.cmd_ok, Qt::LeftButton);
    });
    f.window().Menu_op->trigger();

    // Begins with the defaults and replaces the four picked slots at index k - 1, so the nine
    // others are checked to have stayed as they were.
    Colors expected = default_colors();
    expected[0] = value(1, 2, 3);
    expected[1] = value(4, 5, 6);
    expected[7] = value(7, 8, 9);
    expected[12] = value(10, 11, 12);
    QCOMPARE(shown_colors(f.window()), QList<qint32>(expected.begin(), expected.end()));
    QStringList slot_texts;
    for (qint32 color : expected)
        slot_texts.append(QString::number(color));
    // The first two texts were never typed and must remain empty.
    QCOMPARE(fields(f.st()), QStringList({QString(), QString(), QStringLiteral("/usr/bin/vi"),
                                          QStringLiteral("+"), QStringLiteral("/srv/vb")})
                                 + slot_texts);
    QVERIFY(test::read_bytes(f.ini_path()).contains("editor=/usr/bin/vi\r\noption=+\r\n"));
    QVERIFY(test::read_bytes(f.ini_path()).contains("start=/srv/vb\r\n"));

    // The next opening shows what was saved.
    F_option again(&f.window(), f.window().state(), f.window().panes(),
                   *f.window().services().messages, *f.window().services().colors);
    QCOMPARE(again.T_editor_path->text(), QStringLiteral("/usr/bin/vi"));
    QCOMPARE(again.T_start_dir->text(), QStringLiteral("/srv/vb"));
    for (int k = 1; k <= 13; ++k)
        QCOMPARE(again.L[k]->BackColor(), expected[k - 1]);
}

void tst_options::ok_when_the_file_cannot_be_written()
{
    test::Window_Fixture f(QString(), settings_lines());
    // Start-up has to come first: it reads the settings file that is then replaced by a folder.
    f.start();
    // A folder where the file should be: no user can write it.
    QVERIFY(QFile::remove(f.ini_path()));
    QVERIFY(QDir().mkpath(f.ini_path()));
    const QStringList state = fields(f.st());
    const QList<qint32> colors = shown_colors(f.window());
    f.colors.answers = {QColor(1, 2, 3)};

    F_option dialog(&f.window(), f.window().state(), f.window().panes(),
                    *f.window().services().messages, *f.window().services().colors);
    dialog.show();
    // Typed after the text already in the box, so the path ends in EXEx below.
    QTest::keyClicks(dialog.T_vb_path, QStringLiteral("x"));
    QTest::mouseClick(dialog.cmd[1], Qt::LeftButton);
    QTest::mouseClick(dialog.cmd_ok, Qt::LeftButton);

    QCOMPARE(f.messages.entries.size(), 1);
    QCOMPARE(f.messages.entries.first().title, QStringLiteral("MOKUJI"));
    QVERIFY(f.messages.entries.first().text.contains(f.st().ini_File));
    QVERIFY(dialog.isVisible());
    // State and window must still be as before the click, so a failed write may leave neither the
    // texts nor the colours half applied.
    QCOMPARE(fields(f.st()), state);
    QCOMPARE(shown_colors(f.window()), colors);
    // The failed save must not have removed or replaced the folder.
    QVERIFY(QFileInfo(f.ini_path()).isDir());
    // What was typed and picked is still there to correct or cancel.
    QCOMPARE(dialog.T_vb_path->text(), QStringLiteral("wine C:\\VB5\\VB5.EXEx"));
    QCOMPARE(dialog.L[1]->BackColor(), value(1, 2, 3));
}

// Text that is no number, empty text and 99999999, which lies above white at 16777215, all fall
// back to slot 4's default, 16744576. The negative system colour is valid and is kept unchanged.
void tst_options::slot_that_is_no_colour_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint32>("shown");
    QTest::newRow("a number") << QStringLiteral("65280") << 65280;
    QTest::newRow("a system colour") << QStringLiteral("-2147483630") << -2147483630;
    QTest::newRow("not a number") << QStringLiteral("blue") << 16744576;
    QTest::newRow("empty") << QString() << 16744576;
    QTest::newRow("no colour") << QStringLiteral("99999999") << 16744576;
}

void tst_options::slot_that_is_no_colour()
{
    QFETCH(QString, text);
    QFETCH(qint32, shown);
    test::Window_Fixture f;
    f.start();
    // Set before the dialog is built, because its constructor fills the swatches; the dialog is
    // never shown here.
    f.st().c4 = text;
    F_option dialog(&f.window(), f.window().state(), f.window().panes(),
                    *f.window().services().messages, *f.window().services().colors);
    QCOMPARE(dialog.L[4]->BackColor(), shown);
}

void tst_options::keys_and_tab_order()
{
    test::Window_Fixture f;
    f.start();
    F_option dialog(&f.window(), f.window().state(), f.window().panes(),
                    *f.window().services().messages, *f.window().services().colors);
    show_active(dialog);
    // Being disabled, this box is passed over by Tab and is missing from the order below.
    QVERIFY(!dialog.T_vb_option->isEnabled());

    dialog.T_editor_path->setFocus();
    QStringList order = {QApplication::focusWidget()->objectName()};
    // There are 19 stops, six texts and buttons plus thirteen colour buttons. The 19th Tab
    // therefore lands on the first box again, which shows that the chain closes.
    for (int i = 0; i < 19; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order.append(QApplication::focusWidget()->objectName());
    }
    QCOMPARE(order, QStringList({"T_editor_path", "T_edit_op", "T_vb_path", "T_start_dir",
                                 "cmd_ok",        "Command1",  "cmd1",      "cmd5",
                                 "cmd4",          "cmd3",      "cmd2",      "cmd9",
                                 "cmd8",          "cmd7",      "cmd6",      "cmd13",
                                 "cmd12",         "cmd11",     "cmd10",     "T_editor_path"}));
}

void tst_options::enter_and_esc_do_nothing_data()
{
    QTest::addColumn<QString>("control");
    // The key travels as a plain int and is turned back into Qt::Key at the click.
    QTest::addColumn<int>("key");
    QTest::newRow("Enter in a text box") << QStringLiteral("T_editor_path") << int(Qt::Key_Return);
    QTest::newRow("Esc in a text box") << QStringLiteral("T_editor_path") << int(Qt::Key_Escape);
    QTest::newRow("Enter on O  K") << QStringLiteral("cmd_ok") << int(Qt::Key_Return);
    QTest::newRow("Esc on cancel") << QStringLiteral("Command1") << int(Qt::Key_Escape);
}

// A plain QDialog closes on Esc and presses its default button on Enter. Here neither may happen,
// even with the focus on O  K or cancel.
void tst_options::enter_and_esc_do_nothing()
{
    QFETCH(QString, control);
    QFETCH(int, key);
    test::Window_Fixture f;
    f.start();
    const QByteArray file = test::read_bytes(f.ini_path());
    F_option dialog(&f.window(), f.window().state(), f.window().panes(),
                    *f.window().services().messages, *f.window().services().colors);
    show_active(dialog);
    QWidget *widget = dialog.findChild<QWidget *>(control);
    QVERIFY(widget);
    widget->setFocus();

    QTest::keyClick(widget, Qt::Key(key));

    QVERIFY(dialog.isVisible());
    QCOMPARE(test::read_bytes(f.ini_path()), file);
}

QTEST_MAIN(tst_options)
#include "tst_options.moc"
