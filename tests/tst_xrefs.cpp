// Which declaration each name binds to, through small annotated projects:
// the symbol under the cursor and every place bound to it, the names in
// scope, the members after a ".", and the semantic tokens. QtCore only.
#include "core/vb/name_scope.h"
#include "core/vb/navigation.h"
#include "core/vb/rename.h"
#include "core/vb/semantic_tokens.h"
#include "support/annotated_source.h"

#include <QTest>

using namespace mokuji;
using test::Annotated_Source;

namespace {

// A project of annotated files: the files in order, the cursor's file.
struct Project {
    // Kept in the same order as the index's files, so one file number serves both lists:
    // sources[f] holds the marks for the file that symbol_at and occurrences call f.
    QList<Annotated_Source> sources;
    Project_Index index;
    // Stays at -1 when no text carries an unnamed "^". Tests that index sources with it need a
    // marked text first.
    int cursor_file = -1;
};

// `files` alternates names and annotated texts.
Project make_project(const QStringList &files)
{
    Project p;
    QList<Source_File> sources;
    // Steps over pairs. The test on i + 1 keeps files[i + 1] in range, so a name left without a
    // text at the end is dropped.
    for (qsizetype i = 0; i + 1 < files.size(); i += 2) {
        const Annotated_Source source(files[i + 1]);
        // Taken before the append below, so the size is the number this file is about to get: 0
        // for the first pair, 1 for the second. If two texts had a cursor, the later one would
        // win.
        if (source.has_point())
            p.cursor_file = int(p.sources.size());
        // The index gets the text with its marks taken out, so a column from the marks and a
        // column from the index count the same characters.
        sources.append(
            source_of_text(QStringLiteral("/project/") + files[i], files[i], source.text()));
        p.sources.append(source);
    }
    // Built once all files are gathered, since names bind across files. The list's order gives the
    // files their numbers.
    p.index = Project_Index::of_files(sources);
    return p;
}

// Turns a kind into the text that the "kind" column of every_place_of_a_name_data holds, so a
// failed comparison prints a word and not a number. There is no default case, which lets a
// compiler that warns of unhandled enumerators point here when a kind is added.
QString kind_text(Symbol_Kind kind)
{
    switch (kind) {
    case Symbol_Kind::Procedure: return QStringLiteral("Procedure");
    case Symbol_Kind::Declare: return QStringLiteral("Declare");
    case Symbol_Kind::Event: return QStringLiteral("Event");
    case Symbol_Kind::Enum: return QStringLiteral("Enum");
    case Symbol_Kind::Enum_Member: return QStringLiteral("Enum_Member");
    case Symbol_Kind::Type: return QStringLiteral("Type");
    case Symbol_Kind::Type_Member: return QStringLiteral("Type_Member");
    case Symbol_Kind::Constant: return QStringLiteral("Constant");
    case Symbol_Kind::Module_Variable: return QStringLiteral("Module_Variable");
    case Symbol_Kind::Parameter: return QStringLiteral("Parameter");
    case Symbol_Kind::Local: return QStringLiteral("Local");
    case Symbol_Kind::Module: return QStringLiteral("Module");
    }
    // Reached for a value outside the enumerators. The empty text matches no row's kind, so the
    // comparison fails rather than passing by chance.
    return QString();
}

// These spellings are part of the expected strings in semantic_tokens_of_lines_data, "enumMember"
// with its capital included. Changing one here means changing those rows.
QString token_type_text(Token_Type type)
{
    switch (type) {
    case Token_Type::Keyword: return QStringLiteral("keyword");
    case Token_Type::Comment: return QStringLiteral("comment");
    case Token_Type::String: return QStringLiteral("string");
    case Token_Type::Number: return QStringLiteral("number");
    case Token_Type::Function: return QStringLiteral("function");
    case Token_Type::Property: return QStringLiteral("property");
    case Token_Type::Variable: return QStringLiteral("variable");
    case Token_Type::Parameter: return QStringLiteral("parameter");
    case Token_Type::Type: return QStringLiteral("type");
    case Token_Type::Enum: return QStringLiteral("enum");
    case Token_Type::Enum_Member: return QStringLiteral("enumMember");
    case Token_Type::Event: return QStringLiteral("event");
    case Token_Type::Operator: return QStringLiteral("operator");
    }
    return QString();
}

// "file:line:start+length", a "*" after a declaration.
QString place(int file, int line, qsizetype start, qsizetype length, bool declaration)
{
    return QStringLiteral("%1:%2:%3+%4%5")
        .arg(file)
        .arg(line)
        .arg(start)
        .arg(length)
        .arg(declaration ? QStringLiteral("*") : QString());
}

// Keeps order and duplicates, so comparing the result also checks the ranking of the names and
// that a hidden name is not listed a second time.
QStringList names_of(const QList<Symbol> &symbols)
{
    QStringList out;
    for (const Symbol &s : symbols)
        out << s.name;
    return out;
}

} // namespace

// Qt Test runs the private slots in the order declared. A slot ending in _data fills the table for
// the slot of the same name without that ending, which then runs once for each row.
class tst_xrefs : public QObject {
    Q_OBJECT

private slots:
    void annotated_source_marks();
    void every_place_of_a_name_data();
    void every_place_of_a_name();
    void names_bound_to_nothing_data();
    void names_bound_to_nothing();
    void names_in_scope_nearest_first_data();
    void names_in_scope_nearest_first();
    void members_after_a_dot_data();
    void members_after_a_dot();
    void semantic_tokens_of_lines_data();
    void semantic_tokens_of_lines();
    void cache_follows_the_text();
    void rename_refused_or_taken_data();
    void rename_refused_or_taken();
    void lines_of_a_typed_name_data();
    void lines_of_a_typed_name();
};

