// The whole-project index behind going to a definition and finding
// references: the filter order, the reference rules, the identifier of a
// line that names a definition, and refreshing one file. QtCore only.
#include "core/text/code_page.h"
#include "core/vb/project_index.h"
#include "support/core_support.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace mokuji;

namespace {

const QStringList module_lines = {
    "Attribute VB_Name = \"Util\"",                                      // 1
    "Option Explicit",                                                   // 2
    "Public Const MAX_COUNT = 10",                                       // 3
    "Private Declare Function GetTickCount Lib \"kernel32\" () As Long", // 4
    "Public Enum Colour",                                                // 5
    "    Red",                                                           // 6
    "End Enum",                                                          // 7
    "Public Sub Count_Up(n As Long)",                                    // 8
    "    n = n + MAX_COUNT ' Count_Up again",                            // 9
    "End Sub",                                                           // 10
    "Public Function counter() As Long",                                 // 11
    "    counter = GetTickCount()",                                      // 12
    "End Function",                                                      // 13
    "Property Get Account() As Long",                                    // 14
    "End Property",                                                      // 15
};

const QStringList form_lines = {
    "VERSION 5.00",                             // 1
    "Begin VB.Form Main",                       // 2
    "End",                                      // 3
    "Attribute VB_Name = \"Main\"",             // 4
    "Private Sub Form_Load()",                  // 5
    "\tCount_Up 1: Rem count_up in a Rem",      // 6
    "    MsgBox \"count_up \"\"Count_Up\"\"\"", // 7
    "    x = COUNT_UP_2 + Count_Upper",         // 8
    "    ' Count_Up in a comment _",            // 9
    "      Count_Up continued",                 // 10
    "    call [count_up](2) 'Count_Up",         // 11
    "End Sub",                                  // 12
};

// The positions are those that filter() gives, into entries(), and their order is kept. An empty
// list gives an empty string, which means "no match" in the tables below.
QString names(const Project_Index &index, const QList<int> &positions)
{
    QStringList out;
    for (int p : positions)
        out << index.definition(index.entries()[p]).name;
    return out.join(QLatin1Char(' '));
}

} // namespace

class tst_project_index : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void kinds_shown();
    void lines_shared_in_one_text();
    void filter_order_data();
    void filter_order();
    void references_rules();
    void words_of_a_line_data();
    void words_of_a_line();
    void first_definition_name_data();
    void first_definition_name();
    void refresh_and_vanished_file();
    void changed_files_read_again();

private:
    // index is built once and not changed after, so the tests that only read can share it. The
    // tests that write or delete files build an index of their own. refresh_and_vanished_file
    // deletes Util.bas from this folder for good, so changed_files_read_again, which runs after
    // it, writes its project into another folder.
    QTemporaryDir dir;
    QString vbp;
    Project_Index index;
};

void tst_project_index::initTestCase()
{
    // Gone.bas is listed in the project but no text is given for it, so the build must go on with
    // the two files it can read and record one failure.
    vbp = test::write_project(
        dir.path(), QStringLiteral("P.vbp"),
        {"Type=Exe", "Form=Main.frm", "Module=Util; Util.bas", "Module=Gone; Gone.bas"},
        {{QStringLiteral("Main.frm"), form_lines}, {QStringLiteral("Util.bas"), module_lines}});
    index = Project_Index::build(vbp, ansi_code_page());
    QCOMPARE(index.files().size(), 2);
    QCOMPARE(index.failures().size(), 1);
    QVERIFY(index.failures()[0].path.endsWith(QLatin1String("Gone.bas")));
}

void tst_project_index::kinds_shown()
{
    QStringList out;
    for (const Project_Index::Entry &e : index.entries()) {
        const Definition &d = index.definition(e);
        out << d.name + QLatin1Char('=') + shown_kind(d) + QLatin1Char('@')
                   + index.files()[e.file].module + QLatin1Char(':') + QString::number(d.line);
    }
    // Entries come sorted by name without regard to case. Count_Up before counter fits a
    // comparison in lower case, where '_' (0x5F) comes before 'e' (0x65); in upper case 'E' (0x45)
    // would put counter first.
    QCOMPARE(out.join(QLatin1Char(' ')),
             QStringLiteral("Account=Property Get@Util:14 Colour=Enum@Util:5 "
                            "Count_Up=Sub@Util:8 counter=Function@Util:11 "
                            "Form_Load=Sub@Main:5 GetTickCount=Declare@Util:4 "
                            "MAX_COUNT=Const@Util:3 Red=Enumerator@Util:6"));
}

