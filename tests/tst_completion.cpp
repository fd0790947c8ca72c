// Completion and signature help over source lines: what is being typed at
// the cursor, the items offered for it, the call the cursor is in, the
// parameters of a signature, and VB's own vocabulary. Each source is a few
// lines with "|" at the cursor. QtCore only.
#include "core/vb/builtins.h"
#include "core/vb/completion.h"
#include "core/vb/definitions.h"
#include "core/vb/signature_help.h"

#include <QSet>
#include <QTest>

using namespace mokuji;

namespace {

// With no "|" in the source the line stays 0, which completion_context and call_at treat as
// outside the text.
struct Cursor {
    QStringList lines;
    int line = 0; // 1-based
    // 0-based, in UTF-16 units of the line once the marker is gone. A character outside the BMP
    // counts as two.
    qsizetype column = 0;
};

// The lines of a source with "|" at the cursor, and the cursor's place.
Cursor cursor_in(const QString &source)
{
    Cursor out;
    out.lines = source.split(QLatin1Char('\n'));
    for (int i = 0; i < out.lines.size(); ++i) {
        const qsizetype at = out.lines[i].indexOf(QLatin1Char('|'));
        if (at >= 0) {
            out.lines[i].remove(at, 1);
            out.line = i + 1;
            out.column = at;
        }
    }
    return out;
}

// Short names keep the data tables readable and make a failed comparison print a word instead of a
// number. A new kind needs a case here and an entry in the list of context_kind.
QString kind_name(Completion_Context_Kind kind)
{
    switch (kind) {
    case Completion_Context_Kind::Statement_Start: return QStringLiteral("statement");
    case Completion_Context_Kind::Expression: return QStringLiteral("expression");
    case Completion_Context_Kind::Member: return QStringLiteral("member");
    case Completion_Context_Kind::None: return QStringLiteral("none");
    }
    return QString();
}

Completion_Context_Kind context_kind(const QString &name)
{
    // Inverts kind_name by trying the kinds in turn, so the spellings live in one place. An
    // unknown name falls through to None, and a misspelled row would then ask for no items at all.
    for (auto kind : {Completion_Context_Kind::Statement_Start, Completion_Context_Kind::Expression,
                      Completion_Context_Kind::Member, Completion_Context_Kind::None}) {
        if (kind_name(kind) == name)
            return kind;
    }
    return Completion_Context_Kind::None;
}

// "name/detail:rank" separated by ";"; detail and rank may be left out.
QList<Completion_Candidate> candidates_of(const QString &text)
{
    QList<Completion_Candidate> out;
    for (const QString &entry : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        Completion_Candidate c;
        QString name = entry;
        // The rank is cut off first, at the last colon, then the detail at the first slash.
        // "Left/Function Left(a):0" gives rank 0, detail "Function Left(a)" and name "Left". A
        // detail with a colon of its own therefore needs a rank after it.
        const qsizetype colon = name.lastIndexOf(QLatin1Char(':'));
        if (colon >= 0) {
            c.rank = name.mid(colon + 1).toInt();
            name.truncate(colon);
        }
        const qsizetype slash = name.indexOf(QLatin1Char('/'));
        if (slash >= 0) {
            c.detail = name.mid(slash + 1);
            name.truncate(slash);
        }
        c.name = name;
        // One kind serves all candidates, as the item tests compare names, details and order but
        // not the kind of a project name.
        c.kind = static_cast<int>(Completion_Kind::Variable);
        out << c;
    }
    return out;
}

QStringList labels(const QList<Completion_Item> &items)
{
    QStringList out;
    for (const Completion_Item &item : items)
        out << item.label;
    return out;
}

} // namespace

// Qt Test runs a slot once per row of the slot with the same name plus "_data". A slot without
// such a partner runs once.
class tst_completion : public QObject {
    Q_OBJECT

private slots:
    void context_data();
    void context();
    void context_outside_the_lines();
    void items_data();
    void items();
    void items_without_prefix_hold_every_builtin_once();
    void call_data();
    void call();
    void call_outside_the_lines();
    void parameters_data();
    void parameters();
    void definition_and_builtin_signatures();
    void active_parameter_data();
    void active_parameter();
    void builtin_lookup_data();
    void builtin_lookup();
    void builtin_table_holds_vb_vocabulary();
};