// Checks the notation the other tests rest on: "[[" and "]]" enclose a range, "^" is a point, and
// "$d" or "$p" before one of them gives it a name. A mistake here would shift the expected places
// everywhere else.
void tst_xrefs::annotated_source_marks()
{
    const Annotated_Source source(QStringLiteral("a [[b]]^c\n"
                                                 "𠮷 $d[[名前]] $p^x"));
    // The marks leave no trace in the text. The pair of lines also shows that ranges and points
    // are counted in the stripped text, not in the annotated one.
    QCOMPARE(source.lines(), QStringList({"a bc", "𠮷 名前 x"}));
    QCOMPARE(source.point().line, 1);
    // Three characters stand before the unnamed point once the brackets are gone: "a", the blank
    // and "b".
    QCOMPARE(source.point().column, 3);
    // 𠮷 is a surrogate pair and takes columns 0 and 1, the blank 2, 名前 3 and 4, the next blank 5,
    // so the point named "p" is at 6. Counting whole characters would give 5.
    QCOMPARE(source.point(QStringLiteral("p")).column, 6);
    QCOMPARE(source.ranges().size(), 2);
    QCOMPARE(source.ranges()[0].start, 2);
    QCOMPARE(source.ranges()[1].line, 2);
    // Column 3 and not 2, again because 𠮷 before it takes two UTF-16 units. The length of 名前 is 2,
    // one unit for each character.
    QCOMPARE(source.ranges()[1].start, 3);
    QCOMPARE(source.ranges()[1].length, 2);
    QCOMPARE(source.ranges()[1].name, QStringLiteral("d"));
}

