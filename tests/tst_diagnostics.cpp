// The faults check_source() finds in a file's lines (blocks left open or
// closed by the wrong end, names defined twice) and those check_project()
// finds in a project's lines (files missing or unreadable). QtCore only.
#include "core/text/code_page.h"
#include "core/vb/diagnostics.h"

#include "support/core_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

using namespace mokuji;

namespace {

// A source whose expected ranges are marked ⟦so⟧: the lines without the
// marks, and each range as "line:start-end".
struct Marked {
    // Index k holds line k + 1 of the file, and this list goes to check_source() with the marks
    // already gone.
    QStringList lines;
    QStringList ranges;
};

Marked marked(const QString &text)
{
    Marked out;
    // The split keeps empty parts, so a blank line still takes its number and later ranges stay in
    // step with the source.
    const QStringList raw = text.split(QLatin1Char('\n'));
    for (qsizetype k = 0; k < raw.size(); ++k) {
        QString line;
        // Reset for each line, so a range has to open and close on one line.
        qsizetype start = 0;
        for (const QChar c : raw[k]) {
            // Neither bracket is copied into the line, so columns are counted as if the marks had
            // never been there.
            if (c == QChar(0x27E6)) {
                start = line.size();
            } else if (c == QChar(0x27E7)) {
                out.ranges << QStringLiteral("%1:%2-%3").arg(k + 1).arg(start).arg(line.size());
            } else {
                line += c;
            }
        }
        out.lines << line;
    }
    return out;
}

// "line:start-end code", with "@related" where there is a related line.
QStringList dump(const QList<Diagnostic> &diags)
{
    QStringList out;
    for (const Diagnostic &d : diags) {
        QString row = QStringLiteral("%1:%2-%3 %4").arg(d.line).arg(d.start).arg(d.end).arg(d.code);
        // Lines count from 1, so 0 stands for no related line and the row then has no "@" part.
        if (d.related_line > 0)
            row += QStringLiteral("@%1").arg(d.related_line);
        out << row;
    }
    return out;
}

// The expected rows: the marked ranges in order, each with its code.
QStringList expected_rows(const Marked &source, const QStringList &codes)
{
    // Ranges and codes are paired by position. A range without a code gets "?", and a code without
    // a range gets a row starting "(unmarked)", so a miscounted test row fails instead of passing
    // on the shorter list.
    QStringList out;
    for (qsizetype k = 0; k < source.ranges.size(); ++k)
        out << source.ranges[k] + QLatin1Char(' ') + codes.value(k, QStringLiteral("?"));
    for (qsizetype k = source.ranges.size(); k < codes.size(); ++k)
        out << QStringLiteral("(unmarked) ") + codes[k];
    return out;
}

} // namespace

// Qt Test runs each private slot as a test. A slot whose name has a `_data` twin runs once per row
// that the twin adds, and each run fetches the row's columns by name.
class tst_diagnostics : public QObject {
    Q_OBJECT

private slots:
    void source_faults_data();
    void source_faults();
    void messages();
    void project_files_data();
    void project_files();
    void unreadable_listed_file();
    void project_not_readable();
};

