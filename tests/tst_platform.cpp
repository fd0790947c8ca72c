// The platform layer: code page from the locale, lines and decoding,
// case-insensitive paths, 16-bit counters, twips, colours, fonts and the
// command lines of started programs.
#include "support/test_support.h"

#include "core/launch/process_service.h"
#include "core/platform/failure.h"
#include "core/platform/file_identity.h"
#include "core/platform/folder_names.h"
#include "core/platform/int16.h"
#include "core/platform/native_path.h"
#include "core/platform/twips.h"
#include "core/platform/win_path.h"
#include "core/text/code_page.h"
#include "core/text/file_writer.h"
#include "core/text/text_file.h"
#include "gui/services/fonts.h"
#include "gui/services/program_style.h"
#include "gui/services/win_color.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace mokuji;

namespace {

// Sets locale variables for one test and puts the old values back.
class Locale_Env {
public:
    // Reads the three old values before it sets anything, so the destructor can bring back exactly
    // what was there. A null argument removes the variable, while an empty one is handed on as a
    // value.
    Locale_Env(const QByteArray &lc_all, const QByteArray &lc_ctype, const QByteArray &lang)
    {
        // Appended in the order of names, which is what lets the destructor match old_[i] to
        // names[i].
        for (const char *var : names)
            old_.append(qgetenv(var));
        set("LC_ALL", lc_all);
        set("LC_CTYPE", lc_ctype);
        set("LANG", lang);
    }
    // Runs on every way out of the test function, also when a failed QCOMPARE returns early, so
    // the next test or row starts from the old locale.
    ~Locale_Env()
    {
        for (int i = 0; i < 3; ++i)
            set(names[i], old_[i]);
    }

private:
    static void set(const char *var, const QByteArray &value)
    {
        // Tests for null, not for empty: qgetenv gives a null array for a variable that is not
        // set, so an unset variable goes back to unset and does not turn into an empty one.
        if (value.isNull())
            qunsetenv(var);
        else
            qputenv(var, value);
    }
    static constexpr const char *names[3] = {"LC_ALL", "LC_CTYPE", "LANG"};
    // The old values in the order of names, null where a variable was not set.
    QByteArrayList old_;
};

// Writes each UTF-16 unit as four hex digits, so a failed comparison shows control characters that
// would not print. "a" followed by Ctrl-Z becomes "0061 001A"; a character outside the first 65536
// gives two groups.
QString code_points(const QString &text)
{
    QStringList out;
    for (QChar ch : text)
        out.append(QStringLiteral("%1").arg(ch.unicode(), 4, 16, QLatin1Char('0')).toUpper());
    return out.join(QLatin1Char(' '));
}

#ifdef Q_OS_WIN
// Whether two paths name the same entry: both missing, or both there alike,
// a file with the same bytes.
bool same_entry(const QString &a, const QString &b)
{
    // The outcome of the two lookups is compared first; the bytes are read only when both are
    // plain files.
    const QFileInfo first(a);
    const QFileInfo second(b);
    if (first.exists() != second.exists() || first.isDir() != second.isDir())
        return false;
    // Reached with both missing, both folders or both files. The first two count as the same
    // without a closer look. Files are told apart by content alone, so the tests that call this
    // must write different bytes into files they want distinguished, as "edit", "list" and "jp".
    return !first.isFile() || test::read_bytes(a) == test::read_bytes(b);
}
#endif

} // namespace

// Qt Test runs the private slots in order and calls a slot once for each row of the slot with the
// same name plus "_data". Tests share the folder dir, so those that lay out files there use names
// of their own, and a slot with rows writes the same files again for each row.
class tst_platform : public QObject {
    Q_OBJECT
private slots:
    void code_page_for_locale_data();
    void code_page_for_locale();
    void ansi_code_page_follows_lc_all_then_lc_ctype_then_lang_data();
    void ansi_code_page_follows_lc_all_then_lc_ctype_then_lang();
    void split_lines_data();
    void split_lines();
    void decode_cp932_data();
    void decode_cp932();
    void encode_keeps_control_bytes_data();
    void encode_keeps_control_bytes();
    void read_cp1252_file_under_western_locale();
    void read_and_write_text_files();
    void reading_a_missing_file_a_folder_or_a_pipe_fails();
    void resolve_path_data();
    void resolve_path();
    void resolve_path_with_kept_folders_data();
    void resolve_path_with_kept_folders();
    void checked_16_bit_arithmetic();
    void twips_and_pixels_data();
    void twips_and_pixels();
    void windows_color_data();
    void windows_color();
    void windows_color_refuses_data();
    void windows_color_refuses();
    void japanese_font_has_japanese_glyphs();
    void program_style_icons_are_fusions();
    void resolve_command_data();
    void resolve_command();
    void resolve_command_fails_data();
    void resolve_command_fails();
    void split_arguments_data();
    void split_arguments();
    void native_paths_data();
    void native_paths();
    void names_that_are_not_utf8();
#ifdef Q_OS_WIN
    void windows_paths_data();
    void windows_paths();
    void path_longer_than_260_characters();
    void a_drive_that_does_not_exist_fails();
#endif

private:
    // Lives as long as the test object and is removed with its contents at the end. Some data
    // functions already build paths from it before the test that makes the files has run.
    QTemporaryDir dir;
};

// The rows let the language decide, and for Chinese the territory too: zh, zh_CN and zh_SG give
// 936, zh_TW and zh_HK give 950. What follows the dot or the @ changes nothing, so ja_JP.eucJP is
// 932 like ja_JP.UTF-8. An empty name, C and POSIX, which name no language, fall back to 932.
void tst_platform::code_page_for_locale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("code_page");
    const QList<QPair<const char *, int>> cases = {
        {"ja_JP.UTF-8", 932},
        {"ja", 932},
        {"ja_JP.eucJP", 932},
        {"zh_CN.UTF-8", 936},
        {"zh_SG", 936},
        {"zh", 936},
        {"zh_TW.UTF-8", 950},
        {"zh_HK.Big5", 950},
        {"ko_KR.UTF-8", 949},
        {"ko", 949},
        {"th_TH.UTF-8", 874},
        {"pl_PL.UTF-8", 1250},
        {"cs_CZ", 1250},
        {"hu_HU", 1250},
        {"ru_RU.UTF-8", 1251},
        {"ru", 1251},
        {"uk_UA", 1251},
        {"bg_BG", 1251},
        {"de_DE.UTF-8", 1252},
        {"de_DE@euro", 1252},
        {"en_US.UTF-8", 1252},
        {"fr_FR", 1252},
        {"el_GR.UTF-8", 1253},
        {"tr_TR.UTF-8", 1254},
        {"he_IL.UTF-8", 1255},
        {"ar_EG.UTF-8", 1256},
        {"lt_LT.UTF-8", 1257},
        {"lv_LV", 1257},
        {"et_EE", 1257},
        {"vi_VN.UTF-8", 1258},
        {"C", 932},
        {"", 932},
        {"POSIX", 932},
        {"C.UTF-8", 932},
    };
    // The empty locale would give a row without a name, which could not be picked out in the
    // test's output, so it gets a readable one.
    for (const auto &c : cases)
        QTest::newRow(*c.first ? c.first : "(empty)") << QString::fromLatin1(c.first) << c.second;
}

void tst_platform::code_page_for_locale()
{
    QFETCH(QString, locale);
    QFETCH(int, code_page);
    // The namespace has to be written out: inside the class the plain name finds the slot, which
    // takes no arguments, before the function under test. The same holds for the other slots named
    // after the function they call.
    QCOMPARE(mokuji::code_page_for_locale(locale), code_page);
}

void tst_platform::ansi_code_page_follows_lc_all_then_lc_ctype_then_lang_data()
{
    QTest::addColumn<QByteArray>("lc_all");
    QTest::addColumn<QByteArray>("lc_ctype");
    QTest::addColumn<QByteArray>("lang");
    QTest::addColumn<int>("code_page");
    // A null array, which Locale_Env takes as "remove the variable". It is not the same as the
    // QByteArray("") of the third row, which stands for a variable that is set to nothing.
    const QByteArray unset;
    QTest::newRow("LC_ALL wins") << QByteArray("ru_RU.UTF-8") << QByteArray("de_DE.UTF-8")
                                 << QByteArray("ko_KR.UTF-8") << 1251;
    QTest::newRow("then LC_CTYPE")
        << unset << QByteArray("de_DE.UTF-8") << QByteArray("ko_KR.UTF-8") << 1252;
    QTest::newRow("empty LC_ALL skipped")
        << QByteArray("") << QByteArray("zh_TW.UTF-8") << QByteArray("de_DE") << 950;
    QTest::newRow("then LANG") << unset << unset << QByteArray("ko_KR.UTF-8") << 949;
    QTest::newRow("nothing set") << unset << unset << unset << 932;
    // A set LC_ALL decides even when it names no language: the result is the fallback 932 and not
    // the 1252 that LANG would give.
    QTest::newRow("C locale") << QByteArray("C") << unset << QByteArray("de_DE") << 932;
}