// In each row "[[ ]]" marks a place that must be found, "$d" one that must be reported as a
// declaration, and "^" the cursor. A name of the same spelling without brackets is as much a part
// of the test: finding it makes the row fail.
void tst_xrefs::every_place_of_a_name_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("kind");

    // Three procedures declare the same name, and the cursor is in the second. The ones in A and
    // C, in the comment and in the string are left unmarked. The cursor stands between the two
    // characters, at column 5, so a name is found from its middle too.
    QTest::newRow("a local stays in its own procedure")
        << QStringList{"M.bas", "Attribute VB_Name = \"M\"\n"
                                "Sub A()\n"
                                "    Dim 合計 As Long\n"
                                "    合計 = 1\n"
                                "End Sub\n"
                                "Sub B()\n"
                                "    Dim $d[[合計]] As Long\n"
                                "    [[合^計]] = [[合計]] + 1 ' 合計 in a comment\n"
                                "    MsgBox \"合計\"\n"
                                "End Sub\n"
                                "Sub C()\n"
                                "    Dim 合計 As Long\n"
                                "    合計 = 3\n"
                                "End Sub"}
        << "Local";
    // Names match whatever their case, so N is a use of n. The "n" in the default value is text,
    // and the n in Q is outside the parameter's procedure. The header runs over two lines, joined
    // by " _".
    QTest::newRow("a parameter, ByVal with others around it")
        << QStringList{"M.bas", "Attribute VB_Name = \"M\"\n"
                                "Sub P(ByVal $d[[n]] As Long, Optional ByRef s$ = \"n\", _\n"
                                "      ParamArray rest())\n"
                                "    [[n]] = [[^N]] + Len(s$)\n"
                                "End Sub\n"
                                "Sub Q()\n"
                                "    n = 2\n"
                                "End Sub"}
        << "Parameter";
    // The use in B must not be bound: taking it in would add "1:3:4+2" to the places found. Y has
    // no declaration of its own for the name, so it is the Private that keeps the two apart.
    QTest::newRow("a Private module variable is not seen from another module")
        << QStringList{"A.bas",
                       "Attribute VB_Name = \"A\"\n"
                       "Private $d[[共有]] As Long\n"
                       "Sub X()\n"
                       "    [[共有^]] = 1\n"
                       "End Sub",
                       "B.bas",
                       "Attribute VB_Name = \"B\"\n"
                       "Sub Y()\n"
                       "    共有 = 2\n"
                       "End Sub"}
        << "Module_Variable";
    // The cursor is in the second file and the declaration in the first. The use qualified by A
    // counts as well, and with the plain one it makes two places on a single line. In Z the local
    // takes the name over, so neither of its places belongs.
    QTest::newRow("a Public variable: a local hides it, Global declares one too")
        << QStringList{"A.bas",
                       "Attribute VB_Name = \"A\"\n"
                       "Public $d[[共有値]] As Long, Global_Too As Long\n"
                       "Sub X()\n"
                       "    [[共有値]] = 1\n"
                       "End Sub",
                       "B.bas",
                       "Attribute VB_Name = \"B\"\n"
                       "Sub Y()\n"
                       "    [[共有値^]] = A.[[共有値]] + 1\n"
                       "End Sub\n"
                       "Sub Z()\n"
                       "    Dim 共有値 As Long\n"
                       "    共有値 = 3\n"
                       "End Sub"}
        << "Module_Variable";
    // Nearest wins at two levels. In B the module's own variable comes before the public one in A,
    // and in Z the parameter comes before both.
    QTest::newRow("a module variable hides another module's public one")
        << QStringList{"A.bas",
                       "Attribute VB_Name = \"A\"\n"
                       "Public 値 As Long\n"
                       "Sub X()\n"
                       "    値 = 1\n"
                       "End Sub",
                       "B.bas",
                       "Attribute VB_Name = \"B\"\n"
                       "Dim $d[[値]] As Long\n"
                       "Sub Y()\n"
                       "    [[値^]] = 2\n"
                       "End Sub\n"
                       "Sub Z(値 As Long)\n"
                       "    値 = 3\n"
                       "End Sub"}
        << "Module_Variable";
    // The member's name is also a local's here, so the dot decides. p.横 and q.横 go through the
    // declared type of a local and of a parameter, and .横 through the With object, while the 横
    // after "+" and the one after ":" are the local.
    QTest::newRow("a Type member through the variable's type and With")
        << QStringList{"T.bas", "Attribute VB_Name = \"T\"\n"
                                "Public Type 点\n"
                                "    $d[[横]] As Long\n"
                                "    縦 As Long\n"
                                "End Type\n"
                                "Sub S(q As 点)\n"
                                "    Dim p As 点, 横 As Long\n"
                                "    p.[[横^]] = q.[[横]] + 横\n"
                                "    With p\n"
                                "        .[[横]] = .縦: 横 = 1\n"
                                "    End With\n"
                                "End Sub"}
        << "Type_Member";
    // ".x" after a blank is the With object's, even after another member:
    // ".Foo .値" calls Foo with 値.
    QTest::newRow("a With member as the argument of another")
        << QStringList{"C1.cls",
                       "VERSION 1.0 CLASS\n"
                       "Attribute VB_Name = \"C1\"\n"
                       "Public Property Get $d[[値]]() As Long\n"
                       "Attribute [[値]].VB_UserMemId = 0\n"
                       "    [[値]] = 1\n"
                       "End Property\n"
                       "Public Sub Foo(ByVal v As Long)\n"
                       "End Sub",
                       "M.bas",
                       "Attribute VB_Name = \"M\"\n"
                       "Sub Main()\n"
                       "    Dim o As New C1\n"
                       "    Debug.Print o.[[値^]]\n"
                       "    With o\n"
                       "        .Foo .[[値]]\n"
                       "        .Foo (.[[値]])\n"
                       "    End With\n"
                       "End Sub"}
        << "Procedure";
    // The inner With starts from the outer one's object: l is a 線, its 端 is an array of 点, and so
    // .横 is the member of 点. A subscript picks an element and leaves the type to be looked up as
    // declared.
    QTest::newRow("a member through a nested With and an array element")
        << QStringList{"T.bas", "Attribute VB_Name = \"T\"\n"
                                "Type 点\n"
                                "    $d[[横]] As Long\n"
                                "End Type\n"
                                "Type 線\n"
                                "    端(1) As 点\n"
                                "End Type\n"
                                "Sub S()\n"
                                "    Dim l As 線\n"
                                "    With l\n"
                                "        With .端(0)\n"
                                "            .[[横]] = 1\n"
                                "        End With\n"
                                "    End With\n"
                                "    l.端(1).[[横^]] = 2\n"
                                "End Sub"}
        << "Type_Member";
    QTest::newRow("an Enum member plain and qualified, across modules")
        << QStringList{"E.bas",
                       "Attribute VB_Name = \"E\"\n"
                       "Public Enum 色\n"
                       "    $d[[赤]] = 1\n"
                       "    青\n"
                       "End Enum",
                       "F.frm",
                       "VERSION 5.00\n"
                       "Begin VB.Form F\n"
                       "End\n"
                       "Attribute VB_Name = \"F\"\n"
                       "Private Sub Form_Load()\n"
                       "    x = [[赤]] + 色.[[赤^]] + 色.青\n"
                       "End Sub"}
        << "Enum_Member";
    // The same word is a statement in "On Error" and in "Error 5", and a name elsewhere: where the
    // function sets its result, inside an expression and after Call. The position in the statement
    // decides, not the spelling.
    QTest::newRow("a Function named Error")
        << QStringList{"M.bas", "Attribute VB_Name = \"M\"\n"
                                "Public Function $d[[Error]](ByVal n As Long) As String\n"
                                "    On Error Resume Next\n"
                                "    [[Error]] = \"x\"\n"
                                "End Function\n"
                                "Sub S()\n"
                                "    s = [[Err^or]](1): Call [[Error]](2)\n"
                                "    Error 5\n"
                                "End Sub"}
        << "Procedure";
    // After RaiseEvent the word must be the event's name, though it is a keyword in the line just
    // above it.
    QTest::newRow("an Event named Error and its RaiseEvent")
        << QStringList{"C.cls", "VERSION 1.0 CLASS\n"
                                "Attribute VB_Name = \"C\"\n"
                                "Public Event $d[[Error]](ByVal code As Long)\n"
                                "Public Sub Run()\n"
                                "    On Error GoTo 0\n"
                                "    RaiseEvent [[Error^]](5)\n"
                                "End Sub"}
        << "Event";
    // Name at the start of a statement is VB's own statement for renaming a file. After the dot
    // the word is a member, even though it is spelled like that keyword.
    QTest::newRow("a member named Name") << QStringList{"M.bas", "Attribute VB_Name = \"M\"\n"
                                                                 "Type 人\n"
                                                                 "    $d[[Name]] As String\n"
                                                                 "End Type\n"
                                                                 "Sub S()\n"
                                                                 "    Dim h As 人\n"
                                                                 "    h.[[Name^]] = \"a\"\n"
                                                                 "    Name \"a\" As \"b\"\n"
                                                                 "End Sub"}
                                         << "Type_Member";
    // ReDim sizes an array that the module already declares, so none of these three places is
    // marked as a declaration. Treating ReDim as a new local here would cut the array off from its
    // declaration.
    QTest::newRow("ReDim of a module array binds to it")
        << QStringList{"M.bas", "Attribute VB_Name = \"M\"\n"
                                "Private $d[[値]]() As Long\n"
                                "Sub S()\n"
                                "    ReDim [[値]](10)\n"
                                "    ReDim Preserve [[値^]](20): [[値]](1) = 2\n"
                                "End Sub"}
        << "Module_Variable";
    // With nothing declared under that name, the first ReDim in the procedure is the declaration
    // and the second a use. T gets a local of its own, so its ReDim is not among the places.
    QTest::newRow("ReDim of an undeclared name declares a local")
        << QStringList{"M.bas", "Attribute VB_Name = \"M\"\n"
                                "Sub S()\n"
                                "    ReDim $d[[a]](5)\n"
                                "    ReDim Preserve [[a^]](6)\n"
                                "End Sub\n"
                                "Sub T()\n"
                                "    ReDim a(1)\n"
                                "End Sub"}
        << "Local";
    QTest::newRow("a local after ':' and over a continued line")
        << QStringList{"M.bas", "Attribute VB_Name = \"M\"\n"
                                "Sub S()\n"
                                "    Dim i As Long: Static j As Long, _\n"
                                "        $d[[k]] As String\n"
                                "    j = i: [[k^]] = j & [[k]]\n"
                                "End Sub"}
        << "Local";
    // The use is at column 14 in UTF-16 units. Counted by whole characters it would be 13, since
    // the 𠮷 in the string takes two units, and everything after it on the line would be one off.
    QTest::newRow("a surrogate pair before a name")
        << QStringList{"M.bas", "Attribute VB_Name = \"M\"\n"
                                "Sub S()\n"
                                "    Dim $d[[合計]] As Long\n"
                                "    s = \"𠮷\": [[合計^]] = 1 ' 𠮷 合計\n"
                                "End Sub"}
        << "Local";
    // The "$" is no part of the place, so the length stays 1 with the suffix or without it. A
    // rename that used these lengths would leave the suffix standing.
    QTest::newRow("a type suffix") << QStringList{"M.bas", "Attribute VB_Name = \"M\"\n"
                                                           "Sub S()\n"
                                                           "    Dim $d[[s]]$\n"
                                                           "    [[s^]]$ = \"x\" & [[S]]\n"
                                                           "End Sub"}
                                   << "Local";
    // Both headers count as declarations, yet they make one symbol: starting from the Let must
    // lead to the same line and column as starting from the Get. The assignment inside the Get,
    // which sets its result, is one more place.
    QTest::newRow("Property Get and Let are one name, qualified by the module")
        << QStringList{"U.bas",
                       "Attribute VB_Name = \"U\"\n"
                       "Public Property Get $d[[値]]() As Long\n"
                       "    [[値]] = 1\n"
                       "End Property\n"
                       "Public Property Let $d[[値]](ByVal v As Long)\n"
                       "End Property",
                       "V.bas",
                       "Attribute VB_Name = \"V\"\n"
                       "Sub S()\n"
                       "    U.[[値^]] = U.[[値]] + 1\n"
                       "End Sub"}
        << "Procedure";
    // A module is declared by the text inside the quotes of its Attribute line, here at column 21
    // with length 4, quotes left out. The Util in the comment does not count.
    QTest::newRow("a module's name") << QStringList{"U.bas",
                                                    "Attribute VB_Name = \"$d[[Util]]\"\n"
                                                    "Public Sub Count()\n"
                                                    "End Sub",
                                                    "V.bas",
                                                    "Attribute VB_Name = \"V\"\n"
                                                    "Sub S()\n"
                                                    "    [[Util^]].Count ' Util\n"
                                                    "End Sub"}
                                     << "Module";
    // The type is looked up by the module's name, Class1, and not by the file's name, C.cls.
    // Without an object the method is known inside its class alone, so the bare Run in M is left
    // unbound. Run2 merely begins with the same letters.
    QTest::newRow("a class's method through a variable of the class")
        << QStringList{"C.cls",
                       "VERSION 1.0 CLASS\n"
                       "Attribute VB_Name = \"Class1\"\n"
                       "Public Sub $d[[Run]]()\n"
                       "End Sub\n"
                       "Private Sub Other()\n"
                       "    [[Run]]\n"
                       "End Sub",
                       "M.bas",
                       "Attribute VB_Name = \"M\"\n"
                       "Sub Run2()\n"
                       "    Dim c As New Class1\n"
                       "    c.[[Run^]]\n"
                       "    Run\n"
                       "End Sub"}
        << "Procedure";
    // The local Const hides the module's one inside T, so both names there are left out. In S
    // nothing hides it.
    QTest::newRow("a module Const and a local Const")
        << QStringList{"M.bas", "Attribute VB_Name = \"M\"\n"
                                "Private Const $d[[上限]] = 10, 下限 = 0\n"
                                "Sub S()\n"
                                "    x = [[上限^]]\n"
                                "End Sub\n"
                                "Sub T()\n"
                                "    Const 上限 = 5\n"
                                "    x = 上限\n"
                                "End Sub"}
        << "Constant";
}