void tst_completion::context_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("prefix");
    // Counted in the cursor's own line, not in the joined statement. With an empty prefix it
    // equals the cursor's column.
    QTest::addColumn<int>("prefix_start");
    // The text before the last dot. It is also empty for a member inside a With block, so the kind
    // must be looked at to tell that from a plain name.
    QTest::addColumn<QString>("qualifier");

    const QString st = QStringLiteral("statement");
    const QString ex = QStringLiteral("expression");
    const QString me = QStringLiteral("member");
    const QString no = QStringLiteral("none");
    QTest::newRow("empty line") << "|" << st << "" << 0 << "";
    QTest::newRow("line start") << "Fo|" << st << "Fo" << 0 << "";
    QTest::newRow("inside a word") << "Fo|o" << st << "Fo" << 0 << "";
    QTest::newRow("indented with a TAB") << "\tMs|" << st << "Ms" << 1 << "";
    QTest::newRow("after a colon") << "x = 1: Pr|" << st << "Pr" << 7 << "";
    QTest::newRow("after a label") << "Retry: |" << st << "" << 7 << "";
    QTest::newRow("after a line number") << "10 Go|" << st << "Go" << 3 << "";
    QTest::newRow("after Then") << "If a Then Ex|" << st << "Ex" << 10 << "";
    QTest::newRow("after Else") << "If a Then b = 1 Else |" << st << "" << 21 << "";
    // This Else belongs to Case and does not open the branch of a one-line If, so what follows is
    // no new statement.
    QTest::newRow("Case Else is no one-line If") << "Case Else x|" << ex << "x" << 10 << "";
    // Without a blank after it, Rem may still be a word in progress and is completed. The "Rem Le"
    // row further down is a comment and gives nothing.
    QTest::newRow("Rem being typed") << "Rem|" << st << "Rem" << 0 << "";
    // The prefix covers both words, so it can be matched against whole labels such as "End If". A
    // prefix of "I" alone would match unrelated names, and accepting an item would leave a second
    // "End" behind.
    QTest::newRow("keyword words: End") << "End I|" << st << "End I" << 0 << "";
    // The trailing blank stays in the prefix, which starts at the word Exit in column 4 and not at
    // the cursor.
    QTest::newRow("keyword words: Exit") << "    Exit |" << st << "Exit " << 4 << "";
    QTest::newRow("keyword words: On Error") << "On Error Re|" << st << "On Error Re" << 0 << "";
    QTest::newRow("For takes a name") << "For |" << ex << "" << 4 << "";
    QTest::newRow("Do While takes an expression") << "Do While x|" << ex << "x" << 9 << "";
    QTest::newRow("after =") << "x = Le|" << ex << "Le" << 4 << "";
    QTest::newRow("argument") << "Call Foo(a, b|" << ex << "b" << 12 << "";
    QTest::newRow("after Call") << "Call |" << ex << "" << 5 << "";
    QTest::newRow("after a closed string") << "x = \"ab\" & |" << ex << "" << 11 << "";
    // The closing quote ends the literal, so the cursor is back in the expression, here with an
    // empty prefix at column 8.
    QTest::newRow("right after a closed string") << "x = \"ab\"|" << ex << "" << 8 << "";
    QTest::newRow("after a date") << "d = #1/2/2000#|" << ex << "" << 14 << "";
    QTest::newRow("comment") << "x = 1 ' Le|" << no << "" << 10 << "";
    QTest::newRow("Rem comment") << "Rem Le|" << no << "" << 6 << "";
    QTest::newRow("open string") << "x = \"Le|" << no << "" << 7 << "";
    QTest::newRow("inside a closed string") << "x = \"a|b\"" << no << "" << 6 << "";
    // Inside a literal, two quotes stand for one quote character, so this string is still open at
    // the cursor and nothing is offered.
    QTest::newRow("open string ending in a doubled quote") << "x = \"a\"\"|" << no << "" << 8 << "";
    QTest::newRow("number") << "x = 12|" << no << "" << 6 << "";
    // A dot after digits belongs to the number and must not open a member list.
    QTest::newRow("decimal point") << "x = 1.|" << no << "" << 6 << "";
    // The slash inside #...# is part of a date and no division, so the text up to the closing #
    // gives no completion.
    QTest::newRow("inside a date") << "d = #1/2|/2000#" << no << "" << 8 << "";
    QTest::newRow("member") << "x = Text1.|" << me << "" << 10 << "Text1";
    QTest::newRow("member typed") << "Text1.Te|" << me << "Te" << 6 << "Text1";
    QTest::newRow("Me") << "Me.Cap|" << me << "Cap" << 3 << "Me";
    QTest::newRow("chain") << "x = a.b.|" << me << "" << 8 << "a.b";
    QTest::newRow("indexed") << "x = a(1).|" << me << "" << 9 << "a(1)";
    // The walk back over the qualifier has to step across the balanced parentheses, including the
    // comma and the blank inside them, to reach "Foo.Bar(1, 2)".
    QTest::newRow("result of a call") << "x = Foo.Bar(1, 2).|" << me << "" << 18 << "Foo.Bar(1, 2)";
    QTest::newRow("With block") << "    .|" << me << "" << 5 << "";
    // The leading dot stays in the qualifier, which keeps ".Font" of the With object apart from a
    // variable named Font.
    QTest::newRow("With block chain") << "    .Font.Si|" << me << "Si" << 10 << ".Font";
    QTest::newRow("member in an argument") << "Foo(p.|" << me << "" << 6 << "p";
    QTest::newRow("Japanese name") << "合計 = 税|" << ex << "税" << 5 << "";
    QTest::newRow("Japanese member") << "x = 点.横|" << me << "横" << 6 << "点";
    // The first character takes two UTF-16 units, so the cursor is at column 7 while the prefix
    // starts at 4. Stopping between the halves would leave a broken character in the prefix.
    QTest::newRow("surrogate pair in the name") << "x = 𠀋a|" << ex << "𠀋a" << 4 << "";
    QTest::newRow("continuation") << "x = Foo(a, _\n    Le|" << ex << "Le" << 4 << "";
    // "Fo" is the first word on its line, yet the statement began with Call on the line above, so
    // statement keywords do not belong here.
    QTest::newRow("continued line start is no statement start")
        << "Call _\n  Fo|" << ex << "Fo" << 2 << "";
    // A comment ending in " _" goes on in the next line, so "Le" is still comment text although
    // its own line has no quote mark.
    QTest::newRow("continued comment") << "' a _\nLe|" << no << "" << 2 << "";
    QTest::newRow("line after a finished statement") << "x = 1\nFo|" << st << "Fo" << 0 << "";
}