// Each row pairs a marked source with the codes expected at its marks, in reading order. A
// wrong-end or duplicate-name code carries "@" and the line of the opener or of the first
// definition.
void tst_diagnostics::source_faults_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("codes");

    // No codes and no marks: the row passes only if check_source() returns an empty list.
    const QStringList none;
    const QString unclosed = QStringLiteral("unclosed-block");
    const QString unmatched = QStringLiteral("unmatched-end");
    const QString duplicate = QStringLiteral("duplicate-name");

    // Blocks.
    QTest::newRow("every block closed, nested")
        << QString::fromUtf8(R"vb(Attribute VB_Name = "Module1"
Option Explicit
Private Type Point
    X As Long
    Y As Long
End Type
Public Enum Colour
    Red = 1
    Green
End Enum
Public Sub Run(ByVal n As Long)
    Dim i As Long, c As Variant
    If n > 0 Then
        For i = 1 To n
            Do While i < 3
                While n > 0
                    n = n - 1
                Wend
                Exit Do
            Loop
        Next i
    ElseIf n < 0 Then
        For Each c In Array(1, 2)
            Select Case c
            Case 1
                With Screen
                    .MousePointer = 0
                End With
            Case Else
            End Select
        Next
    Else
        Do
        Loop Until n = 0
    End If
End Sub
Friend Function F() As Long
End Function
Static Property Get P() As Long
End Property)vb")
        << none;
    QTest::newRow("Sub never closed") << QString::fromUtf8(R"vb(Attribute VB_Name = "M"
Public ⟦Sub⟧ A()
    x = 1)vb") << QStringList{unclosed};
    QTest::newRow("Sub closed by End Function") << QString::fromUtf8(R"vb(Attribute VB_Name = "M"
Private Sub A()
⟦End Function⟧
Sub B()
End Sub)vb") << QStringList{QStringLiteral("wrong-end@2")};
    // Keywords match whatever their case, and the range spans both words of the end.
    QTest::newRow("Property closed by End Sub")
        << QString::fromUtf8("Property Let P(v)\n⟦end sub⟧") << QStringList{"wrong-end@1"};
    // End Sub closes the Sub over the open If. The fault goes to the If, where the block began,
    // and End Sub itself is not reported.
    QTest::newRow("block If without End If") << QString::fromUtf8(R"vb(Sub A()
    ⟦If⟧ x Then
        y = 1
End Sub)vb") << QStringList{unclosed};
    // A statement after Then on the same line makes the If complete. The For and Next that follow
    // on that line still have to pair with each other.
    QTest::newRow("one-line Ifs open nothing") << QString::fromUtf8(R"vb(Sub A()
    If x Then y = 1
    If x Then y = 1 Else y = 2
    If x Then Exit Sub
    If x Then If y Then z = 1 Else z = 2
    If x Then For i = 1 To 2: y = i: Next
    If x Then y = 1 Else For i = 1 To 2: y = i: Next
End Sub)vb") << none;
    // A comment is no statement, so Then counts as the last word of the line and the If waits for
    // an End If.
    QTest::newRow("If with a comment after Then is a block") << QString::fromUtf8(R"vb(Sub A()
    ⟦If⟧ x Then ' all of it
        y = 1
End Sub)vb") << QStringList{unclosed};
    // The one-line If leaves nothing for End If to close. The stray end does not close the Sub
    // either, or End Sub would be reported too.
    QTest::newRow("End If with nothing open") << QString::fromUtf8(R"vb(Sub A()
    If x Then y = 1
    ⟦End If⟧
End Sub)vb") << QStringList{unmatched};
    QTest::newRow("For without Next") << QString::fromUtf8(R"vb(Sub A()
    ⟦For⟧ i = 1 To 2
End Sub)vb") << QStringList{unclosed};
    QTest::newRow("Next i, j closes two")
        << QString::fromUtf8("Sub A()\nFor i = 1 To 2\nFor j = 1 To 2\nNext j, i\nEnd Sub") << none;
    // The first name closes the one For and the second finds none. The single fault sits on the
    // Next keyword, not on the surplus name.
    QTest::newRow("Next i, j with one For open")
        << QString::fromUtf8("Sub A()\nFor i = 1 To 2\n⟦Next⟧ j, i\nEnd Sub")
        << QStringList{unmatched};
    QTest::newRow("Do without Loop")
        << QString::fromUtf8("Sub A()\n  ⟦Do⟧ Until x\nEnd Sub") << QStringList{unclosed};
    QTest::newRow("Loop without Do")
        << QString::fromUtf8("Sub A()\n  ⟦Loop⟧\nEnd Sub") << QStringList{unmatched};
    QTest::newRow("Wend without While")
        << QString::fromUtf8("Sub A()\n  ⟦Wend⟧\nEnd Sub") << QStringList{unmatched};
    QTest::newRow("While without Wend")
        << QString::fromUtf8("Sub A()\n  ⟦While⟧ x\nEnd Sub") << QStringList{unclosed};
    QTest::newRow("Select Case without End Select") << QString::fromUtf8(R"vb(Sub A()
    ⟦Select Case⟧ x
    Case 1
End Sub)vb") << QStringList{unclosed};
    QTest::newRow("With without End With")
        << QString::fromUtf8("Sub A()\n    ⟦With⟧ x\n        .y = 1\nEnd Sub")
        << QStringList{unclosed};
    // Next finds its For beneath the open If, so the If is reported as unclosed and Next is not
    // called unmatched.
    QTest::newRow("an inner block left open where its outer closes")
        << QString::fromUtf8(R"vb(Sub A()
    For i = 1 To 2
        ⟦If⟧ x Then
    Next
End Sub)vb")
        << QStringList{unclosed};
    QTest::newRow("Type closed by End Enum")
        << QString::fromUtf8("Private Type T\n    a As Long\n⟦End Enum⟧")
        << QStringList{"wrong-end@1"};
    // A procedure header cannot stand inside an Enum, so it ends the Enum there. The procedure is
    // then read as usual and its End Sub matches.
    QTest::newRow("Enum left open before a procedure") << QString::fromUtf8(R"vb(Public ⟦Enum⟧ E
    One
Private Sub A()
End Sub)vb") << QStringList{unclosed};
    // Inside a Type, a line starting with the word Type is a member and must not open a second
    // block.
    QTest::newRow("a member named Type")
        << QString::fromUtf8("Type T\n    Type As Integer\n    Name As String\nEnd Type") << none;
    QTest::newRow("End Sub with nothing open")
        << QString::fromUtf8("Sub A()\nEnd Sub\n⟦End Sub⟧") << QStringList{unmatched};
    // The second header gives up the open procedure with everything inside it. Both openers are
    // reported, the outer one first, and End Function then closes B alone.
    QTest::newRow("a header while a procedure is open") << QString::fromUtf8(R"vb(Private ⟦Sub⟧ A()
    ⟦If⟧ x Then
Private Function B()
End Function)vb") << QStringList{unclosed, unclosed};

    // Statements after ':', continued lines, line numbers, labels, TABs.
    QTest::newRow("statements after colons") << QString::fromUtf8(R"vb(Sub A(): End Sub
Sub B()
    For i = 1 To 3: x = i: Next: Do: Loop
    With y: .z = 1: End With: Select Case q: Case 1: End Select
Ok: If x Then
    ElseIf y Then: z = 1
    Else: z = 2
    End If
End Sub
Sub C(): ⟦For⟧ i = 1 To 2: End Sub)vb") << QStringList{unclosed};
    QTest::newRow("continued lines") << QString::fromUtf8(R"vb(Private Sub A( _
    ByVal x As Long, _
    ByVal y As Long)
    If x > 0 And _
       y > 0 Then
        z = 1
    End If
    If x > 0 Then _
        z = 2
    ⟦For⟧ i = 1 _
        To 3