void tst_platform::ansi_code_page_follows_lc_all_then_lc_ctype_then_lang()
{
    QFETCH(QByteArray, lc_all);
    QFETCH(QByteArray, lc_ctype);
    QFETCH(QByteArray, lang);
    QFETCH(int, code_page);
    // Must be a named object: a temporary would put the old values back at the end of this
    // statement, before ansi_code_page() reads them.
    Locale_Env env(lc_all, lc_ctype, lang);
#ifdef Q_OS_WIN
    // The system's code page, whatever the variables say.
    QCOMPARE(ansi_code_page(), int(GetACP()));
    // Rows that expect the system's own page go on to the comparison below; the others are
    // skipped, but only after the check against GetACP() has run for them.
    if (code_page != int(GetACP()))
        QSKIP("Windows takes the ANSI code page from the system (GetACP), not from LC_ALL, "
              "LC_CTYPE or LANG");
#endif
    QCOMPARE(ansi_code_page(), code_page);
}

// CR, LF and the pair CR LF each end a line. An end closes the line before it and does not open a
// new one, so text after the last end makes one more line and nothing after it makes none.
// "a\n\nb\r\n\r\n" has four ends and gives four lines: "a", "", "b" and "".
void tst_platform::split_lines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArrayList>("lines");
    QTest::newRow("empty file") << QByteArray() << QByteArrayList{};
    QTest::newRow("no line end") << QByteArray("a") << QByteArrayList{"a"};
    QTest::newRow("CR LF") << QByteArray("a\r\nb") << QByteArrayList{"a", "b"};
    QTest::newRow("final CR LF adds no line")
        << QByteArray("a\r\nb\r\n") << QByteArrayList{"a", "b"};
    QTest::newRow("lone CR") << QByteArray("a\rb\r") << QByteArrayList{"a", "b"};
    QTest::newRow("lone LF") << QByteArray("a\nb\n") << QByteArrayList{"a", "b"};
    QTest::newRow("empty lines") << QByteArray("a\n\nb\r\n\r\n")
                                 << QByteArrayList{"a", "", "b", ""};
    QTest::newRow("only CR LF") << QByteArray("\r\n") << QByteArrayList{""};
    // The first CR is followed by another CR, so it ends "a" alone; the second pairs with the LF
    // and ends an empty line. Taking CR CR LF as one end would lose that line.
    QTest::newRow("CR then CR LF") << QByteArray("a\r\r\nb") << QByteArrayList{"a", "", "b"};
    // The pair counts in the order CR LF only, so LF CR is two ends with an empty line between
    // them.
    QTest::newRow("LF then CR") << QByteArray("a\n\rb") << QByteArrayList{"a", "", "b"};
    QTest::newRow("mixed") << QByteArray("1\r\n2\n3\r4") << QByteArrayList{"1", "2", "3", "4"};
    // The length 11 is given because the constructor would otherwise stop at the NUL and hold just
    // "a". The literal is cut after hex escapes because \x takes in all hex digits that follow,
    // and c, d, e and f are such digits.
    QTest::newRow("NUL, Ctrl-Z, form feed, 0x85 do not end lines")
        << QByteArray("a\0b\x1a"
                      "c\x0c"
                      "d\x85"
                      "e\x0b"
                      "f",
                      11)
        << QByteArrayList{QByteArray("a\0b\x1a"
                                     "c\x0c"
                                     "d\x85"
                                     "e\x0b"
                                     "f",
                                     11)};
    // The Ctrl-Z stays part of its line and reading goes on after it, so the "y" behind it is not
    // lost.
    QTest::newRow("Ctrl-Z before the end")
        << QByteArray("x\x1a\r\ny") << QByteArrayList{"x\x1a", "y"};
    QTest::newRow("nothing but NULs") << QByteArray(5, '\0') << QByteArrayList{QByteArray(5, '\0')};
}

void tst_platform::split_lines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArrayList, lines);
    QCOMPARE(mokuji::split_lines(bytes), lines);
}

// The expected texts follow one rule: a byte or pair without a character becomes a single U+FFFD,
// and a byte that can stand by itself keeps its own meaning even after a broken lead byte.
void tst_platform::decode_cp932_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    // The second byte of both 表 (95 5C) and ソ (83 5C) is 0x5C, the code of the backslash. Decoding
    // has to take the pairs whole, or a stray backslash would appear.
    QTest::newRow("Japanese") << QByteArray("\x93\xfa\x96\x7b\x8c\xea \x95\x5c\x83\x5c")
                              << QStringLiteral("日本語 表ソ");
    // Half-width kana take one byte each, so the four bytes CC A7 B2 D9 give four characters and
    // none of them is a lead byte.
    QTest::newRow("half-width kana")
        << QByteArray("\xcc\xa7\xb2\xd9(&F)") << QStringLiteral("ﾌｧｲﾙ(&F)");
    QTest::newRow("Ctrl-Z stays") << QByteArray("a\x1a"
                                                "b")
                                  << QStringLiteral("a\x1a"
                                                    "b");
    QTest::newRow("every control byte stays") << QByteArray("\x01\x09\x1a\x1b\x1c\x1f\x7f", 7)
                                              << QStringLiteral("\x01\t\x1a\x1b\x1c\x1f\x7f");
    // The length is given so that the NUL does not end the array; the expected text is put
    // together around QChar(0) for the same reason. Both sides are then three characters long:
    // 0061 0000 0062.
    QTest::newRow("NUL stays") << QByteArray("a\0b", 3)
                               << QString(QStringLiteral("a") + QChar(0) + u'b');
    // A lead byte with nothing after it still leaves a mark in the text, so the loss can be seen.
    // The bytes before it are not touched.
    QTest::newRow("lead byte at the end") << QByteArray("ab\x81") << QStringLiteral("ab\uFFFD");
    QTest::newRow("lead byte alone") << QByteArray("\x81") << QStringLiteral("\uFFFD");
    QTest::newRow("lead byte before Ctrl-Z")
        << QByteArray("\x81\x1a") << QStringLiteral("\uFFFD\x1a");
    // 0x20 is below 0x40, where trail bytes begin, so it is not swallowed: the lead byte alone
    // turns into U+FFFD and the blank stays.
    QTest::newRow("invalid trail byte") << QByteArray("\x81\x20x") << QStringLiteral("\uFFFD x");
    // Both bytes are in the ranges for a pair, but no character is assigned to it. The whole pair
    // becomes one U+FFFD, not two, and the "b" after it is read as usual.
    QTest::newRow("unassigned pair") << QByteArray("a\x85\x40"
                                                   "b")
                                     << QStringLiteral("a\uFFFD"
                                                       "b");
    // The replaced pair stands between two real Ctrl-Z bytes, and neither of them may be taken for
    // a decoding error: 1A 85 40 1A gives 001A FFFD 001A.
    QTest::newRow("invalid next to real Ctrl-Z")
        << QByteArray("\x1a\x85\x40\x1a") << QStringLiteral("\x1a\uFFFD\x1a");
    // Here each byte gives a U+FFFD of its own, since none of the three starts a pair: three
    // bytes, three marks.
    QTest::newRow("single bytes no character answers to")
        << QByteArray("\xa0\xfd\xff") << QStringLiteral("\uFFFD\uFFFD\uFFFD");
}

void tst_platform::decode_cp932()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    // Compared as code points because the rows differ in characters that look alike or do not
    // print at all.
    QCOMPARE(code_points(decode_ansi(bytes, 932)), code_points(text));
}

