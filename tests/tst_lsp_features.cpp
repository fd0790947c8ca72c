// mokuji-lsp's answers that follow names and help while typing, through the
// real program and its pipes on the shared CP932 project: rename with its
// refusals and a round trip, completion and its resolve, signature help,
// semantic tokens, the call hierarchy, and the diagnostics it publishes.
// What each feature finds is tested on small sources in tst_xrefs,
// tst_completion and tst_diagnostics; here, that the protocol carries it.
#include "support/core_support.h"
#include "support/lsp_client.h"

#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace mokuji::test;
using namespace mokuji::test::lsp_client;

namespace {

// "file:line:start-end" of each edit of a WorkspaceEdit, in order, from
// documentChanges or changes; each edit's new text must be `name`.
QString edit_places(const QJsonObject &edit, const QString &name)
{
    // Both shapes of a WorkspaceEdit end in one list of locations, so tests with and without
    // documentChanges can compare with the same kind of string.
    QJsonArray locations;
    // The new text is checked here because the place string leaves it out. It throws, since a
    // QVERIFY inside the lambda would return from the lambda alone and the loop would go on.
    auto take = [&](const QString &uri, const QJsonArray &edits) {
        for (const QJsonValue &e : edits) {
            if (e["newText"].toString() != name)
                throw std::runtime_error("an edit to another text");
            locations.append(QJsonObject{{"uri", uri}, {"range", e["range"]}});
        }
    };
    // A missing key reads as an empty array, so the shape the server did not use adds nothing.
    for (const QJsonValue &change : edit["documentChanges"].toArray())
        take(change["textDocument"]["uri"].toString(), change["edits"].toArray());
    const QJsonObject changes = edit["changes"].toObject();
    // QJsonObject iterates its keys sorted, so for this shape the files come in the order of their
    // URIs, not in one chosen by the server.
    for (auto it = changes.begin(); it != changes.end(); ++it)
        take(it.key(), it.value().toArray());
    return places(locations);
}

// Applies one file's edits (UTF-16 positions) to its text, last first.
QString applied(QString text, const QJsonArray &edits)
{
    // A list of objects, because the edits are sorted below and may come in any order.
    QList<QJsonObject> list;
    for (const QJsonValue &e : edits)
        list.append(e.toObject());
    auto offset = [&](const QJsonObject &p) {
        qsizetype at = 0;
        for (int line = p["line"].toInt(); line > 0; --line)
            at = text.indexOf("\r\n", at) + 2;
        return at + p["character"].toInt();
    };
    // Sorted before anything is replaced, by descending start. With n at 12:4 and 12:8 both
    // becoming 件数, doing 8 first leaves 4 where it was; the other way round, the second n would
    // have moved to 9. The edits must not overlap.
    std::sort(list.begin(), list.end(), [&](const QJsonObject &a, const QJsonObject &b) {
        return offset(a["range"]["start"].toObject()) > offset(b["range"]["start"].toObject());
    });
    for (const QJsonObject &e : list) {
        const qsizetype start = offset(e["range"]["start"].toObject());
        const qsizetype end = offset(e["range"]["end"].toObject());
        text.replace(start, end - start, e["newText"].toString());
    }
    return text;
}

// Keeps the server's order, which the callers compare too. A null result gives an empty list, the
// same as a result without items.
QStringList labels(const QJsonValue &completion)
{
    QStringList out;
    for (const QJsonValue &item : completion["items"].toArray())
        out << item["label"].toString();
    return out;
}

// "line:start-end type[*]" of semantic tokens (1-based lines; * a
// declaration), decoded with the legend the server gave.
QStringList decoded_tokens(const QJsonObject &capabilities, const QJsonValue &result)
{
    // Type numbers in the data are indexes into this list, so expected values can name types and
    // do not depend on how the server orders its legend.
    const QJsonArray types =
        capabilities["semanticTokensProvider"]["legend"]["tokenTypes"].toArray();
    const QJsonArray data = result["data"].toArray();
    QStringList out;
    int line = 0;
    int start = 0;
    // Five integers make one token: line step, start step, length, type and modifier bits. The
    // bound leaves out an incomplete group at the end.
    for (qsizetype k = 0; k + 4 < data.size(); k += 5) {
        const int delta_line = data[k].toInt();
        line += delta_line;
        // The start step counts from the previous token when both are on one line, and from column
        // 0 on a new line. After a token at column 4, steps 0 and 4 give column 8; steps 1 and 4
        // give column 4 of the next line.
        start = delta_line ? data[k + 1].toInt() : start + data[k + 1].toInt();
        // Lines are made 1-based here while columns stay 0-based, as in the other place strings.
        // Bit 0 of the modifiers is taken as the declaration without reading the modifier legend,
        // so the server must list that modifier first.
        out << QStringLiteral("%1:%2-%3 %4%5")
                   .arg(line + 1)
                   .arg(start)
                   .arg(start + data[k + 2].toInt())
                   .arg(types[data[k + 3].toInt()].toString())
                   .arg(data[k + 4].toInt() & 1 ? "*" : "");
    }
    return out;
}

// The last line gets its CRLF as well. applied() counts lines by these ends, so a draft built with
// another line end would put edits in the wrong place.
QString text_of(const QStringList &lines)
{
    return lines.join("\r\n") + "\r\n";
}

} // namespace