// Goes from the cursor to the symbol, from the symbol to all its places, and from each place back
// to the symbol. The last part catches a lookup that finds a place from the declaration but reads
// that place differently when asked there.
void tst_xrefs::every_place_of_a_name()
{
    QFETCH(QStringList, files);
    QFETCH(QString, kind);
    const Project p = make_project(files);
    // Guards the next line, which would otherwise index the list with -1. A failed QVERIFY returns
    // from the test function.
    QVERIFY(p.cursor_file >= 0);
    const test::Text_Point cursor = p.sources[p.cursor_file].point();
    // Shared by all the lookups of this row, so a lookup answered from what an earlier one left in
    // it must still be right.
    Scope_Cache cache;
    const std::optional<Symbol> symbol =
        symbol_at(p.index, p.cursor_file, cursor.line, cursor.column, cache);
    QVERIFY(symbol);
    QCOMPARE(kind_text(symbol->kind), kind);

    QStringList expected;
    // Builds the places file by file, in the order of the marks. The comparison is of joined text,
    // so occurrences must report them in that order too, not just find the same set.
    for (int f = 0; f < int(p.sources.size()); ++f) {
        for (const test::Text_Range &r : p.sources[f].ranges())
            expected << place(f, r.line, r.start, r.length, r.name == QLatin1String("d"));
    }
    QStringList found;
    for (const Occurrence &o : occurrences(p.index, *symbol, cache))
        found << place(o.file, o.line, o.start, o.length, o.declaration);
    QCOMPARE(found.join(QLatin1Char(' ')), expected.join(QLatin1Char(' ')));

    // Every place binds back to the same symbol, from its first character.
    for (int f = 0; f < int(p.sources.size()); ++f) {
        for (const test::Text_Range &r : p.sources[f].ranges()) {
            // A module's declaration is in a string, and a cursor in a string is bound to nothing,
            // so the way back is not tried from there. Its uses still go through the check.
            if (symbol->kind == Symbol_Kind::Module && r.name == QLatin1String("d"))
                continue; // inside the Attribute line's string
            const std::optional<Symbol> back = symbol_at(p.index, f, r.line, r.start, cache);
            QVERIFY2(back, qPrintable(place(f, r.line, r.start, r.length, false)));
            // File, line and start together tell one declaration from another of the same name.
            // Comparing the names would let a hidden variable pass for the one that hides it.
            QCOMPARE(back->file, symbol->file);
            QCOMPARE(back->line, symbol->line);
            QCOMPARE(back->start, symbol->start);
        }
    }
    // The same without a cache kept.
    QCOMPARE(occurrences(p.index, *symbol).size(), expected.size());
}

