// The definition rules of mokuji-index: which lines define what, with which
// name, line, access and signature. QtCore only.
#include "core/vb/definitions.h"
#include "core/vb/project_sources.h"

#include <QTest>

using namespace mokuji;

namespace {

// One definition per line: line|kind word|name|access|scope|parent|signature.
QString dump(const QList<Definition> &defs)
{
    // Entries stay in the order find_definitions returned them, so a right set in a wrong order
    // still fails. An empty list joins to an empty string, which is what the rows expecting ""
    // compare with.
    QStringList out;
    // The first arg() fills %1 with the number, then the six-string arg() fills %2 to %7 in a
    // single pass. A percent sign inside a name or signature is therefore not taken for another
    // placeholder, as it could be with chained one-string calls.
    for (const Definition &d : defs) {
        out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                   .arg(d.line)
                   .arg(d.kind_word, d.name, d.access, d.scope, d.parent, d.signature);
    }
    return out.join(QLatin1Char('\n'));
}

// Builds the line list the functions under test take. The literals hold UTF-8, as the Japanese
// rows need. split() keeps empty parts, so the line at index i is line i + 1 of the source and
// blank lines still count.
QStringList lines_of(const char *text)
{
    return QString::fromUtf8(text).split(QLatin1Char('\n'));
}

} // namespace

// Qt Test runs each private slot as a test, in the order declared here. A slot whose name ends in
// _data is not run as a test itself: it fills the table for the slot with the same name without
// the suffix, which then runs once per row.
class tst_definitions : public QObject {
    Q_OBJECT

private slots:
    void rules_data();
    void rules();
    // The dump shows kind_word but neither kind nor is_static, so this slot and the next one cover
    // those two fields.
    void kind_names();
    void static_flag();
    void module_name_of_file();
    void sources_of_project_data();
    void sources_of_project();
};