void tst_completion::context()
{
    QFETCH(QString, source);
    QFETCH(QString, kind);
    QFETCH(QString, prefix);
    QFETCH(int, prefix_start);
    QFETCH(QString, qualifier);
    const Cursor c = cursor_in(source);
    const Completion_Context context = completion_context(c.lines, c.line, c.column);
    QCOMPARE(kind_name(context.kind), kind);
    QCOMPARE(context.prefix, prefix);
    // The cast is needed because QCOMPARE wants both sides to have the same type.
    QCOMPARE(context.prefix_start, qsizetype(prefix_start));
    QCOMPARE(context.qualifier, qualifier);
}

void tst_completion::context_outside_the_lines()
{
    const QStringList lines{QStringLiteral("x = Le")};
    // Lines count from 1, so 0 is before the first line and 2 is past the end of this one-line
    // source.
    QCOMPARE(completion_context(lines, 0, 0).kind, Completion_Context_Kind::None);
    QCOMPARE(completion_context(lines, 2, 0).kind, Completion_Context_Kind::None);
    QCOMPARE(completion_context({}, 1, 0).kind, Completion_Context_Kind::None);
    // A column past the end is the line's end.
    const Completion_Context past = completion_context(lines, 1, 99);
    QCOMPARE(past.kind, Completion_Context_Kind::Expression);
    QCOMPARE(past.prefix, QStringLiteral("Le"));
    // A negative column is taken as 0. Nothing stands before the cursor there, which makes it a
    // statement start.
    QCOMPARE(completion_context(lines, 1, -5).kind, Completion_Context_Kind::Statement_Start);
}

void tst_completion::items_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("candidates");
    QTest::addColumn<int>("generated"); // more candidates "g0000:5"...
    QTest::addColumn<int>("limit");
    // Compared with the front of the result only, so a row can name the labels that matter and
    // leave the total to the count column.
    QTest::addColumn<QStringList>("first"); // the first labels, in order
    // Belongs to the first item. An empty text means the detail is not compared, not that it has
    // to be empty.
    QTest::addColumn<QString>("first_detail");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("incomplete");

    // Ranks sort upwards and ties keep the order given: zza and zzd share rank 0, then come zzc
    // with 1 and zzb with 2. An unstable sort could swap the first two.
    QTest::newRow("nearest rank first, equal ranks as given")
        << "expression"
        << "zz"
        << "zzb:2;zza:0;zzc:1;zzd:0" << 0 << 200 << QStringList{"zza", "zzd", "zzc", "zzb"} << ""
        << 4 << false;
    // Rank 0 beats the earlier entry of rank 1. Between the two entries of rank 0 the first one
    // wins, so spelling and detail both come from "ZZX/local".
    QTest::newRow("each name once, the nearest kept, case ignored")
        << "expression"
        << "zz"
        << "zzx/Module1:1;ZZX/local:0;Zzx/param:0" << 0 << 200 << QStringList{"ZZX"} << "local" << 1
        << false;
    // Project names go before built-ins even at a higher rank: MIN_SIZE has rank 1 and still
    // precedes Mid. "other" is dropped by the prefix.
    QTest::newRow("prefix without regard to case, then built-ins")
        << "expression"
        << "mi"
        << "MiCount:0;other:0;MIN_SIZE:1" << 0 << 200
        << QStringList{"MiCount", "MIN_SIZE", "Mid", "MidB", "Minute"} << "" << 5 << false;
    // The statement forms come ahead of the function Exp, and the project's own name ahead of
    // both. The next row takes the same input as an expression, where the six Exit forms disappear
    // and two items remain.
    QTest::newRow("statement start: statements before functions")
        << "statement"
        << "Ex"
        << "ExitCode:0" << 0 << 200
        << QStringList{"ExitCode",      "Exit",          "Exit Do",  "Exit For",
                       "Exit Function", "Exit Property", "Exit Sub", "Exp"}
        << "" << 8 << false;
    QTest::newRow("expression: no statements")
        << "expression"
        << "Ex"
        << "ExitCode:0" << 0 << 200 << QStringList{"ExitCode", "Exp"} << "" << 2 << false;
    QTest::newRow("several words typed")
        << "statement"
        << "end s"
        << "" << 0 << 200 << QStringList{"End Select", "End Sub"} << "" << 2 << false;
    // The empty prefix would let all the built-ins through, so the count of 2 shows that none are
    // added after a dot.
    QTest::newRow("member: the candidates alone")
        << "member"
        << ""
        << "Top:0;Left:0" << 0 << 200 << QStringList{"Top", "Left"} << "" << 2 << false;
    // Hiding goes by the whole name: the project's Left replaces the built-in Left, while LeftB
    // merely shares the prefix and stays.
    QTest::newRow("a project name hides the built-in")
        << "expression"
        << "left"
        << "Left/Function Left(a):0" << 0 << 200 << QStringList{"Left", "LeftB"}
        << "Function Left(a)" << 2 << false;
    QTest::newRow("built-in with its signature")
        << "expression"
        << "instrr"
        << "" << 0 << 200 << QStringList{"InStrRev"}
        << "InStrRev(StringCheck As String, StringMatch As String, [Start As Long = -1], "
           "[Compare As VbCompareMethod = vbBinaryCompare]) As Long"
        << 1 << false;
    QTest::newRow("none") << "none"
                          << ""
                          << "a:0" << 0 << 200 << QStringList{} << "" << 0 << false;
    QTest::newRow("cut at the limit")
        << "member"
        << ""
        << "" << 250 << 200 << QStringList{"g0000", "g0001"} << "" << 200 << true;
    // Reaching the limit is not being cut. The list is incomplete only if a further match was left
    // out, as with the 250 candidates in the row above.
    QTest::newRow("exactly the limit is complete")
        << "member"
        << ""
        << "" << 200 << 200 << QStringList{"g0000"} << "" << 200 << false;
    // Five candidates make three different names, which fit a limit of 3. Removing duplicates
    // therefore has to come before the limit is applied.
    QTest::newRow("duplicates do not count against the limit")
        << "member"
        << ""
        << "a:0;A:0;b:0;B:1;c:1" << 0 << 3 << QStringList{"a", "b", "c"} << "" << 3 << false;
    QTest::newRow("built-ins cut at the limit")
        << "expression"
        << ""
        << "" << 0 << 10 << QStringList{"Abs", "Array"} << "" << 10 << true;
    // An empty list can still be incomplete: "a" matches but there is no room for it. The "no
    // match" row below is just as empty but complete.
    QTest::newRow("zero limit") << "expression"
                                << ""
                                << "a:0" << 0 << 0 << QStringList{} << "" << 0 << true;
    QTest::newRow("Japanese names intact")
        << "expression"
        << "合"
        << "合計値:1;税:0;合計:0" << 0 << 200 << QStringList{"合計", "合計値"} << "" << 2 << false;
    QTest::newRow("no match") << "expression"
                              << "qqq"
                              << "abc:0" << 0 << 200 << QStringList{} << "" << 0 << false;
}