void tst_project_index::filter_order_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty: all")
        << ""
        << "Account Colour Count_Up counter Form_Load GetTickCount MAX_COUNT Red";
    // Count_Up and counter begin with the text and come first; Account, GetTickCount and MAX_COUNT
    // only contain it. Each group is in name order by itself, so Account comes after counter.
    QTest::newRow("begins first, then contains")
        << "COUNT"
        << "Count_Up counter Account GetTickCount MAX_COUNT";
    QTest::newRow("inside only") << "tick"
                                 << "GetTickCount";
    QTest::newRow("nothing") << "zz"
                             << "";
    QTest::newRow("blanks around") << "  tick "
                                   << "GetTickCount";
    QTest::newRow("qualified by the module") << "util.count"
                                             << "Count_Up counter Account GetTickCount MAX_COUNT";
    QTest::newRow("qualified by the module's beginning") << "MA.f"
                                                         << "Form_Load";
    QTest::newRow("qualified by an Enum") << "colour.r"
                                          << "Red";
    // Main has Form_Load alone, and that holds no "count", so the five matches in Util must stay
    // out.
    QTest::newRow("qualifier matches nothing") << "main.count"
                                               << "";
}

void tst_project_index::filter_order()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(names(index, index.filter(text)), expected);
}

void tst_project_index::references_rules()
{
    QStringList out;
    for (const Reference &r : index.references(QStringLiteral("count_up")))
        out << index.files()[r.file].written + QLatin1Char(':') + QString::number(r.line)
                   + QLatin1Char(' ') + r.text;
    // Project order: the form first. Not in a Rem, a string, a longer word
    // or a comment continued with " _"; brackets and another case are uses.
    QCOMPARE(out.join(QLatin1Char('\n')),
             QStringLiteral("Main.frm:6     Count_Up 1: Rem count_up in a Rem\n"
                            "Main.frm:11     call [count_up](2) 'Count_Up\n"
                            "Util.bas:8 Public Sub Count_Up(n As Long)"));
    QVERIFY(index.references(QString()).isEmpty());
}

void tst_project_index::words_of_a_line_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "a = b + c1"
                           << "a b c1";
    // A doubled quote does not end the string, so a, b and c all lie inside it and just x and y
    // are left.
    QTest::newRow("string with doubled quotes") << "x = \"a \"\"b\"\" c\" & y"
                                                << "x y";
    QTest::newRow("comment") << "x = 1 ' y"
                             << "x 1";
    QTest::newRow("Rem statement") << "x = 1: REM y"
                                   << "x 1";
    QTest::newRow("Rem as a word inside") << "Remove = Rem_x"
                                          << "Remove Rem_x";
    QTest::newRow("type suffix") << "s$ = Left$(t, 1)"
                                 << "s Left t 1";
    QTest::newRow("japanese name") << "変数 = 1"
                                   << "変数 1";
}

void tst_project_index::words_of_a_line()
{
    QFETCH(QString, line);
    QFETCH(QString, expected);
    QCOMPARE(line_identifiers(line).join(QLatin1Char(' ')), expected);
}

void tst_project_index::first_definition_name_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("expected");
    // x comes first in the line but is defined nowhere in the project, so it is passed over.
    // counter is the first word the index knows, and MAX_COUNT after it is not reached.
    QTest::newRow("call") << "    x = counter() + MAX_COUNT"
                          << "counter";
    QTest::newRow("other case kept as written") << "Call count_up(1)"
                                                << "count_up";
    QTest::newRow("only in a string") << "MsgBox \"Red\""
                                      << "";
    QTest::newRow("none") << "End Sub"
                          << "";
}

void tst_project_index::first_definition_name()
{
    QFETCH(QString, line);
    QFETCH(QString, expected);
    QCOMPARE(index.first_definition_name(line), expected);
}

void tst_project_index::refresh_and_vanished_file()
{
    Project_Index own = Project_Index::build(vbp, ansi_code_page());
    const QString util = dir.filePath(QStringLiteral("Util.bas"));
    QStringList changed = module_lines;
    changed[7] = QStringLiteral("Public Sub Count_Down(n As Long)");
    test::write_cp932(util, changed);
    own.refresh(util, ansi_code_page());
    QCOMPARE(names(own, own.filter(QStringLiteral("count_"))), QStringLiteral("Count_Down"));
    QCOMPARE(own.definition_at(own.file_of(util), 8)->name, QStringLiteral("Count_Down"));

    // Refreshing a file that is gone takes out the file with its entries, and its path no longer
    // has a position. Its failure comes second, after the one for Gone.bas from the build.
    QVERIFY(QFile::remove(util));
    own.refresh(util, ansi_code_page());
    QCOMPARE(own.files().size(), 1);
    QCOMPARE(own.file_of(util), -1);
    QCOMPARE(own.failures().size(), 2);
    QVERIFY(own.failures()[1].message.contains(QLatin1String("Util.bas")));
    QCOMPARE(names(own, own.filter(QString())), QStringLiteral("Form_Load"));
}