// Each row pairs a module's text with the whole dump expected from it. The scope column is the
// name from Attribute VB_Name and stays empty in rows whose source has no such line. Numbers at
// the start of the expected lines are physical lines counted from 1, so adding a line to a source
// shifts those after it.
void tst_definitions::rules_data()
{
    // Column names and types must match the QFETCH calls in rules(), since they are looked up by
    // name at run time.
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("expected");

    // Besides the kinds, this fixes the defaults: a Sub or Property without an access word is
    // public, and Global counts as public. Enumerators and members take the access of their block
    // and name it as parent. Brackets are dropped from [_I2], a Declare's signature leaves out Lib
    // and Alias, and the bounds in J2(1 To 3) are not a signature.
    QTest::newRow("each kind")
        << "Attribute VB_Name = \"Module1\"\n"
           "Option Explicit\n"
           "Public Sub A()\n"
           "End Sub\n"
           "Private Function B(ByVal x As Long) As Long\n"
           "End Function\n"
           "Friend Property Get C() As Long\n"
           "End Property\n"
           "Property Let C(ByVal v As Long)\n"
           "End Property\n"
           "Public Property Set D(ByVal o As Object)\n"
           "End Property\n"
           "Global Const E = 1\n"
           "Private Declare PtrSafe Function F Lib \"kernel32\" Alias \"GetTickCount\" () As Long\n"
           "Public Declare Sub G Lib \"user32\" (ByVal h As Long)\n"
           "Public Event H(ByVal x As Long)\n"
           "Public Enum I\n"
           "    I1 = 1 ' the first\n"
           "    [_I2]\n"
           "End Enum\n"
           "Private Type J\n"
           "    J1 As Long\n"
           "    J2(1 To 3) As String * 10\n"
           "End Type\n"
           "Sub K()\n"
           "End Sub"
        << "3|Sub|A|public|Module1||()\n"
           "5|Function|B|private|Module1||(ByVal x As Long)\n"
           "7|Property Get|C|friend|Module1||()\n"
           "9|Property Let|C|public|Module1||(ByVal v As Long)\n"
           "11|Property Set|D|public|Module1||(ByVal o As Object)\n"
           "13|Const|E|public|Module1||\n"
           "14|Declare Function|F|private|Module1||()\n"
           "15|Declare Sub|G|public|Module1||(ByVal h As Long)\n"
           "16|Event|H|public|Module1||(ByVal x As Long)\n"
           "17|Enum|I|public|Module1||\n"
           "18|Enumerator|I1|public|Module1|I|\n"
           "19|Enumerator|_I2|public|Module1|I|\n"
           "21|Type|J|private|Module1||\n"
           "22|Member|J1|private|Module1|J|\n"
           "23|Member|J2|private|Module1|J|\n"
           "25|Sub|K|public|Module1||()";

    // Keywords match in any case and with any run of blanks between them, while kind_word comes
    // out in one fixed spelling. The type character of b$ is not part of the name. A header
    // without parentheses, as for c, gives an empty signature, not "()".
    QTest::newRow("case and runs of blanks and TABs")
        << "PUBLIC\tSUB   a ()\n"
           "end  sub\n"
           "private   function\t\tb$(x)\n"
           "END\tFUNCTION\n"
           "pRoPeRtY  gEt \t c\n"
           "End Property\n"
           "\t  Private Sub Indented()\n"
           "    End Sub\n"
           "pRIVATE dECLARE ptrsafe sUB d lIB \"x\" ()\n"
           "private const\tX = 1"
        << "1|Sub|a|public|||()\n"
           "3|Function|b|private|||(x)\n"
           "5|Property Get|c|public|||\n"
           "7|Sub|Indented|private|||()\n"
           "9|Declare Sub|d|private|||()\n"
           "10|Const|X|private|||";

    // Static may stand before or after the access word and does not change the kind or the access.
    // The Static n inside S1 is a local variable, so it yields nothing.
    QTest::newRow("Static") << "Static Function S1() As Long\n"
                               "    Static n As Long\n"
                               "End Function\n"
                               "Public Static Sub S2()\n"
                               "End Sub\n"
                               "Private Static Property Get S3()\n"
                               "End Property\n"
                               "Static Private Sub S4()\n"
                               "End Sub"
                            << "1|Function|S1|public|||()\n"
                               "4|Sub|S2|public|||()\n"
                               "6|Property Get|S3|private|||()\n"
                               "8|Sub|S4|private|||()";

    QTest::newRow("continued headers")
        << "Public Function Long1(ByVal a As Long, _\n"
           "        ByVal b As Long) _\n"
           "        As Long\n"
           "End Function\n"
           "Public Sub _\n"
           "    NameNext()\n"
           "End Sub\n"
           "Private Declare Function Api Lib \"user32\" Alias \"ApiA\" ( _\n"
           "    ByVal hWnd As Long, _\n"
           "\tByVal s As String _\n"
           "    ) As Long\n"
           "Public Const C1 = 1, _\n"
           "    C2 = 2\n"
           "Sub After()\n"
           "End Sub"
        << "1|Function|Long1|public|||(ByVal a As Long, ByVal b As Long)\n"
           "5|Sub|NameNext|public|||()\n"
           "8|Declare Function|Api|private|||(ByVal hWnd As Long, ByVal s As String)\n"
           "12|Const|C1|public|||\n"
           "12|Const|C2|public|||\n"
           "14|Sub|After|public|||()";

    // Only the blanks around a line join are folded. A TAB within one line is kept, unlike the one
    // that starts a continued line in the row above.
    QTest::newRow("TABs in a signature stay")
        << "Sub T(ByVal a As Long,\tByVal b As Long)\nEnd Sub"
        << "1|Sub|T|public|||(ByVal a As Long,\tByVal b As Long)";

    QTest::newRow("comments") << "' Public Sub X()\n"
                                 "Rem Sub Y()\n"
                                 "REM\tSub Z()\n"
                                 "rem\n"
                                 "    ' Sub Indented()\n"
                                 "' a comment continued _\n"
                                 "Sub InComment()\n"
                                 "Sub Remove() ' Sub Not()\n"
                                 "End Sub\n"
                                 "Public Sub Real() : Rem Sub Not()\n"
                                 "End Sub\n"
                                 "Const Q = \"it's\" ' Const R = 2"
                              << "8|Sub|Remove|public|||()\n"
                                 "10|Sub|Real|public|||()\n"
                                 "12|Const|Q|private|||";

    // Nothing between the outer Begin and its matching End may be reported, even a control named
    // Sub or a caption that reads like code. The nested End lines must not finish the block early.
    // Skipped lines still count, which puts Form_Load at 17.
    QTest::newRow("designer block of a form")
        << "VERSION 5.00\n"
           "Object = \"{831FDD16-0C5C-11D2-A9FC-0000F8754DA1}#2.0#0\"; \"MSCOMCTL.OCX\"\n"
           "Begin VB.Form frmMain\n"
           "   Caption         =   \"Sub Caption()\"\n"
           "   Begin VB.Menu mnuFile\n"
           "      Caption         =   \"File\"\n"
           "      Begin VB.Menu Sub\n"
           "      End\n"
           "   End\n"
           "   BeginProperty Font\n"
           "      Name            =   \"Const X = 1\"\n"
           "   EndProperty\n"
           "End\n"
           "Attribute VB_Name = \"frmMain\"\n"
           "Attribute VB_GlobalNameSpace = False\n"
           "Option Explicit\n"
           "Private Sub Form_Load()\n"
           "End Sub"
        << "17|Sub|Form_Load|private|frmMain||()";

    // Here BEGIN and END are in capitals and the block names no object. Without a VB_Name line the
    // scope is empty, but the procedure is still found.
    QTest::newRow("class header without Attribute VB_Name") << "VERSION 1.0 CLASS\n"
                                                               "BEGIN\n"
                                                               "  MultiUse = -1  'True\n"
                                                               "END\n"
                                                               "Option Explicit\n"
                                                               "Public Sub M()\n"
                                                               "End Sub"
                                                            << "6|Sub|M|public|||()";

    // A keyword must match as a whole word, so Subtotal is not a Sub and Constant is not a Const.
    // A Sub followed by a colon has no name and defines nothing. Plain variables are not reported
    // at all, hence the empty result.
    QTest::newRow("variables are not procedures") << "Private Subtotal As Long\n"
                                                     "Public Functional As Long, Sub2 As Long\n"
                                                     "Dim Sub1 As Integer\n"
                                                     "Public Type1 As Long\n"
                                                     "Public Enumerate As Long\n"
                                                     "Private Constant As Long\n"
                                                     "Private Declared As Boolean\n"
                                                     "Public Events As Long\n"
                                                     "Public Property1 As Long\n"
                                                     "Private WithEvents Sub3 As Form\n"
                                                     "Public Static1 As Long\n"
                                                     "Sub:\n"
                                                     "Private Sub: x = 1"
                                                  << "";

    // One statement may define several constants, split at commas but not at those inside a string
    // such as "x, y". A colon starts a new statement, except within a date literal: #12:30:00 PM#
    // must stay whole for U to be found. Unlike a Sub, a bare Const is private. Local1 belongs to
    // a procedure and is left out, while G after End Sub is listed again.
    QTest::newRow("constants") << "Const A = 1, B = 2\n"
                                  "Private Const C As String = \"x, y\", D = (1 + 2)\n"
                                  "Const E = 1: Const F = 2\n"
                                  "Const T = #12:30:00 PM#, U = 3\n"
                                  "Public Const V% = 1 ' comment, W\n"
                                  "Sub P()\n"
                                  "    Const Local1 = 1\n"
                                  "End Sub\n"
                                  "Const G$ = \"g\""
                               << "1|Const|A|private|||\n"
                                  "1|Const|B|private|||\n"
                                  "2|Const|C|private|||\n"
                                  "2|Const|D|private|||\n"
                                  "3|Const|E|private|||\n"
                                  "3|Const|F|private|||\n"
                                  "4|Const|T|private|||\n"
                                  "4|Const|U|private|||\n"
                                  "5|Const|V|public|||\n"
                                  "6|Sub|P|public|||()\n"
                                  "9|Const|G|private|||";

    // Conditions are not evaluated: both branches are reported, so one name can appear twice with
    // different lines. #Const is a directive and does not count as a Const.
    QTest::newRow("#If lines")
        << "#If Win64 Then\n"
           "Private Declare PtrSafe Function GetTickCount Lib \"kernel32\" () As LongLong\n"
           "#Else\n"
           "Private Declare Function GetTickCount Lib \"kernel32\" () As Long\n"
           "#End If\n"
           "#Const DEBUG_MODE = 1"
        << "2|Declare Function|GetTickCount|private|||()\n"
           "4|Declare Function|GetTickCount|private|||()";

    // End Sub closes a procedure after a colon or a label too, not just at the start of a line. K
    // is the probe at the end: constants inside a procedure are skipped, so it is listed only if
    // Three was closed.
    QTest::newRow("one-line procedures, labels and colons")
        << "Sub One(): End Sub\n"
           "Private Sub Form_Load(): Dim x: End Sub\n"
           "Sub Two()\n"
           "ErrH: End Sub\n"
           "Sub Three()\n"
           "10  Debug.Print \"x\"\n"
           "End Sub\n"
           "Const K = 1"
        << "1|Sub|One|public|||()\n"
           "2|Sub|Form_Load|private|||()\n"
           "3|Sub|Two|public|||()\n"
           "5|Sub|Three|public|||()\n"
           "8|Const|K|private|||";

    // A new procedure header closes whatever block is still open. Local1 is a bare Const inside
    // NoEnd and stays hidden, but Next1 is found. Likewise Private Sub ends the unclosed Enum
    // instead of becoming one of its enumerators.
    QTest::newRow("a missing End does not hide what follows") << "Sub NoEnd()\n"
                                                                 "    Const Local1 = 1\n"
                                                                 "Public Function Next1()\n"
                                                                 "End Function\n"
                                                                 "Enum E\n"
                                                                 "    A\n"
                                                                 "Private Sub AfterEnum()\n"
                                                                 "End Sub"
                                                              << "1|Sub|NoEnd|public|||()\n"
                                                                 "3|Function|Next1|public|||()\n"
                                                                 "5|Enum|E|public|||\n"
                                                                 "6|Enumerator|A|public||E|\n"
                                                                 "7|Sub|AfterEnum|private|||()";

    // Statements that can stand only at module level also close an open procedure: a Const or
    // variable with an access word, a Declare, an Event. After Private Const C1 the bare Const C2
    // is therefore listed, whereas Local1 in the row above was not. Private x closes Enum E2 in
    // the same way, so x is no enumerator and C4 is a constant.
    QTest::newRow("module level after a missed End") << "Sub NoEnd1()\n"
                                                        "Private Const C1 = 1\n"
                                                        "Private m_x As Long\n"
                                                        "Const C2 = 2\n"
                                                        "Sub NoEnd2()\n"
                                                        "Declare Sub D1 Lib \"k\" ()\n"
                                                        "Const C3 = 3\n"
                                                        "Sub NoEnd3()\n"
                                                        "Event E1()\n"
                                                        "Enum E2\n"
                                                        "    A\n"
                                                        "Private x As Long\n"
                                                        "Const C4 = 4"
                                                     << "1|Sub|NoEnd1|public|||()\n"
                                                        "2|Const|C1|private|||\n"
                                                        "4|Const|C2|private|||\n"
                                                        "5|Sub|NoEnd2|public|||()\n"
                                                        "6|Declare Sub|D1|public|||()\n"
                                                        "7|Const|C3|private|||\n"
                                                        "8|Sub|NoEnd3|public|||()\n"
                                                        "9|Event|E1|public|||()\n"
                                                        "10|Enum|E2|public|||\n"
                                                        "11|Enumerator|A|public||E2|\n"
                                                        "13|Const|C4|private|||";

    // A line number or a label may precede End Sub, and C1 and C2 are listed only if it still
    // closes the procedure. End alone is a statement that stops the program, not the end of a
    // block, so Local1 after it is still inside C.
    QTest::newRow("line numbers and labels before End") << "Sub A()\n"
                                                           "10 Debug.Print 1\n"
                                                           "100 End Sub\n"
                                                           "Const C1 = 1\n"
                                                           "Sub B()\n"
                                                           "Done: End Sub\n"
                                                           "Const C2 = 2\n"
                                                           "Sub C()\n"
                                                           "End\n"
                                                           "    Const Local1 = 1\n"
                                                           "End Sub"
                                                        << "1|Sub|A|public|||()\n"
                                                           "4|Const|C1|private|||\n"
                                                           "5|Sub|B|public|||()\n"
                                                           "7|Const|C2|private|||\n"
                                                           "8|Sub|C|public|||()";

    // Inside a block the first word is a name even if it is a keyword, so "Type As Integer" is a
    // member called Type and opens no nested block. Brackets go but the blank within [Red Light]
    // stays. Directives, empty lines and comments add no entry.
    QTest::newRow("block members named like keywords") << "Type T\n"
                                                          "    Type As Integer\n"
                                                          "    Name As String\n"
                                                          "End Type\n"
                                                          "Enum Color\n"
                                                          "    [Red Light] = 1\n"
                                                          "    #If X Then\n"
                                                          "    Green\n"
                                                          "    #End If\n"
                                                          "\n"
                                                          "    ' a comment\n"
                                                          "End Enum"
                                                       << "1|Type|T|public|||\n"
                                                          "2|Member|Type|public||T|\n"
                                                          "3|Member|Name|public||T|\n"
                                                          "5|Enum|Color|public|||\n"
                                                          "6|Enumerator|Red Light|public||Color|\n"
                                                          "8|Enumerator|Green|public||Color|";

    // Names are not limited to ASCII letters, whether for modules, procedures, constants,
    // enumerators or parameters.
    QTest::newRow("Japanese names") << "Attribute VB_Name = \"表示部\"\n"
                                       "Public Sub 表示(ByVal ソース As String)\n"
                                       "End Sub\n"
                                       "Const 定数 = 1\n"
                                       "Enum 色\n"
                                       "    赤 = 1\n"
                                       "End Enum"
                                    << "2|Sub|表示|public|表示部||(ByVal ソース As String)\n"
                                       "4|Const|定数|private|表示部||\n"
                                       "5|Enum|色|public|表示部||\n"
                                       "6|Enumerator|赤|public|表示部|色|";

    // The signature ends at the parenthesis that balances the first one. In S the depth goes to 2
    // and back for a() and again for (1 + 2), while the ")(" in quotes is not counted. If the
    // parenthesis is never closed, as in Open1, the signature runs to the end of its line.
    QTest::newRow("parentheses and strings in a signature")
        << "Sub S(a() As Long, Optional s As String = \")(\", Optional n As Long = (1 + 2))\n"
           "End Sub\n"
           "Sub Open1(x\n"
           "End Sub"
        << "1|Sub|S|public|||(a() As Long, Optional s As String = \")(\", Optional n As Long = (1 "
           "+ 2))\n"
           "3|Sub|Open1|public|||(x";

    // The length is given because the bytes begin with NUL, where a plain C string would end. The
    // 11 bytes stop just before the literal's last newline. Latin-1 gives every byte a character,
    // so the conversion itself cannot fail.
    QTest::newRow("binary junk") << QString::fromLatin1(
        QByteArray("\0\0\0\n\x01Sub\n\xff\xfe\n", 11))
                                 << "";
}