void tst_completion::items()
{
    QFETCH(QString, kind);
    QFETCH(QString, prefix);
    QFETCH(QString, candidates);
    QFETCH(int, generated);
    QFETCH(int, limit);
    QFETCH(QStringList, first);
    QFETCH(QString, first_detail);
    QFETCH(int, count);
    QFETCH(bool, incomplete);

    Completion_Context context;
    context.kind = context_kind(kind);
    context.prefix = prefix;
    QList<Completion_Candidate> list = candidates_of(candidates);
    // Names run g0000, g0001 and so on, padded to four digits so that they are distinct and sort
    // as text in the order they were made.
    for (int i = 0; i < generated; ++i)
        list << Completion_Candidate{QStringLiteral("g%1").arg(i, 4, 10, QLatin1Char('0')),
                                     QString(), 0, 5};

    // Starts as the opposite of the expected value, so the row fails unless completion_items
    // writes the flag in both cases, complete as well as cut.
    bool cut = !incomplete;
    const QList<Completion_Item> items = completion_items(context, list, limit, &cut);
    QCOMPARE(cut, incomplete);
    QCOMPARE(items.size(), qsizetype(count));
    QCOMPARE(labels(items).mid(0, first.size()), first);
    // An empty result has no first item. The count was compared above and a mismatch has already
    // left the function, so a row that expects a detail must expect at least one item.
    if (!first_detail.isEmpty())
        QCOMPARE(items.first().detail, first_detail);

    QSet<QString> seen;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const Completion_Item &item = items[i];
        QVERIFY2(item.label.startsWith(prefix, Qt::CaseInsensitive), qPrintable(item.label));
        // Names differing in case alone are the same name in VB, so folded labels must not repeat.
        QVERIFY2(!seen.contains(item.label.toCaseFolded()), qPrintable(item.label));
        seen.insert(item.label.toCaseFolded());
        QCOMPARE(item.filter_text, item.label);
        // Strictly rising keys keep the intended order in a client that sorts by sort_text. Equal
        // keys would leave the order of two items to the client.
        if (i > 0)
            QVERIFY(items[i - 1].sort_text < item.sort_text);
    }
    // Without the flag the items are the same.
    QCOMPARE(labels(completion_items(context, list, limit, nullptr)), labels(items));
}

void tst_completion::items_without_prefix_hold_every_builtin_once()
{
    qsizetype statements = 0;
    QSet<QString> names;
    // Names are gathered folded, since a word such as Date can be in the table both as a function
    // and as a statement while the completion list shows it once. The table's own size could
    // therefore be larger than the list.
    for (const Builtin &b : vb_builtins()) {
        names.insert(b.name.toCaseFolded());
        statements += b.kind == Builtin_Kind::Statement;
    }
    Completion_Context context;
    context.kind = Completion_Context_Kind::Statement_Start;
    // Set to true beforehand, so the check below also proves that the flag is cleared. The limit
    // of 100000 is there to keep the cut out of this test.
    bool incomplete = true;
    const QList<Completion_Item> all = completion_items(context, {}, 100000, &incomplete);
    QVERIFY(!incomplete);
    QCOMPARE(all.size(), names.size());
    QCOMPARE(all.first().kind, int(Completion_Kind::Keyword));
    QVERIFY(!all.first().documentation.isEmpty());

    // The same context is used again with nothing but the kind changed, so the shorter list is due
    // to the expression kind alone.
    context.kind = Completion_Context_Kind::Expression;
    const QList<Completion_Item> expression = completion_items(context, {}, 100000, &incomplete);
    QVERIFY(expression.size() < all.size());
    QCOMPARE(expression.first().label, QStringLiteral("Abs"));
    QCOMPARE(expression.first().kind, int(Completion_Kind::Builtin_Function));
    // No candidates were passed, so the labels come from the table and the lookup result is used
    // without a null check. For a word that is both function and statement find_builtin returns
    // the function, so such a word passes here.
    for (const Completion_Item &item : expression)
        QVERIFY2(find_builtin(item.label)->kind != Builtin_Kind::Statement, qPrintable(item.label));
    // With no statements in the table the loop above would pass without showing anything.
    QVERIFY(statements > 0);
}

