// Names written in a project file: upper-cased character by character when
// shown, and found on disk by comparing them upper-cased the same way.
#include "support/test_support.h"

#include "core/platform/native_path.h"
#include "core/platform/text_case.h"
#include "core/platform/win_path.h"
#include "core/state/grid.h"
#include "core/text/code_page.h"
#include "core/text/code_page_path.h"

#include <QDir>
#include <QFileInfo>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

using namespace mokuji;
using mokuji::test::view_of;

// Tests how names from a project file are shown and found again on disk. Two things shared by the
// whole process are changed on the way, the working folder and LC_ALL, from which the code page is
// taken outside Windows; cleanup() puts both back to a known value after every row.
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
    void names_in_any_bytes_data();
    void names_in_any_bytes();

private:
    QString start_folder_;
};

void tst_names::cleanup()
{
    QDir::setCurrent(start_folder_);
    // listed_form_opens leaves a German or Turkish locale behind. names_in_any_bytes runs later
    // and needs code page 932, which this locale gives.
    qputenv("LC_ALL", "ja_JP.UTF-8");
}

// The rows that stay are letters whose full upper case is longer: "ß" would become "SS" and turn
// the 10 characters of "Straße.frm" into 11. Letters with a single upper-case partner change, as
// "ı" does to "I".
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
    // One letter held as two UTF-16 units, D801 DC28, which becomes D801 DC00. Upper-casing each
    // unit by itself would leave it as it was.
    QTest::newRow("outside the BMP") << "\U00010428x"
                                     << "\U00010400X";
    // Half a pair with no partner has to pass through untouched and not stop the letter after it
    // from being changed.
    QTest::newRow("lone surrogate") << QString(QChar(0xDC00)) + "a" << QString(QChar(0xDC00)) + "A";
}

void tst_names::upper_by_char_keeps_the_length()
{
    QFETCH(QString, text);
    QFETCH(QString, upper);
    QCOMPARE(upper_by_char(text), upper);
    // Lengths are counted in UTF-16 units, so a letter outside the BMP counts as two on both
    // sides.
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

// The form is listed in upper case but lies on disk as the project wrote it. On a file system that
// tells case apart it opens only if "STRAßE.FRM" is matched with "Straße.frm" by the same rule
// that upper-cased it.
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
    // The locale changes from row to row within one process, so the code page has to follow LC_ALL
    // at each call.
    QCOMPARE(ansi_code_page(), code_page);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Projekt"));
    const QString vbp = folder + QStringLiteral("/App.vbp");
    // Written in the bytes of the row's code page, as the project reader will decode them.
    test::write_bytes(vbp, encode_ansi(QStringLiteral("Form=") + form, code_page) + "\r\n");
    QString on_disk = form;
    // The project writes folders with a backslash; on disk here they are real folders, so
    // "Maße\Straße.frm" is created as "Maße/Straße.frm".
    on_disk.replace(QLatin1Char('\\'), QLatin1Char('/'));
    test::write_bytes(folder + QLatin1Char('/') + on_disk,
                      "Option Explicit\r\nPrivate Sub Form_Load()\r\nEnd Sub\r\n");
    test::Window_Fixture f(vbp, QStringList{QStringLiteral("[vb]")});
    f.start();
    QCOMPARE(f.window().windowTitle(), upper_by_char(vbp));
    QCOMPARE(test::dump(f.window().Grid_frm), QStringLiteral("App.vbp\n") + shown);

    // Return opens the selected form, which fills Grid1 with the form's name and its procedures.
    QTest::keyClick(view_of(f.window().Grid_frm), Qt::Key_Return);

    QVERIFY(f.messages.entries.isEmpty());
    QVERIFY(f.window().Grid1->Visible());
    // The first column is the line where a part begins: the declarations at 1, and Form_Load at 2,
    // just after "Option Explicit".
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

// A backslash separates folders in names read from the project but is an ordinary character in a
// Linux folder name. Both kinds meet in one path here and must be told apart.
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
    // Shows that "old\vb" was created as one folder; if it had been split, the rest of the test
    // would not exercise the case.
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("old"))));
    test::Window_Fixture f(vbp, QStringList{QStringLiteral("[vb]")});
    f.start();
    QVERIFY(f.messages.entries.isEmpty());
    // Start-up makes the project's folder the current one.
    QCOMPARE(QDir::currentPath(), folder);

    QTest::keyClick(view_of(f.window().Grid_frm), Qt::Key_Return);

    QVERIFY(f.messages.entries.isEmpty());
    // The path is kept as shown, for example the folder followed by "/FORMS\SUB.FRM". Resolving
    // turns the backslash after FORMS into a separator and finds "Forms/Sub.frm", while the one in
    // "old\vb" stays.
    QCOMPARE(f.st().Open_File, folder + QLatin1Char('/') + upper_by_char(form));
    QCOMPARE(resolve_path(f.st().Open_File), folder + QLatin1Char('/') + on_disk);
    QVERIFY(f.window().Grid1->Visible());
    // The form has no procedure, so the declarations are the only row under the heading.
    QCOMPARE(test::dump(f.window().Grid1), QStringLiteral("行番号\t") + upper_by_char(form)
                                               + QStringLiteral("\n1\tGeneral Declarations"));
}