// The project is written once and shared. The tests on it start their own server and change text
// through didOpen and didChange alone, so the files on disk stay as they were for the next test.
class tst_lsp_features : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void rename_data();
    void rename();
    void rename_round_trip();
    void rename_without_document_changes();
    void completion();
    void completion_limited();
    void signature_help();
    void semantic_tokens();
    void call_hierarchy();
    void diagnostics();
    void utf8_positions();

private:
    // Deletes the folder when the test object is destroyed.
    QTemporaryDir dir;
    QString root;
    QStringList files;
};

// Qt Test runs this before the first test function, and a failure here keeps the others from
// running.
void tst_lsp_features::initTestCase()
{
    QVERIFY(dir.isValid());
    root = dir.filePath("prj");
    write_cp932(root + "/業務.vbp", {"Type=Exe", "Module=共通; 共通.bas", "Form=画面.frm",
                                     "Class=顧客; CLASSES\\顧客.CLS", "Module=帳票; 帳票.bas",
                                     "Class=消えた; 消えた.cls", "Name=\"業務\""});
    write_cp932(root + "/共通.bas", common_lines);
    write_cp932(root + "/画面.frm", form_lines);
    write_cp932(root + "/Classes/顧客.cls", class_lines);
    write_cp932(root + "/帳票.bas", report_lines);
}

// Qt Test calls rename() once for each row. Columns count UTF-16 units from 0: in "Public Sub
// 合計する(ByVal n As Long)" the name begins at 11 and n at 22.
void tst_lsp_features::rename_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("line"); // 1-based
    QTest::addColumn<int>("character");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected"); // the edits, or "refused: " and part of the reason
    QTest::newRow("a parameter, in its procedure")
        << "共通.bas" << 11 << 22 << "件数"
        << "共通.bas:11:22-23 共通.bas:12:4-5 共通.bas:12:8-9";
    // Asked from a call in the form, so the declaration in the other module has to be found from a
    // use.
    QTest::newRow("a Public Sub, across files, not in comments or strings")
        << "画面.frm" << 6 << 5 << "加算する"
        << "共通.bas:11:11-15 画面.frm:6:4-8 画面.frm:14:12-16";
    QTest::newRow("an enum member, qualified") << "共通.bas" << 5 << 4 << "朱"
                                               << "共通.bas:5:4-5 画面.frm:10:10-11";
    // Asked from the declaration at columns 12 to 16; the call two lines above must follow.
    QTest::newRow("a Private Sub, in its module only") << "画面.frm" << 13 << 13 << "補助"
                                                       << "画面.frm:11:4-8 画面.frm:13:12-16";
    // This row and the next four point at the same n as the first row, so the new name alone can
    // be the reason for the refusal.
    QTest::newRow("a keyword") << "共通.bas" << 11 << 22 << "Next"
                               << "refused: keyword";
    QTest::newRow("empty") << "共通.bas" << 11 << 22 << ""
                           << "refused: empty";
    QTest::newRow("10,000 characters")
        << "共通.bas" << 11 << 22 << QString(10000, 'x') << "refused: 255";
    QTest::newRow("not a name") << "共通.bas" << 11 << 22 << "1件"
                                << "refused: letter";
    QTest::newRow("a blank in it") << "共通.bas" << 11 << 22 << "a b"
                                   << "refused: not a VB name";
    QTest::newRow("an event handler") << "画面.frm" << 5 << 13 << "開く"
                                      << "refused: event";
    // Column 10 lies in the qualifier 共通, which takes columns 9 to 11; the procedure's name behind
    // the dot begins at 12 and could be renamed.
    QTest::newRow("a module's name") << "画面.frm" << 14 << 10 << "共有"
                                     << "refused: module";
    QTest::newRow("the name of another in its scope") << "画面.frm" << 13 << 13 << "Form_Load"
                                                      << "refused: collide";
    // The line below the declaration reads "n = n + 最大件数". With the parameter called 最大件数, that
    // use would mean the parameter and no longer the constant, so the server has to look at names
    // used inside the procedure, not just at those declared there.
    QTest::newRow("a name the renamed one would hide") << "共通.bas" << 11 << 22 << "最大件数"
                                                       << "refused: 最大件数";
    QTest::newRow("in a comment") << "画面.frm" << 8 << 8 << "何か"
                                  << "refused: no name";
    QTest::newRow("a built-in") << "画面.frm" << 7 << 5 << "表示"
                                << "refused: no name";
}

