// Characters the code page cannot hold: encoding writes "?" for each, as
// Windows does, and the settings file refuses such a setting.
#include "support/test_support.h"

#include "core/text/code_page.h"
#include "gui/dialogs/f_option.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace mokuji;

// Runs two data-driven checks on text that a code page may or may not hold. The first compares the
// exact bytes from encode_ansi and the answer of encodable for each row. The second starts the
// window under a row's locale, enters a mixed path in the options dialog and presses OK, then
// compares the dialog, the file, the message and the setting in memory with what a refusal leaves.
class tst_unmappable : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this after each data row, even a failed one, so a German locale set by one row
    // does not reach the next.
    void cleanup() { qputenv("LC_ALL", "ja_JP.UTF-8"); }
    void encode_writes_a_question_mark_data();
    void encode_writes_a_question_mark();
    void options_ok_refuses_a_setting_the_code_page_cannot_hold_data();
    void options_ok_refuses_a_setting_the_code_page_cannot_hold();
};

void tst_unmappable::encode_writes_a_question_mark_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code_page");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("encodable");
    // Neither code page holds the whole path: 932 has the katakana but not ü or €, while 1252 has
    // ü (FC) and € (80) but no katakana.
    const QString path = QStringLiteral("/home/jürgen/エディタ/ed€");
    // エディタ is 83 47 83 66 83 42 83 5E in CP932.
    QTest::newRow("932: ü and €") << path << 932
                                  << QByteArray("/home/j?rgen/\x83\x47\x83\x66\x83\x42\x83\x5e/ed?")
                                  << false;
    QTest::newRow("1252: katakana") << path << 1252
                                    << QByteArray("/home/j\xfcrgen/????"
                                                  "/ed\x80")
                                    << false;
    QTest::newRow("a pair of surrogates is one character")
        << QStringLiteral("a\U0001F600b") << 932 << QByteArray("a?b") << false;
    // windows-31j writes U+F86F as 87 82, which reads back as U+2116.
    QTest::newRow("932: a character the converter maps one way only")
        << QStringLiteral("/\uF86F/ed") << 932 << QByteArray("/?/ed") << false;
    QTest::newRow("a lone surrogate") << QString(QChar(0xD800)) << 1252 << QByteArray("?") << false;
    // Split after \xdf because a hex escape takes every hex digit that follows, and "e" is one.
    QTest::newRow("ß in 1252") << QStringLiteral("Straße") << 1252
                               << QByteArray("Stra\xdf"
                                             "e")
                               << true;
    QTest::newRow("control bytes stay")
        << QStringLiteral("a\x1a\x7f") << 932 << QByteArray("a\x1a\x7f") << true;
    // Built by length, since a plain literal would end at the NUL and give an empty array.
    QTest::newRow("a real NUL stays") << QString(QChar(0)) << 932 << QByteArray(1, '\0') << true;
    QTest::newRow("runs on both sides of a control byte")
        << QStringLiteral("エ\x1aü") << 1252 << QByteArray("?\x1a\xfc") << false;
    QTest::newRow("empty") << QString() << 932 << QByteArray() << true;
}

void tst_unmappable::encode_writes_a_question_mark()
{
    QFETCH(QString, text);
    QFETCH(int, code_page);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, encodable);
    QCOMPARE(encode_ansi(text, code_page), bytes);
    // The qualifier is needed because the fetched bool of the same name hides the function here.
    QCOMPARE(mokuji::encodable(text, code_page), encodable);
}

void tst_unmappable::options_ok_refuses_a_setting_the_code_page_cannot_hold_data()
{
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("key");
    QTest::newRow("932, editor") << QByteArray("ja_JP.UTF-8") << "T_editor_path"
                                 << "editor=";
    QTest::newRow("1252, editor") << QByteArray("de_DE.UTF-8") << "T_editor_path"
                                  << "editor=";
    QTest::newRow("1252, start dir") << QByteArray("de_DE.UTF-8") << "T_start_dir"
                                     << "start=";
}

void tst_unmappable::options_ok_refuses_a_setting_the_code_page_cannot_hold()
{
    QFETCH(QByteArray, locale);
    QFETCH(QString, box);
    QFETCH(QString, key);
    qputenv("LC_ALL", locale);
    test::Window_Fixture f(QString(), QStringList{QStringLiteral("editor=/usr/bin/vi")});
    f.start();
    // Read after the start, so that anything written while starting is not taken for a change made
    // by OK.
    const QByteArray before = test::read_bytes(f.ini_path());

    bool open_after_ok = false;
    // Registered before the menu is triggered; the handler must have run by the time trigger()
    // returns, as its result is checked next.
    test::on_dialog<F_option>([&](F_option &dialog) {
        auto *edit = dialog.findChild<QLineEdit *>(box);
        QVERIFY(edit);
        edit->setText(QStringLiteral("/home/jürgen/エディタ/ed€"));
        QTest::mouseClick(dialog.cmd_ok, Qt::LeftButton);
        open_after_ok = dialog.isVisible();
    });
    f.window().Menu_op->trigger();

    QVERIFY(open_after_ok);
    QCOMPARE(test::read_bytes(f.ini_path()), before);
    QCOMPARE(f.messages.entries.size(), 1);
    QVERIFY2(f.messages.entries.first().text.contains(key),
             qPrintable(f.messages.entries.first().text));
    QCOMPARE(f.st().Edit_Path, QStringLiteral("/usr/bin/vi"));
}

QTEST_MAIN(tst_unmappable)
#include "tst_unmappable.moc"
