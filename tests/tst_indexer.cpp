// Indexing a form file and filling the code view from its lines.
#include "support/test_support.h"

#include "core/state/columns.h"
#include "core/state/grid.h"
#include "core/vb/body_extraction.h"
#include "core/vb/source_indexer.h"
#include "gui/panes/code_view.h"
#include "gui/panes/procedure_list.h"

#include <QAction>
#include <QTemporaryDir>
#include <QTest>

using namespace mokuji;

namespace {

const QString GD = QStringLiteral("General Declarations");

} // namespace

// The tests of Frm_Open, Frm_Read and General_Read drive a real window. open_lines writes a form
// file and runs Frm_Open, which fills the state with the file's lines and Grid1 with a row per
// entry; a read then copies a stretch of those lines into Grid2. Grids are compared as text from
// test::dump, with a tab between columns and a line break between rows, so "\n" stands for two
// empty rows.
class tst_indexer : public QObject {
    Q_OBJECT
private slots:
    void init();
    void tab_expand_data();
    void tab_expand();
    void entry_kinds_data();
    void entry_kinds();
    void frm_open_lists_entries();
    void frm_open_without_entries_leaves_no_old_rows();
    void frm_open_failures();
    void frm_open_more_than_100_entries();
    void broken_bytes_stay_on_their_line();
    void frm_read_data();
    void frm_read();
    void general_read_data();
    void general_read();
    void line_cnt_zero_is_refused_quietly();
    void code_view_keeps_lines_of_an_earlier_reading();

private:
    // Opens `lines` as the form file through the real window and returns it.
    void open_lines(const QStringList &lines);
    std::unique_ptr<test::Window_Fixture> f;
    // One folder serves the whole run. open_lines overwrites the same form.frm in it, and
    // frm_open_failures relies on no test creating missing.frm here.
    QTemporaryDir dir;
};

// Qt Test calls this before each test function and, where there is a data table, before each of
// its rows, so no row starts with grids or state left by another. The new fixture is built before
// the assignment destroys the previous one.
void tst_indexer::init()
{
    f = std::make_unique<test::Window_Fixture>();
    f->start();
    // Drops whatever start() recorded, so that a later check for no messages speaks of the test's
    // own steps.
    f->messages.entries.clear();
}

// Frm_Open takes its input from the state, so the path has to be in Open_File before the call.
// Calling this twice in one test replaces the file but keeps the window, which is how leftovers of
// an earlier reading are tested.
void tst_indexer::open_lines(const QStringList &lines)
{
    const QString path = dir.filePath(QStringLiteral("form.frm"));
    test::write_cp932(path, lines);
    f->st().Open_File = path;
    // With the count put back to "0", a count checked afterwards must come from this opening and
    // not from the one before it.
    f->st().Line_Cnt = QStringLiteral("0");
    Frm_Open(f->st(), f->window().panes());
}

void tst_indexer::tab_expand_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("expanded");
    QTest::newRow("none") << "Dim x"
                          << "Dim x";
    QTest::newRow("one leading") << "\tDim x"
                                 << "    Dim x";
    // Tabs are counted, not expanded where they stand: both are taken out and four blanks for each
    // go to the front, giving 8 blanks and then "Dim x' c" with nothing left between x and the
    // quote.
    QTest::newRow("several") << "\tDim x\t' c"
                             << "        Dim x' c";
    QTest::newRow("only tabs") << "\t\t\t" << QString(12, QLatin1Char(' '));
    QTest::newRow("empty") << ""
                           << "";
}

void tst_indexer::tab_expand()
{
    QFETCH(QString, line);
    QFETCH(QString, expanded);
    QCOMPARE(Tab_Expand(line), expanded);
}

// A kind is chosen by how the line begins, with case and column mattering. The rows fix both sides
// of that rule: which beginnings count, and which similar lines, such as "Public Sub", give None.
void tst_indexer::entry_kinds_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("kind");
    const int none = int(Entry_Kind::None);
    QTest::newRow("option explicit") << "Option Explicit" << int(Entry_Kind::General);
    QTest::newRow("option explicit comment") << "Option Explicit ' c" << int(Entry_Kind::General);
    QTest::newRow("private sub") << "Private Sub Form_Load()" << int(Entry_Kind::Private_Sub);
    // The beginning "Private Sub" is enough even inside a longer word, so this variable is listed
    // as a procedure.
    QTest::newRow("private subtotal var")
        << "Private Subtotal As Long" << int(Entry_Kind::Private_Sub);
    QTest::newRow("function") << "Function F() As Long" << int(Entry_Kind::Function);
    QTest::newRow("public function") << "Public Function G()" << int(Entry_Kind::Public_Function);
    QTest::newRow("public sub") << "Public Sub S()" << none;
    QTest::newRow("sub") << "Sub S()" << none;
    QTest::newRow("private function") << "Private Function H()" << none;
    QTest::newRow("property get") << "Property Get P()" << none;
    QTest::newRow("indented") << "    Private Sub X()" << none;
    QTest::newRow("lower case") << "private sub x()" << none;
    // Tab_Expand moves the tab to the front as four blanks, leaving "    Private SubX()". The line
    // is then indented, and so no entry.
    QTest::newRow("tab inside, expanded") << Tab_Expand("Private Sub\tX()") << none;
    // One letter short of the 15 in "Option Explicit"; a line shorter than the beginning it is
    // compared with must give None.
    QTest::newRow("too short") << "Option Explici" << none;
}