// Each row is used in both directions, so its text may hold only characters that the code page can
// write; any other would not come back the same.
void tst_platform::encode_keeps_control_bytes_data()
{
    QTest::addColumn<int>("code_page");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("932 controls") << 932 << QStringLiteral("a\x1a\x1c\x7f\tb")
                                  << QByteArray("a\x1a\x1c\x7f\tb");
    QTest::newRow("932 Japanese") << 932 << QStringLiteral("設定ファイル")
                                  << QByteArray("\x90\xdd\x92\xe8\x83\x74\x83\x40\x83\x43\x83\x8b");
    // 表 ends in the byte 5C and ソ begins with the lead byte 83. The Ctrl-Z between them must be
    // written as the single byte 1A and leave the pairs around it whole.
    QTest::newRow("932 Japanese around Ctrl-Z")
        << 932 << QStringLiteral("表\x1aソ") << QByteArray("\x95\x5c\x1a\x83\x5c");
    QTest::newRow("1252") << 1252 << QStringLiteral("Café €\x1a") << QByteArray("Caf\xe9 \x80\x1a");
}

void tst_platform::encode_keeps_control_bytes()
{
    QFETCH(int, code_page);
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(encode_ansi(text, code_page), bytes);
    // Decoding the expected bytes, and not the encoder's output, keeps the two directions
    // independent: two errors that cancel each other out would still be noticed.
    QCOMPARE(decode_ansi(bytes, code_page), text);
}

// Follows the path from locale to text: the locale gives the code page, and the page decides how
// the file's bytes are read. In 932 the byte E9 would begin a pair, so the names come out right
// only with 1252.
void tst_platform::read_cp1252_file_under_western_locale()
{
    Locale_Env env("de_DE.UTF-8", QByteArray(), "de_DE.UTF-8");
    const QString path = dir.filePath(QStringLiteral("western.frm"));
    // The literal is cut after \xdf because the e that follows is a hex digit and would be read
    // into the escape. The first line ends in CR LF and the second in LF alone, so both ends are
    // met in one file.
    test::write_bytes(path, "' Caf\xe9 f\xfcr \x80 5\r\nPrivate Sub Gr\xfc\xdf"
                            "e()\n");
#ifdef Q_OS_WIN
    // The system's code page is not the locale's there: it is handed over.
    const int code_page = 1252;
#else
    const int code_page = ansi_code_page();
#endif
    QCOMPARE(
        read_text_lines(path, code_page),
        (QStringList{QStringLiteral("' Café für € 5"), QStringLiteral("Private Sub Grüße()")}));
}

void tst_platform::read_and_write_text_files()
{
    const QString path = dir.filePath(QStringLiteral("lines.txt"));
    // Each line is closed with CR LF, the last one too, so the empty second line shows in the
    // bytes as two CR LF in a row. The Ctrl-Z is written as plain text.
    write_text_lines(path, {QStringLiteral("一行目"), QString(), QStringLiteral("x\x1a")}, 932);
    QCOMPARE(test::read_bytes(path), QByteArray("\x88\xea\x8d\x73\x96\xda\r\n\r\nx\x1a\r\n"));
    QCOMPARE(read_text_lines(path, 932),
             (QStringList{QStringLiteral("一行目"), QString(), QStringLiteral("x\x1a")}));
    // Writing no lines leaves a file of zero bytes, not one with a lone line end. It also shows
    // that the writer replaces the old content, since the three lines from before are gone.
    write_text_lines(path, {}, 932);
    QCOMPARE(test::read_bytes(path), QByteArray());
    QCOMPARE(read_text_lines(path, 932), QStringList());
}

void tst_platform::reading_a_missing_file_a_folder_or_a_pipe_fails()
{
    // Each refusal arrives as a Failure, so a caller does not have to tell an empty file from one
    // that could not be read.
    QVERIFY_THROWS_EXCEPTION(Failure, read_file_bytes(dir.filePath(QStringLiteral("none.txt"))));
    QDir().mkpath(dir.filePath(QStringLiteral("folder.vbp")));
    // The folder exists under the name asked for, so a check for existence alone would let it
    // through; it has to be refused for not being a file.
    QVERIFY_THROWS_EXCEPTION(Failure, read_file_bytes(dir.filePath(QStringLiteral("folder.vbp"))));
    QVERIFY_THROWS_EXCEPTION(Failure, write_text_lines(dir.filePath(QStringLiteral("folder.vbp")),
                                                       {QStringLiteral("x")}, 932));
    // The failed write must leave the folder where it was and not put a file in its place.
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("folder.vbp"))).isDir());
#ifdef Q_OS_WIN
    QSKIP("mkfifo: Windows has no FIFOs in the file system (the rest was checked)");
#else
    // A pipe with no writer would block the read for ever.
    const QString pipe = dir.filePath(QStringLiteral("pipe.vbp"));
    // mkfifo fails on a name that is already taken. The shared folder outlives this slot, so
    // running it for several rows would need a new name for each.
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QVERIFY_THROWS_EXCEPTION(Failure, read_file_bytes(pipe));
#endif
}

// On the left the path as a project file writes it, on the right the names as they are on disk
// with "/" between them. resolve_path() makes the files that the right side names, so a new row
// usually needs a file there too.
void tst_platform::resolve_path_data()
{
    QTest::addColumn<QString>("written"); // below the test folder, as on Windows
    QTest::addColumn<QString>("resolved");
    QTest::newRow("as on disk") << "Forms\\frmEdit.frm"
                                << "Forms/frmEdit.frm";
    QTest::newRow("upper case") << "FORMS\\FRMEDIT.FRM"
                                << "Forms/frmEdit.frm";
    QTest::newRow("lower case") << "forms\\frmedit.frm"
                                << "Forms/frmEdit.frm";
    QTest::newRow("blank in name") << "FRM LIST.FRM"
                                   << "frm List.frm";
    QTest::newRow("Japanese names") << "フォーム\\日本語.FRM"
                                    << "フォーム/日本語.frm";
    // The step through prj and back is kept in the result and not folded away, while the names
    // after it are still matched. The test makes the folder prj so that the step can be taken.
    QTest::newRow("out of the folder") << "prj\\..\\FORMS\\FrmEdit.Frm"
                                       << "prj/../Forms/frmEdit.frm";
    // The part that exists takes the spelling on disk, and only the missing last name stays as
    // written. FORMS\Missing.frm becomes Forms/Missing.frm, so a new file would land in the
    // existing folder.
    QTest::newRow("missing file keeps its name") << "FORMS\\Missing.frm"
                                                 << "Forms/Missing.frm";
    // Below a missing folder there is nothing to match against, so FRMEDIT.FRM keeps its capitals
    // although Forms holds a file of that name. The separators are still turned into "/".
    QTest::newRow("missing folder keeps the rest") << "None\\FRMEDIT.FRM"
                                                   << "None/FRMEDIT.FRM";
    // The separator at the end survives, so the path can still be told from that of a file.
    QTest::newRow("folder with trailing separator") << "FORMS\\"
                                                    << "Forms/";
}

void tst_platform::resolve_path()
{
    QFETCH(QString, written);
    QFETCH(QString, resolved);
    // The rows are joined to this folder below, both the written path and the expected one, so
    // only the part under it is put to the test.
    const QString base = dir.filePath(QStringLiteral("resolve"));
    test::write_bytes(base + QStringLiteral("/Forms/frmEdit.frm"), "edit");
    test::write_bytes(base + QStringLiteral("/frm List.frm"), "list");
    test::write_bytes(base + QStringLiteral("/フォーム/日本語.frm"), "jp");
    QDir().mkpath(base + QStringLiteral("/prj"));

#ifdef Q_OS_WIN
    // The file system ignores case: the path stays as written and names what
    // the resolved one names.
    QCOMPARE(mokuji::resolve_path(base + QLatin1Char('/') + written),
             base + QLatin1Char('/') + written);
    QVERIFY(same_entry(base + QLatin1Char('/') + written, base + QLatin1Char('/') + resolved));
    const QString old = QDir::currentPath();
    QDir::setCurrent(base);
    QCOMPARE(mokuji::resolve_path(written), written);
    QVERIFY(same_entry(written, resolved));
    QDir::setCurrent(old);
#else
    QCOMPARE(mokuji::resolve_path(base + QLatin1Char('/') + written),
             base + QLatin1Char('/') + resolved);
    // Relative names are found from the current folder.
    const QString old = QDir::currentPath();
    // A relative name can only be looked up once its folder is the current one. The old folder is
    // put back afterwards, because the current folder belongs to the whole process and later tests
    // would start in this one.
    QDir::setCurrent(base);
    // A relative name stays relative: its spelling is corrected, but the folder it was found in is
    // not put in front.
    QCOMPARE(mokuji::resolve_path(written), resolved);
    QDir::setCurrent(old);
#endif
}