void tst_completion::call_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("qualifier");
    // Tells ".Add" inside a With block, where the qualifier is empty, from a plain "Add".
    QTest::addColumn<bool>("member");
    // The argument's 0-based index, which is the number of commas of this call before the cursor.
    QTest::addColumn<int>("active");

    QTest::newRow("open call") << "Foo(|" << true << "Foo"
                               << "" << false << 0;
    QTest::newRow("second argument") << "x = Foo(a, |" << true << "Foo"
                                     << "" << false << 1;
    QTest::newRow("Call") << "Call Foo(a, b, |" << true << "Foo"
                          << "" << false << 2;
    QTest::newRow("after a closed nested call") << "x = Foo(a, Mid(b, 1), |" << true << "Foo"
                                                << "" << false << 2;
    // The nearest open parenthesis that follows a name decides. The comma after "a" belongs to Foo
    // and is not counted, so Mid is at index 1.
    QTest::newRow("innermost call") << "x = Foo(a, Mid(b, |" << true << "Mid"
                                    << "" << false << 1;
    // Three commas separate arguments here. The one in "a, b" and the parentheses in "(c" and "d)"
    // are string text; counting them would give a wrong index or a wrong call.
    QTest::newRow("strings hold commas and parentheses")
        << "x = Foo(\"a, b\", \"(c\", \"d)\", |" << true << "Foo"
        << "" << false << 3;
    // Completion is silent inside a string, but the call around it is still reported, and the
    // comma after "b" does not move the index.
    QTest::newRow("inside a string argument") << "x = Foo(a, \"b, c|" << true << "Foo"
                                              << "" << false << 1;
    QTest::newRow("after a grouping parenthesis") << "x = Foo(a, (b + c) * 2, |" << true << "Foo"
                                                  << "" << false << 2;
    // A parenthesis with no name before it only groups. The search goes on outwards to Foo, whose
    // single comma gives index 1.
    QTest::newRow("inside a grouping parenthesis") << "x = Foo(a, (b + |" << true << "Foo"
                                                   << "" << false << 1;
    QTest::newRow("named argument") << "Foo(a:=1, |" << true << "Foo"
                                    << "" << false << 1;
    QTest::newRow("blank before the parenthesis") << "x = Foo (a, |" << true << "Foo"
                                                  << "" << false << 1;
    // The suffix is not part of the name that is reported, so "Left$" is found under "Left".
    QTest::newRow("type suffix") << "s = Left$(t, |" << true << "Left"
                                 << "" << false << 1;
    // String is also a type name, so a test for keywords must not reject it when it stands before
    // a parenthesis.
    QTest::newRow("built-in spelled as a keyword") << "s = String(3, |" << true << "String"
                                                   << "" << false << 1;
    QTest::newRow("qualified") << "Me.Foo(1, |" << true << "Foo"
                               << "Me" << true << 1;
    QTest::newRow("qualified chain") << "x = a.b.Foo(|" << true << "Foo"
                                     << "a.b" << true << 0;
    QTest::newRow("RaiseEvent") << "RaiseEvent Changed(a, |" << true << "Changed"
                                << "" << false << 1;
    // A call written as a statement has no parenthesis to search for. The first name of the
    // statement is the callee and the commas outside parentheses are counted.
    QTest::newRow("statement form") << "Foo a, b|" << true << "Foo"
                                    << "" << false << 1;
    // The blank after the name starts the argument list. In the row "name being typed" the cursor
    // touches Foo and there is no call yet.
    QTest::newRow("statement form before the first argument") << "Foo |" << true << "Foo"
                                                              << "" << false << 0;
    QTest::newRow("statement form with a string of commas")
        << "    MsgBox \"Hi, there\", |" << true << "MsgBox"
        << "" << false << 1;
    QTest::newRow("statement form, a call in an argument") << "Foo a, Mid(b, 1), |" << true << "Foo"
                                                           << "" << false << 2;
    QTest::newRow("statement form, inside the call in an argument")
        << "Foo a, Mid(b, |" << true << "Mid"
        << "" << false << 1;
    // The parenthesis closes before the comma, so it wraps one argument and not the list. The
    // comma belongs to the statement form and gives index 1.
    QTest::newRow("statement form, parenthesised first argument") << "Foo (a), |" << true << "Foo"
                                                                  << "" << false << 1;
    QTest::newRow("statement form, qualified") << "obj.Move 0, |" << true << "Move"
                                               << "obj" << true << 1;
    QTest::newRow("statement form in a With block") << "    .Add x, |" << true << "Add"
                                                    << "" << true << 1;
    QTest::newRow("statement form after Then") << "If a Then Foo 1, |" << true << "Foo"
                                               << "" << false << 1;
    QTest::newRow("statement form after a colon") << "x = 1: Foo 2, |" << true << "Foo"
                                                  << "" << false << 1;
    QTest::newRow("statement form after a line number") << "10 Foo 2, |" << true << "Foo"
                                                        << "" << false << 1;
    // The commas are counted over the joined lines: one after "a" and one after "b" give index 2,
    // though the cursor's own line holds nothing but blanks.
    QTest::newRow("continuation lines") << "x = Foo(a, _\n        b, _\n        |" << true << "Foo"
                                        << "" << false << 2;
    QTest::newRow("statement form over a continuation") << "Foo a, _\n    b|" << true << "Foo"
                                                        << "" << false << 1;
    // Without " _" the line above is a statement of its own, so its comma must not count for Bar.
    QTest::newRow("the statement above is finished") << "Foo a, b\nBar |" << true << "Bar"
                                                     << "" << false << 0;
    QTest::newRow("Japanese name") << "x = 合計(a, |" << true << "合計"
                                   << "" << false << 1;
    // An array's bounds are no call, but a function used inside them is. The "ReDim bounds" row
    // has that inner call closed, and there nothing is found.
    QTest::newRow("bounds inside ReDim") << "ReDim a(UBound(b, |" << true << "UBound"
                                         << "" << false << 1;

    QTest::newRow("name being typed") << "Foo|" << false << ""
                                      << "" << false << 0;
    // Text to the right of the cursor does not count: the call is complete on the line but has not
    // begun at this point.
    QTest::newRow("before the name") << "|Foo(a)" << false << ""
                                     << "" << false << 0;
    QTest::newRow("before the parenthesis") << "Foo|(a, b)" << false << ""
                                            << "" << false << 0;
    QTest::newRow("after the call closed") << "x = Foo(a) + |" << false << ""
                                           << "" << false << 0;
    // The statement starts with a name and a blank, like a call without parentheses, but the "="
    // makes it an assignment.
    QTest::newRow("assignment") << "x.Caption = |" << false << ""
                                << "" << false << 0;
    QTest::newRow("declaration bounds") << "Dim a(1, |" << false << ""
                                        << "" << false << 0;
    QTest::newRow("ReDim bounds") << "ReDim a(UBound(b), |" << false << ""
                                  << "" << false << 0;
    // The name before this parenthesis is being declared, not called, so its parameter list brings
    // up no help.
    QTest::newRow("procedure's own parameters") << "Private Sub Foo(a, |" << false << ""
                                                << "" << false << 0;
    // Print takes a comma list like a procedure call, but it is a keyword and must not be reported
    // as the callee.
    QTest::newRow("keyword statement") << "Print #1, |" << false << ""
                                       << "" << false << 0;
    QTest::newRow("keyword before a parenthesis") << "If (a And |" << false << ""
                                                  << "" << false << 0;
    QTest::newRow("comment") << "x = a ' Foo(b, |" << false << ""
                             << "" << false << 0;
    QTest::newRow("continued comment") << "' Foo(a, _\n b, |" << false << ""
                                       << "" << false << 0;
}

