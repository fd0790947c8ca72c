// Characters the code page cannot hold: encoding writes "?" for each, as
// Windows does, and says the text is not held (the options dialog's refusal
// of such a setting is a row of tst_full_disk's, beside the full disk's).
#include "support/test_support.h"

#include "core/text/code_page.h"

#include <QTest>

using namespace mokuji;

class tst_unmappable : public QObject {
    Q_OBJECT
private slots:
    void encode_writes_a_question_mark_data();
    void encode_writes_a_question_mark();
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

QTEST_MAIN(tst_unmappable)
#include "tst_unmappable.moc"