void tst_platform::resolve_path_with_kept_folders_data()
{
    // Qt Test finds rows by the slot's name, so this slot needs a data function of its own.
    // Handing on the rows of resolve_path() keeps the two ways of resolving bound to the same
    // expectations.
    resolve_path_data();
}

// The folders listed once for many names give what each name resolved alone
// gives, the first of two entries that differ only in case included.
void tst_platform::resolve_path_with_kept_folders()
{
    QFETCH(QString, written);
    QFETCH(QString, resolved);
    // A folder of its own, so that the two files differing only in case do not mix with those of
    // resolve_path().
    const QString base = dir.filePath(QStringLiteral("kept"));
    test::write_bytes(base + QStringLiteral("/Forms/frmEdit.frm"), "edit");
    test::write_bytes(base + QStringLiteral("/frm List.frm"), "list");
    test::write_bytes(base + QStringLiteral("/フォーム/日本語.frm"), "jp");
    test::write_bytes(base + QStringLiteral("/Twice.bas"), "1");
    test::write_bytes(base + QStringLiteral("/twice.bas"), "2");
    QDir().mkpath(base + QStringLiteral("/prj"));

    // Made after the files are written and before the loop, so that the folders are complete when
    // they are first looked at and the same object serves both passes.
    mokuji::Folder_Names names;
    // The first pass fills names and the second asks again with the listings already there; both
    // must give the same answers.
    for (int pass = 0; pass < 2; ++pass) {
#ifdef Q_OS_WIN
        // No two names there differ only in case: the second write went to
        // the first file, and every path stays as written.
        QCOMPARE(mokuji::resolve_path(base + QLatin1Char('/') + written, names),
                 base + QLatin1Char('/') + written);
        QVERIFY(same_entry(base + QLatin1Char('/') + written, base + QLatin1Char('/') + resolved));
        QCOMPARE(mokuji::resolve_path(base + QStringLiteral("/TWICE.BAS"), names),
                 mokuji::resolve_path(base + QStringLiteral("/TWICE.BAS")));
        QCOMPARE(mokuji::resolve_path(base + QStringLiteral("/TWICE.BAS"), names),
                 base + QStringLiteral("/TWICE.BAS"));
        QCOMPARE(test::read_bytes(base + QStringLiteral("/TWICE.BAS")), QByteArray("2"));
#else
        QCOMPARE(mokuji::resolve_path(base + QLatin1Char('/') + written, names),
                 base + QLatin1Char('/') + resolved);
        // TWICE.BAS equals neither file exactly, so both fit when case is ignored. The call with
        // kept folders must choose the same one as the call without, and the next check fixes
        // which one that is: Twice.bas.
        QCOMPARE(mokuji::resolve_path(base + QStringLiteral("/TWICE.BAS"), names),
                 mokuji::resolve_path(base + QStringLiteral("/TWICE.BAS")));
        QCOMPARE(mokuji::resolve_path(base + QStringLiteral("/TWICE.BAS"), names),
                 base + QStringLiteral("/Twice.bas"));
#endif
    }
}

// Results outside -32768 to 32767 throw a Failure and do not wrap around. Both ends of the range
// are tried together with the first value past each.
void tst_platform::checked_16_bit_arithmetic()
{
    QCOMPARE(to_int16(32767), std::int16_t(32767));
    QCOMPARE(to_int16(-32768), std::int16_t(-32768));
    // A plain cast would turn 32768 into -32768 without a word.
    QVERIFY_THROWS_EXCEPTION(Failure, to_int16(32768));
    QVERIFY_THROWS_EXCEPTION(Failure, to_int16(-32769));
    QCOMPARE(add16(32766, 1), std::int16_t(32767));
    // The sum has to be formed in a wider type before it is checked: 32767 + 1 is 32768, one more
    // than the result can hold.
    QVERIFY_THROWS_EXCEPTION(Failure, add16(32767, 1));
    QVERIFY_THROWS_EXCEPTION(Failure, add16(-32768, -1));
    QCOMPARE(text_to_int16(QStringLiteral("101")), std::int16_t(101));
    // Blanks around the number are allowed, and so is a sign.
    QCOMPARE(text_to_int16(QStringLiteral(" -7 ")), std::int16_t(-7));
    QVERIFY_THROWS_EXCEPTION(Failure, text_to_int16(QStringLiteral("32768")));
    QVERIFY_THROWS_EXCEPTION(Failure, text_to_int16(QStringLiteral("abc")));
    // A text with no number in it, the null string included, is an error and not zero.
    QVERIFY_THROWS_EXCEPTION(Failure, text_to_int16(QString()));
}

// A twip is 1/1440 inch, so pixels are twips * dpi / 1440: at 96 DPI a pixel is 15 twips, at 120
// DPI 12 and at 144 DPI 10. The way back starts from whole pixels, so it returns the old number
// only if that was a multiple of the pixel.
void tst_platform::twips_and_pixels_data()
{
    QTest::addColumn<qreal>("dpi");
    QTest::addColumn<int>("twips");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<int>("back"); // the pixels in twips again
    QTest::newRow("one pixel") << 96.0 << 15 << 1 << 15;
    QTest::newRow("an inch") << 96.0 << 1440 << 96 << 1440;
    QTest::newRow("client width") << 96.0 << 9015 << 601 << 9015;
    // 7100 / 15 is 473.33, which gives 473 pixels; 473 * 15 is 7095, so 5 twips are lost on the
    // way there and back.
    QTest::newRow("rounds down") << 96.0 << 7100 << 473 << 7095;
    QTest::newRow("rounds up") << 96.0 << 6245 << 416 << 6240;
    QTest::newRow("zero") << 96.0 << 0 << 0 << 0;
    QTest::newRow("negative") << 96.0 << -150 << -10 << -150;
    QTest::newRow("120 DPI") << 120.0 << 1440 << 120 << 1440;
    // An exact half goes up: 1815 / 10 is 181.5 and becomes 182 pixels, which are 1820 twips and
    // so more than at the start.
    QTest::newRow("144 DPI") << 144.0 << 1815 << 182 << 1820;
}

void tst_platform::twips_and_pixels()
{
    QFETCH(qreal, dpi);
    QFETCH(int, twips);
    QFETCH(int, pixels);
    QFETCH(int, back);
    QCOMPARE(twips_to_pixels(twips, dpi), pixels);
    QCOMPARE(pixels_to_twips(pixels, dpi), back);
}

// A plain colour holds red in the low byte, then green, then blue, the reverse of the usual
// #RRGGBB. 0x123456 is therefore red 0x56, green 0x34 and blue 0x12. A negative value has the top
// bit set and names a system colour by the index in its low byte.
void tst_platform::windows_color_data()
{
    QTest::addColumn<qint32>("value");
    QTest::addColumn<QColor>("color");
    // Read from the running application, so the expected system colours follow whatever palette
    // the platform has set and are not fixed numbers.
    const QPalette pal = QGuiApplication::palette();
    QTest::newRow("red is the low byte") << qint32(255) << QColor(255, 0, 0);
    QTest::newRow("green") << qint32(65280) << QColor(0, 255, 0);
    QTest::newRow("blue is the third byte") << qint32(16711680) << QColor(0, 0, 255);
    QTest::newRow("mixed") << qint32(0x123456) << QColor(0x56, 0x34, 0x12);
    // 12648447 is 0xC0FFFF: red FF, green FF and blue C0, which is 192.
    QTest::newRow("light yellow") << qint32(12648447) << QColor(255, 255, 192);
    QTest::newRow("light blue") << qint32(16744576) << QColor(128, 128, 255);
    QTest::newRow("white") << qint32(16777215) << QColor(255, 255, 255);
    QTest::newRow("black") << qint32(0) << QColor(0, 0, 0);
    // -2147483630 is 0x80000012, the top bit and index 0x12, which is 18.
    QTest::newRow("system 18 button text")
        << qint32(-2147483630) << pal.color(QPalette::ButtonText);
    QTest::newRow("system 3 inactive title") << qint32(-2147483645) << pal.color(QPalette::Mid);
    QTest::newRow("system 8 window text") << qint32(-2147483640) << pal.color(QPalette::Text);
}