void tst_lsp_features::rename()
{
    QFETCH(QString, file);
    QFETCH(int, line);
    QFETCH(int, character);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    Lsp lsp(root);
    // Announcing documentChanges asks for the versioned shape; rename_without_document_changes()
    // covers a client that does not.
    lsp.initialize(
        {{"workspace", QJsonObject{{"workspaceEdit", QJsonObject{{"documentChanges", true}}}}}});
    // The rows give 1-based lines, the protocol wants 0-based ones.
    QJsonObject params = at(root + "/" + file, line - 1, character);
    // Sent before newName is added. What it answers is checked for accepted rows alone, since
    // prepareRename does not know the new name and cannot refuse because of it.
    const QJsonObject prepared = lsp.answer(lsp.request("textDocument/prepareRename", params));
    params.insert("newName", name);
    const QJsonObject answer = lsp.answer(lsp.request("textDocument/rename", params));
    // -32803 is the protocol's RequestFailed: the request was valid but could not be carried out.
    // mid(9) cuts off "refused: ", nine characters, and leaves the part of the reason to look for.
    if (expected.startsWith("refused: ")) {
        QCOMPARE(answer["error"]["code"].toInt(), -32803);
        QVERIFY2(answer["error"]["message"].toString().contains(expected.mid(9)),
                 qPrintable(json(answer)));
    } else {
        // answer() gives the whole response, so a result can be told from an error; call(), used
        // in other tests, gives the result itself.
        QVERIFY2(prepared.contains("result"), qPrintable(json(prepared)));
        QVERIFY(!prepared["result"]["placeholder"].toString().isEmpty());
        QCOMPARE(edit_places(answer["result"].toObject(), name), expected);
    }
    QCOMPARE(lsp.finish(), 0);
}

