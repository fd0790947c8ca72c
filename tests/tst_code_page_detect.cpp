// The code page a project's bytes are read in when the user chose none:
// the locale's page while it reads them well, else the page that reads them
// best, for a table of small sources in the pages VB projects are written in.
#include "core/text/code_page.h"
#include "core/text/code_page_detect.h"
#include "core/vb/project_code_page.h"
#include "support/core_support.h"

#include <QTemporaryDir>
#include <QTest>

using namespace mokuji;

namespace {

// The CRLF line ends and the word "Public" are used as anchors when the mixed sample is built in
// guesses_the_page_data, so an edit here must keep both.
const QString japanese = QStringLiteral("Attribute VB_Name = \"売上計算\"\r\n"
                                        "' 消費税を足した金額を返す\r\n"
                                        "Public Function 税込金額(ByVal 金額 As Currency)\r\n"
                                        "    税込金額 = 金額 * 1.1\r\n"
                                        "    MsgBox \"計算しました。\"\r\n"
                                        "End Function\r\n");

// Old programs write their messages in half-width katakana.
const QString halfwidth = QStringLiteral("Private Sub cmdOk_Click()\r\n"
                                         "    MsgBox \"ﾃﾞｰﾀｦ ﾎｿﾞﾝｼﾏｼﾀ\"\r\n"
                                         "End Sub\r\n");

// The ’ and € lie in the 0x80 to 0x9F range, where 1252 has printable characters and Latin-1 has
// control codes. An é is byte 0xE9, which 932 takes as a lead byte.
const QString french = QStringLiteral("Attribute VB_Name = \"Calculs\"\r\n"
                                      "' Calcule la température moyenne de l’été\r\n"
                                      "Public Function Moyenne(ByVal Données As Variant)\r\n"
                                      "    MsgBox \"Opération réussie : « déjà » vu, coût 5 €\"\r\n"
                                      "End Function\r\n");

// A hard case for 932: ß and Ü are the bytes 0xDF and 0xDC, which 932 reads as valid half-width
// katakana, so counting invalid bytes alone would not rule that page out.
const QString german = QStringLiteral("' Größe der Übersicht prüfen\r\n"
                                      "Public Sub Prüfen(ByVal Länge As Long)\r\n"
                                      "End Sub\r\n");

const QString chinese = QStringLiteral("' 计算销售总额\r\n"
                                       "Public Function 总额(ByVal 数量 As Long) As Long\r\n"
                                       "    MsgBox \"保存成功，请检查结果\"\r\n"
                                       "End Function\r\n");

const QString korean = QStringLiteral("' 판매 합계를 계산합니다\r\n"
                                      "Public Function 합계(ByVal 수량 As Long) As Long\r\n"
                                      "    MsgBox \"저장했습니다. 결과를 확인하세요\"\r\n"
                                      "End Function\r\n");

// The wording of the simplified sample in traditional characters, so the 936 and 950 rows differ
// by script and encoding rather than by content.
const QString traditional = QStringLiteral("' 計算銷售總額\r\n"
                                           "Public Function 總額(ByVal 數量 As Long) As Long\r\n"
                                           "    MsgBox \"儲存成功，請檢查結果\"\r\n"
                                           "End Function\r\n");

// Without a byte above 0x7F the text encodes the same in the pages used here, so nothing but the
// locale can decide.
const QString ascii = QStringLiteral("Attribute VB_Name = \"Module1\"\r\n"
                                     "Public Sub Main()\r\n"
                                     "End Sub\r\n");

// 65001 is the Windows number for UTF-8 and goes through Qt; the other pages go through
// encode_ansi. Characters the chosen page lacks would spoil the sample, so pair a text with a page
// that holds it.
QByteArray bytes_of(const QString &text, int code_page)
{
    return code_page == 65001 ? text.toUtf8() : encode_ansi(text, code_page);
}

// The whole buffer goes in with one add; the sample splits it into lines itself.
Code_Page_Guess guess(const QByteArray &bytes, int locale)
{
    Code_Page_Sample sample;
    sample.add(bytes);
    return guess_code_page(sample, locale);
}

} // namespace

class tst_code_page_detect : public QObject {
    Q_OBJECT

private slots:
    void guesses_the_page_data();
    void guesses_the_page();
    void reason_names_the_choice_data();
    void reason_names_the_choice();
    void readable_pages_data();
    void readable_pages();
    void sample_keeps_bounded_non_ascii_lines();
    void project_decided_from_its_sources_data();
    void project_decided_from_its_sources();
};