void tst_indexer::entry_kinds()
{
    QFETCH(QString, line);
    QFETCH(int, kind);
    QCOMPARE(int(entry_kind(line)), kind);
}

void tst_indexer::frm_open_lists_entries()
{
    // Frm_Open puts the text of the current Grid_frm cell into Grid1's title row, so it is set
    // before opening. The capitals show that the title does not come from the file name form.frm.
    f->window().Grid_frm->setRow(0);
    f->window().Grid_frm->setText(QStringLiteral("FORM.FRM"));
    open_lines({
        "Option Explicit",     // 1
        "Dim a",               // 2
        "\tDim b",             // 3
        "' x",                 // 4
        "Private Sub A()",     // 5
        "End Sub",             // 6
        "Public Sub B()",      // 7
        "End Sub",             // 8
        "    Private Sub C()", // 9
        "    End Sub",         // 10
        "Public Function D()", // 11
        "Function E()",        // 12
    });
    Main_State &st = f->st();
    QCOMPARE(test::dump(f->window().Grid1), QStringLiteral("行番号\tFORM.FRM\n"
                                                           "1\tGeneral Declarations\n"
                                                           "5\tPrivate Sub A()\n"
                                                           "11\tPublic Function D()\n"
                                                           "12\tFunction E()"));
    QCOMPARE(st.Line_Cnt, QStringLiteral("13"));
    QCOMPARE(st.Src_Line.size(), 13);
    QCOMPARE(st.Src_Line[0], QString());
    QCOMPARE(st.Src_Line[3], QStringLiteral("    Dim b"));
    // Proc_Head runs parallel to Grid1's rows and keeps the line as the file has it, not the
    // caption shown. Frm_Read needs that text to find where a procedure starts.
    QCOMPARE(st.Proc_Head[1], QStringLiteral("Option Explicit"));
    QCOMPARE(st.Proc_Head[4], QStringLiteral("Function E()"));
    QCOMPARE(f->window().Grid1->Row(), 1);
    QCOMPARE(f->window().Grid1->Col(), int(Procedure_Column::Header));
    QVERIFY(!f->window().Menu_open->isEnabled());
    QVERIFY(f->window().Menu_close->isEnabled());
}

void tst_indexer::frm_open_without_entries_leaves_no_old_rows()
{
    open_lines({"Private Sub A()", "End Sub", "Function B()", "End Function"});
    f->window().Grid_frm->setRow(0);
    f->window().Grid_frm->setText(QStringLiteral("EMPTY.FRM"));
    open_lines({});
    // Below the title stays one row with two empty cells, not the two entries of the file opened
    // before.
    QCOMPARE(test::dump(f->window().Grid1), QStringLiteral("行番号\tEMPTY.FRM\n\t"));
    QCOMPARE(f->st().Line_Cnt, QStringLiteral("1"));
    // A list of one empty string: slot 0 exists even when the file has no lines, which is why
    // Line_Cnt is "1".
    QCOMPARE(f->st().Src_Line, QStringList(1));
    Frm_Read(f->st(), f->window().panes());
    QCOMPARE(test::dump(f->window().Grid2), QStringLiteral("\n"));

    // Lines, but none of them an entry.
    open_lines({"Private Sub A()", "End Sub"});
    open_lines({"VERSION 5.00", "Dim a"});
    QCOMPARE(test::dump(f->window().Grid1), QStringLiteral("行番号\tEMPTY.FRM\n\t"));
    Frm_Read(f->st(), f->window().panes());
    QCOMPARE(test::dump(f->window().Grid2), QStringLiteral("\n"));
}