void tst_completion::call()
{
    QFETCH(QString, source);
    QFETCH(bool, found);
    QFETCH(QString, name);
    QFETCH(QString, qualifier);
    QFETCH(bool, member);
    QFETCH(int, active);
    const Cursor c = cursor_in(source);
    const Call_At at = call_at(c.lines, c.line, c.column);
    QCOMPARE(at.found, found);
    // Rows that expect no call stop here, so their other columns are not compared.
    if (!found)
        return;
    QCOMPARE(at.name, name);
    QCOMPARE(at.qualifier, qualifier);
    QCOMPARE(at.member, member);
    QCOMPARE(at.active_parameter, active);
}

void tst_completion::call_outside_the_lines()
{
    const QStringList lines{QStringLiteral("x = Foo(a, b")};
    QVERIFY(!call_at(lines, 0, 5).found);
    QVERIFY(!call_at(lines, 2, 0).found);
    // The column is pulled back to the end of the line, after the one comma, which gives index 1.
    const Call_At past = call_at(lines, 1, 1000);
    QVERIFY(past.found);
    QCOMPARE(past.active_parameter, 1);
}

void tst_completion::parameters_data()
{
    QTest::addColumn<QString>("signature");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("no parameters") << "()" << QStringList{};
    QTest::newRow("blanks only") << "(  )" << QStringList{};
    QTest::newRow("one") << "(ByVal a As Long)" << QStringList{"ByVal a As Long"};
    QTest::newRow("default string")
        << "(ByVal a As Long, Optional b As String = \"x\")"
        << QStringList{"ByVal a As Long", "Optional b As String = \"x\""};
    // The comma between the quotes is part of the default value. Splitting there would give three
    // pieces instead of two.
    QTest::newRow("comma in a default string")
        << "(Optional s As String = \"a, b\", c)"
        << QStringList{"Optional s As String = \"a, b\"", "c"};
    // Two quotes in a row leave and re-enter the string at once, so the comma between x and y is
    // still inside it when it is reached.
    QTest::newRow("doubled quotes in a default string")
        << "(Optional s As String = \"say \"\"x, y\"\"\", c)"
        << QStringList{"Optional s As String = \"say \"\"x, y\"\"\"", "c"};
    // The "()" after an array name closes itself and must not be taken for the end of the
    // parameter list.
    QTest::newRow("array parameters") << "(a() As Long, ParamArray rest() As Variant)"
                                      << QStringList{"a() As Long", "ParamArray rest() As Variant"};
    QTest::newRow("TABs and blanks around") << "(ByVal a As Long,\tb As Integer ,  c )"
                                            << QStringList{"ByVal a As Long", "b As Integer", "c"};
    QTest::newRow("brackets") << "(String, Start As Long, [Length])"
                              << QStringList{"String", "Start As Long", "[Length]"};
    QTest::newRow("Japanese names") << "(Optional 幅 As Long = 1, 高さ As Long)"
                                    << QStringList{"Optional 幅 As Long = 1", "高さ As Long"};
    // The outer parentheses are optional, so a list without them splits in the same way.
    QTest::newRow("bare list") << "a, b" << QStringList{"a", "b"};
}