// Comparing the whole dump at once means an extra, missing or moved definition fails the row, not
// just a wrong field.
void tst_definitions::rules()
{
    QFETCH(QString, source);
    QFETCH(QString, expected);
    QCOMPARE(dump(find_definitions(source.split(QLatin1Char('\n')))), expected);
}

void tst_definitions::kind_names()
{
    const QList<Definition> defs = find_definitions(
        lines_of("Sub A()\nEnd Sub\nFunction B()\nEnd Function\nProperty Get C()\nEnd Property\n"
                 "Declare Sub D Lib \"x\" ()\nEvent E()\nEnum F\nG\nEnd Enum\nType H\nI As Long\n"
                 "End Type\nConst J = 1"));
    QStringList kinds;
    for (const Definition &d : defs)
        kinds << kind_name(d.kind);
    QCOMPARE(kinds.join(QLatin1Char(' ')),
             QStringLiteral("sub function property declare event enum enumerator type member "
                            "constant"));
}

void tst_definitions::static_flag()
{
    const QList<Definition> defs =
        find_definitions(lines_of("Public Static Sub A()\nEnd Sub\nSub B()\nEnd Sub"));
    // QCOMPARE leaves the function when it fails, so the two index accesses below are reached only
    // with two entries present.
    QCOMPARE(defs.size(), 2);
    QVERIFY(defs[0].is_static);
    QVERIFY(!defs[1].is_static);
}