void tst_indexer::frm_open_failures()
{
    open_lines({"Private Sub A()", "End Sub"});
    // Compared after the three refused openings below, so a change made by one of them would show.
    const QString before = test::dump(f->window().Grid1);

    f->st().Open_File = dir.filePath(QStringLiteral("missing.frm"));
    QVERIFY_THROWS_EXCEPTION(Failure, Frm_Open(f->st(), f->window().panes()));
    f->st().Open_File = dir.path();
    QVERIFY_THROWS_EXCEPTION(Failure, Frm_Open(f->st(), f->window().panes()));

    // Longer than 16-bit line numbers allow: refused before anything changes.
    const QString big = dir.filePath(QStringLiteral("big.frm"));
    // The bytes are an "x" followed by 65533 line feeds, far more lines than the limit of 32766
    // tried further down.
    test::write_bytes(big, QByteArray(32767 * 2, '\n').replace(0, 1, "x"));
    f->st().Open_File = big;
    QVERIFY_THROWS_EXCEPTION(File_Too_Long, Frm_Open(f->st(), f->window().panes()));
    QCOMPARE(test::dump(f->window().Grid1), before);
    // Two lines and slot 0 from the first opening: the refusals left the state's lines alone too.
    QCOMPARE(f->st().Src_Line.size(), 3);

    // The longest file that fits.
    test::write_bytes(big, QByteArray(32766, '\n'));
    Frm_Open(f->st(), f->window().panes());
    // 32766 lines and slot 0 make 32767, the largest signed 16-bit number.
    QCOMPARE(f->st().Line_Cnt, QStringLiteral("32767"));
}

void tst_indexer::frm_open_more_than_100_entries()
{
    QStringList lines;
    for (int k = 1; k <= 130; ++k)
        lines << QStringLiteral("Private Sub P%1()").arg(k) << QStringLiteral("End Sub");
    open_lines(lines);
    Grid *g = f->window().Grid1;
    QCOMPARE(g->Rows(), 131);
    QCOMPARE(g->TextMatrix(130, Procedure_Column::Line), QStringLiteral("259"));
    QCOMPARE(f->st().Proc_Head[130], QStringLiteral("Private Sub P130()"));
    // Frm_Read works on Grid1's current row, so the row has to be chosen before the call.
    g->setRow(130);
    Frm_Read(f->st(), f->window().panes());
    QCOMPARE(test::dump(f->window().Grid2), QStringLiteral("Private Sub P130()\nEnd Sub"));
}

void tst_indexer::broken_bytes_stay_on_their_line()
{
    // A lead byte at a line's end, and bytes no character answers to, must
    // not spoil the next line.
    const QString path = dir.filePath(QStringLiteral("broken.frm"));
    // The length is given as 43 = 6 + 17 + 5 + 15, which leaves out the last CR LF. The final line
    // therefore ends with the file and must still be read.
    test::write_bytes(path, QByteArray("' x\x81\r\nOption Explicit\r\n\xA0\xFD\x1A\r\n"
                                       "Private Sub A()\r\n",
                                       43));
    f->st().Open_File = path;
    Frm_Open(f->st(), f->window().panes());
    QCOMPARE(
        f->st().Src_Line,
        (QStringList{QString(), QStringLiteral("' x\uFFFD"), QStringLiteral("Option Explicit"),
                     QStringLiteral("\uFFFD\uFFFD\u001A"), QStringLiteral("Private Sub A()")}));
    QCOMPARE(f->window().Grid1->Rows(), 3);
}

void tst_indexer::frm_read_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("view");
    const QStringList file = {
        "Option Explicit",     // 1
        "Dim a",               // 2
        "Private Sub A()",     // 3
        "  x = 1 ' End Sub",   // 4
        "    End Sub",         // 5
        "End Sub ' really",    // 6
        "End Sub",             // 7
        "Function B()",        // 8
        "End Function",        // 9
        "Public Function C()", // 10
        "  y",                 // 11
    };
    QTest::newRow("procedure to its first whole end line")
        << file << 2
        << "Private Sub A()\n  x = 1 ' End Sub\n    End Sub\nEnd Sub ' really\nEnd Sub";
    QTest::newRow("function") << file << 3 << "Function B()\nEnd Function";
    QTest::newRow("declarations row runs to the first end line")
        << file << 1
        << "Option Explicit\nDim a\nPrivate Sub A()\n  x = 1 ' End Sub\n    End Sub\n"
           "End Sub ' really\nEnd Sub";
    // No end line: rows up to the end of the file, the rest as it was.
    QTest::newRow("to the end of the file")
        << file << 4 << "Public Function C()\n  y\n\n\n\n\n\n\n\n\n\n";
    // Row 0: the empty header equals the empty slot 0.
    QTest::newRow("row 0") << QStringList{"a", "End Function", "b"} << 0 << "\na\nEnd Function";
}

void tst_indexer::frm_read()
{
    QFETCH(QStringList, lines);
    QFETCH(int, row);
    QFETCH(QString, view);
    open_lines(lines);
    // Rows that a read does not fill keep their old text, so the view starts at a small known size
    // with its first row emptied.
    f->window().Grid2->setRows(2);
    f->window().Grid2->setRow(0);
    f->window().Grid2->setText(QString());
    // This must follow open_lines, because Frm_Open moves the current row back to 1.
    f->window().Grid1->setRow(row);
    Frm_Read(f->st(), f->window().panes());
    QCOMPARE(test::dump(f->window().Grid2), view);
}