End Sub)vb") << QStringList{unclosed};
    // Leading numbers and labels are passed over to reach the statement. `Resume Next` closes no
    // For, and a bare `End` closes no block.
    QTest::newRow("line numbers and labels") << QString::fromUtf8(R"vb(Sub A()
10  For i = 1 To 2
20  Next i
Retry:
    On Error GoTo Retry
    Resume Next
    End
End Sub)vb") << none;
    // A TAB counts as one column, so the marked range is "2:2-4".
    QTest::newRow("TABs kept") << QString::fromUtf8("Sub A()\n\t\t⟦If⟧ x Then\nEnd Sub")
                               << QStringList{unclosed};

    // What is no code.
    QTest::newRow("comments and strings holding End Sub") << QString::fromUtf8(R"vb(⟦Sub⟧ A()
    ' End Sub
    Rem End Sub
    x = "End Sub": y = "Next"
    x = 1 ' End Sub
    ' a comment going on _
    End Sub)vb") << QStringList{unclosed};
    QTest::newRow("a form's designer block") << QString::fromUtf8(R"vb(VERSION 5.00
Begin VB.Form Form1
   Caption         =   "Form1"
   Begin VB.CommandButton Command1
      Caption         =   "End Sub"
   End
End
Attribute VB_Name = "Form1"
Attribute VB_GlobalNameSpace = False
Private Sub Command1_Click()
Attribute Command1_Click.VB_Description = "x"
    ⟦Next⟧
End Sub)vb") << QStringList{unmatched};
    QTest::newRow("a class header") << QString::fromUtf8(R"vb(VERSION 1.0 CLASS
BEGIN
  MultiUse = -1  'True
END
Attribute VB_Name = "Class1"
Public Property Get Item() As Long
End Property)vb") << none;

    // #If.
    QTest::newRow("#If twins of a header") << QString::fromUtf8(R"vb(Attribute VB_Name = "M"
#If Win32 Then
Private Declare Function GetTickCount Lib "kernel32" () As Long
Public Sub Run(ByVal a As Long)
#Else
Private Declare Function GetTickCount Lib "kernel" () As Long
Public Sub Run(ByVal a As Integer)
#End If
    Dim a As Long
End Sub
#If DEBUG_ON Then
Function F() As Long
End Function
#Else
Function F() As Long
End Function
#End If)vb") << none;
    // With the condition true an If is left open, otherwise nothing is, so no single state can
    // follow. Sub A goes unreported, and reading takes hold again at Sub B, where the With is
    // found.
    QTest::newRow("#If branches that disagree are not read") << QString::fromUtf8(R"vb(Sub A()
#If X Then
    If y Then
#End If
    z = 1
End Sub
Sub B()
    ⟦With⟧ q
End Sub)vb") << QStringList{unclosed};
    QTest::newRow("a fault inside #If is not reported") << QString::fromUtf8(R"vb(#If False Then
Sub Old()
    Next
#End If
Sub A()
End Sub)vb") << none;
    // Each branch opens one If, so the branches agree and the checker carries on. The missing End
    // If is reported once, at the first branch.
    QTest::newRow("#If inside a procedure, same blocks in each branch")
        << QString::fromUtf8(R"vb(Sub A()
#If X Then
    ⟦If⟧ y Then
#Else
    If z Then
#End If
End Sub)vb")
        << QStringList{unclosed};
    // Neither the open Sub nor the stray Next is reported when the `#If` has no end.
    QTest::newRow("an #If that never ends")
        << QString::fromUtf8("#If X Then\nSub A()\nNext") << none;

    QTest::newRow("a VB.NET file's #Region") << QString::fromUtf8(R"vb(#Region "Designer"
Protected Overrides Sub Dispose(ByVal disposing As Boolean)
    Next
End Sub
#End Region)vb") << none;
    // The open With in C is passed over, while the same With in D is reported, so a plain header
    // after such declarations is read normally.
    QTest::newRow("VB.NET declarations") << QString::fromUtf8(R"vb(Protected Overrides Sub A()
End Sub
Public Shared Function B() As Long
End Function
Public Overloads Sub C()
    With x
End Sub
Sub D()
    ⟦With⟧ x
End Sub)vb") << QStringList{unclosed};

    // Read more than one way: nothing said.
    QTest::newRow("Then followed by a colon")
        << QString::fromUtf8("Sub A()\n    If x Then: y = 1: End If\nEnd Sub") << none;
    // Taken as a nested If, both End If lines match; taken as ElseIf, the second one would have
    // nothing to close.
    QTest::newRow("Else If on one line")
        << QString::fromUtf8("Sub A()\nIf x Then\nElse If y Then\nEnd If\nEnd If\nEnd Sub") << none;

    // Names.
    QTest::newRow("two procedures of one name") << QString::fromUtf8(R"vb(Sub Run()
End Sub
Private Function ⟦run⟧() As Long
End Function)vb") << QStringList{"duplicate-name@1"};
    QTest::newRow("Property Get, Let and Set of one name")
        << QString::fromUtf8(R"vb(Property Get V() As Long
End Property
Property Let V(ByVal x As Long)
End Property
Property Set V(ByVal x As Object)
End Property
Property Get ⟦V⟧() As Long
End Property)vb")
        << QStringList{"duplicate-name@1"};
    // Variables and constants share one set of names, and each name in a comma list counts. The
    // comma inside the string "x, y" does not split the list. The member x in both Types and both
    // Enums clashes with nothing.
    QTest::newRow("module-level variables and constants")
        << QString::fromUtf8(R"vb(Option Explicit
Private a As Long, b As String
Public Const C = 1, D = "x, y"
Dim ⟦A⟧ As Integer
Private Const ⟦b⟧ = 2
Global WithEvents w As Form, ⟦c⟧ As Long
Private Type T
    x As Long
End Type
Private Type ⟦T⟧
    x As Long
End Type
Private Enum E
    x
End Enum
Private Enum ⟦E⟧
    x
End Enum)vb")
        << QStringList{"duplicate-name@2", "duplicate-name@2", "duplicate-name@3",
                       "duplicate-name@7", "duplicate-name@13"};
    QTest::newRow("locals and parameters")
        << QString::fromUtf8(R"vb(Sub A(ByVal x As Long, Optional ⟦X⟧ As Long = 1)
    Dim y As Long, z(1 To 2) As Long
    If x Then
        Dim ⟦y⟧ As String
    End If
    Static s As Long: Const ⟦s⟧ = 2
    ReDim z(3)
End Sub
Sub B(y As Long)
    Dim x As Long
    Const ⟦y⟧ = 1
End Sub)vb")
        << QStringList{"duplicate-name@1", "duplicate-name@2", "duplicate-name@6",
                       "duplicate-name@9"};
    // Members are compared only within their own block, so One in Enum F is accepted although Enum
    // E has it too.
    QTest::newRow("members of one Enum or Type") << QString::fromUtf8(R"vb(Enum E
    One = 1
    ⟦one⟧ = 2
    [Two Words]
End Enum
Type T
    a As Long
    ⟦A⟧(1 To 3) As Byte
End Type
Enum F
    One
End Enum)vb") << QStringList{"duplicate-name@2", "duplicate-name@7"};
    // Columns count UTF-16 units, not bytes, so the second local is at "4:24-26". The faults come
    // in line order, which puts the local before the function.
    QTest::newRow("Japanese names") << QString::fromUtf8(R"vb(Attribute VB_Name = "売上"
Public 共有値 As Long
Public Sub 集計(ByVal 件数 As Long)
    Dim 合計 As Long: Dim ⟦合計⟧ As Long
End Sub
Public Function ⟦集計⟧() As Long
End Function)vb") << QStringList{"duplicate-name@4", "duplicate-name@3"};
    // A local may hide a module-level name, and separate procedures may reuse one. A name defined
    // inside `#If` is not held against the same name outside it.
    QTest::newRow("names not compared") << QString::fromUtf8(R"vb(Dim x As Long
Sub A()
    Dim x As Long
End Sub
Sub B()
    Dim x As Long
    Dim Name As String
End Sub
Sub x2()
End Sub
#If A Then
Dim q As Long
#End If
Dim q As Long)vb") << none;
}

void tst_diagnostics::source_faults()
{
    QFETCH(QString, source);
    QFETCH(QStringList, codes);
    const Marked m = marked(source);
    // The lists are compared in order, so check_source() must return its faults from top to
    // bottom.
    QCOMPARE(dump(check_source(m.lines)), expected_rows(m, codes));
}

void tst_diagnostics::messages()
{
    const QList<Diagnostic> d = check_source(QStringList{
        QStringLiteral("Sub A()"), QStringLiteral("End Function"), QStringLiteral("Sub B(x, x)"),
        QStringLiteral("  For i = 1 To 2"), QStringLiteral("End Sub"), QStringLiteral("Sub C()"),
        QStringLiteral("Loop"), QStringLiteral("End Sub")});
    // A failed QCOMPARE leaves the function, so the indexing below is reached only when there are
    // four entries.
    QCOMPARE(d.size(), 4);
    QCOMPARE(d[0].message, QStringLiteral("`Sub` is closed by `End Function`"));
    QCOMPARE(d[1].message, QStringLiteral("`x` is already defined on line 3"));
    QCOMPARE(d[2].message, QStringLiteral("`For` has no `Next`"));
    QCOMPARE(d[3].message, QStringLiteral("`Loop` without `Do`"));
    for (const Diagnostic &x : d)
        QCOMPARE(x.severity, Diagnostic_Severity::Error);
}

void tst_diagnostics::project_files_data()
{
    QTest::addColumn<QStringList>("project");
    QTest::addColumn<QStringList>("files"); // made in the project's folder
    QTest::addColumn<QStringList>("expected");

    // Backslashes in the project separate folders on every platform. The Type, Reference and Name
    // lines name no file to look for here.
    QTest::newRow("every file there")
        << QStringList{"Type=Exe",
                       "Form=Main.frm",
                       "Module=Mod1; Mod1.bas",
                       "Class=Sub\\Cls1.cls",
                       "Reference=*\\G{00020430}#2.0#0#stdole2.tlb",
                       "Name=\"App\""}
        << QStringList{"Main.frm", "Mod1.bas", "Sub/Cls1.cls"} << QStringList{};
    // The lookup must ignore case even where the file system does not, for folders as well as
    // files. Blanks around the key and the file name are dropped.
    QTest::newRow("in another case")
        << QStringList{"Form=FORMS\\MAIN.FRM", "module = Mod1;  mod1.BAS  "}
        << QStringList{"Forms/main.frm", "MOD1.bas"} << QStringList{};
    // The range covers the file name alone. In `Module=Mod1; Gone.bas ` it starts at 13, after the
    // module name and blank, and ends at 21, before the trailing blank.
    QTest::newRow("missing") << QStringList{"Type=Exe",
                                            "Form=Main.frm",
                                            "Module=Mod1; Gone.bas ",
                                            "UserControl=Ctl\\None.ctl",
                                            "PropertyPage=Page.pag",
                                            "UserDocument=Doc.dob",
                                            "Designer=Report.dsr"}
                             << QStringList{"Main.frm", "Page.pag"}
                             << QStringList{"3:13-21 missing-file", "4:12-24 missing-file",
                                            "6:13-20 missing-file", "7:9-19 missing-file"};
    QTest::newRow("a folder where a file is named")
        << QStringList{"Form=Main.frm", "Class=Dir.cls"} << QStringList{"Main.frm", "Dir.cls/"}
        << QStringList{"2:6-13 unreadable-file"};
    // Columns are those of the decoded text: the file name starts at 11, where counting code page
    // 932 bytes would give 13.
    QTest::newRow("a Japanese name")
        << QStringList{"Module=売上; 売上.bas", "Module=在庫; 在庫.bas"} << QStringList{"売上.bas"}
        << QStringList{"2:11-17 missing-file"};
}

void tst_diagnostics::project_files()
{
    QFETCH(QStringList, project);
    QFETCH(QStringList, files);
    QFETCH(QStringList, expected);
    // Each row gets its own folder, removed with its contents when the function ends, so files
    // from one row cannot satisfy another.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const QString &f : files) {
        const QString path = dir.filePath(f);
        // A trailing slash in the files column asks for a folder of that name instead of a file.
        if (f.endsWith(QLatin1Char('/'))) {
            QVERIFY(QDir().mkpath(path));
            continue;
        }
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        test::write_cp932(path, {QStringLiteral("Attribute VB_Name = \"X\"")});
    }
    const QString vbp = dir.filePath(QStringLiteral("App.vbp"));
    test::write_cp932(vbp, project);
    // The code page must be the one the project was written in, or the Japanese file names would
    // not match those on disk.
    const QList<Diagnostic> d = check_project(vbp, 932);
    QCOMPARE(dump(d), expected);
    // The message has to quote the very text its range covers. Lines count from 1, hence the `- 1`
    // for the list index.
    for (const Diagnostic &x : d)
        QVERIFY2(x.message.contains(project[x.line - 1].mid(x.start, x.end - x.start)),
                 qPrintable(x.message));
}