// Cases where the right answer is no symbol at all. Most of them have something of the same
// spelling close by, so a lookup that ignored the context would find it and fail.
void tst_xrefs::names_bound_to_nothing_data()
{
    QTest::addColumn<QStringList>("files");
    const QString head = QStringLiteral("Attribute VB_Name = \"M\"\n"
                                        "Public Sub Foo(x As Long)\n"
                                        "End Sub\n"
                                        "Sub S()\n"
                                        "    Dim obj As Object, n As Long\n");
    QTest::newRow("in a comment") << QStringList{"M.bas", head + "    n = 1 ' Fo^o\nEnd Sub"};
    // A comment ending in " _" goes on to the next line. Read alone, that line would look like a
    // call of Foo.
    QTest::newRow("in a comment continued")
        << QStringList{"M.bas", head + "    n = 1 ' a _\n    Fo^o\nEnd Sub"};
    QTest::newRow("in a Rem") << QStringList{"M.bas", head + "    Rem Fo^o\nEnd Sub"};
    QTest::newRow("in a string") << QStringList{"M.bas", head + "    n = \"Fo^o\"\nEnd Sub"};
    QTest::newRow("a keyword") << QStringList{"M.bas", head + "    ^Dim y As Long\nEnd Sub"};
    QTest::newRow("a type keyword") << QStringList{"M.bas", head + "    Dim y As Lo^ng\nEnd Sub"};
    QTest::newRow("a built-in") << QStringList{"M.bas", head + "    MsgB^ox n\nEnd Sub"};
    // The type of obj says nothing about its members, and the lookup must not fall back on the
    // module's own Foo just because the name fits.
    QTest::newRow("a member of an object of no known type")
        << QStringList{"M.bas", head + "    obj.Fo^o\nEnd Sub"};
    // Long has no members, so a name after the dot is unbound, the public Foo notwithstanding. The
    // cursor is right after the dot, on the first character of the name.
    QTest::newRow("a member after a variable of a built-in type")
        << QStringList{"M.bas", head + "    n.^Foo = 1\nEnd Sub"};
    QTest::newRow("a control's property")
        << QStringList{"M.bas", head + "    Text1.Te^xt = n\nEnd Sub"};
    // The x names Foo's parameter by way of ":=", yet it is not bound to it, nor to anything in S.
    QTest::newRow("a named argument") << QStringList{"M.bas", head + "    Foo ^x:=1\nEnd Sub"};
    QTest::newRow("no name") << QStringList{"M.bas", head + "    n = 1 ^+ 2\nEnd Sub"};
    QTest::newRow("past the end") << QStringList{"M.bas", head + "    n = 1   ^\nEnd Sub"};
    // The "^" is the cursor's mark and not VB's power operator: the text tested is "n = 12", with
    // the cursor between the two digits.
    QTest::newRow("a number") << QStringList{"M.bas", head + "    n = 1^2\nEnd Sub"};
    // Ends S first, so the line is in T, where the local obj of S is out of reach.
    QTest::newRow("a local of another procedure")
        << QStringList{"M.bas", head + "End Sub\nSub T()\n    o^bj = 1\nEnd Sub"};
    QTest::newRow("a Private name of another module")
        << QStringList{"A.bas", "Attribute VB_Name = \"A\"\nPrivate Sub Hidden()\nEnd Sub", "B.bas",
                       "Attribute VB_Name = \"B\"\nSub S()\n    Hid^den\nEnd Sub"};
    // A form's public procedures belong to the form as an object, so another module has to write
    // F.Shown. A Public Sub of a standard module would be found by its bare name.
    QTest::newRow("a form's Public Sub without its form's name")
        << QStringList{"F.frm", "Attribute VB_Name = \"F\"\nPublic Sub Shown()\nEnd Sub", "B.bas",
                       "Attribute VB_Name = \"B\"\nSub S()\n    Sho^wn\nEnd Sub"};
}

void tst_xrefs::names_bound_to_nothing()
{
    QFETCH(QStringList, files);
    const Project p = make_project(files);
    QVERIFY(p.cursor_file >= 0);
    const test::Text_Point cursor = p.sources[p.cursor_file].point();
    const std::optional<Symbol> symbol =
        symbol_at(p.index, p.cursor_file, cursor.line, cursor.column);
    // The message is evaluated with care for the empty case: the name is read from the symbol only
    // if there is one, and then tells what was wrongly found.
    QVERIFY2(!symbol, symbol ? qPrintable(symbol->name) : "");
}

void tst_xrefs::names_in_scope_nearest_first_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("expected");
    // The names are chosen to hide one another. 共有 is public in A and local in S, and 値 is the
    // module's in B and local in S. 内緒 is Private, 画面の手続き needs its form's name, and 横 needs a
    // value of its Type, so none of these three may be listed.
    const QStringList project = {
        "A.bas",
        "Attribute VB_Name = \"A\"\n"
        "Public 共有 As Long\n"
        "Private 内緒 As Long\n"
        "Public Sub 公開()\n"
        "End Sub\n"
        "Public Enum 色\n"
        "    赤\n"
        "End Enum",
        "F.frm",
        "Attribute VB_Name = \"F\"\n"
        "Public Sub 画面の手続き()\n"
        "End Sub",
        "B.bas",
        "Attribute VB_Name = \"B\"\n"
        "Private 値 As Long\n"
        "Event 起きた()\n"
        "Private Type 点\n"
        "    横 As Long\n"
        "End Type\n"
        "Sub S(ByVal 引数 As Long)\n"
        "    Dim 共有 As String, 値 As Long\n"
        "    ^x = 1\n"
        "End Sub",
    };
    // The parameter and the locals come first, then B's own names, then the public ones of A, and
    // last the modules. 共有 and 値 appear once each, as locals, because the outer ones are hidden.
    QTest::newRow("inside a procedure")
        << project
        << QStringList{"引数", "共有", "値", "点", "S", "公開", "色", "赤", "A", "F", "B"};
    // A copy, so the row added above keeps its text. Index 5 is the text of B.bas, the list being
    // pairs of name and text.
    QStringList outside = project;
    outside[5].replace(QLatin1String("^"), QString());
    outside[5].replace(QStringLiteral("Private 値"), QStringLiteral("Private ^値"));
    // Without the locals, 引数 is gone, 値 is the module's own variable, and 共有 is A's public one and
    // so moves behind B's names.
    QTest::newRow("at module level")
        << outside << QStringList{"値", "点", "S", "共有", "公開", "色", "赤", "A", "F", "B"};
}