void tst_indexer::general_read_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("view");
    // Reading starts at the line that is exactly "Option Explicit", past the VERSION line, and
    // stops before "Private Sub T()". "Public Sub S()" is no entry, so it and its end line count
    // as declarations.
    QTest::newRow("to the line before the next header")
        << QStringList{"VERSION 5.00", "Option Explicit", "Dim a",  "Public Sub S()",
                       "End Sub",      "Private Sub T()", "End Sub"}
        << "Option Explicit\nDim a\nPublic Sub S()\nEnd Sub";
    QTest::newRow("ends at Function")
        << QStringList{"Option Explicit", "Function F()"} << "Option Explicit";
    QTest::newRow("ends at Public Function")
        << QStringList{"Option Explicit", "x", "Public Function F()"} << "Option Explicit\nx";
    // Only a commented Option Explicit: the fallback, two rows, current one emptied.
    QTest::newRow("commented option explicit falls back")
        << QStringList{"Option Explicit ' c", "Dim a", "Private Sub A()"} << "\n";
    // With no header after them the declarations are not shown whole: the view has two rows,
    // "Option Explicit" and an empty one, without "Dim a" and "Dim b".
    QTest::newRow("declarations to the last line fall back")
        << QStringList{"Option Explicit", "Dim a", "Dim b"} << "Option Explicit\n";
}

void tst_indexer::general_read()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, view);
    open_lines(lines);
    General_Read(f->st(), f->window().panes());
    QCOMPARE(test::dump(f->window().Grid2), view);
}

void tst_indexer::line_cnt_zero_is_refused_quietly()
{
    open_lines({"Option Explicit", "Dim a", "Private Sub A()", "End Sub"});
    Frm_Read(f->st(), f->window().panes());
    const QString shown = test::dump(f->window().Grid2);
    // A count of "0" means there are no lines to read, although Src_Line is still filled. Frm_Read
    // then leaves the four rows shown as they are, while General_Read cuts the view to its
    // fallback of two; neither shows a message.
    f->st().Line_Cnt = QStringLiteral("0");
    Frm_Read(f->st(), f->window().panes());
    QCOMPARE(test::dump(f->window().Grid2), shown);
    General_Read(f->st(), f->window().panes());
    QCOMPARE(f->window().Grid2->Rows(), 2);
    QVERIFY(f->messages.entries.isEmpty());
}

// The code view shows lines out of the text they were read into: reading
// another text leaves what it shows as it was, rows left from an earlier
// reading included.
void tst_indexer::code_view_keeps_lines_of_an_earlier_reading()
{
    Grid *view = f->window().Grid2;
    f->window().Grid1->setRow(1);
    // No end line: the view keeps as many rows as the file has, plus one.
    open_lines({"Private Sub A()", "\tx1", "y1", "z1"});
    Frm_Read(f->st(), f->window().panes());
    const QString first = QStringLiteral("Private Sub A()\n    x1\ny1\nz1\n");
    QCOMPARE(test::dump(view), first);

    // Opening alone does not touch the view; it changes with the next Frm_Read.
    open_lines({"Private Sub A()", "q"});
    QCOMPARE(test::dump(view), first);
    Frm_Read(f->st(), f->window().panes());
    // Two lines plus one make three rows. The read fills the first two, and the third keeps "y1"
    // from the first file.
    QCOMPARE(test::dump(view), QStringLiteral("Private Sub A()\nq\ny1"));

    open_lines({"Private Sub A()", "\tw", "End Sub"});
    Frm_Read(f->st(), f->window().panes());
    // An end line was found, so the view has exactly the procedure's three rows and nothing older.
    QCOMPARE(test::dump(view), QStringLiteral("Private Sub A()\n    w\nEnd Sub"));

    open_lines({"Private Sub A()"});
    Frm_Read(f->st(), f->window().panes());
    QCOMPARE(test::dump(view), QStringLiteral("Private Sub A()\n    w"));
    // The state's copy and the view's rows outlive the readings they came from.
    const Main_State copy = f->st();
    // The copy was taken by value before this opening, so its Src_Line has to keep the previous
    // text while the state gets the new one.
    open_lines({"Function F()"});
    QCOMPARE(copy.Src_Line, QStringList({QString(), "Private Sub A()"}));
    QCOMPARE(test::dump(view), QStringLiteral("Private Sub A()\n    w"));
}

// The class with Q_OBJECT is declared in this source, so moc's output is included here, after the
// class it refers to.
QTEST_MAIN(tst_indexer)
#include "tst_indexer.moc"