void tst_platform::windows_color()
{
    QFETCH(qint32, value);
    QFETCH(QColor, color);
    QCOMPARE(mokuji::windows_color(value), color);
    // System colours are left out of the way back: they arrive as an ordinary QColor from the
    // palette, which no longer tells which index it came from.
    if (value >= 0)
        QCOMPARE(windows_value(color), value);
}

// The values next to the accepted ones: 16777216 is 0x1000000, one past white, and -1 has the top
// bit set but all the bits between it and the index as well. An index without a palette role is
// refused too, not replaced by some default colour.
void tst_platform::windows_color_refuses_data()
{
    QTest::addColumn<qint32>("value");
    QTest::newRow("above white") << qint32(16777216);
    QTest::newRow("max") << qint32(2147483647);
    QTest::newRow("-1") << qint32(-1);
    QTest::newRow("system index 25 has no role") << qint32(-2147483623);
    QTest::newRow("system index 255") << qint32(-2147483393);
    // This is 0x80000112. Its low byte is 18, an index that is accepted by itself, so masking off
    // the low byte without looking at the bits above it would wrongly let the value through.
    QTest::newRow("bits between top and index") << qint32(-2147483648 + 0x100 + 18);
}

void tst_platform::windows_color_refuses()
{
    QFETCH(qint32, value);
    QVERIFY_THROWS_EXCEPTION(Failure, mokuji::windows_color(value));
}

void tst_platform::japanese_font_has_japanese_glyphs()
{
    // Has to come before the font is resolved: the substitutions are what lead from the Windows
    // name to a font that is installed.
    install_font_substitutions();
    const QFont font = japanese_font(9);
    // family() gives back the name that was asked for and says nothing about what is drawn; for
    // that the test turns to QFontInfo below.
    QCOMPARE(font.family(), QStringLiteral("ＭＳ Ｐゴシック"));
    QCOMPARE(font.pointSizeF(), 9.0);
    // The first installed substitute is the face drawn, by either of its
    // names (Qt takes the one in the locale's language).
    const QString drawn = QFontInfo(font).family();
    // Needs that font on the machine that runs the test. The message shows which face was taken
    // instead.
    QVERIFY2(drawn == QStringLiteral("IPAPGothic") || drawn == QStringLiteral("IPA Pゴシック"),
             qPrintable(drawn));
    const QFontMetrics metrics(font);
    // The text mixes kanji with half-width kana, so a face that has only one of the two does not
    // pass.
    for (QChar ch : QStringLiteral("開閉終了ﾌｧｲﾙ"))
        QVERIFY2(metrics.inFont(ch), qPrintable(QFontInfo(font).family()));
}

void tst_platform::program_style_icons_are_fusions()
{
    const Program_Style program;
    // The factory hands the style over to the caller, so the pointer has to delete it. An unknown
    // name gives null, which is checked before the style is used.
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    QVERIFY(fusion);
    // painting_style() looks through a Program_Style to the style beneath it and gives back
    // another style unchanged, as the Fusion style in the next line.
    QCOMPARE(painting_style(&program), program.baseStyle());
    QCOMPARE(painting_style(fusion.get()), fusion.get());
    // The base is identified by its class name at run time, so the test needs no header for the
    // class itself.
    QCOMPARE(program.baseStyle()->metaObject()->className(), "QFusionStyle");
    // The one made late, and one the style makes at once.
    for (const auto pixmap :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
        const QIcon ours = program.standardIcon(pixmap);
        const QIcon theirs = fusion->standardIcon(pixmap);
        const QIcon copy = ours; // a copy shares the icon, made once
        QCOMPARE(ours.isNull(), theirs.isNull());
        for (const auto mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
            // The sizes and the pictures are compared for each mode, because an icon may hold or
            // derive different pictures for a disabled or selected button.
            QCOMPARE(ours.availableSizes(mode), theirs.availableSizes(mode));
            // 10 by 14 is not square, so it also shows how the icon is fitted into a rectangle
            // with another shape.
            for (const QSize size : {QSize(16, 16), QSize(24, 24), QSize(10, 14)}) {
                QCOMPARE(ours.actualSize(size, mode), theirs.actualSize(size, mode));
                QCOMPARE(ours.pixmap(size, mode).toImage(), theirs.pixmap(size, mode).toImage());
                // Asks the copy and not the original, at twice the pixel density, so both the
                // sharing and the scaling have to be right for the pictures to match.
                QCOMPARE(copy.pixmap(size, 2.0, mode).toImage(),
                         theirs.pixmap(size, 2.0, mode).toImage());
                // Draws the icon as a widget would, into a picture 3 units larger on each side, so
                // that anything painted outside its rectangle shows in the comparison. With a size
                // of 16 and a ratio of 2 the picture is (16 + 6) * 2 = 44 pixels wide, while the
                // painter still counts in units of the 22.
                const auto painted = [&](const QIcon &icon, qreal ratio) {
                    QImage image((size + QSize(6, 6)) * ratio, QImage::Format_ARGB32_Premultiplied);
                    image.setDevicePixelRatio(ratio);
                    // A new QImage has undefined contents, so without this the two pictures could
                    // differ where nothing was painted.
                    image.fill(Qt::transparent);
                    QPainter painter(&image);
                    icon.paint(&painter, QRect(QPoint(3, 3), size), Qt::AlignCenter, mode);
                    return image;
                };
                QCOMPARE(painted(ours, 1.0), painted(theirs, 1.0));
                QCOMPARE(painted(ours, 2.0), painted(theirs, 2.0));
            }
        }
    }
}

// The kinds of part are treated differently: Program may carry leading arguments, File is matched
// to the name on disk and stays one argument, Options is split at blanks outside quotes, and Word
// is passed on as it is, blanks included.
void tst_platform::resolve_command_data()
{
    QTest::addColumn<QList<Command_Line::Part>>("parts");
    QTest::addColumn<QString>("program"); // below the test folder, or a bare name on PATH
    QTest::addColumn<QStringList>("arguments");
    using K = Command_Line::Kind;
    // Has to be the folder that resolve_command() fills. The rows hold full paths and are built
    // before the files exist.
    const QString base = dir.filePath(QStringLiteral("cmd"));
    QTest::newRow("program path with blanks")
        << QList<Command_Line::Part>{{K::Program, base + "/My Editor/ed"},
                                     {K::File, base + "/frm List.frm"},
                                     {K::Options, "-l"},
                                     {K::Word, "12"}}
        << "/My Editor/ed" << QStringList{base + "/frm List.frm", "-l", "12"};
    // Without quotes the end of the program must be found by trying: up to the first blank it
    // would be ".../My", which is not there, so the next beginning ".../My Editor/ed" is taken and
    // the rest becomes arguments.
    QTest::newRow("leading arguments after the program")
        << QList<Command_Line::Part>{{K::Program, base + "/My Editor/ed --wait -x"},
                                     {K::File, base + "/frm List.frm"}}
        << "/My Editor/ed" << QStringList{"--wait", "-x", base + "/frm List.frm"};
    // Both /short/My and /short/My Editor/ed are executable here. The trial stops at the first
    // hit, /short/My, and what is left of the path, "Editor/ed", becomes its first argument.
    QTest::newRow("shortest existing beginning wins")
        << QList<Command_Line::Part>{{K::Program, base + "/short/My Editor/ed"}, {K::Word, "1"}}
        << "/short/My" << QStringList{"Editor/ed", "1"};
    // "sh -c" is split but the Word "exit 0" is not, so the shell gets its command as one
    // argument.
    QTest::newRow("bare name on PATH with leading args")
        << QList<Command_Line::Part>{{K::Program, "sh -c"}, {K::Word, "exit 0"}} << "sh"
        << QStringList{"-c", "exit 0"};
    QTest::newRow("file resolved without regard to case, blanks kept")
        << QList<Command_Line::Part>{{K::Program, base + "/My Editor/ed"},
                                     {K::File, base + "/FRM LIST.FRM"}}
        << "/My Editor/ed" << QStringList{base + "/frm List.frm"};
    // Options without text leave no empty argument between the file and the 7, which a program
    // could take for a file name.
    QTest::newRow("empty options add nothing")
        << QList<Command_Line::Part>{{K::Program, base + "/My Editor/ed"},
                                     {K::File, base + "/frm List.frm"},
                                     {K::Options, ""},
                                     {K::Word, "7"}}
        << "/My Editor/ed" << QStringList{base + "/frm List.frm", "7"};
    QTest::newRow("options split at blanks")
        << QList<Command_Line::Part>{{K::Program, base + "/My Editor/ed"},
                                     {K::Options, "  -a   -b "},
                                     {K::Word, "/runexit"}}
        << "/My Editor/ed" << QStringList{"-a", "-b", "/runexit"};
    // Written as on Windows: a program in double quotes, blanks before it,
    // options with quoted parts.
    QTest::newRow("quoted program path")
        << QList<Command_Line::Part>{{K::Program, "\"" + base + "/My Editor/ed\""},
                                     {K::File, base + "/frm List.frm"},
                                     {K::Word, "3"}}
        << "/My Editor/ed" << QStringList{base + "/frm List.frm", "3"};
    QTest::newRow("quoted program, blanks before it, leading arguments")
        << QList<Command_Line::Part>{{K::Program, "  \"" + base + "/My Editor/ed\" -c \"set ro\""},
                                     {K::Word, "3"}}
        << "/My Editor/ed" << QStringList{"-c", "set ro", "3"};
    // Quotes switch off the search for the shortest beginning: the same path that gives /short/My
    // in the row without quotes is taken whole here.
    QTest::newRow("quoted program is the whole quoted text")
        << QList<Command_Line::Part>{{K::Program, "\"" + base + "/short/My Editor/ed\" x"}}
        << "/short/My Editor/ed" << QStringList{"x"};
    QTest::newRow("quoted bare name on PATH")
        << QList<Command_Line::Part>{{K::Program, "\"sh\" -c \"exit 0\""}} << "sh"
        << QStringList{"-c", "exit 0"};
    // The blank in front does not count as the end of an empty program name; it is skipped before
    // the search begins.
    QTest::newRow("leading blank, unquoted")
        << QList<Command_Line::Part>{{K::Program, " " + base + "/My Editor/ed"}, {K::Word, "3"}}
        << "/My Editor/ed" << QStringList{"3"};
    QTest::newRow("unquoted program, leading arguments with a quoted part")
        << QList<Command_Line::Part>{{K::Program, base + "/My Editor/ed -c \"set ro\""}}
        << "/My Editor/ed" << QStringList{"-c", "set ro"};
    QTest::newRow("options with a quoted part")
        << QList<Command_Line::Part>{{K::Program, base + "/My Editor/ed"},
                                     {K::File, base + "/frm List.frm"},
                                     {K::Options, "-c \"set ro\""},
                                     {K::Word, "12"}}
        << "/My Editor/ed" << QStringList{base + "/frm List.frm", "-c", "set ro", "12"};
}