void tst_xrefs::names_in_scope_nearest_first()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, expected);
    const Project p = make_project(files);
    QVERIFY(p.cursor_file >= 0);
    const test::Text_Point cursor = p.sources[p.cursor_file].point();
    // The line alone decides what is in scope; the cursor's column is not passed on.
    QCOMPARE(names_of(names_in_scope(p.index, p.cursor_file, cursor.line)), expected);
}

// The qualifier is the text before the dot. When it is empty or begins with a dot, it is taken
// from the With block around the cursor's line, which the project below provides.
void tst_xrefs::members_after_a_dot_data()
{
    QTest::addColumn<QString>("qualifier");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("a variable of a Type") << "p" << QStringList{"横", "縦"};
    QTest::newRow("a parameter of a Type, any case") << "Q" << QStringList{"横", "縦"};
    // Goes through two types: l is a 線, whose 端 is an array of 点, and the members listed are those
    // of 点. Compare the last With row, which reaches the same type without naming l.
    QTest::newRow("a member of a Type") << "l.端(0)" << QStringList{"横", "縦"};
    QTest::newRow("an Enum") << "色" << QStringList{"赤", "青"};
    // Members of an Enum are listed beside the Enum itself, since they can be used without it.
    // Members of a Type are not, since they need a variable.
    QTest::newRow("the module itself, its Private names too")
        << "T" << QStringList{"点", "線", "色", "赤", "青", "非公開", "S"};
    QTest::newRow("another module, its public names") << "U" << QStringList{"公開"};
    // An empty qualifier means a lone dot. The block is With l, so the answer is the one member of
    // 線.
    QTest::newRow("inside With") << "" << QStringList{"端"};
    QTest::newRow("inside With, a member of its object") << ".端" << QStringList{"横", "縦"};
    // An empty list and not a guess: offering the names in scope would suggest members the object
    // may not have.
    QTest::newRow("an object of no known type") << "obj" << QStringList{};
    QTest::newRow("an unknown name") << "誰" << QStringList{};
}

void tst_xrefs::members_after_a_dot()
{
    QFETCH(QString, qualifier);
    QFETCH(QStringList, expected);
    const Project p = make_project({"T.bas",
                                    "Attribute VB_Name = \"T\"\n"
                                    "Type 点\n"
                                    "    横 As Long\n"
                                    "    縦 As Long\n"
                                    "End Type\n"
                                    "Type 線\n"
                                    "    端(1) As 点\n"
                                    "End Type\n"
                                    "Enum 色\n"
                                    "    赤\n"
                                    "    青\n"
                                    "End Enum\n"
                                    "Private 非公開 As Long\n"
                                    "Sub S(q As 点)\n"
                                    "    Dim p As 点, l As 線, obj As Object\n"
                                    "    With l\n"
                                    "        ^x = 1\n"
                                    "    End With\n"
                                    "End Sub",
                                    "U.bas",
                                    "Attribute VB_Name = \"U\"\n"
                                    "Private 内 As Long\n"
                                    "Public Sub 公開()\n"
                                    "End Sub"});
    QVERIFY(p.cursor_file >= 0);
    const test::Text_Point cursor = p.sources[p.cursor_file].point();
    QCOMPARE(names_of(members_after(p.index, p.cursor_file, cursor.line, qualifier)), expected);
}

// The number is a line of the project below. In the expected text each token is followed by ":"
// and its type, with "*" for a declaration. What has no token stays bare, which is why brackets
// and separators appear without a type.
void tst_xrefs::semantic_tokens_of_lines_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("expected");
    QTest::newRow("a procedure header")
        << 9
        << "Public:keyword Function:keyword Error:function*(ByVal:keyword n:parameter* "
           "As:keyword 点:type) As:keyword Long:keyword";
    // Len is a built-in and gets no token, so it stands bare in front of its bracket. The quotes
    // belong to the string's token, and the apostrophe to the comment's.
    QTest::newRow("a Type member, an enum member, a built-in, a comment")
        << 10
        << "n:parameter.横:property =:operator 赤:enumMember +:operator 1:number +:operator "
           "Len(\"x\":string) ' 横:comment";
    // In "Long:keyword:" the first colon is the notation's and the second is VB's own between two
    // statements. The variable is starred where Dim declares it and not where it is assigned.
    QTest::newRow("a module variable, a local and its declaration")
        << 11
        << "Dim:keyword 合計:variable* As:keyword Long:keyword: 合計:variable =:operator "
           "共有:variable";
    QTest::newRow("RaiseEvent and a keyword-named event")
        << 12
        << "RaiseEvent:keyword 起きた:event(合計:variable): On:keyword Error:keyword "
           "Resume:keyword Next:keyword";
    // A date literal is given the string type, for there is none of its own. The " _" at the end
    // is inside the comment's token.
    QTest::newRow("an Enum, a date and a continued comment")
        << 13 << "色:enum() =:operator #1/2/2000#:string ' 合計 _:comment";
    QTest::newRow("the comment's continuation") << 14 << "合計 again:comment";
}