// Renaming and renaming back gives every file's text as it was, drafts
// counted: each edit is applied to the editor's text, as a client does.
void tst_lsp_features::rename_round_trip()
{
    Lsp lsp(root);
    lsp.initialize(
        {{"workspace", QJsonObject{{"workspaceEdit", QJsonObject{{"documentChanges", true}}}}}});
    // Both are keyed by the URI as the server sends it back. An edit under another spelling, or to
    // a file not opened here, would add a key to texts and fail the last comparison.
    QHash<QString, QString> texts;
    QHash<QString, int> versions;
    const QList<std::pair<QString, QStringList>> sources = {{root + "/共通.bas", common_lines},
                                                            {root + "/画面.frm", form_lines},
                                                            {root + "/帳票.bas", report_lines}};
    for (const auto &[path, lines] : sources) {
        const QString uri = Lsp::uri(path);
        texts[uri] = text_of(lines);
        versions[uri] = 1;
        lsp.notify("textDocument/didOpen", {{"textDocument", QJsonObject{{"uri", uri},
                                                                         {"languageId", "vb"},
                                                                         {"version", 1},
                                                                         {"text", texts[uri]}}}});
    }
    // Taken before the first rename; later assignments to texts do not reach it.
    const QHash<QString, QString> original = texts;
    // Plays the editor's part: asks for the edit, applies it to its own text and reports the new
    // text. The next rename gives positions in the changed text, so the server must have it by
    // then.
    auto rename = [&](const QString &path, int line, int character, const QString &name) {
        QJsonObject params = at(path, line, character);
        params.insert("newName", name);
        const QJsonObject edit = lsp.call("textDocument/rename", params).toObject();
        for (const QJsonValue &change : edit["documentChanges"].toArray()) {
            const QString uri = change["textDocument"]["uri"].toString();
            // The edit must name the version last sent, which shows it was worked out for the very
            // text it is applied to.
            QCOMPARE(change["textDocument"]["version"].toInt(), versions[uri]);
            texts[uri] = applied(texts[uri], change["edits"].toArray());
            // The change has no range, so it replaces the whole document. The version goes up
            // before it is sent: the first change to a file is version 2.
            lsp.notify("textDocument/didChange",
                       {{"textDocument", QJsonObject{{"uri", uri}, {"version", ++versions[uri]}}},
                        {"contentChanges", QJsonArray{QJsonObject{{"text", texts[uri]}}}}});
        }
    };
    rename(root + "/画面.frm", 5, 5, "加算");
    QVERIFY(texts[Lsp::uri(root + "/共通.bas")].contains("Public Sub 加算(ByVal n As Long)"));
    QVERIFY(texts[Lsp::uri(root + "/画面.frm")].contains("Call 共通.加算(2)"));
    // The comment and the string keep the old name.
    QVERIFY(texts[Lsp::uri(root + "/画面.frm")].contains("MsgBox \"合計する\""));
    // 加算 now takes columns 11 to 13, so column 12 still lies inside the shorter name.
    rename(root + "/共通.bas", 10, 12, "合計する");
    // A second pair, for a parameter: renamed at one line, then back from a place two lines
    // further down.
    rename(root + "/共通.bas", 15, 26, "金");
    rename(root + "/共通.bas", 17, 9, "金額");
    // Compares the set of files as well as their texts.
    QCOMPARE(texts, original);
    QCOMPARE(lsp.finish(), 0);
}

// A client that takes no documentChanges gets the edits by URI.
void tst_lsp_features::rename_without_document_changes()
{
    Lsp lsp(root);
    // No capabilities are passed, so the server may not assume documentChanges.
    lsp.initialize();
    QJsonObject params = at(root + "/共通.bas", 4, 4);
    params.insert("newName", "朱");
    const QJsonObject edit = lsp.call("textDocument/rename", params).toObject();
    QVERIFY(!edit.contains("documentChanges"));
    QCOMPARE(edit_places(edit, "朱"), QString("共通.bas:5:4-5 画面.frm:10:10-11"));
    QCOMPARE(lsp.finish(), 0);
}

