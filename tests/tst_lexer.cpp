// The one reading of VB source lines: a table of lines and the tokens they
// are read into, and what the reference search and the definitions parser
// make of the same lines. QtCore only.
#include "core/vb/definitions.h"
#include "core/vb/lexer.h"
#include "core/vb/project_index.h"

#include <QTest>

using namespace mokuji;

namespace {

// Checks the lexer by turning its tokens into one string, so that a table row can state a whole
// line's reading, such as "Na|o=|Nb". kind_letter() and tokens() build that string, and
// tokens_of_a_line() compares it for next() and, with the same row filtered, for next_break(). The
// remaining tests cover the character classes and check that find_definitions(), line_uses() and
// line_identifiers() agree with that reading. The tests share no state; a Lexer is used up by one
// pass, so a second pass takes a new one.
QString kind_letter(Token_Kind kind)
{
    switch (kind) {
    case Token_Kind::Name: return QStringLiteral("N");
    case Token_Kind::Number: return QStringLiteral("#");
    case Token_Kind::String: return QStringLiteral("S");
    case Token_Kind::Date: return QStringLiteral("D");
    case Token_Kind::Comment: return QStringLiteral("C");
    case Token_Kind::Colon: return QString(); // shown as its text alone
    case Token_Kind::Other: return QStringLiteral("o");
    }
    // The switch has no default, so a compiler can warn about a kind that is missing there. Such a
    // kind would end here and show as bare text, like a colon.
    return QString();
}

// Each token as kind letter and text, "|" between them; with breaks_only,
// as next_break() reads them.
QString tokens(Lexer &lexer, bool breaks_only = false)
{
    Token token;
    QStringList out;
    // Reads until the lexer reports no further token. The lexer is the caller's, who can ask it
    // about the finished line afterwards; a line without tokens gives an empty string.
    while (breaks_only ? lexer.next_break(token) : lexer.next(token))
        out << kind_letter(token.kind) + lexer.text(token).toString();
    return out.join(QLatin1Char('|'));
}

} // namespace

class tst_lexer : public QObject {
    Q_OBJECT

private slots:
    void tokens_of_a_line_data();
    void tokens_of_a_line();
    void inside_a_statement();
    void name_characters_data();
    void name_characters();
    void reference_search_reads_the_same_names_data();
    void reference_search_reads_the_same_names();
    void uses_data();
    void uses();
};

