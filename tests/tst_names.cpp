// Names written in a project file: upper-cased character by character when
// shown, and found on disk by comparing them upper-cased the same way.
#include "support/test_support.h"

#include "core/platform/text_case.h"
#include "core/platform/win_path.h"
#include "core/state/grid.h"
#include "core/text/code_page.h"

#include <QDir>
#include <QFileInfo>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace mokuji;
using mokuji::test::view_of;

class tst_names : public QObject {
    Q_OBJECT
private slots:
    void init() { start_folder_ = QDir::currentPath(); }
    void cleanup();
    void upper_by_char_keeps_the_length_data();
    void upper_by_char_keeps_the_length();
    void listed_form_opens_data();
    void listed_form_opens();
    void project_in_a_folder_with_a_backslash_data();
    void project_in_a_folder_with_a_backslash();

private:
    QString start_folder_;
};

void tst_names::cleanup()
{
    QDir::setCurrent(start_folder_);
    qputenv("LC_ALL", "ja_JP.UTF-8");
}

void tst_names::upper_by_char_keeps_the_length_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("upper");
    QTest::newRow("ASCII") << "Forms\\Main.frm"
                           << "FORMS\\MAIN.FRM";
    QTest::newRow("sharp s stays") << "Straße.frm"
                                   << "STRAßE.FRM";
    QTest::newRow("dotless i") << "frmKayıt.frm"
                               << "FRMKAYIT.FRM";
    QTest::newRow("ligature stays") << "ﬁle.frm"
                                    << "ﬁLE.FRM";
    QTest::newRow("n with apostrophe stays") << "ŉ.frm"
                                             << "ŉ.FRM";
    QTest::newRow("Greek") << "σφάλμα.frm"
                           << "ΣΦΆΛΜΑ.FRM";
    QTest::newRow("full-width letters") << "ａｂｃ.frm"
                                        << "ＡＢＣ.FRM";
    QTest::newRow("Japanese") << "日本語ﾌｫｰﾑ.frm"
                              << "日本語ﾌｫｰﾑ.FRM";
    QTest::newRow("outside the BMP") << "\U00010428x"
                                     << "\U00010400X";
    QTest::newRow("lone surrogate") << QString(QChar(0xDC00)) + "a" << QString(QChar(0xDC00)) + "A";
}

void tst_names::upper_by_char_keeps_the_length()
{
    QFETCH(QString, text);
    QFETCH(QString, upper);
    QCOMPARE(upper_by_char(text), upper);
    QCOMPARE(upper_by_char(text).size(), text.size());
}

void tst_names::listed_form_opens_data()
{
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<int>("code_page");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("shown");
    QTest::newRow("1252, Straße") << QByteArray("de_DE.UTF-8") << 1252 << "Straße.frm"
                                  << "STRAßE.FRM";
    QTest::newRow("1254, frmKayıt") << QByteArray("tr_TR.UTF-8") << 1254 << "frmKayıt.frm"
                                    << "FRMKAYIT.FRM";
    QTest::newRow("1252, in a folder") << QByteArray("de_DE.UTF-8") << 1252 << "Maße\\Straße.frm"
                                       << "MAßE\\STRAßE.FRM";
}

void tst_names::listed_form_opens()
{
    QFETCH(QByteArray, locale);
    QFETCH(int, code_page);
    QFETCH(QString, form);
    QFETCH(QString, shown);
#ifdef Q_OS_WIN
    Q_UNUSED(locale);
    Q_UNUSED(code_page);
    Q_UNUSED(form);
    Q_UNUSED(shown);
    QSKIP("The ANSI code page is the system's (GetACP): LC_ALL cannot make it 1252 or 1254");
#else
    qputenv("LC_ALL", locale);
    QCOMPARE(ansi_code_page(), code_page);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Projekt"));
    const QString vbp = folder + QStringLiteral("/App.vbp");
    test::write_bytes(vbp, encode_ansi(QStringLiteral("Form=") + form, code_page) + "\r\n");
    QString on_disk = form;
    on_disk.replace(QLatin1Char('\\'), QLatin1Char('/'));
    test::write_bytes(folder + QLatin1Char('/') + on_disk,
                      "Option Explicit\r\nPrivate Sub Form_Load()\r\nEnd Sub\r\n");
    test::Window_Fixture f(vbp, QStringList{QStringLiteral("[vb]")});
    f.start();
    QCOMPARE(f.window().windowTitle(), upper_by_char(vbp));
    QCOMPARE(test::dump(f.window().Grid_frm), QStringLiteral("App.vbp\n") + shown);

    QTest::keyClick(view_of(f.window().Grid_frm), Qt::Key_Return);

    QVERIFY(f.messages.entries.isEmpty());
    QVERIFY(f.window().Grid1->Visible());
    QCOMPARE(test::dump(f.window().Grid1),
             shown.prepend(QStringLiteral("行番号\t"))
                 + QStringLiteral("\n1\tGeneral Declarations\n2\tPrivate Sub Form_Load()"));
#endif
}

void tst_names::project_in_a_folder_with_a_backslash_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("on_disk");
    QTest::newRow("beside the project") << "Main.frm"
                                        << "Main.frm";
    QTest::newRow("in a folder below") << "Forms\\Sub.frm"
                                       << "Forms/Sub.frm";
}

void tst_names::project_in_a_folder_with_a_backslash()
{
    QFETCH(QString, form);
    QFETCH(QString, on_disk);
#ifdef Q_OS_WIN
    QSKIP("No folder name holds a backslash on Windows: it is the path separator");
#endif
    QTemporaryDir dir;
    // A real folder name on Linux, not two folders.
    const QString folder = dir.filePath(QStringLiteral("old\\vb"));
    const QString vbp = test::write_project(
        folder, QStringLiteral("app.vbp"), {QStringLiteral("Form=") + form},
        {{on_disk, {QStringLiteral("Option Explicit"), QStringLiteral("Dim a")}}});
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("old"))));
    test::Window_Fixture f(vbp, QStringList{QStringLiteral("[vb]")});
    f.start();
    QVERIFY(f.messages.entries.isEmpty());
    QCOMPARE(QDir::currentPath(), folder);

    QTest::keyClick(view_of(f.window().Grid_frm), Qt::Key_Return);

    QVERIFY(f.messages.entries.isEmpty());
    QCOMPARE(f.st().Open_File, folder + QLatin1Char('/') + upper_by_char(form));
    QCOMPARE(resolve_path(f.st().Open_File), folder + QLatin1Char('/') + on_disk);
    QVERIFY(f.window().Grid1->Visible());
    QCOMPARE(test::dump(f.window().Grid1), QStringLiteral("行番号\t") + upper_by_char(form)
                                               + QStringLiteral("\n1\tGeneral Declarations"));
}

QTEST_MAIN(tst_names)
#include "tst_names.moc"