void tst_diagnostics::unreadable_listed_file()
{
#ifdef Q_OS_WIN
    QSKIP("POSIX permissions");
#else
    // Root ignores permission bits, so the file would open and no fault would be found.
    if (geteuid() == 0)
        QSKIP("root reads a file whatever its mode");
    QTemporaryDir dir;
    const QString vbp = test::write_project(
        dir.path(), QStringLiteral("App.vbp"),
        {QStringLiteral("Form=Main.frm"), QStringLiteral("Module=M; Locked.bas")},
        {{QStringLiteral("Main.frm"), {QStringLiteral("Attribute VB_Name = \"Main\"")}},
         {QStringLiteral("Locked.bas"), {QStringLiteral("Attribute VB_Name = \"M\"")}}});
    const QString locked = dir.filePath(QStringLiteral("Locked.bas"));
    // With no permissions left the file exists but cannot be opened, which tells unreadable-file
    // apart from missing-file.
    QVERIFY(QFile::setPermissions(locked, QFileDevice::Permissions()));
    const QList<Diagnostic> d = check_project(vbp, 932);
    // Permissions are restored before the comparison, since a failing QCOMPARE returns at once and
    // would skip this line.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QCOMPARE(dump(d), QStringList{QStringLiteral("2:10-20 unreadable-file")});
#endif
}

// When the project itself is absent, or its path is a folder, check_project() returns an empty
// list and not a fault.
void tst_diagnostics::project_not_readable()
{
    QTemporaryDir dir;
    QVERIFY(check_project(dir.filePath(QStringLiteral("None.vbp")), 932).isEmpty());
    QVERIFY(check_project(dir.path(), 932).isEmpty());
}

QTEST_GUILESS_MAIN(tst_diagnostics)
#include "tst_diagnostics.moc"