void tst_lsp_features::completion()
{
    Lsp lsp(root);
    // Asks for documentation as markup, which the checks below read from its "value".
    lsp.initialize(
        {{"textDocument",
          QJsonObject{{"hover", QJsonObject{{"contentFormat", QJsonArray{"markdown"}}}}}}});
    const QJsonObject caps = lsp.initialize_result["capabilities"].toObject();
    QCOMPARE(caps["completionProvider"]["triggerCharacters"].toArray(), QJsonArray{"."});
    // After "色.": the Enum's members.
    const QJsonValue members = lsp.call("textDocument/completion", at(root + "/画面.frm", 9, 10));
    QCOMPARE(labels(members), QStringList({"赤", "青"}));
    // The list is whole, so the client may filter it by itself while typing goes on;
    // completion_limited() has the other case.
    QCOMPARE(members["isIncomplete"].toBool(), false);
    // A statement begun in a draft: the project's names first, then VB's.
    const QString form = root + "/画面.frm";
    QStringList lines = form_lines;
    lines.insert(6, "    合");
    lsp.notify("textDocument/didOpen", {{"textDocument", QJsonObject{{"uri", Lsp::uri(form)},
                                                                     {"languageId", "vb"},
                                                                     {"version", 1},
                                                                     {"text", text_of(lines)}}}});
    // Column 5 is right behind 合: four blanks and one character.
    const QJsonValue begun = lsp.call("textDocument/completion", at(form, 6, 5));
    QCOMPARE(labels(begun), QStringList({"合計する"}));
    const QJsonObject item = begun["items"][0].toObject();
    QCOMPARE(item["kind"].toInt(), 3); // Function
    // The edit begins at column 4, where the typed 合 stands, so accepting the item replaces it and
    // does not give 合合計する.
    QCOMPARE(item["textEdit"]["range"]["start"]["character"].toInt(), 4);
    // The item goes back just as it came, as a client does; the server has to find the declaration
    // from what it put there.
    const QJsonValue resolved = lsp.call("completionItem/resolve", item);
    QVERIFY2(resolved["documentation"]["value"].toString().contains(
                 "Public Sub 合計する(ByVal n As Long)"),
             qPrintable(resolved["documentation"]["value"].toString()));
    // VB's own at a statement's start, with their descriptions.
    lines[6] = "    Mi";
    lsp.notify("textDocument/didChange",
               {{"textDocument", QJsonObject{{"uri", Lsp::uri(form)}, {"version", 2}}},
                {"contentChanges", QJsonArray{QJsonObject{{"text", text_of(lines)}}}}});
    const QJsonValue builtins = lsp.call("textDocument/completion", at(form, 6, 6));
    // Checks for one label and not the whole list, because other built-ins may begin with Mi too.
    QVERIFY2(labels(builtins).contains("Mid"), qPrintable(labels(builtins).join(' ')));
    // Looked up by label, since its place in the list is not fixed by this test.
    QJsonObject mid;
    for (const QJsonValue &v : builtins["items"].toArray())
        if (v["label"] == "Mid")
            mid = v.toObject();
    QVERIFY(lsp.call("completionItem/resolve", mid)["documentation"]["value"].toString().contains(
        "Mid("));
    // In a comment, nothing.
    QVERIFY(labels(lsp.call("textDocument/completion", at(form, 8, 10))).isEmpty());
    QCOMPARE(lsp.finish(), 0);
}

// At most 200 items, and the client is told there are more.
void tst_lsp_features::completion_limited()
{
    // A folder of its own, so that 300 constants do not get into the answers of the shared
    // project.
    QTemporaryDir folder;
    QStringList lines = {"Attribute VB_Name = \"多数\""};
    // 300 matches, 100 more than the limit. They fill line indexes 1 to 300 behind the Attribute
    // line, which puts the Sub at 301 and "x = 定" at 302; column 9 is right behind 定.
    for (int k = 0; k < 300; ++k)
        lines << QStringLiteral("Public Const 定数%1 = %1").arg(k);
    lines << "Sub 使う()"
          << "    x = 定"
          << "End Sub";
    write_cp932(folder.filePath("P.vbp"), {"Module=多数; 多数.bas"});
    write_cp932(folder.filePath("多数.bas"), lines);
    Lsp lsp(folder.path());
    lsp.initialize();
    const QJsonValue found =
        lsp.call("textDocument/completion", at(folder.filePath("多数.bas"), 302, 9));
    QCOMPARE(found["items"].toArray().size(), 200);
    // Tells the client to ask again as more is typed, or the 100 left out could not be reached.
    QCOMPARE(found["isIncomplete"].toBool(), true);
    QCOMPARE(lsp.finish(), 0);
}

void tst_lsp_features::signature_help()
{
    Lsp lsp(root);
    lsp.initialize();
    // "    x = 色.赤 + 税込(100, 110)": the second argument.
    const QJsonValue help = lsp.call("textDocument/signatureHelp", at(root + "/画面.frm", 9, 24));
    const QJsonObject signature = help["signatures"][0].toObject();
    QVERIFY2(signature["label"].toString().contains("税込(ByVal 金額 As Long, ByVal 率 As Long)"),
             qPrintable(signature["label"].toString()));
    // Counted from 0. In the line above, 110 takes columns 22 to 25, and column 24 is inside it.
    QCOMPARE(help["activeParameter"].toInt(), 1);
    // The parameter is given as start and end offsets in the signature's label, the end not
    // included. Cutting that piece out shows that the client would highlight the right words.
    const QJsonArray range = signature["parameters"][1]["label"].toArray();
    QCOMPARE(
        signature["label"].toString().mid(range[0].toInt(), range[1].toInt() - range[0].toInt()),
        QString("ByVal 率 As Long"));
    // The statement form, and outside any call.
    QVERIFY(lsp.call("textDocument/signatureHelp", at(root + "/画面.frm", 5, 9))["signatures"]
                .toArray()
                .size()
            == 1);
    // On the line that declares Form_Load there is no call, and the answer is null, not an object
    // with an empty list.
    QVERIFY(lsp.call("textDocument/signatureHelp", at(root + "/画面.frm", 4, 3)).isNull());
    QCOMPARE(lsp.finish(), 0);
}