void tst_platform::resolve_command()
{
    QFETCH(QList<Command_Line::Part>, parts);
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
#ifdef Q_OS_WIN
    QSKIP("POSIX execute permission and sh on PATH: resolve_command is how Linux starts a "
          "program; Windows hands windows_command_line() to CreateProcessW");
#endif
    const QString base = dir.filePath(QStringLiteral("cmd"));
    // The files for all rows are made each time, /short/My among them, which only two of the rows
    // are about. Removing it would change what the row "shortest existing beginning wins" finds.
    test::make_executable(base + QStringLiteral("/My Editor/ed"));
    test::make_executable(base + QStringLiteral("/short/My Editor/ed"));
    test::make_executable(base + QStringLiteral("/short/My"));
    test::write_bytes(base + QStringLiteral("/frm List.frm"), "x");
    Command_Line command;
    command.parts = parts;
    const Launch_Target target = mokuji::resolve_command(command);
    // Rows that start with "/" lie below the test folder. Any other is a bare name, and its
    // expected path comes from a search of PATH on this machine.
    const QString expected = program.startsWith(QLatin1Char('/'))
                                 ? base + program
                                 : QStandardPaths::findExecutable(program);
    // Stops here when PATH has no such program, so that an empty expected path is not compared
    // with an empty result.
    QVERIFY(!expected.isEmpty());
    QCOMPARE(target.program, expected);
    QCOMPARE(target.arguments, arguments);
}

// Rows starting with "/" are put below the test folder; the quoted ones start with a quote and so
// are used as they stand.
void tst_platform::resolve_command_fails_data()
{
    QTest::addColumn<QString>("program"); // below the test folder unless empty
    QTest::newRow("missing program") << "/nothing/ed";
    // The file is there, but written without execute permission, so existing is not enough.
    QTest::newRow("not executable") << "/plain.txt";
    QTest::newRow("a folder") << "/My Editor";
    QTest::newRow("only blanks") << " ";
    QTest::newRow("empty") << "";
    QTest::newRow("quoted, missing") << "\"/no such folder/ed\" -x";
    // The quotes name an empty program. The search must not go on to /bin/sh behind them, which is
    // only an argument.
    QTest::newRow("empty quotes") << "\"\" /bin/sh";
    QTest::newRow("a lone quote") << " \"";
}

void tst_platform::resolve_command_fails()
{
    QFETCH(QString, program);
    const QString base = dir.filePath(QStringLiteral("fail"));
    test::write_bytes(base + QStringLiteral("/plain.txt"), "x");
    QDir().mkpath(base + QStringLiteral("/My Editor"));
    Command_Line command;
    command.parts = {{Command_Line::Kind::Program,
                      program.startsWith(QLatin1Char('/')) ? base + program : program},
                     {Command_Line::Kind::Word, QStringLiteral("1")}};
    QVERIFY_THROWS_EXCEPTION(Failure, mokuji::resolve_command(command));
    Recording_Process_Service recorder;
    // The recorder refuses the same commands as a real start would, and it does so before it notes
    // anything: entries stays empty after the failure.
    QVERIFY_THROWS_EXCEPTION(Failure, recorder.start(command));
    QVERIFY(recorder.entries.isEmpty());
}

// Blanks and TABs part the arguments unless they are inside quotes, and quotes are dropped. A
// backslash is special only in a run that ends at a quote: two of them stand for one, and one left
// over makes the quote an ordinary character. Elsewhere, as in C:\src, backslashes stay.
void tst_platform::split_arguments_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("only blanks and TABs") << " \t " << QStringList{};
    QTest::newRow("one word") << "/j" << QStringList{"/j"};
    QTest::newRow("blanks around and between") << "  -a   -b " << QStringList{"-a", "-b"};
    QTest::newRow("TAB between") << "-a\t-b" << QStringList{"-a", "-b"};
    QTest::newRow("quoted part") << "-c \"set ro\"" << QStringList{"-c", "set ro"};
    // Quotes may open and close in the middle of a word without ending it, so the pieces around
    // them join into one argument.
    QTest::newRow("quotes inside a word") << "--x=\"1 2\"y" << QStringList{"--x=1 2y"};
    QTest::newRow("quoted Japanese") << "-c \"開く 閉じる\"" << QStringList{"-c", "開く 閉じる"};
    // A pair of quotes counts as an argument even with nothing inside, unlike a run of blanks.
    QTest::newRow("empty quotes are an argument") << "a \"\" b" << QStringList{"a", "", "b"};
    // A missing closing quote is no error: the rest of the text, its last blank included, belongs
    // to the argument.
    QTest::newRow("quote left open") << "\"open to the end " << QStringList{"open to the end "};
    QTest::newRow("backslashes stay") << "C:\\src\\a b\\" << QStringList{"C:\\src\\a", "b\\"};
    QTest::newRow("escaped quote") << "\\\"x\\\"" << QStringList{"\"x\""};
    QTest::newRow("two backslashes, then a quote") << "a\\\\\"b c\"" << QStringList{"a\\b c"};
    // The text is a, three backslashes, a quote and b. The first two backslashes give one, the
    // third makes the quote a character, so the result is a\"b and no quoted part was opened.
    QTest::newRow("three backslashes, then a quote") << "a\\\\\\\"b" << QStringList{"a\\\"b"};
    QTest::newRow("four backslashes, then a quote") << "a\\\\\\\\\"b\"" << QStringList{"a\\\\b"};
    // Inside quotes two quotes in a row stand for one quote character and the quoted part goes on,
    // so this is the single argument a"b.
    QTest::newRow("two quotes inside quotes") << "\"a\"\"b\"" << QStringList{"a\"b"};
    // The first quote opens a part, and the next two inside it stand for one quote character. The
    // part is never closed, which is allowed.
    QTest::newRow("three quotes") << "\"\"\"" << QStringList{"\""};
    QTest::newRow("plus and percent") << "+%d" << QStringList{"+%d"};
}

void tst_platform::split_arguments()
{
    QFETCH(QString, text);
    QFETCH(QStringList, arguments);
    QCOMPARE(mokuji::split_arguments(text), arguments);
}