// The bytes on disk are not valid UTF-8 in the folder, the form's name or both, so an ordinary
// conversion to text and back would lose them. The project file itself names the form in readable
// text.
void tst_names::names_in_any_bytes_data()
{
    QTest::addColumn<QByteArray>("folder"); // below the temporary folder
    QTest::addColumn<QString>("form");      // as the project writes it
    QTest::addColumn<QByteArray>("on_disk");
    QTest::addColumn<bool>("relative"); // the project named from the folder above
    // A Japanese Windows archive unzipped on Linux: 売上 is 94 84 8F E3, and
    // 表's trail byte is a "\".
    QTest::newRow("form in the code page's bytes")
        << QByteArray("Projekt") << "売上.frm" << QByteArray("\x94\x84\x8f\xe3.frm") << false;
    QTest::newRow("in a folder of them, another case")
        << QByteArray("Projekt") << "Sub\\表.frm" << QByteArray("SUB/\x95\x5c.frm") << false;
    QTest::newRow("project in a folder that is not UTF-8, named relative")
        << QByteArray("x\xff\xfe") << "Main.frm" << QByteArray("Main.frm") << true;
    QTest::newRow("both, named absolute")
        << QByteArray("x\xff\xfe") << "売上.frm" << QByteArray("\x94\x84\x8f\xe3.frm") << false;
}

#ifndef Q_OS_WIN
namespace {

// Gives a failed check the text of the messages the program showed, not just the fact that there
// were some.
QString messages_of(const test::Window_Fixture &f)
{
    QStringList out;
    for (const auto &e : f.messages.entries)
        out << e.text;
    return out.join(QLatin1Char('\n'));
}

} // namespace
#endif

// Names the file system holds as bytes that are not UTF-8: the project is
// read, its form found and opened, and found again as the editor would be
// given it.
void tst_names::names_in_any_bytes()
{
    QFETCH(QByteArray, folder);
    QFETCH(QString, form);
    QFETCH(QByteArray, on_disk);
    QFETCH(bool, relative);
#ifdef Q_OS_WIN
    Q_UNUSED(folder);
    Q_UNUSED(form);
    Q_UNUSED(on_disk);
    Q_UNUSED(relative);
    QSKIP("Windows names are UTF-16: every name is text");
#else
    // The rows hold Japanese names in the bytes of this code page; under another one they would
    // not match what is on disk.
    QCOMPARE(ansi_code_page(), 932);
    QTemporaryDir dir;
    // Declared before the guard that removes the folder, because the guard keeps a pointer into
    // these bytes. Locals are destroyed in reverse order, so the window goes first, then the
    // files, then this array.
    const QByteArray base = QFile::encodeName(dir.path());
    // QTemporaryDir cannot name them to remove them.
    const std::unique_ptr<const char, std::function<void(const char *)>> removed(
        base.constData(), [](const char *path) { std::filesystem::remove_all(path); });
    // Uses the standard library because its paths on Linux are plain bytes and reach the file
    // system unchanged. The missing parent folders are made as well, and binary mode keeps the
    // line ends as given.
    const auto write = [](const QByteArray &path, const QByteArray &bytes) {
        std::filesystem::create_directories(
            std::filesystem::path(path.toStdString()).parent_path());
        std::ofstream(path.toStdString(), std::ios::binary) << bytes.toStdString();
    };
    const QByteArray project = base + '/' + folder;
    write(project + "/App.vbp", encode_ansi(QStringLiteral("Form=") + form, 932) + "\r\n");
    write(project + '/' + on_disk, "Option Explicit\r\nPrivate Sub Form_Load()\r\nEnd Sub\r\n");
    // From here on the path is a QString that still has to lead back to the same bytes, or the
    // project could not be opened.
    const QString vbp = path_of_native(project + "/App.vbp");
    if (relative)
        QVERIFY(QDir::setCurrent(dir.path()));
    // Relative to the temporary folder made current above, so the name starts with the folder
    // whose bytes are not UTF-8.
    const QString named = relative ? path_of_native(folder + "/App.vbp") : vbp;

    test::Window_Fixture f(named, QStringList{QStringLiteral("[vb]")});
    f.start();
    QVERIFY2(f.messages.entries.isEmpty(), qPrintable(messages_of(f)));
    // Made absolute against the folder it was named from.
    QCOMPARE(f.window().windowTitle(), upper_by_char(vbp));
    // The list shows the name as the project writes it, upper-cased, and not the bytes found on
    // disk.
    const QString shown = upper_by_char(form);
    QCOMPARE(test::dump(f.window().Grid_frm), QStringLiteral("App.vbp\n") + shown);

    QTest::keyClick(view_of(f.window().Grid_frm), Qt::Key_Return);

    QVERIFY2(f.messages.entries.isEmpty(), qPrintable(messages_of(f)));
    QVERIFY(f.window().Grid1->Visible());
    QCOMPARE(test::dump(f.window().Grid1),
             QStringLiteral("行番号\t") + shown
                 + QStringLiteral("\n1\tGeneral Declarations\n2\tPrivate Sub Form_Load()"));
    // The file the editor would be started on.
    QCOMPARE(absolute_path(resolve_path(f.st().Open_File, f.st().Open_File_Written)),
             path_of_native(project + '/' + on_disk));
#endif
}

// As the class is declared in this source file, its moc output is included right after.
QTEST_MAIN(tst_names)
#include "tst_names.moc"