// When the attribute occurs twice, the first one wins: frmMain, not Other.
void tst_definitions::module_name_of_file()
{
    QCOMPARE(module_name(lines_of("VERSION 5.00\nAttribute VB_Name = \"frmMain\"\nAttribute "
                                  "VB_Name = \"Other\"")),
             QStringLiteral("frmMain"));
    // The attribute is matched without regard to case, with two blanks after the keyword and none
    // around the equals sign.
    QCOMPARE(module_name(lines_of("attribute  vb_name=\"m\"")), QStringLiteral("m"));
    // No attribute gives an empty name, the same value the dump shows as an empty scope.
    QCOMPARE(module_name(lines_of("Option Explicit")), QString());
}

void tst_definitions::sources_of_project_data()
{
    QTest::addColumn<QString>("project");
    QTest::addColumn<QStringList>("expected");
    // Module and Class values hold a name and a path, and the part after the semicolon is taken;
    // the other source keys hold just the path. Reference, Object, ResFile32 and Startup name no
    // source file and are skipped. Paths keep their backslashes and inner blanks, and the result
    // follows the project's order, not the kind.
    QTest::newRow("every kind, both forms, in order")
        << "Type=Exe\n"
           "Reference=*\\G{00020430-0000-0000-C000-000000000046}#2.0#0#stdole2.tlb#OLE\n"
           "Form=frmMain.frm\n"
           "Module=modCommon; Common\\modCommon.bas\n"
           "Class=clsItem; clsItem.cls\n"
           "Object={831FDD16-0C5C-11D2-A9FC-0000F8754DA1}#2.0#0; MSCOMCTL.OCX\n"
           "UserControl=ctlGrid.ctl\n"
           "PropertyPage=ppgGeneral.pag\n"
           "UserDocument=docMain.dob\n"
           "Designer=DataEnvironment1.Dsr\n"
           "Form=Forms\\frm Edit.frm\n"
           "ResFile32=\"app.res\"\n"
           "Startup=\"frmMain\""
        << QStringList{"frmMain.frm",          "Common\\modCommon.bas", "clsItem.cls",
                       "ctlGrid.ctl",          "ppgGeneral.pag",        "docMain.dob",
                       "DataEnvironment1.Dsr", "Forms\\frm Edit.frm"};
    // A key must match whole, so FormX and IconForm are not Form. Blanks around the key, the name
    // and the path are dropped: "MODULE = M ;  b.bas  " gives b.bas. An empty path is skipped,
    // both for "Form=" and for "Class=C;", which has nothing after its semicolon.
    QTest::newRow("keys without regard to case, blanks dropped, empty skipped")
        << "form=a.frm\nMODULE = M ;  b.bas  \nForm=\nClass=C;\nFormX=c.frm\nIconForm=\"a\""
        << QStringList{"a.frm", "b.bas"};
}

void tst_definitions::sources_of_project()
{
    QFETCH(QString, project);
    QFETCH(QStringList, expected);
    // The lists are compared element by element, so order and length count as well as the names.
    QCOMPARE(project_source_names(project.split(QLatin1Char('\n'))), expected);
}

// Runs the tests under a QCoreApplication, so no display is needed. The .moc include comes after
// the class because the class is declared in a source file, and the generated code needs its full
// definition.
QTEST_GUILESS_MAIN(tst_definitions)
#include "tst_definitions.moc"