#ifdef Q_OS_WIN

namespace {

// These constants come in pairs, the bytes put on disk and the lines the reader must make of them,
// so a change to one needs the other changed too.
const QByteArray project_bytes = "Type=Exe\r\nForm=Forms\\Main.frm\r\n";
const QStringList project_lines = {QStringLiteral("Type=Exe"),
                                   QStringLiteral("Form=Forms\\Main.frm")};
// The comment line of the form is in code page 932, so the reads below must be given 932 to get
// form_lines.
const QByteArray form_bytes =
    "Attribute VB_Name = \"Main\"\r\n' \x93\xfa\x96\x7b\x8c\xea\r\nPrivate Sub A()\r\n";
const QStringList form_lines = {QStringLiteral("Attribute VB_Name = \"Main\""),
                                QStringLiteral("' 日本語"), QStringLiteral("Private Sub A()")};
const QByteArray tags_bytes = "A\tForms\\Main.frm\t/^Private Sub A()$/;\"\tf\r\n";

// The project and its form read through the program's reader from `folder`
// (as the row writes it), a tags file written there beside them; `real` is
// that folder as Qt writes it.
void verify_project_folder(const QString &folder, const QString &real, QChar separator)
{
    // Set up through the path as Qt writes it. The paths in the row's own style are used only for
    // the calls under test, so a failure points to them.
    test::write_bytes(real + QStringLiteral("/App.vbp"), project_bytes);
    test::write_bytes(real + QStringLiteral("/Forms/Main.frm"), form_bytes);
    const QString vbp = folder + separator + QStringLiteral("App.vbp");
    // Asks for MAIN.FRM although the file was made as Main.frm, so the read also depends on the
    // file system ignoring case.
    const QString form =
        folder + separator + QStringLiteral("Forms") + separator + QStringLiteral("MAIN.FRM");
    // resolve_path() leaves the path alone here, separators included, whichever style the row
    // uses.
    QCOMPARE(mokuji::resolve_path(vbp), vbp);
    QCOMPARE(read_text_lines(vbp, 932), project_lines);
    QCOMPARE(read_text_lines(form, 932, Tabs::Blanks_In_Front), form_lines);
    QStringList read;
    // The callback gets a view, which does not own its characters, so each line is copied before
    // it is kept.
    read_file_lines(form, 932, [&read](QStringView line) { read << line.toString(); });
    QCOMPARE(read, form_lines);
    // Written anew, then over the file it made.
    const QString tags = folder + separator + QStringLiteral("tags");
    write_file_bytes(tags, "old\r\n");
    write_file_bytes(tags, tags_bytes);
    QCOMPARE(test::read_bytes(real + QStringLiteral("/tags")), tags_bytes);
    // Lists hidden entries as well: after two writes the folder may hold just these three names,
    // with no helper file left beside the tags file.
    QCOMPARE(
        QDir(real).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        (QStringList{QStringLiteral("App.vbp"), QStringLiteral("Forms"), QStringLiteral("tags")}));
}

// Whether the system reaches the folder through that path.
bool system_reaches(const QString &path)
{
    // utf16() gives the text with a closing NUL, as the call needs, and wchar_t is 16 bits wide on
    // Windows, so the units can be passed as they are.
    return GetFileAttributesW(reinterpret_cast<const wchar_t *>(path.utf16()))
           != INVALID_FILE_ATTRIBUTES;
}

} // namespace

void tst_platform::windows_paths_data()
{
    QTest::addColumn<QString>("kind");
    // Each row has a folder of its own, because verify_project_folder() checks the exact list of
    // entries. The Z: row leaves it empty and makes a folder on that drive.
    QTest::addColumn<QString>("below"); // the folder below the test folder
    QTest::newRow("drive letter, backslashes") << "backslashes"
                                               << "paths 1";
    QTest::newRow("drive letter, slashes") << "slashes"
                                           << "paths 2";
    QTest::newRow("both separators") << "both"
                                     << "paths 3";
    QTest::newRow("Z: drive") << "Z:"
                              << "";
    QTest::newRow("UNC, \\\\localhost\\C$") << "localhost"
                                            << "paths 5";
    QTest::newRow("UNC, \\\\?\\UNC\\localhost\\C$") << "?\\UNC"
                                                    << "paths 6";
}

// Paths as Windows users write them: a drive letter, "\" or "/" or both,
// the Linux root that Wine makes drive Z:, a share of the machine itself.
void tst_platform::windows_paths()
{
    QFETCH(QString, kind);
    QFETCH(QString, below);
    // Declared out here so that the folder on Z: lasts to the end of the test and is then removed;
    // the other rows leave it empty.
    std::optional<QTemporaryDir> z_dir;
    QString real;
    if (kind == QLatin1String("Z:")) {
        z_dir.emplace(QStringLiteral("Z:/tmp/tst_platform-XXXXXX"));
        if (!z_dir->isValid())
            QSKIP("No drive Z: with a folder \\tmp: Wine's Linux root is not there");
        real = z_dir->filePath(QStringLiteral("Proj Dir"));
    } else {
        real = dir.filePath(below + QStringLiteral("/Proj Dir"));
    }
    QVERIFY(QDir().mkpath(real));
    const QString native = QDir::toNativeSeparators(real);
    // The share names below take the drive letter from position 0 and the rest from position 2, so
    // the path must begin with a letter, a colon and a backslash.
    QCOMPARE(native.mid(1, 2), QStringLiteral(":\\"));
    QCOMPARE(native.at(0) == QLatin1Char('Z'), kind == QLatin1String("Z:"));
    QString folder = native;
    QChar separator = QLatin1Char('\\');
    if (kind == QLatin1String("slashes")) {
        folder = QDir::fromNativeSeparators(native);
        separator = QLatin1Char('/');
    } else if (kind == QLatin1String("both")) {
        // Gives a path with both separators in it: backslashes down to the test folder, then a
        // slash, then a backslash again before the last folder.
        folder = QDir::toNativeSeparators(dir.path()) + QLatin1Char('/') + below
                 + QStringLiteral("\\Proj Dir");
        separator = QLatin1Char('/');
    } else if (kind == QLatin1String("localhost") || kind == QLatin1String("?\\UNC")) {
        // Turns the drive into its administrative share: C:\a\Proj Dir becomes
        // \\localhost\C$\a\Proj Dir, or \\?\UNC\localhost\C$\a\Proj Dir for the other kind.
        folder = QStringLiteral("\\\\")
                 + (kind == QLatin1String("localhost") ? QString() : QStringLiteral("?\\UNC\\"))
                 + QStringLiteral("localhost\\") + native.at(0) + QLatin1Char('$') + native.mid(2);
        // Only the share rows may be skipped for this. For the rest the check after the branches
        // makes an unreachable folder a failure.
        if (!system_reaches(folder))
            QSKIP(qPrintable(QStringLiteral("The system does not reach %1: Wine has no shares of "
                                            "the machine itself (\\\\localhost\\C$)")
                                 .arg(folder)));
    }
    QVERIFY(system_reaches(folder));
    verify_project_folder(folder, real, separator);
}

// A folder chain past MAX_PATH (260 characters), which the program reads
// and writes as any other.
void tst_platform::path_longer_than_260_characters()
{
    QString real = dir.filePath(QStringLiteral("long"));
    // The length comes from many short names, about 26 characters each, since a single name may
    // not be that long. The number keeps the levels apart.
    for (int k = 1; real.size() < 300; ++k)
        real += QStringLiteral("/folder %1 with a long name").arg(k);
    QVERIFY(QDir().mkpath(real));
    const QString folder = QDir::toNativeSeparators(real);
    // Makes sure that the longest path used really passes the limit; otherwise the test could
    // succeed without having tried anything.
    QVERIFY(folder.size() + QStringLiteral("\\Forms\\MAIN.FRM").size() > MAX_PATH);
    verify_project_folder(folder, real, QLatin1Char('\\'));
    // The system sees the file there, through the long-path prefix.
    QVERIFY(system_reaches(QStringLiteral("\\\\?\\") + folder + QStringLiteral("\\tags")));
    QVERIFY(QFileInfo(real + QStringLiteral("/Forms/Main.frm")).isFile());
}