void tst_code_page_detect::guesses_the_page_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("locale");
    QTest::addColumn<int>("expected");

    // Raw bytes, so this row does not depend on encode_ansi. An encoder and a detector wrong in
    // the same way could still agree on the rows built by bytes_of.
    QByteArray sjis_literal(
        "' \x93\xfa\x96\x7b\x8c\xea\x82\xcc\x83\x52\x83\x81\x83\x93\x83\x67\r\n");
    QTest::newRow("932 bytes written out, locale 1252") << sjis_literal << 1252 << 932;
    QTest::newRow("932 Japanese, locale 1252") << bytes_of(japanese, 932) << 1252 << 932;
    QTest::newRow("932 Japanese, locale 932") << bytes_of(japanese, 932) << 932 << 932;
    // Half-width katakana are single bytes from 0xA1 to 0xDF in 932, and 1252 maps those bytes
    // too. The page has to win here without the help of double-byte pairs.
    QTest::newRow("932 half-width katakana, locale 1252")
        << bytes_of(halfwidth, 932) << 1252 << 932;
    QTest::newRow("1252 French, locale 1252") << bytes_of(french, 1252) << 1252 << 1252;
    QTest::newRow("1252 French, locale 932") << bytes_of(french, 1252) << 932 << 1252;
    QTest::newRow("1252 German, locale 932") << bytes_of(german, 1252) << 932 << 1252;
    QTest::newRow("UTF-8 Japanese, locale 1252") << bytes_of(japanese, 65001) << 1252 << 65001;
    QTest::newRow("UTF-8 Japanese, locale 932") << bytes_of(japanese, 65001) << 932 << 65001;
    QTest::newRow("UTF-8 French, locale 1252") << bytes_of(french, 65001) << 1252 << 65001;
    // With no evidence in the bytes the guess must return the locale's page unchanged, whichever
    // it is.
    QTest::newRow("ASCII, locale 1252") << bytes_of(ascii, 1252) << 1252 << 1252;
    QTest::newRow("ASCII, locale 932") << bytes_of(ascii, 932) << 932 << 932;
    QTest::newRow("ASCII, locale 1251") << bytes_of(ascii, 1251) << 1251 << 1251;
    QTest::newRow("936 Chinese, locale 1252") << bytes_of(chinese, 936) << 1252 << 936;
    QTest::newRow("949 Korean, locale 1252") << bytes_of(korean, 949) << 1252 << 949;
    QTest::newRow("950 Chinese, locale 1252") << bytes_of(traditional, 950) << 1252 << 950;
    QTest::newRow("936 Chinese, locale 932") << bytes_of(chinese, 936) << 932 << 936;
    QTest::newRow("932 Japanese, locale 936") << bytes_of(japanese, 932) << 936 << 932;

    // A lead byte cut off at a line's end, a byte no page maps, one
    // 1252 letter among Japanese: the Japanese reading still wins.
    QByteArray mixed = bytes_of(japanese, 932);
    // 0x82 opens a pair in 932, but the CR after it is no trail byte, so the pair stays
    // incomplete.
    mixed.insert(mixed.indexOf("\r\n"), '\x82');
    // The position is searched again because the insertion above moved the text by one byte.
    // "Public" starts a line, so the new bytes form a comment line of their own.
    mixed.insert(mixed.indexOf("Public"), "' \xff\xfe caf\xe9\r\n");
    QTest::newRow("932 with a few invalid bytes, locale 1252") << mixed << 1252 << 932;
    QTest::newRow("932 with a few invalid bytes, locale 932") << mixed << 932 << 932;
}

void tst_code_page_detect::guesses_the_page()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, locale);
    QFETCH(int, expected);
    const Code_Page_Guess g = guess(bytes, locale);
    QCOMPARE(g.code_page, expected);
    // The reason must open with the chosen page, as in "932:", which ties the text shown to the
    // user to the number returned.
    QVERIFY2(g.reason.startsWith(QString::number(expected) + QLatin1Char(':')),
             qPrintable(g.reason));
}

void tst_code_page_detect::reason_names_the_choice_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("locale");
    // Fragments that must all occur in the reason, in any order. They are numbers and "UTF-8",
    // which do not change with the language of the text.
    QTest::addColumn<QStringList>("said");

    // Under a Japanese locale the texts are Japanese; English elsewhere.
    QTest::newRow("another page: the locale's page and its counts")
        << bytes_of(japanese, 932) << 1252 << QStringList{"932:", "1252"};
    QTest::newRow("the locale's page") << bytes_of(french, 1252) << 1252 << QStringList{"1252:"};
    QTest::newRow("UTF-8") << bytes_of(french, 65001) << 932 << QStringList{"65001:", "UTF-8"};
}