void tst_xrefs::semantic_tokens_of_lines()
{
    QFETCH(int, line);
    QFETCH(QString, expected);
    const Project p = make_project({"M.bas", "Attribute VB_Name = \"M\"\n" // 1
                                             "Public Type 点\n"            // 2
                                             "    横 As Long\n"            // 3
                                             "End Type\n"                  // 4
                                             "Public Enum 色\n"            // 5
                                             "    赤\n"                    // 6
                                             "End Enum\n"                  // 7
                                             "Private 共有 As Long\n"      // 8
                                             "Public Function Error(ByVal n As 点) As Long\n"
                                             "    n.横 = 赤 + 1 + Len(\"x\") ' 横\n" // 10
                                             "    Dim 合計 As Long: 合計 = 共有\n"   // 11
                                             "    RaiseEvent 起きた(合計): On Error Resume Next\n"
                                             "    色() = #1/2/2000# ' 合計 _\n" // 13
                                             "合計 again\n"                     // 14
                                             "End Function\n"                   // 15
                                             "Public Event 起きた(ByVal a As Long)"});
    const QStringList &lines = p.sources[0].lines();
    // Each token shown as its text and type; what has no token stays bare.
    QString shown;
    // End of the last token, as a column. The text from here to the next token's start is copied
    // without a type.
    qsizetype at = 0;
    const QString &text = lines[line - 1];
    // Both ends of the range are included, so passing the same number twice asks for that single
    // line. The list of lines counts from 0, hence the line - 1 above.
    for (const Semantic_Token &t : semantic_tokens(p.index, 0, line, line)) {
        QCOMPARE(t.line, line);
        // Tokens must come in order and without overlap. If one began earlier, the length given to
        // mid below would be negative, and -1 would copy the whole rest of the line.
        QVERIFY(t.start >= at);
        shown += text.mid(at, t.start - at);
        shown += text.mid(t.start, t.length) + QLatin1Char(':') + token_type_text(t.type)
                 + (t.declaration ? QStringLiteral("*") : QString());
        at = t.start + t.length;
    }
    shown += text.mid(at);
    // simplified drops the indentation and narrows runs of blanks, so the rows need not repeat the
    // four leading blanks of the source.
    QCOMPARE(shown.simplified(), expected);

    // A range of lines is the lines' tokens in order.
    const QList<Semantic_Token> all = semantic_tokens(p.index, 0, 1, int(lines.size()));
    // Compares neighbours, from the second token on. Two tokens on one line may touch, as the end
    // of one can equal the start of the next, but they may not overlap.
    for (qsizetype k = 1; k < all.size(); ++k) {
        QVERIFY(all[k - 1].line < all[k].line
                || (all[k - 1].line == all[k].line
                    && all[k - 1].start + all[k - 1].length <= all[k].start));
    }
    // Lines past the end and a file number the index does not have both give an empty list instead
    // of a failure.
    QVERIFY(semantic_tokens(p.index, 0, 100, 200).isEmpty());
    QVERIFY(semantic_tokens(p.index, 5, 1, 2).isEmpty());
}

void tst_xrefs::cache_follows_the_text()
{
    Project p = make_project({"M.bas", "Attribute VB_Name = \"M\"\n"
                                       "Sub S()\n"
                                       "    Dim a As Long\n"
                                       "    a = 1\n"
                                       "End Sub"});
    Scope_Cache cache;
    std::optional<Symbol> symbol = symbol_at(p.index, 0, 4, 4, cache);
    QVERIFY(symbol);
    QCOMPARE(symbol->line, 3);
    QCOMPARE(occurrences(p.index, *symbol, cache).size(), 2);
    // An editor's change: the same cache reads the new text.
    p.index.replace_file(0,
                         source_of_text(QStringLiteral("/project/M.bas"), QStringLiteral("M.bas"),
                                        QStringLiteral("Attribute VB_Name = \"M\"\n"
                                                       "Sub S()\n"
                                                       "    a = 1\n"
                                                       "    Dim b As Long, a As Long\n"
                                                       "    a = a + b\n"
                                                       "End Sub")));
    symbol = symbol_at(p.index, 0, 3, 4, cache);
    QVERIFY(symbol);
    QCOMPARE(symbol->line, 4);
    // "    Dim b As Long, " is 19 characters, so a starts at column 19.
    QCOMPARE(symbol->start, 19);
    QCOMPARE(occurrences(p.index, *symbol, cache).size(), 4);
    // The new text has six lines and the project one file. A line or a file number beyond these
    // gives no symbol.
    QVERIFY(!symbol_at(p.index, 0, 9, 0, cache));
    QVERIFY(!symbol_at(p.index, 3, 1, 0, cache));
}