// A drive that is not there fails as a missing file does, naming the path.
void tst_platform::a_drive_that_does_not_exist_fails()
{
    // Stays null until a free letter is found, which is also what ends the loop.
    QChar letter;
    for (char c = 'Q'; c <= 'Y' && letter.isNull(); ++c) {
        // Bit 0 stands for A, so Q is bit 16. A clear bit means that no drive has the letter.
        if (!(GetLogicalDrives() & (1u << (c - 'A'))))
            letter = QLatin1Char(c);
    }
    QVERIFY(!letter.isNull());
    const QString drive = letter + QStringLiteral(":");
    const QString vbp = drive + QStringLiteral("\\x.vbp");
    try {
        read_text_lines(vbp, 932);
        // Reached only if the read did not throw; a Failure goes straight to the handler, where
        // its text is checked.
        QFAIL("read");
    } catch (const Failure &f) {
        // The path appears in the message just as the caller wrote it, so the user can find it in
        // the project.
        QCOMPARE(f.text(), vbp + QStringLiteral(" が見つかりません。"));
    }
    try {
        write_file_bytes(drive + QStringLiteral("\\tags"), tags_bytes);
        QFAIL("written");
    } catch (const Failure &f) {
        // The system's reason follows the path.
        QVERIFY2(f.text().startsWith(drive + QStringLiteral("\\tags に書き込めません (")),
                 qPrintable(f.text()));
    }
    try {
        // Only the drive is handed over, without a folder, and the message names just that.
        make_drive_current(drive);
        QFAIL("made current");
    } catch (const Failure &f) {
        QCOMPARE(f.text(), drive + QStringLiteral(" に移れません。"));
    }
    QVERIFY_THROWS_EXCEPTION(Failure, make_folder_current(drive + QStringLiteral("\\src")));
}

#endif

// The bytes of a name and the text that holds them: UTF-8 as it is, every
// other byte as U+DC80 + byte, and back to the same bytes.
void tst_platform::native_paths_data()
{
    QTest::addColumn<QByteArray>("native");
    QTest::addColumn<QString>("text");
    // Builds the character that stands for one byte: 0xFF becomes U+DCFF and 0x80 becomes U+DC80.
    // These are low surrogates, which valid UTF-8 never yields alone, so they cannot be mistaken
    // for a character of the name.
    const auto esc = [](int byte) { return QString(QChar(char16_t(0xDC00 + byte))); };
    QTest::newRow("ascii") << QByteArray("/tmp/a.vbp") << QStringLiteral("/tmp/a.vbp");
    QTest::newRow("utf-8") << QByteArray("/\xe5\xa3\xb2.bas") << QStringLiteral("/売.bas");
    QTest::newRow("four bytes") << QByteArray("\xf0\x9f\x98\x80") << QStringLiteral("😀");
    QTest::newRow("lone bytes") << QByteArray("x\xff\xfe") << "x" + esc(0xFF) + esc(0xFE);
    // None of the four bytes forms valid UTF-8: three are continuation bytes with no start, and E3
    // starts a sequence that the dot breaks off. Each is held alone, and the ASCII after them
    // stays readable.
    QTest::newRow("cp932") << QByteArray("\x94\x84\x8f\xe3.bas")
                           << esc(0x94) + esc(0x84) + esc(0x8F) + esc(0xE3) + ".bas";
    // E5 announces three bytes and only two are there. Both are held, so nothing of the name is
    // dropped.
    QTest::newRow("cut short") << QByteArray("a\xe5\xa3") << "a" + esc(0xE5) + esc(0xA3);
    // C0 AF is a two-byte spelling of "/", which UTF-8 does not allow. Reading it as a slash would
    // split the name and lead to another path.
    QTest::newRow("overlong") << QByteArray("\xc0\xaf") << esc(0xC0) + esc(0xAF);
    // A surrogate written as UTF-8 is no character: its bytes are held.
    QTest::newRow("encoded surrogate")
        << QByteArray("\xed\xb3\xbf") << esc(0xED) + esc(0xB3) + esc(0xBF);
    // The four bytes have the right shape but would give U+110000, one past the last code point,
    // so they are held one by one.
    QTest::newRow("past U+10FFFF")
        << QByteArray("\xf4\x90\x80\x80") << esc(0xF4) + esc(0x90) + esc(0x80) + esc(0x80);
    // The low half of a pair that a byte follows is no byte.
    QTest::newRow("pair then byte")
        << QByteArray("\xf0\x9f\x92\x80\x80") << QStringLiteral("💀") + esc(0x80);
}

void tst_platform::native_paths()
{
#ifdef Q_OS_WIN
    QSKIP("Windows names are UTF-16: no bytes to hold");
#else
    QFETCH(QByteArray, native);
    QFETCH(QString, text);
    QCOMPARE(path_of_native(native), text);
    // The way back must look at pairs first: 💀 is U+D83D U+DC80, and its second half is the same
    // unit that stands for the byte 0x80. Taken with the half before it, it belongs to the
    // character; alone, it is the byte.
    QCOMPARE(native_path(text), native);
#endif
}

// A folder whose name is not UTF-8 is found, listed, read, written and
// made current by its bytes.
void tst_platform::names_that_are_not_utf8()
{
#ifdef Q_OS_WIN
    QSKIP("Windows names are UTF-16: every name is text");
#else
    // Hides the member of the same name, so the odd folder lives in a temporary folder of its own.
    // The guard `removed` is declared later and therefore runs first, which leaves this folder
    // empty when it is removed.
    QTemporaryDir dir;
    const QByteArray base = QFile::encodeName(dir.path());
    // Must outlive the guard below, which keeps a pointer to these bytes and not a copy.
    const QByteArray folder_bytes = base + "/x\xff\xfe";
    QCOMPARE(::mkdir(folder_bytes.constData(), 0755), 0);
    // QTemporaryDir cannot name it to remove it.
    const std::unique_ptr<const char, std::function<void(const char *)>> removed(
        folder_bytes.constData(), [](const char *path) { std::filesystem::remove_all(path); });
    const QString folder = path_of_native(folder_bytes);
    const QString file = folder + QStringLiteral("/m.bas");
    write_file_bytes(file, "Sub A()\r\nEnd Sub\r\n");
    struct stat st;
    // Asks the system by the raw bytes, so it proves that the writer made the file in this folder
    // and not under some converted name.
    QCOMPARE(::stat((folder_bytes + "/m.bas").constData(), &st), 0);
    QCOMPARE(read_text_lines(file, 932), QStringList({"Sub A()", "End Sub"}));
    write_file_bytes(file, "Sub B()\r\n");
    QCOMPARE(read_file_bytes(file), QByteArray("Sub B()\r\n"));
    QVERIFY(path_exists(folder));
    // The identity has to be found by the bytes as well, or the file would look as if it were
    // missing.
    QVERIFY(file_identity(file).has_value());
    // Found without regard to case, written as on Windows.
    QCOMPARE(mokuji::resolve_path(folder + QStringLiteral("\\M.BAS")), file);
    Folder_Names names;
    // Looks for a capital X followed by the two held bytes. The letter matches without regard to
    // case, the bytes must match as they are, and the answer is the name as it is on disk.
    QCOMPARE(names.entry(path_of_native(base), QStringLiteral("X") + folder.right(2)),
             folder.mid(folder.lastIndexOf('/') + 1));
    try {
        read_file_bytes(folder + QStringLiteral("/none.bas"));
        QFAIL("read");
    } catch (const Failure &f) {
        // The message carries the held bytes unchanged, so the path in it can be turned back into
        // the real one.
        QCOMPARE(f.text(), folder + QStringLiteral("/none.bas が見つかりません。"));
    }
    // The results are collected while the odd folder is current and compared after the old one is
    // back. A failed QCOMPARE returns at once and would otherwise leave the process in a folder
    // that is about to be deleted.
    const QString before = QDir::currentPath();
    make_folder_current(folder);
    const QString now = current_folder();
    // The current folder is put in front with its bytes still held, so the full path equals the
    // one built by hand above.
    const QString absolute = absolute_path(QStringLiteral("m.bas"));
    const QString read = QString::fromLatin1(read_file_bytes(QStringLiteral("m.bas")));
    QVERIFY(QDir::setCurrent(before));
    QCOMPARE(now, folder);
    QCOMPARE(absolute, file);
    QCOMPARE(read, QStringLiteral("Sub B()\r\n"));
#endif
}

// Creates the GUI application object before the slots run; the palette, the fonts and the icons
// used above need it.
QTEST_MAIN(tst_platform)
#include "tst_platform.moc"