void tst_completion::parameters()
{
    QFETCH(QString, signature);
    QFETCH(QStringList, expected);
    QCOMPARE(split_parameters(signature), expected);
}

void tst_completion::definition_and_builtin_signatures()
{
    // The signature text as the definitions parser keeps it.
    const QList<Definition> found = find_definitions(QStringList{
        QStringLiteral("Attribute VB_Name = \"Module1\""),
        QStringLiteral("Public Function 合計(ByVal a As Long, _"),
        QStringLiteral("    Optional b As String = \"x, y\") As Long"),
        QStringLiteral("End Function"),
    });
    // The Attribute line and End Function give no definition of their own, and the continued
    // header counts as one.
    QCOMPARE(found.size(), qsizetype(1));
    const Signature s = definition_signature(found.first());
    // The second parameter comes without the indent of its continuation line. The extra
    // parentheses keep the macro from splitting at the commas inside the braces.
    QCOMPARE(s.parameters, (QStringList{"ByVal a As Long", "Optional b As String = \"x, y\""}));
    QVERIFY2(s.label.startsWith(QStringLiteral("Function 合計(")), qPrintable(s.label));
    // Parameters have to appear in the label word for word, so that one can be located inside it
    // and marked.
    for (const QString &p : s.parameters)
        QVERIFY2(s.label.contains(p), qPrintable(p));

    const Signature mid = builtin_signature(*find_builtin(u"Mid"));
    QCOMPARE(mid.label, QStringLiteral("Mid(String, Start As Long, [Length])"));
    QCOMPARE(mid.parameters, (QStringList{"String", "Start As Long", "[Length]"}));
    QVERIFY(!mid.documentation.isEmpty());
}

void tst_completion::active_parameter_data()
{
    QTest::addColumn<QString>("builtin");
    QTest::addColumn<int>("argument");
    QTest::addColumn<int>("expected");
    QTest::newRow("first") << "Mid" << 0 << 0;
    QTest::newRow("last") << "Mid" << 2 << 2;
    // Mid has the parameters 0 to 2. An argument too many keeps its index 3, which points at none
    // of them, and is not moved back onto [Length].
    QTest::newRow("past the end") << "Mid" << 3 << 3;
    QTest::newRow("negative") << "Mid" << -1 << 0;
    // The ParamArray is the second parameter of Choose, so argument 5 and any other from 1 upwards
    // belong to index 1.
    QTest::newRow("ParamArray takes the rest") << "Choose" << 5 << 1;
    QTest::newRow("ParamArray alone") << "Array" << 9 << 0;
    // With no parameters there is nothing to map to, and the index comes back as it went in.
    QTest::newRow("no parameters") << "Now" << 1 << 1;
}

void tst_completion::active_parameter()
{
    QFETCH(QString, builtin);
    QFETCH(int, argument);
    QFETCH(int, expected);
    QCOMPARE(active_parameter_index(builtin_signature(*find_builtin(builtin)), argument), expected);
}