void tst_lsp_features::semantic_tokens()
{
    Lsp lsp(root);
    lsp.initialize();
    const QJsonObject caps = lsp.initialize_result["capabilities"].toObject();
    const QStringList all = decoded_tokens(
        caps, lsp.call("textDocument/semanticTokens/full", document(root + "/共通.bas")));
    // A sample, not the full list. Whole strings are compared, so "12:4-5 parameter" without the
    // star also checks that a use is not marked as a declaration.
    for (const char *expected : {"3:0-6 keyword", "3:13-17 variable*", "4:12-13 enum*",
                                 "5:4-5 enumMember*", "11:11-15 function*", "11:22-23 parameter*",
                                 "12:4-5 parameter", "12:12-16 variable", "12:17-36 comment"})
        QVERIFY2(all.contains(expected), qPrintable(expected + QString(" in ") + all.join(", ")));
    QJsonObject range = document(root + "/共通.bas");
    range.insert("range", QJsonObject{{"start", QJsonObject{{"line", 10}, {"character", 0}}},
                                      {"end", QJsonObject{{"line", 11}, {"character", 0}}}});
    const QStringList part =
        decoded_tokens(caps, lsp.call("textDocument/semanticTokens/range", range));
    QVERIFY(!part.isEmpty());
    for (const QString &t : part)
        QVERIFY2(t.startsWith("11:") || t.startsWith("12:"), qPrintable(t));
    QCOMPARE(lsp.finish(), 0);
}

void tst_lsp_features::call_hierarchy()
{
    Lsp lsp(root);
    lsp.initialize();
    // Column 12 is inside 合計する, which begins at 11 in its declaration.
    const QJsonArray items =
        lsp.call("textDocument/prepareCallHierarchy", at(root + "/共通.bas", 10, 12)).toArray();
    QCOMPARE(items.size(), 1);
    QCOMPARE(items[0]["name"].toString(), QString("合計する"));
    QStringList callers;
    // The ranges of an incoming call lie in the caller's file, so they are paired with the
    // caller's URI. The first range is enough here, as each caller is expected with one place.
    for (const QJsonValue &call :
         lsp.call("callHierarchy/incomingCalls", {{"item", items[0]}}).toArray())
        callers << call["from"]["name"].toString() + " "
                       + places(QJsonArray{QJsonObject{{"uri", call["from"]["uri"]},
                                                       {"range", call["fromRanges"][0]}}});
    QCOMPARE(callers, QStringList({"Form_Load 画面.frm:6:4-8", "内部処理 画面.frm:14:12-16"}));
    const QJsonArray form_load =
        lsp.call("textDocument/prepareCallHierarchy", at(root + "/画面.frm", 4, 13)).toArray();
    QStringList callees;
    for (const QJsonValue &call :
         lsp.call("callHierarchy/outgoingCalls", {{"item", form_load[0]}}).toArray())
        callees << call["to"]["name"].toString();
    QCOMPARE(callees, QStringList({"合計する", "税込", "内部処理", "印刷"}));
    QCOMPARE(lsp.finish(), 0);
}