// Whether a rename of the name at the cursor is refused, and why (a part
// of the reason), or taken ("").
void tst_xrefs::rename_refused_or_taken_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("refused");
    const QString m = QStringLiteral("M.bas");
    const QString head = QStringLiteral("Attribute VB_Name = \"M\"\n");
    QTest::newRow("a local") << QStringList{m,
                                            head + "Sub S()\n    Dim 合^計\n    合計 = 1\nEnd Sub"}
                             << "総計"
                             << "";
    // The procedure also uses the module's 件数. After the rename that use would be bound to the
    // local, and the meaning would change without an error.
    QTest::newRow("a local to a module name it would hide")
        << QStringList{m, head + "Dim 件数\nSub S()\n    Dim 合^計\n    件数 = 合計\nEnd Sub"}
        << "件数"
        << "collide";
    // The same clash from the other side: the module variable's use in S would be taken over by
    // the local 合計 if it were given that name.
    QTest::newRow("a module name to a local's, where that local is used")
        << QStringList{m, head + "Dim 件^数\nSub S()\n    Dim 合計\n    件数 = 合計\nEnd Sub"}
        << "合計"
        << "collide";
    // A parameter called Left would hide VB's function inside S, and "Left(s, 1)" there would no
    // longer call it. The reason has to name the built-in.
    QTest::newRow("a built-in it would hide")
        << QStringList{m, head + "Sub S(ByVal ^s As String)\n    s = Left(s, 1)\nEnd Sub"} << "Left"
        << "Left is used";
    // Two Enums may each have a member of the same name, since the Enum's name can tell them
    // apart. Within one Enum, as in the next row, they cannot.
    QTest::newRow("an enum member beside one of another Enum")
        << QStringList{m, head + "Enum 甲\n    赤\nEnd Enum\nEnum 乙\n    ^青\nEnd Enum"} << "赤"
        << "";
    QTest::newRow("two members of one Enum")
        << QStringList{m, head + "Enum 甲\n    赤\n    ^青\nEnd Enum"} << "赤"
        << "collide";
    // A member stands after a dot, where a keyword is read as a name. For a variable, as in the
    // row with Next, the same kind of name is refused.
    QTest::newRow("a Type's member to a keyword")
        << QStringList{m, head + "Type 点\n    ^種類 As Long\nEnd Type"} << "Type"
        << "";
    QTest::newRow("a Type member beside an Enum member of that name")
        << QStringList{m, head + "Type 点\n    ^種類 As Long\nEnd Type\nEnum 甲\n    型\nEnd Enum"}
        << "型"
        << "";
    QTest::newRow("a variable to a keyword") << QStringList{m, head + "Dim ^x As Long"} << "Next"
                                             << "keyword";
    // VB ties a handler to its control by name. With 実行 in the form's header, calling the Sub
    // 開始_Click would leave the button without its handler.
    QTest::newRow("an event handler")
        << QStringList{"F.frm", "Begin VB.Form F\n   Begin VB.CommandButton 実行\n   End\nEnd\n"
                                "Attribute VB_Name = \"F\"\nPrivate Sub 実行_^Click()\nEnd Sub"}
        << "開始_Click"
        << "event handler";
    // Without an Alias the declared name is also the name looked up in the library, so a new one
    // would ask for a function that is not there. In the next row the Alias keeps that name, and
    // the rename is free.
    QTest::newRow("a Declare without Alias")
        << QStringList{m, head + "Declare Function ^GetTickCount Lib \"kernel32\" () As Long"}
        << "Ticks"
        << "Alias";
    QTest::newRow("a Declare with Alias")
        << QStringList{m,
                       head
                           + "Declare Function ^Ticks Lib \"kernel32\" Alias \"GetTickCount\" () "
                             "As Long"}
        << "Tick"
        << "";
    QTest::newRow("a class member another module implements")
        << QStringList{"I.cls",
                       "VERSION 1.0 CLASS\nAttribute VB_Name = \"I\"\nPublic Sub ^Run()\nEnd Sub",
                       "C.cls",
                       "VERSION 1.0 CLASS\nAttribute VB_Name = \"C\"\nImplements I\nPrivate Sub "
                       "I_Run()\nEnd Sub"}
        << "Go"
        << "implements";
    QTest::newRow("an Event") << QStringList{"C.cls",
                                             "VERSION 1.0 CLASS\nAttribute VB_Name = \"C\"\n"
                                             "Public Event ^Done()"}
                              << "Ended"
                              << "event";
}

void tst_xrefs::rename_refused_or_taken()
{
    QFETCH(QStringList, files);
    QFETCH(QString, name);
    QFETCH(QString, refused);
    const Project p = make_project(files);
    // Each row has to mark a cursor: without one the file number would be -1 and out of range
    // here.
    const test::Text_Point cursor = p.sources[p.cursor_file].point();
    Scope_Cache cache;
    const std::optional<Symbol> symbol =
        symbol_at(p.index, p.cursor_file, cursor.line, cursor.column, cache);
    QVERIFY(symbol);
    // Asks three questions in turn: whether this symbol may be renamed at all, whether the new
    // name is allowed, and whether it clashes with another. The first reason found stands, and
    // later questions are asked only while there is none.
    QString reason = rename_target_refusal(p.index, *symbol, cache);
    // The flag tells the check that the name is a Type member's, which may be a keyword.
    if (reason.isEmpty())
        reason = name_refusal(name, symbol->kind == Symbol_Kind::Type_Member);
    if (reason.isEmpty())
        reason =
            collision_refusal(p.index, *symbol, occurrences(p.index, *symbol, cache), name, cache);
    // An empty text is contained in every string, so a rename meant to be taken needs its own test
    // that there is no reason at all.
    if (refused.isEmpty())
        QVERIFY2(reason.isEmpty(), qPrintable(reason));
    else
        QVERIFY2(reason.contains(refused), qPrintable(reason));
}

// A name typed in the window's search, without a place: the lines VB binds
// to what it means from the form shown, as "file:line".
void tst_xrefs::lines_of_a_typed_name_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("from"); // a file, or -1
    QTest::addColumn<QString>("expected");
    QTest::newRow("the module's Sub, not the class's of that name")
        << "印刷" << 1 << "M.bas:2 F.frm:3";
    QTest::newRow("from no form: the Public one") << "印刷" << -1 << "M.bas:2 F.frm:3";
    QTest::newRow("the class's, from itself") << "印刷" << 2 << "F.frm:4 C.cls:3";
    QTest::newRow("a local in two procedures: both, not the comment")
        << "合計" << 1 << "F.frm:7 F.frm:11";
    // No declaration is needed for a control's name to be found: the search falls back on the word
    // itself.
    QTest::newRow("declared nowhere: its uses as a word") << "Text1" << 1 << "F.frm:8";
    QTest::newRow("blank") << " " << 1 << "";
}

void tst_xrefs::lines_of_a_typed_name()
{
    QFETCH(QString, name);
    QFETCH(int, from);
    const Project p = make_project(
        {"M.bas", "Attribute VB_Name = \"M\"\nPublic Sub 印刷()\nEnd Sub", "F.frm",
         "Attribute VB_Name = \"F\"\nSub Form_Load()\n    印刷\n    c.印刷\nEnd Sub\n"
         "Sub A()\n    Dim 合計 As Long: 合計 = 1\n    Text1 = \"合計\" ' 合計\nEnd Sub\n"
         "Sub B()\n    Dim 合計 As Long\nEnd Sub\nPrivate c As New C",
         "C.cls", "VERSION 1.0 CLASS\nAttribute VB_Name = \"C\"\nPublic Sub 印刷()\nEnd Sub"});
    Scope_Cache cache;
    QStringList found;
    for (const Reference &r : name_references(p.index, name, from, cache))
        found << QStringLiteral("%1:%2").arg(p.index.files()[r.file].written).arg(r.line);
    // QTEST compares with the named column of the current row, so "expected" is not fetched above.
    QTEST(found.join(QLatin1Char(' ')), "expected");
}

// Starts the tests with a QCoreApplication, so they run where there is no display.
QTEST_GUILESS_MAIN(tst_xrefs)
#include "tst_xrefs.moc"