void tst_completion::builtin_lookup_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected"); // empty: none
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("parameters");

    const int f = int(Builtin_Kind::Function);
    QTest::newRow("case") << "mid"
                          << "Mid" << f << QStringList{"String", "Start As Long", "[Length]"};
    QTest::newRow("type suffix") << "LEFT$"
                                 << "Left" << f << QStringList{"String", "Length As Long"};
    QTest::newRow("optional first parameters")
        << "instr"
        << "InStr" << f
        << QStringList{"[Start]", "[String1]", "[String2]",
                       "[Compare As VbCompareMethod = vbBinaryCompare]"};
    QTest::newRow("ParamArray") << "Array"
                                << "Array" << f << QStringList{"ParamArray ArgList() As Variant"};
    QTest::newRow("no arguments") << "now"
                                  << "Now" << f << QStringList{};
    // Date is a function and a statement in VB, and the lookup has to prefer the function. The
    // expression check in items_without_prefix_hold_every_builtin_once relies on this order.
    QTest::newRow("function before statement") << "DATE"
                                               << "Date" << f << QStringList{};
    QTest::newRow("statement of words")
        << "select case"
        << "Select Case" << int(Builtin_Kind::Statement) << QStringList{};
    // Here the # is part of the name. It is also VB's suffix for Double, so dropping suffixes must
    // not cost this entry its last character.
    QTest::newRow("statement with #")
        << "line input #"
        << "Line Input #" << int(Builtin_Kind::Statement) << QStringList{};
    QTest::newRow("keyword") << "nothing"
                             << "Nothing" << int(Builtin_Kind::Keyword) << QStringList{};
    QTest::newRow("constant") << "VBCRLF"
                              << "vbCrLf" << int(Builtin_Kind::Constant) << QStringList{};
    QTest::newRow("object") << "err"
                            << "Err" << int(Builtin_Kind::Object) << QStringList{};
    QTest::newRow("unknown") << "Foo"
                             << "" << 0 << QStringList{};
    QTest::newRow("empty") << ""
                           << "" << 0 << QStringList{};
    // Taking the suffix away leaves an empty name, which must find nothing, like the empty text
    // above.
    QTest::newRow("suffix alone") << "$"
                                  << "" << 0 << QStringList{};
    // Lookup needs the whole name; matching by prefix is left to completion_items.
    QTest::newRow("part of a name") << "Mi"
                                    << "" << 0 << QStringList{};
}

void tst_completion::builtin_lookup()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QFETCH(int, kind);
    QFETCH(QStringList, parameters);
    const Builtin *b = find_builtin(name);
    // An empty expected name stands for a null result, and the row ends before the pointer is
    // used.
    if (expected.isEmpty()) {
        QVERIFY(!b);
        return;
    }
    QVERIFY(b);
    QCOMPARE(b->name, expected);
    QCOMPARE(int(b->kind), kind);
    QCOMPARE(b->parameters, parameters);
    QVERIFY(!b->description.isEmpty());
}

void tst_completion::builtin_table_holds_vb_vocabulary()
{
    // A minimum the table has to hold; entries beyond these names do not fail the test.
    const char *functions[] = {
        "Left",        "Right",    "Mid",     "Len",      "LenB",     "InStr",
        "InStrRev",    "Replace",  "Split",   "Join",     "Trim",     "LTrim",
        "RTrim",       "UCase",    "LCase",   "StrConv",  "Format",   "CStr",
        "CInt",        "CLng",     "CDbl",    "CBool",    "CDate",    "CCur",
        "Val",         "Str",      "Chr",     "ChrW",     "Asc",      "AscW",
        "IsNumeric",   "IsDate",   "IsEmpty", "IsNull",   "IsObject", "IsArray",
        "IsMissing",   "UBound",   "LBound",  "Array",    "Now",      "Date",
        "Time",        "Timer",    "DateAdd", "DateDiff", "DatePart", "DateSerial",
        "TimeSerial",  "Year",     "Month",   "Day",      "Hour",     "Minute",
        "Second",      "Weekday",  "MsgBox",  "InputBox", "Dir",      "FileLen",
        "FreeFile",    "EOF",      "LOF",     "Shell",    "Environ",  "CreateObject",
        "GetObject",   "TypeName", "VarType", "Abs",      "Int",      "Fix",
        "Round",       "Sgn",      "Sqr",     "Rnd",      "Hex",      "Oct",
        "String",      "Space",    "IIf",     "Choose",   "Switch",   "DoEvents",
        "LoadPicture", "RGB",      "QBColor"};
    for (const char *name : functions) {
        const Builtin *b = find_builtin(QString::fromLatin1(name));
        // The pointer is tested before its kind, and a failed check leaves the function, so the
        // next line can use it.
        QVERIFY2(b && b->kind == Builtin_Kind::Function, name);
        QVERIFY2(b->signature.startsWith(b->name), name);
    }
    // A name that is also a function, such as Date, cannot be listed here: find_builtin would
    // return the function and the kind check would fail.
    const char *statements[] = {
        "Dim",          "ReDim",       "Static", "Const", "If",    "For",     "Do",
        "While",        "Select Case", "With",   "Call",  "Set",   "Let",     "Exit",
        "GoTo",         "On Error",    "Resume", "Open",  "Close", "Print #", "Input #",
        "Line Input #", "Put",         "Get",    "Kill",  "MkDir", "RmDir",   "ChDir",
        "RaiseEvent",   "Erase",       "End"};
    for (const char *name : statements) {
        const Builtin *b = find_builtin(QString::fromLatin1(name));
        QVERIFY2(b && b->kind == Builtin_Kind::Statement, name);
    }
    // Each function's parameters are pieces of its signature, and no name
    // is listed twice within its kind.
    QSet<QString> seen;
    for (const Builtin &b : vb_builtins()) {
        // The kind is part of the key, so Date may occur once as a function and once as a
        // statement but not twice as either.
        const QString key = QString::number(int(b.kind)) + b.name.toCaseFolded();
        QVERIFY2(!seen.contains(key), qPrintable(b.name));
        seen.insert(key);
        QVERIFY2(!b.description.isEmpty(), qPrintable(b.name));
        for (const QString &p : b.parameters)
            QVERIFY2(b.signature.contains(p), qPrintable(b.name + QLatin1Char(' ') + p));
    }
}

// No application object is created, so the code under test must work without one and without an
// event loop.
QTEST_APPLESS_MAIN(tst_completion)
#include "tst_completion.moc"