void tst_code_page_detect::reason_names_the_choice()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, locale);
    QFETCH(QStringList, said);
    const QString reason = guess(bytes, locale).reason;
    for (const QString &s : said)
        QVERIFY2(reason.contains(s), qPrintable(reason));
    QVERIFY(!reason.contains(QLatin1Char('\n')));
}

void tst_code_page_detect::readable_pages_data()
{
    QTest::addColumn<int>("code_page");
    QTest::addColumn<bool>("readable");
    for (const int page : {932, 936, 949, 950, 1250, 1251, 1252, 65001})
        QTest::newRow(qPrintable(QString::number(page))) << page << true;
    for (const int page : {0, -1, 99999, 12345})
        QTest::newRow(qPrintable(QString::number(page))) << page << false;
}

void tst_code_page_detect::readable_pages()
{
    QFETCH(int, code_page);
    QFETCH(bool, readable);
    QCOMPARE(code_page_readable(code_page), readable);
}

void tst_code_page_detect::sample_keeps_bounded_non_ascii_lines()
{
    Code_Page_Sample sample;
    sample.add("plain\r\nstill plain\n\r");
    QVERIFY(sample.empty());
    // A line past the cut ends before the character the cut would split.
    QByteArray long_line = QByteArray(4095, 'a') + "\x93\xfa\x96\x7b";
    // The pair 0x93 0xfa takes bytes 4096 and 4097, so a cut at 4096 would split it and the line
    // ends at 4095. It is kept although what remains is ASCII. The last line ends in a lone CR,
    // which must count as a line end too.
    sample.add(long_line + "\r\nascii\n" + QByteArray("\x82\xa0\r"));
    QCOMPARE(sample.lines().size(), 2);
    QCOMPARE(sample.lines()[0], QByteArray(4095, 'a'));
    QCOMPARE(sample.lines()[1], QByteArray("\x82\xa0"));
    const QByteArray line = bytes_of(japanese, 932);
    // The count stops the loop if full() never turns true; the check after it then fails instead
    // of the test hanging.
    for (int k = 0; k < 10000 && !sample.full(); ++k)
        sample.add(line);
    QVERIFY(sample.full());
    qsizetype size = 0;
    for (const QByteArray &l : sample.lines())
        size += l.size();
    // A last line may carry the total past max_size, but by less than one cut line of 4096 bytes.
    QVERIFY(size < Code_Page_Sample::max_size + 4096);
}

void tst_code_page_detect::project_decided_from_its_sources_data()
{
    // Picks the text as well as the encoding: 932 writes the Japanese module, any other value the
    // French one.
    QTest::addColumn<int>("written_in");
    QTest::addColumn<int>("locale");
    QTest::addColumn<int>("expected");
    QTest::newRow("932 project, locale 1252") << 932 << 1252 << 932;
    QTest::newRow("932 project, locale 932") << 932 << 932 << 932;
    QTest::newRow("1252 project, locale 932") << 1252 << 932 << 1252;
}

// The project file is ASCII: the page comes from the module it lists, found
// without regard to case.
void tst_code_page_detect::project_decided_from_its_sources()
{
    QFETCH(int, written_in);
    QFETCH(int, locale);
    QFETCH(int, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The listed path has a backslash and another case than src/Module1.bas on disk, so a plain
    // open would miss it on a case-sensitive file system.
    test::write_bytes(dir.filePath("p.vbp"),
                      "Type=Exe\r\nModule=Module1; Src\\MODULE1.BAS\r\nName=\"P\"\r\n");
    QVERIFY(QDir(dir.path()).mkdir("src"));
    test::write_bytes(dir.filePath("src/Module1.bas"),
                      bytes_of(written_in == 932 ? japanese : french, written_in));
    const Code_Page_Guess g = project_code_page(dir.filePath("p.vbp"), locale);
    QCOMPARE(g.code_page, expected);
    // A project that cannot be read keeps the locale's page.
    QCOMPARE(project_code_page(dir.filePath("missing.vbp"), locale).code_page, locale);
    // Asking for the module directly must agree with the answer reached through the project.
    QCOMPARE(file_code_page(dir.filePath("src/Module1.bas"), locale).code_page, expected);
}

// Runs under a QCoreApplication, without a GUI. The .moc include below is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(tst_code_page_detect)
#include "tst_code_page_detect.moc"