void tst_lexer::tokens_of_a_line_data()
{
    QTest::addColumn<QString>("line");
    // True if the line before ended in a comment that goes on, so this line is comment from its
    // first character.
    QTest::addColumn<bool>("in_comment");
    QTest::addColumn<QString>("expected");
    // Concerns comments alone: a code line ending in a lone underscore has false here.
    QTest::addColumn<bool>("continues");
    QTest::newRow("names and operators") << "a = b + c1" << false << "Na|o=|Nb|o+|Nc1" << false;
    QTest::newRow("type suffix is no name character")
        << "s$ = Left$(t, 1)" << false << "Ns|o$|o=|NLeft|o$|o(|Nt|o,|#1|o)" << false;
    // The token keeps its outer quotes and the doubled ones as written; nothing is unescaped.
    QTest::newRow("string with doubled quotes")
        << "x = \"a \"\"b\"\" c\" & y" << false << "Nx|o=|S\"a \"\"b\"\" c\"|o&|Ny" << false;
    // The apostrophe is inside the open string and so starts no comment.
    QTest::newRow("open string runs to the end")
        << "x = \"ab ' c" << false << "Nx|o=|S\"ab ' c" << false;
    // A blank before the final underscore makes the comment go on; in the next row "y_" has none
    // and the comment ends with the line.
    QTest::newRow("comment") << "x = 1 ' y _" << false << "Nx|o=|#1|C' y _" << true;
    QTest::newRow("comment not continued") << "x = 1 ' y_" << false << "Nx|o=|#1|C' y_" << false;
    QTest::newRow("Rem after a colon") << "x = 1: REM y" << false << "Nx|o=|#1|:|CREM y" << false;
    QTest::newRow("Rem after a line number") << "10 Rem Foo" << false << "#10|CRem Foo" << false;
    // Rem opens a comment at the start of a statement, as after a colon or a line number in the
    // rows above; after "=" it is read as a name.
    QTest::newRow("Rem inside a statement is a name")
        << "x = Rem" << false << "Nx|o=|NRem" << false;
    QTest::newRow("Rem as part of a word")
        << "Remove = Rem_x" << false << "NRemove|o=|NRem_x" << false;
    // The colon of ":=" is an Other token, not a Colon, so it doesn't count as the end of a
    // statement.
    QTest::newRow("named argument") << "f a:=1" << false << "Nf|Na|o:|o=|#1" << false;
    QTest::newRow("label") << "Start: x" << false << "NStart|:|Nx" << false;
    // The "&" after &h1f is a token of its own and not part of the number.
    QTest::newRow("hex and octal")
        << "x = &HFF + &O17 + &h1f&" << false << "Nx|o=|#&HFF|o+|#&O17|o+|#&h1f|o&" << false;
    QTest::newRow("ampersand after a name is a suffix")
        << "n& = a &Hb" << false << "Nn|o&|o=|Na|#&Hb" << false;
    // A point belongs to a number if digits stand on both sides, as in 2.5D-3. So .5 gives a point
    // and 5, and 1.E2 gives 1, a point and the name E2.
    QTest::newRow("numbers with fraction and exponent")
        << "x = 1E5 + 2.5D-3 + .5 + 1.E2" << false << "Nx|o=|#1E5|o+|#2.5D-3|o+|o.|#5|o+|#1|o.|NE2"
        << false;
    // The colons of the time stay inside the literal; the one after the closing "#" separates
    // statements.
    QTest::newRow("date literal") << "d = #1/2/2000 10:30:00 PM#: e = #January 2, 2000#" << false
                                  << "Nd|o=|D#1/2/2000 10:30:00 PM#|:|Ne|o=|D#January 2, 2000#"
                                  << false;
    // The line has two "#", yet the text between them, "1, a: Print ", must not become a date.
    QTest::newRow("file numbers are no date") << "Print #1, a: Print #2, b" << false
                                              << "NPrint|o#|#1|o,|Na|:|NPrint|o#|#2|o,|Nb" << false;
    QTest::newRow("hash suffix") << "x# = y#" << false << "Nx|o#|o=|Ny|o#" << false;
    QTest::newRow("brackets") << "call [count_up](2)" << false << "Ncall|o[|Ncount_up|o]|o(|#2|o)"
                              << false;
    QTest::newRow("lone underscore is a continuation")
        << "x = a + _" << false << "Nx|o=|Na|o+|o_" << false;
    QTest::newRow("japanese names") << "顧客・住所 = D● & UXF_M_○ + int∑" << false
                                    << "N顧客・住所|o=|ND●|o&|NUXF_M_○|o+|Nint∑" << false;
    // U+3000 isn't skipped like an ordinary blank: it comes out as an Other token, as does U+FFFD.
    QTest::newRow("ideographic space and U+FFFD part names")
        << QString::fromUtf8("a\u3000b\uFFFDc") << false
        << QString::fromUtf8("Na|o\u3000|Nb|o\uFFFD|Nc") << false;
    // The leading blanks belong to the comment's text, since the whole line is one token.
    QTest::newRow("line of a continued comment") << "  a = b _" << true << "C  a = b _" << true;
    QTest::newRow("empty line of a continued comment") << "" << true << "" << false;
    QTest::newRow("blank line") << " \t " << false << "" << false;
}

void tst_lexer::tokens_of_a_line()
{
    QFETCH(QString, line);
    QFETCH(bool, in_comment);
    QFETCH(QString, expected);
    QFETCH(bool, continues);
    Lexer lexer(line, in_comment);
    QCOMPARE(tokens(lexer), expected);
    // Asked after tokens() has read the line to its end, where a comment's final underscore
    // stands.
    QCOMPARE(lexer.comment_continues(), continues);
    // Derives what next_break() should give from the same row. "x = 1: REM y" leaves ":" and "CREM
    // y". The "o:" of a named argument isn't equal to ":" and drops out, and a name beginning with
    // C is no match because its entry starts with N.
    QStringList colons_and_comments;
    for (const QString &t : expected.split(QLatin1Char('|'))) {
        if (t == QLatin1String(":") || t.startsWith(QLatin1Char('C')))
            colons_and_comments << t;
    }
    Lexer skipping(line, in_comment);
    QCOMPARE(tokens(skipping, true), colons_and_comments.join(QLatin1Char('|')));
}

// What follows Const, or a parameter list: no line number, no Rem comment.
void tst_lexer::inside_a_statement()
{
    Lexer lexer = Lexer::inside_statement(u"10 Rem = 1, B");
    // The same start, "10 Rem", read as a whole line in the table above, gives a number and a
    // comment; here Rem is a name and the comma and B are still read.
    QCOMPARE(tokens(lexer), QStringLiteral("#10|NRem|o=|#1|o,|NB"));
}