void tst_project_index::changed_files_read_again()
{
    QTemporaryDir own_dir;
    const QString own_vbp = test::write_project(
        own_dir.path(), QStringLiteral("P.vbp"),
        {"Type=Exe", "Form=Main.frm", "Module=Util; Util.bas"},
        {{QStringLiteral("Main.frm"), form_lines}, {QStringLiteral("Util.bas"), module_lines}});
    Project_Index own = Project_Index::build(own_vbp, ansi_code_page());
    QVERIFY(!own.refresh_changed());
    const QString util = own_dir.filePath(QStringLiteral("Util.bas"));
    QStringList changed = module_lines;
    changed.insert(2, QStringLiteral("' one line more"));
    test::write_cp932(util, changed);
    // Files given as they are stay so.
    Project_Index given = Project_Index::of_files(own.files());
    QVERIFY(!given.refresh_changed());
    QVERIFY(own.refresh_changed());
    // The refresh that finds a change also takes the new state as its base, so asking again finds
    // nothing to do.
    QVERIFY(!own.refresh_changed());
    QCOMPARE(own.definition(own.entries()[own.filter(QStringLiteral("count_up"))[0]]).line, 9);
    QCOMPARE(given.definition(given.entries()[given.filter(QStringLiteral("count_up"))[0]]).line,
             8);
    QCOMPARE(own.references(QStringLiteral("MAX_COUNT")).size(), 2);

    // Gone: dropped and named once.
    QVERIFY(QFile::remove(util));
    QVERIFY(own.refresh_changed());
    QVERIFY(!own.refresh_changed());
    QCOMPARE(own.files().size(), 1);
    QCOMPARE(own.failures().size(), 1);
    QVERIFY(own.failures()[0].message.contains(QLatin1String("Util.bas")));
    QCOMPARE(names(own, own.filter(QString())), QStringLiteral("Form_Load"));
}

// A file's lines held in one text read as the list they were, whether read
// from a file's text or made from a list, and a copy of the file keeps them
// whole when the first is gone.
void tst_project_index::lines_shared_in_one_text()
{
    const QStringList lines = {"Attribute VB_Name = \"共通\"", "", "\tSub 合計()", "End Sub", ""};
    auto file = std::make_unique<Source_File>();
    // The break at the end closes the fifth, empty line and starts no sixth. In the short sample
    // below, a lone CR and a lone LF each end a line, and the last line needs no break.
    file->lines = Line_Table::of_text(lines.join(QLatin1String("\r\n")) + "\r\n");
    QCOMPARE(file->lines.to_list(), lines);
    QVERIFY(file->lines == Line_Table(lines));
    QVERIFY(file->lines != Line_Table(lines.first(4)));
    QCOMPARE(Line_Table::of_text("a\rb\n\nc").to_list(), (QStringList{"a", "b", "", "c"}));
    // The copy has to hold the text by itself or share in its ownership: the first file is
    // destroyed before the copy is read.
    const Source_File copy = *file;
    file.reset();
    QCOMPARE(copy.lines.to_list(), lines);
    QCOMPARE(copy.lines.string(2).toUtf8(), QByteArray("\tSub 合計()"));
    // Lines count from 0 here, so 5 is one past the end. Out of range gives an empty string
    // instead of failing.
    QCOMPARE(copy.lines.string(5), QString());
    QCOMPARE(copy.lines.string(-1), QString());

    // Kept as CP932 bytes: a line is passed over unread only where it cannot
    // hold the name (a trail byte that reads as a letter counts as one) nor
    // go on with " _".
    const Line_Table bytes = Line_Table::of_bytes(QByteArray("Call WRITELOG\r\n"
                                                             "x = 1\r\n"
                                                             "' \x83\x57\x83\x62 _  \r\n"
                                                             "\x83\x71\x83\x67 writelog\r\n"
                                                             "ab"),
                                                  932);
    QCOMPARE(bytes.size(), 5);
    QCOMPARE(bytes.string(3), QStringLiteral("ヒト writelog"));
    const Line_Table::Name_Filter filter = bytes.name_filter(u"WriteLog");
    QList<bool> held;
    for (qsizetype k = 0; k < bytes.size(); ++k)
        held.append(bytes.may_hold(k, filter));
    QCOMPARE(held, (QList<bool>{true, false, true, true, false}));
    QVERIFY(bytes.may_hold(1, bytes.name_filter(u"売上"))); // no filter for it
    QVERIFY(Line_Table(lines).may_hold(1, filter));
}

QTEST_GUILESS_MAIN(tst_project_index)
#include "tst_project_index.moc"