void tst_lsp_features::diagnostics()
{
    Lsp lsp(root);
    lsp.initialize();
    // The answer is not used. Diagnostics come as notifications without a request to wait for, so
    // a request is sent and its answer awaited; what was published before it is then in
    // lsp.diagnostics. The same is done after each change below.
    lsp.call("workspace/symbol", {{"query", "x"}});
    // The project names a file that is not there: on its line.
    const QJsonObject project = lsp.diagnostics.value(Lsp::uri(root + "/業務.vbp"));
    const QJsonArray missing = project["diagnostics"].toArray();
    QCOMPARE(missing.size(), 1);
    QCOMPARE(missing[0]["range"]["start"]["line"].toInt(), 5);
    QVERIFY2(missing[0]["message"].toString().contains("消えた.cls"), qPrintable(json(project)));
    // A draft whose Sub is closed by End Function, then mended.
    const QString report = root + "/帳票.bas";
    QStringList lines = report_lines;
    lines[2] = "End Function";
    lsp.notify("textDocument/didOpen", {{"textDocument", QJsonObject{{"uri", Lsp::uri(report)},
                                                                     {"languageId", "vb"},
                                                                     {"version", 3},
                                                                     {"text", text_of(lines)}}}});
    lsp.call("workspace/symbol", {{"query", "x"}});
    const QJsonArray wrong = lsp.diagnostics.value(Lsp::uri(report))["diagnostics"].toArray();
    QCOMPARE(wrong.size(), 1);
    QCOMPARE(wrong[0]["range"]["start"]["line"].toInt(), 2);
    // Severity 1 is Error in the protocol.
    QCOMPARE(wrong[0]["severity"].toInt(), 1);
    lsp.notify("textDocument/didChange",
               {{"textDocument", QJsonObject{{"uri", Lsp::uri(report)}, {"version", 4}}},
                {"contentChanges", QJsonArray{QJsonObject{{"text", text_of(report_lines)}}}}});
    lsp.call("workspace/symbol", {{"query", "x"}});
    // The entry for this file held one finding before, so an empty list means that the server
    // published again to clear it. Without that, an editor would go on showing the mended error.
    QVERIFY(lsp.diagnostics.value(Lsp::uri(report))["diagnostics"].toArray().isEmpty());
    QCOMPARE(lsp.finish(), 0);
}

// A client that counts in UTF-8 bytes gets every new answer in bytes:
// "    n = n + 最大件数 ' …" has 最大件数 at byte 12, 12 bytes long.
void tst_lsp_features::utf8_positions()
{
    Lsp lsp(root);
    // UTF-8 is the one encoding offered, so an answer still counted in UTF-16 units cannot be
    // right here.
    lsp.initialize({{"general", QJsonObject{{"positionEncodings", QJsonArray{"utf-8"}}}}});
    const QJsonObject caps = lsp.initialize_result["capabilities"].toObject();
    QCOMPARE(caps["positionEncoding"].toString(), QString("utf-8"));
    // The decoder only adds numbers and so works in either unit: 最大件数, 12 to 16 in
    // semantic_tokens(), becomes 12 to 24 at three bytes a character.
    const QStringList tokens = decoded_tokens(
        caps, lsp.call("textDocument/semanticTokens/full", document(root + "/共通.bas")));
    QVERIFY2(tokens.contains("12:12-24 variable"), qPrintable(tokens.join(", ")));
    // "Public Sub 合計する(ByVal n As Long)": n is byte 30 in UTF-8.
    QVERIFY2(tokens.contains("11:30-31 parameter*"), qPrintable(tokens.join(", ")));
    // Rename of 最大件数 from its use, the edits in bytes.
    QJsonObject params = at(root + "/共通.bas", 11, 15);
    // Byte 15 is where the second character of 最大件数 begins, so the position sent is read in bytes
    // as well.
    params.insert("newName", "上限");
    QCOMPARE(edit_places(lsp.call("textDocument/rename", params).toObject(), "上限"),
             QString("共通.bas:3:13-25 共通.bas:12:12-24"));
    // "    x = 色.赤 + 税込(100, 110)": the second argument from its byte.
    const QJsonValue help = lsp.call("textDocument/signatureHelp", at(root + "/画面.frm", 9, 32));
    // In bytes, 110 takes 30 to 33. Read as UTF-16 units, 32 would lie behind the end of the line,
    // which has 26.
    QCOMPARE(help["activeParameter"].toInt(), 1);
    QCOMPARE(lsp.finish(), 0);
}

// Gives a main() with a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(tst_lsp_features)
#include "tst_lsp_features.moc"