void tst_lexer::name_characters_data()
{
    QTest::addColumn<QString>("character");
    QTest::addColumn<bool>("name_char");
    QTest::addColumn<bool>("name_start");
    QTest::newRow("letter") << "a" << true << true;
    QTest::newRow("digit") << "7" << true << false;
    // Like a digit, it may continue a name but not begin one.
    QTest::newRow("underscore") << "_" << true << false;
    QTest::newRow("dollar") << "$" << false << false;
    // This row and the next are both beyond ASCII with opposite results, so a test for codes above
    // 0x7F would not be enough.
    QTest::newRow("no-break space") << QString(QChar(0xA0)) << false << false;
    QTest::newRow("section sign") << QString(QChar(0xA7)) << true << true;
    QTest::newRow("kanji") << "漢" << true << true;
    QTest::newRow("half-width katakana") << "ｱ" << true << true;
    QTest::newRow("katakana middle dot") << "・" << true << true;
    QTest::newRow("white circle") << "○" << true << true;
    QTest::newRow("ideographic space") << QString(QChar(0x3000)) << false << false;
    QTest::newRow("replacement character") << QString(QChar(0xFFFD)) << false << false;
}

void tst_lexer::name_characters()
{
    QFETCH(QString, character);
    QFETCH(bool, name_char);
    QFETCH(bool, name_start);
    // Looks at one UTF-16 unit, which is enough as the characters in the table take one unit each.
    QCOMPARE(is_name_char(character[0]), name_char);
    QCOMPARE(is_name_start(character[0]), name_start);
}

void tst_lexer::reference_search_reads_the_same_names_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("name");
    QTest::newRow("white circle") << "Public Const UXF_M_○ = &HFF"
                                  << "UXF_M_○";
    QTest::newRow("black circle") << "Private Sub D●()"
                                  << "D●";
    QTest::newRow("n-ary sum") << "Function int∑(a As Long) As Long"
                               << "int∑";
    QTest::newRow("katakana middle dot") << "Public Type 顧客・住所"
                                         << "顧客・住所";
}

// A name the parser defines on a line is a use on that line for the search.
void tst_lexer::reference_search_reads_the_same_names()
{
    QFETCH(QString, header);
    QFETCH(QString, name);
    // "End Sub" follows whatever the header is, a Const or Type too. Exactly one definition is
    // expected, so neither that line nor the Attribute line may add one.
    const QList<Definition> found =
        find_definitions(QStringList{"Attribute VB_Name = \"M\"", header, "End Sub"});
    QCOMPARE(found.size(), 1);
    QCOMPARE(found[0].name, name);
    QVERIFY(line_uses(header, name));
    // Both ways of searching are checked: asking for one name, and listing the names of the line.
    QVERIFY(line_identifiers(header).contains(name));
}

void tst_lexer::uses_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("used");
    // Case is ignored: "foo" is found in Foo.
    QTest::newRow("plain") << "x = Foo + 1"
                           << "foo" << true;
    QTest::newRow("part of a longer name") << "x = Foo_2"
                                           << "Foo" << false;
    // &HFF is a single number token, so its letters are no name; the octal and exponent rows rest
    // on the same rule.
    QTest::newRow("hex literal") << "x = &HFF"
                                 << "HFF" << false;
    QTest::newRow("octal literal") << "x = &O17"
                                   << "O17" << false;
    QTest::newRow("exponent") << "x = 1E5"
                              << "E5" << false;
    QTest::newRow("after a line number, Rem is a comment") << "10 Rem Foo"
                                                           << "Foo" << false;
    QTest::newRow("line number then code") << "10 Foo"
                                           << "Foo" << true;
    QTest::newRow("date literal") << "d = #Jan 2, 2000#"
                                  << "Jan" << false;
    QTest::newRow("after file numbers") << "Put #1, , rec: Get #1, , rec"
                                        << "rec" << true;
    QTest::newRow("string") << "MsgBox \"Foo\""
                            << "Foo" << false;
}

void tst_lexer::uses()
{
    QFETCH(QString, line);
    QFETCH(QString, name);
    QFETCH(bool, used);
    QCOMPARE(line_uses(line, name), used);
}

// Creates no application object; the tests work on strings and need no event loop.
QTEST_APPLESS_MAIN(tst_lexer)
#include "tst_lexer.moc"
