// mokuji-lsp as editors meet it: the real program through pipes, raw framed
// messages in, every byte it writes read back as frames. A small CP932
// project with Japanese names; the lifecycle and exit statuses, each answer,
// drafts, files changed on disk, and bad input of every kind. Neovim, Emacs
// with eglot and Vim with ALE drive it too, each set up as the README says,
// where they are installed.
#include "apps/mokuji-lsp/server.h"
#include "apps/mokuji-lsp/transport.h"
#include "core/text/code_page.h"
#include "support/core_support.h"
#include "support/lsp_client.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>

#ifndef Q_OS_WIN
#include <locale.h>
#endif

using namespace mokuji::test;
using namespace mokuji::test::lsp_client;

// Drives the language server and compares what it answers with text spelled out by hand. Most
// slots start a server of their own through Lsp, initialize it, send notifications and requests,
// and check each answer after places() or symbols() has turned it into a short line; the last
// comparison is the exit status from finish(). The shared project is written once by
// initTestCase() and left as it is: slots that change files on disk build folders of their own.
// Where the exact order of reading matters, Script_Transport feeds the server inside this process
// instead. A slot named with _data supplies the rows for the slot after it.
class tst_lsp : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void lifecycle_data();
    void lifecycle();
    void after_shutdown();
    void cancel_request();
    void definition_data();
    void definition();
    void definition_in_utf8_data();
    void definition_in_utf8();
    void options_do_not_override_the_client();
    void references_data();
    void references();
    void hover();
    void workspace_symbol();
    void document_symbols_follow_drafts();
    void folding_and_highlight();
    void file_of_no_project();
    void workspace_folders_followed();
    void file_in_two_projects();
    void file_changed_on_disk();
    void unreadable_file_reported_once();
    void one_message_a_load_data();
    void one_message_a_load();
    void failures_in_english();
    void code_page_in_any_locale_data();
    void code_page_in_any_locale();
    void code_page_option_refused_data();
    void code_page_option_refused();
    void bad_input_data();
    void bad_input();
#ifdef Q_OS_WIN
    void windows_file_uris_data();
    void windows_file_uris();
#endif
    void neovim_client();
    void eglot_client();
    void vim_ale_client();
    void file_listed_many_times();
    void file_in_two_projects_changed_on_disk();
    void edits_past_the_ends_data();
    void edits_past_the_ends();
    void edit_not_applied_data();
    void edit_not_applied();
    void utf8_after_unpaired_surrogate();
    void reading_ahead_bounded_data();
    void reading_ahead_bounded();
    void whole_texts_merged_data();
    void whole_texts_merged();
    void whole_texts_merged_into_the_last();
    void file_named_in_any_bytes();
    void project_in_a_folder_named_in_any_bytes();

private:
    // Removed with everything in it when the test object goes. Besides the shared project in "prj"
    // it holds the homes and projects of the three editor tests, and the locale they share if one
    // has to be made.
    QTemporaryDir dir;
    QString root;
    // Paths of the shared project's four source files, set by initTestCase(). The matching texts
    // are common_lines, form_lines, class_lines and report_lines. The class's path is spelled as
    // the disk has it, which is not how the project file spells it.
    QString common, form, klass, report;
};

// Writes the project that many slots count in: another procedure with 印刷 in its name, or another
// listed file that is absent, would change the expected answers of several of them. A failure here
// keeps Qt Test from running the other slots.
void tst_lsp::initTestCase()
{
    QVERIFY(dir.isValid());
    root = dir.filePath("prj");
    // Two entries are uneven on purpose of the checks. The class is listed as CLASSES\顧客.CLS but
    // written below as Classes/顧客.cls, so it is found only if case is disregarded. 消えた.cls is
    // listed and not written at all, which gives unreadable_file_reported_once() its one failure.
    write_cp932(root + "/業務.vbp", {"Type=Exe", "Module=共通; 共通.bas", "Form=画面.frm",
                                     "Class=顧客; CLASSES\\顧客.CLS", "Module=帳票; 帳票.bas",
                                     "Class=消えた; 消えた.cls", "Name=\"業務\""});
    common = root + "/共通.bas";
    form = root + "/画面.frm";
    klass = root + "/Classes/顧客.cls";
    report = root + "/帳票.bas";
    write_cp932(common, common_lines);
    write_cp932(form, form_lines);
    write_cp932(klass, class_lines);
    write_cp932(report, report_lines);
}

// The ending is a set of words that lifecycle() looks for with contains(), not a script run in
// order. "close" is there for the reader: the input is closed in every row, and rows without
// "exit" end by that alone. Status 0 goes with the rows that have "shutdown", 1 with the rest.
void tst_lsp::lifecycle_data()
{
    QTest::addColumn<QByteArray>("ending");
    QTest::addColumn<int>("status");
    QTest::newRow("shutdown then exit") << QByteArray("shutdown exit") << 0;
    QTest::newRow("exit without shutdown") << QByteArray("exit") << 1;
    QTest::newRow("input closed after shutdown") << QByteArray("shutdown close") << 0;
    QTest::newRow("input closed without shutdown") << QByteArray("close") << 1;
    QTest::newRow("input closed before initialize") << QByteArray("uninitialized close") << 1;
    QTest::newRow("exit before initialize") << QByteArray("uninitialized exit") << 1;
}

void tst_lsp::lifecycle()
{
    QFETCH(QByteArray, ending);
    Lsp lsp(root);
    if (!ending.contains("uninitialized")) {
        lsp.initialize();
        const QJsonObject caps = lsp.initialize_result.value("capabilities").toObject();
        QCOMPARE(caps.value("positionEncoding").toString(), QString("utf-16"));
        for (const char *provider :
             {"definitionProvider", "referencesProvider", "hoverProvider", "documentSymbolProvider",
              "workspaceSymbolProvider", "foldingRangeProvider", "documentHighlightProvider"})
            QVERIFY2(caps.value(provider).toBool(), provider);
        QCOMPARE(lsp.initialize_result.value("serverInfo").toObject().value("name").toString(),
                 QString("mokuji-lsp"));
    }
    // shutdown has a null result, and call() waits for it, so the exit or the closing of the pipe
    // that follows cannot overtake the answer.
    if (ending.contains("shutdown"))
        QVERIFY(lsp.call("shutdown").isNull());
    if (ending.contains("exit"))
        lsp.notify("exit");
    // The pipe closes once what was written has gone out, so an exit sent just above still reaches
    // the server before the end of input does.
    lsp.process.closeWriteChannel();
    QVERIFY2(lsp.process.waitForFinished(patience_ms), "it must end when its input closes");
    // Checked before the exit code, which means something only after a normal exit; a crash is
    // told apart here.
    QCOMPARE(lsp.process.exitStatus(), QProcess::NormalExit);
    // QTEST compares with the named column of the current row. The column's type has to be that of
    // the value, int here.
    QTEST(lsp.process.exitCode(), "status");
    // Nothing but frames on standard output, if anything was left.
    const QByteArray rest = lsp.process.readAllStandardOutput();
    QVERIFY2(rest.isEmpty() || rest.startsWith("Content-Length: "), rest.constData());
}

// Two requests that come at the wrong time, a second initialize and a search after shutdown, are
// each answered with -32600, JSON-RPC's invalid request, and neither ends the server. The refused
// search leaves the shutdown in force, so the exit status is still 0.
void tst_lsp::after_shutdown()
{
    Lsp lsp(root);
    lsp.initialize();
    // The error member is wanted here, so the request is sent with request() and its whole message
    // taken from answer(); call() is for the places where the result is wanted.
    QCOMPARE(lsp.answer(lsp.request("initialize", {{"capabilities", QJsonObject()}}))
                 .value("error")
                 .toObject()
                 .value("code")
                 .toInt(),
             -32600);
    lsp.call("shutdown");
    QCOMPARE(lsp.answer(lsp.request("workspace/symbol", {{"query", "印刷"}}))
                 .value("error")
                 .toObject()
                 .value("code")
                 .toInt(),
             -32600);
    QCOMPARE(lsp.finish(false), 0);
}

// A cancelled request still gets its one answer, an error with LSP's code -32800. The id is
// written by hand, since the cancellation has to name it before anything has been sent.
void tst_lsp::cancel_request()
{
    Lsp lsp(root);
    lsp.initialize();
    // The cancellation comes in the same write, before the request is answered.
    const QJsonObject symbol{{"jsonrpc", "2.0"},
                             {"id", 41},
                             {"method", "workspace/symbol"},
                             {"params", QJsonObject{{"query", "印刷"}}}};
    const QJsonObject cancel{
        {"jsonrpc", "2.0"}, {"method", "$/cancelRequest"}, {"params", QJsonObject{{"id", 41}}}};
    // Both frames go out in one write. Sent one after the other, the search might be answered
    // before the cancellation arrived, and the test would depend on timing.
    lsp.send_raw(frame(json(symbol)) + frame(json(cancel)));
    QCOMPARE(lsp.answer(41).value("error").toObject().value("code").toInt(), -32800);
    // A cancellation of what was answered already changes nothing.
    lsp.notify("$/cancelRequest", {{"id", 41}});
    // Three names hold 印刷: the class's, the report module's and 設定印刷. A full answer here shows
    // that the late cancellation stopped neither this request nor the server.
    QCOMPARE(lsp.call("workspace/symbol", {{"query", "印刷"}}).toArray().size(), 3);
    QCOMPARE(lsp.finish(), 0);
}

void tst_lsp::definition_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("line"); // 1-based
    QTest::addColumn<int>("character");
    QTest::addColumn<QString>("expected");
    QTest::newRow("across files") << "画面.frm" << 6 << 6 << "共通.bas:11:11-15";
    // Character 8 is the end of the name at 4 to 8. The cursor just behind a word counts as on it,
    // as it stands there after typing.
    QTest::newRow("just after the word") << "画面.frm" << 6 << 8 << "共通.bas:11:11-15";
    // 内部処理 is a Private procedure of both the form and the common module. The one in the asking
    // module is meant, so this row lands in the form and the next, asked from the common module,
    // in that module.
    QTest::newRow("Private in the same module first")
        << "画面.frm" << 11 << 5 << "画面.frm:13:12-16";
    QTest::newRow("its own Private") << "共通.bas" << 14 << 13 << "共通.bas:14:12-16";
    // A class's Public Sub is the object's: unqualified, the module's is meant.
    QTest::newRow("a class's Public is no global name")
        << "画面.frm" << 11 << 11 << "帳票.bas:2:11-13";
    QTest::newRow("enum member, qualified") << "画面.frm" << 10 << 10 << "共通.bas:5:4-5";
    QTest::newRow("module-qualified") << "画面.frm" << 14 << 14 << "共通.bas:11:11-15";
    QTest::newRow("function, header continued") << "画面.frm" << 10 << 15 << "共通.bas:16:16-18";
    QTest::newRow("constant") << "共通.bas" << 12 << 13 << "共通.bas:3:13-17";
    QTest::newRow("in a string") << "画面.frm" << 7 << 13 << "";
    QTest::newRow("in a comment") << "画面.frm" << 8 << 8 << "";
    QTest::newRow("in a continued comment") << "画面.frm" << 9 << 8 << "";
    QTest::newRow("no definition") << "画面.frm" << 7 << 5 << "";
    QTest::newRow("a keyword") << "画面.frm" << 14 << 6 << "";
    QTest::newRow("past the end of the line") << "画面.frm" << 6 << 40 << "";
    QTest::newRow("past the end of the file") << "画面.frm" << 400 << 0 << "";
    // definition() takes one off the line, so this row sends line -2 and character -3.
    QTest::newRow("negative") << "画面.frm" << -1 << -3 << "";
}

// Each row has a server of its own, so nothing one row loaded or was told can change the answer of
// another.
void tst_lsp::definition()
{
    QFETCH(QString, file);
    QFETCH(int, line);
    QFETCH(int, character);
    Lsp lsp(root);
    lsp.initialize();
    const QJsonValue result =
        lsp.call("textDocument/definition", at(root + "/" + file, line - 1, character));
    QTEST(places(result), "expected");
    QCOMPARE(lsp.finish(), 0);
}

// The two ways in which a client gets byte columns: it lists utf-8 among its capabilities, where
// it comes before utf-16 here, or it says nothing there and names the encoding in the options.
void tst_lsp::definition_in_utf8_data()
{
    QTest::addColumn<QJsonObject>("capabilities");
    QTest::addColumn<QJsonObject>("options");
    const QJsonObject utf8{{"positionEncoding", "utf-8"}};
    QTest::newRow("offered by the client")
        << QJsonObject{{"general",
                        QJsonObject{{"positionEncodings", QJsonArray{"utf-8", "utf-16"}}}}}
        << QJsonObject();
    // ALE: byte columns, and no capability to say so.
    QTest::newRow("asked for in the options") << QJsonObject() << utf8;
}

// The same question as in definition()'s first row, counted in bytes. The four characters of 合計する
// take three bytes each, so the definition that covers 11 to 15 in UTF-16 covers 11 to 23 here.
// Both the position sent and the range that comes back must be in bytes.
void tst_lsp::definition_in_utf8()
{
    QFETCH(QJsonObject, capabilities);
    QFETCH(QJsonObject, options);
    Lsp lsp(root);
    lsp.initialize(capabilities, options);
    QCOMPARE(
        lsp.initialize_result.value("capabilities").toObject().value("positionEncoding").toString(),
        QString("utf-8"));
    // "    合計する 1": 合 is bytes 4 to 6, 計 7 to 9.
    QCOMPARE(places(lsp.call("textDocument/definition", at(form, 5, 7))),
             QString("共通.bas:11:11-23"));
    // Inside a character's bytes is no position.
    QCOMPARE(places(lsp.call("textDocument/definition", at(form, 5, 5))), QString());
    QCOMPARE(lsp.finish(), 0);
}

// A client that says it counts in UTF-16 does, whatever its options say.
void tst_lsp::options_do_not_override_the_client()
{
    Lsp lsp(root);
    lsp.initialize({{"general", QJsonObject{{"positionEncodings", QJsonArray{"utf-16"}}}}},
                   {{"positionEncoding", "utf-8"}});
    QCOMPARE(
        lsp.initialize_result.value("capabilities").toObject().value("positionEncoding").toString(),
        QString("utf-16"));
    // Character 5 tells the two encodings apart: in UTF-8 it is inside the bytes of 合 and names
    // nothing, while in UTF-16 it stands between 合 and 計 and names the procedure.
    QCOMPARE(places(lsp.call("textDocument/definition", at(form, 5, 5))),
             QString("共通.bas:11:11-15"));
    QCOMPARE(lsp.finish(), 0);
}

// The expected text holds every place in the order of the answer, so an extra place, a missing one
// or another order fails the row. The form also has 合計する in a string, in a comment and in the line
// that continues the comment; none of these may appear.
void tst_lsp::references_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("line"); // 1-based
    QTest::addColumn<int>("character");
    QTest::addColumn<bool>("declaration");
    QTest::addColumn<QString>("expected");
    // The cursor is on the definition itself, at 11 to 15. Asked without the declaration, this
    // place is the one that goes and both calls stay.
    QTest::newRow("with the declaration")
        << "共通.bas" << 11 << 12 << true << "共通.bas:11:11-15 画面.frm:6:4-8 画面.frm:14:12-16";
    QTest::newRow("without") << "共通.bas" << 11 << 12 << false
                             << "画面.frm:6:4-8 画面.frm:14:12-16";
    // The class's line 10 goes on a comment; the form's 印刷 is the module's.
    QTest::newRow("a comment continued from a line without the name")
        << "Classes/顧客.cls" << 6 << 12 << true << "顧客.cls:6:11-13";
    QTest::newRow("the module's, not the class's")
        << "画面.frm" << 11 << 11 << true << "画面.frm:11:10-12 帳票.bas:2:11-13";
    QTest::newRow("a keyword names nothing") << "画面.frm" << 14 << 6 << true << "";
}

// The parameters are those of a definition request with a context added, whose includeDeclaration
// decides whether the definition is among the places.
void tst_lsp::references()
{
    QFETCH(QString, file);
    QFETCH(int, line);
    QFETCH(int, character);
    QFETCH(bool, declaration);
    Lsp lsp(root);
    lsp.initialize();
    QJsonObject params = at(root + "/" + file, line - 1, character);
    params.insert("context", QJsonObject{{"includeDeclaration", declaration}});
    QTEST(places(lsp.call("textDocument/references", params)), "expected");
    QCOMPARE(lsp.finish(), 0);
}

void tst_lsp::hover()
{
    Lsp lsp(root);
    // The client lists markdown first among the formats it shows, and the answer must be of that
    // kind, with the declaration in a fenced block.
    lsp.initialize({{"textDocument",
                     QJsonObject{{"hover", QJsonObject{{"contentFormat",
                                                        QJsonArray{"markdown", "plaintext"}}}}}}});
    const QJsonObject h = lsp.call("textDocument/hover", at(form, 9, 16)).toObject();
    const QJsonObject contents = h.value("contents").toObject();
    QCOMPARE(contents.value("kind").toString(), QString("markdown"));
    QCOMPARE(contents.value("value").toString(),
             QString("```vb\nPublic Function 税込(ByVal 金額 As Long, ByVal 率 As Long) As Long\n"
                     "```\nFunction — 共通 — 共通.bas, line 16"));
    // A hover has a range but no URI. The form's is put beside it so that places() can read it as
    // a location. The range is that of the word asked about in the form, not that of the
    // definition.
    QCOMPARE(places(QJsonArray{QJsonObject{{"uri", Lsp::uri(form)}, {"range", h.value("range")}}}),
             QString("画面.frm:10:14-16"));
    QVERIFY(lsp.call("textDocument/hover", at(form, 6, 12)).isNull());
    QCOMPARE(lsp.finish(), 0);
}

// A query matches anywhere in a name, so 印刷 also finds 設定印刷. Each result is checked with its
// container, the module or class it belongs to, since two of the three have the same name.
void tst_lsp::workspace_symbol()
{
    Lsp lsp(root);
    lsp.initialize();
    QStringList found;
    for (const QJsonValue &v : lsp.call("workspace/symbol", {{"query", "印刷"}}).toArray()) {
        const QJsonObject s = v.toObject();
        found << s.value("name").toString() + "/" + s.value("containerName").toString() + "/"
                     + places(QJsonArray{s.value("location")});
    }
    QCOMPARE(found.join(' '), QString("印刷/顧客/顧客.cls:6:11-13 印刷/帳票/帳票.bas:2:11-13 "
                                      "設定印刷/帳票/帳票.bas:4:11-15"));
    // Without regard to case.
    QCOMPARE(lsp.call("workspace/symbol", {{"query", "FORM_load"}}).toArray().size(), 1);
    QCOMPARE(lsp.finish(), 0);
}

// Follows one file through its life in an editor: as on disk, opened with unsaved text, edited,
// closed. After each step both the file's own symbols and the search over the project must come
// from the same text. The bytes on disk are compared at the end, since a draft must not be
// written.
void tst_lsp::document_symbols_follow_drafts()
{
    Lsp lsp(root);
    lsp.initialize({{"textDocument",
                     QJsonObject{{"documentSymbol",
                                  QJsonObject{{"hierarchicalDocumentSymbolSupport", true}}}}}});
    const QByteArray before = read_bytes(common);
    // Each line is a name, LSP's number for its kind, and its first and last line counted from 1;
    // members are indented under their owner. The kinds are 14 constant, 10 enum, 22 enum member,
    // 23 struct, 8 field and 12 function. The nesting is there because the client declared that it
    // can show it.
    const QString on_disk = "最大件数 14 3-3\n"
                            "色 10 4-7\n  赤 22 5-5\n  青 22 6-6\n"
                            "顧客情報 23 8-10\n  番号 8 9-9\n"
                            "合計する 12 11-13\n内部処理 12 14-15\n税込 12 16-19\n";
    QCOMPARE(symbols(lsp.call("textDocument/documentSymbol", document(common))), on_disk);

    // Unsaved: opened with a new Sub, then an incremental edit renames it.
    QStringList edited = common_lines;
    edited.insert(13, "Public Sub 追加()");
    edited.insert(14, "End Sub");
    lsp.notify("textDocument/didOpen",
               {{"textDocument", QJsonObject{{"uri", Lsp::uri(common)},
                                             {"languageId", "vb"},
                                             {"version", 1},
                                             {"text", edited.join("\r\n")}}}});
    lsp.notify("textDocument/didChange",
               {{"textDocument", QJsonObject{{"uri", Lsp::uri(common)}, {"version", 2}}},
                {"contentChanges",
                 QJsonArray{QJsonObject{
                     {"range", QJsonObject{{"start", QJsonObject{{"line", 13}, {"character", 11}}},
                                           {"end", QJsonObject{{"line", 13}, {"character", 13}}}}},
                     {"text", "追加する"}}}}});
    QCOMPARE(symbols(lsp.call("textDocument/documentSymbol", document(common))),
             QString("最大件数 14 3-3\n"
                     "色 10 4-7\n  赤 22 5-5\n  青 22 6-6\n"
                     "顧客情報 23 8-10\n  番号 8 9-9\n"
                     "合計する 12 11-13\n追加する 12 14-15\n内部処理 12 16-17\n"
                     "税込 12 18-21\n"));
    // The rest of the project sees the draft too.
    QCOMPARE(lsp.call("workspace/symbol", {{"query", "追加"}}).toArray().size(), 1);

    // Closing gives up the draft. Both the outline and the project's search return to the text on
    // disk, without 追加する.
    lsp.notify("textDocument/didClose", document(common));
    QCOMPARE(symbols(lsp.call("textDocument/documentSymbol", document(common))), on_disk);
    QCOMPARE(lsp.call("workspace/symbol", {{"query", "追加"}}).toArray().size(), 0);
    // The file on disk is as it was.
    QCOMPARE(read_bytes(common), before);
    QCOMPARE(lsp.finish(), 0);
}

void tst_lsp::folding_and_highlight()
{
    Lsp lsp(root);
    lsp.initialize();
    QStringList folds;
    for (const QJsonValue &v : lsp.call("textDocument/foldingRange", document(common)).toArray())
        folds << QStringLiteral("%1-%2")
                     .arg(v["startLine"].toInt() + 1)
                     .arg(v["endLine"].toInt() + 1);
    // Only procedures fold, each from its header to its last line. The enum at 4-7 and the type at
    // 8-10, which the outline does list, have no fold.
    QCOMPARE(folds.join(' '), QString("11-13 14-15 16-19"));
    QStringList highlights;
    // Highlights stay within the file asked about: the two calls in the form are given, the
    // definition in the other module is not. They carry ranges only, so the form's URI is added
    // for places().
    for (const QJsonValue &v : lsp.call("textDocument/documentHighlight", at(form, 5, 5)).toArray())
        highlights << places(
            QJsonArray{QJsonObject{{"uri", Lsp::uri(form)}, {"range", v["range"]}}});
    // Not in the string, nor in the comment nor the line that continues it.
    QCOMPARE(highlights.join(' '), QString("画面.frm:6:4-8 画面.frm:14:12-16"));
    QCOMPARE(lsp.finish(), 0);
}

// A file outside the workspace, and not opened with didOpen either, is read from disk when it is
// asked about and answered for by itself: its outline, and a call resolved to its own Private
// procedure.
void tst_lsp::file_of_no_project()
{
    QTemporaryDir other;
    const QString loose = other.filePath("単独.bas");
    write_cp932(loose, {"Attribute VB_Name = \"単独\"", "Private Sub 一人()", "End Sub",
                        "Sub 呼ぶ()", "    一人", "End Sub"});
    Lsp lsp(root);
    lsp.initialize();
    QCOMPARE(symbols(lsp.call("textDocument/documentSymbol", document(loose))),
             QString("一人 12 2-2\n呼ぶ 12 4-4\n"));
    QCOMPARE(places(lsp.call("textDocument/definition", at(loose, 4, 5))),
             QString("単独.bas:2:12-14"));
    QCOMPARE(lsp.finish(), 0);
}

// A workspace that begins empty, gains a folder and loses it. Notifications have no answer to wait
// for; each is followed by a search, which is handled after it, and the counts 0, 3 and 0 show its
// effect.
void tst_lsp::workspace_folders_followed()
{
    Lsp lsp; // no root at first
    lsp.initialize();
    QCOMPARE(lsp.call("workspace/symbol", {{"query", "印刷"}}).toArray().size(), 0);
    const QJsonObject folder{{"uri", Lsp::uri(root)}, {"name", "prj"}};
    lsp.notify("workspace/didChangeWorkspaceFolders",
               {{"event", QJsonObject{{"added", QJsonArray{folder}}, {"removed", QJsonArray()}}}});
    QCOMPARE(lsp.call("workspace/symbol", {{"query", "印刷"}}).toArray().size(), 3);
    lsp.notify("workspace/didChangeWorkspaceFolders",
               {{"event", QJsonObject{{"added", QJsonArray()}, {"removed", QJsonArray{folder}}}}});
    QCOMPARE(lsp.call("workspace/symbol", {{"query", "印刷"}}).toArray().size(), 0);
    QCOMPARE(lsp.finish(), 0);
}

// A module two projects list (a group's shared module) is answered once.
void tst_lsp::file_in_two_projects()
{
    QTemporaryDir group;
    // Both projects list 帳票.bas, and each has one file of its own. The module is thus loaded for
    // two projects, while the client knows one document and must see each place in it once.
    write_cp932(group.filePath("A.vbp"), {"Module=帳票; 帳票.bas", "Module=共通; 共通.bas"});
    write_cp932(group.filePath("B.vbp"), {"Class=顧客; 顧客.cls", "Module=帳票; 帳票.bas"});
    write_cp932(group.filePath("帳票.bas"), report_lines);
    write_cp932(group.filePath("共通.bas"), common_lines);
    write_cp932(group.filePath("顧客.cls"), class_lines);
    Lsp lsp(group.path());
    lsp.initialize();
    QStringList found;
    for (const QJsonValue &v : lsp.call("workspace/symbol", {{"query", "印刷"}}).toArray())
        found << places(QJsonArray{v.toObject().value("location")});
    // The order is compared too: both procedures named exactly 印刷 come before 設定印刷, though the
    // first and the last are in the same file.
    QCOMPARE(found.join(' '), QString("帳票.bas:2:11-13 顧客.cls:6:11-13 帳票.bas:4:11-15"));
    QJsonObject params = at(group.filePath("帳票.bas"), 1, 12);
    params.insert("context", QJsonObject{{"includeDeclaration", true}});
    // The class's 印刷 is another name: the object's.
    QCOMPARE(places(lsp.call("textDocument/references", params)), QString("帳票.bas:2:11-13"));
    // From 帳票.bas: its own, once, though both projects hold it.
    QCOMPARE(places(lsp.call("textDocument/definition", at(group.filePath("帳票.bas"), 1, 12))),
             QString("帳票.bas:2:11-13"));
    QCOMPARE(lsp.finish(), 0);
}

void tst_lsp::file_changed_on_disk()
{
    QTemporaryDir copy;
    const QString folder = copy.filePath("p");
    QDir().mkpath(folder);
    write_cp932(folder + "/P.vbp", {"Module=帳票; 帳票.bas"});
    write_cp932(folder + "/帳票.bas", report_lines);
    Lsp lsp(folder);
    lsp.initialize();
    // Asked before the file changes, so that the old text is known to be loaded. Otherwise a first
    // load after the change would find the new text and the notification would prove nothing.
    QCOMPARE(lsp.call("workspace/symbol", {{"query", "新しい"}}).toArray().size(), 0);
    write_cp932(folder + "/帳票.bas", report_lines + QStringList{"Sub 新しい()", "End Sub"});
    // Type 2 in LSP is a changed file; 3, used in one_message_a_load(), is a deleted one.
    lsp.notify("workspace/didChangeWatchedFiles",
               {{"changes",
                 QJsonArray{QJsonObject{{"uri", Lsp::uri(folder + "/帳票.bas")}, {"type", 2}}}}});
    QCOMPARE(lsp.call("workspace/symbol", {{"query", "新しい"}}).toArray().size(), 1);
    // Without a notification: the file's own requests see its new time.
    write_cp932(folder + "/帳票.bas",
                report_lines + QStringList{"Sub 新しい()", "End Sub", "Sub 二番目()", "End Sub"});
    QCOMPARE(symbols(lsp.call("textDocument/documentSymbol", document(folder + "/帳票.bas"))),
             QString("印刷 12 2-2\n設定印刷 12 4-4\n新しい 12 6-6\n二番目 12 8-8\n"));
    QCOMPARE(lsp.finish(), 0);
}

// The shared project lists one file that does not exist. Three rounds of two kinds of request give
// the server six occasions to complain, and it must do so once in the log and once in a message on
// screen.
void tst_lsp::unreadable_file_reported_once()
{
    Lsp lsp(root);
    lsp.initialize();
    for (int i = 0; i < 3; ++i) {
        lsp.call("workspace/symbol", {{"query", "印刷"}});
        lsp.call("textDocument/definition", at(form, 5, 6));
    }
    // messages() picks the texts of one kind from the notifications that arrived while answers
    // were awaited. The calls above therefore have to come first.
    const QStringList logged = messages(lsp, "window/logMessage");
    QCOMPARE(logged.size(), 1);
    QVERIFY2(logged.first().contains("消えた.cls が見つかりません。"), qPrintable(logged.first()));
    QCOMPARE(messages(lsp, "window/showMessage"),
             QStringList("プロジェクトに書かれた 1 個のファイルを読めません。"));
    QCOMPARE(lsp.finish(), 0);
}

// With no file missing nothing is shown at all; with a hundred, still a single message that gives
// the number.
void tst_lsp::one_message_a_load_data()
{
    QTest::addColumn<int>("missing");
    QTest::newRow("none") << 0;
    QTest::newRow("one") << 1;
    QTest::newRow("a hundred") << 100;
}

// A load of the workspace shows at most one message, which counts the files
// its projects list that cannot be read; each of those is a line of the
// client's log, once. A file that vanishes later is logged alone. None of
// it goes to standard error, which clients show as the server's errors.
void tst_lsp::one_message_a_load()
{
    QFETCH(int, missing);
    QTemporaryDir folder;
    // 在る.bas is listed and written in every row, so the project has a name to find even where
    // nothing is missing. The files 無0.bas and on are listed only.
    QStringList project{"Module=在る; 在る.bas"};
    for (int i = 0; i < missing; ++i)
        project << QStringLiteral("Module=無%1; 無%1.bas").arg(i);
    write_cp932(folder.filePath("one/P.vbp"), project);
    const QString there = folder.filePath("one/在る.bas");
    write_cp932(there, {"Attribute VB_Name = \"在る\"", "Public Sub 動く()", "End Sub"});
    // Neither of these two files is written. The folder stays outside the workspace until it is
    // added below, and until then it must cause no message.
    write_cp932(folder.filePath("two/Q.vbp"), {"Module=A; A.bas", "Module=B; B.bas"});

    Lsp lsp(folder.filePath("one"));
    lsp.initialize();
    for (int i = 0; i < 3; ++i)
        lsp.call("workspace/symbol", {{"query", "動く"}});
    QStringList shown;
    if (missing > 0)
        shown
            << QStringLiteral("プロジェクトに書かれた %1 個のファイルを読めません。").arg(missing);
    QCOMPARE(messages(lsp, "window/showMessage"), shown);
    QStringList logged = messages(lsp, "window/logMessage");
    QCOMPARE(logged.size(), missing);
    // The name is looked for with 無 before the number and ".bas" behind it, so the line of 無11.bas
    // is not counted for 無1.bas. Each missing file must have exactly one line.
    for (int i = 0; i < missing; ++i)
        QVERIFY2(logged.filter(QStringLiteral("無%1.bas が").arg(i)).size() == 1,
                 qPrintable(logged.join('\n')));

    // Another folder is another load.
    lsp.notify(
        "workspace/didChangeWorkspaceFolders",
        {{"event",
          QJsonObject{{"added", QJsonArray{QJsonObject{{"uri", Lsp::uri(folder.filePath("two"))},
                                                       {"name", "two"}}}},
                      {"removed", QJsonArray()}}}});
    lsp.call("workspace/symbol", {{"query", ""}});
    // The second load counts its own two files and not those of the first. In the row with a
    // hundred the log then has 102 lines, and 103 after the deletion below, while the messages on
    // screen stay at two.
    shown << QStringLiteral("プロジェクトに書かれた 2 個のファイルを読めません。");
    QCOMPARE(messages(lsp, "window/showMessage"), shown);
    QCOMPARE(messages(lsp, "window/logMessage").size(), missing + 2);

    // A file gone from disk is no load.
    QVERIFY(QFile::remove(there));
    // Type 3 is a deletion. It adds one line to the log and must leave the list of shown messages
    // as it was.
    lsp.notify("workspace/didChangeWatchedFiles",
               {{"changes", QJsonArray{QJsonObject{{"uri", Lsp::uri(there)}, {"type", 3}}}}});
    lsp.call("workspace/symbol", {{"query", ""}});
    QCOMPARE(messages(lsp, "window/showMessage"), shown);
    logged = messages(lsp, "window/logMessage");
    QCOMPARE(logged.size(), missing + 3);
    QVERIFY2(logged.last().contains("在る.bas が見つかりません。"), qPrintable(logged.last()));

    QCOMPARE(lsp.finish(), 0);
    // Read after finish(), when the process is over and all it wrote has arrived. Only lines with
    // the server's own prefix count, so that something a library prints does not fail the test.
    const QByteArray errors = lsp.process.readAllStandardError();
    QVERIFY2(!errors.contains("mokuji-lsp:"), errors.constData());
}

// Under another language the core's failures read in English, as
// mokuji-index prints them.
void tst_lsp::failures_in_english()
{
    QTemporaryDir folder;
    write_cp932(folder.filePath("P.vbp"), {"Module=Gone; Gone.bas"});
    // LC_ALL overrides LANG and the single categories, but LANGUAGE goes before it when a language
    // for messages is chosen. It is removed so that a setting of the machine running the test
    // cannot bring another language back.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", "en_US.UTF-8");
    env.insert("LANG", "en_US.UTF-8");
    env.remove("LANGUAGE");
    Lsp lsp(folder.path(), env);
    lsp.initialize();
    lsp.call("workspace/symbol", {{"query", ""}});
    // The total is checked as well as each kind: one line in the log, one message, and no
    // notification of any other kind.
    QCOMPARE(lsp.notifications.size(), 2);
    // The failure names the file as the platform writes paths, with backslashes on Windows, so the
    // expected path is converted in the same way.
    QCOMPARE(messages(lsp, "window/logMessage"),
             QStringList(QDir::toNativeSeparators(folder.filePath("Gone.bas")) + " not found"));
    QCOMPARE(messages(lsp, "window/showMessage"),
             QStringList("1 file listed in projects cannot be read"));
    QCOMPARE(lsp.finish(), 0);
}

// "found" is how many procedures match 税込. Read as CP932 the name is there, 1; read as 1252 the
// same bytes are other letters, 0. "refused" says whether the log must mention the option's value.
void tst_lsp::code_page_in_any_locale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QJsonValue>("option");
    QTest::addColumn<int>("found");
    QTest::addColumn<bool>("refused");
    // Under Wine the locale is the system's code page (932), whatever LC_ALL
    // says: these rows hold there too.
    const QJsonValue none;
    QTest::newRow("English locale, decided from the bytes")
        << "en_US.UTF-8" << QStringList() << none << 1 << false;
    QTest::newRow("C.UTF-8, decided from the bytes")
        << "C.UTF-8" << QStringList() << none << 1 << false;
    QTest::newRow("codePage 1252 wins")
        << "en_US.UTF-8" << QStringList() << QJsonValue(1252) << 0 << false;
    QTest::newRow("--code-page 1252 wins")
        << "en_US.UTF-8" << QStringList{"--code-page", "1252"} << none << 0 << false;
    // The client's option goes before the command line: 1252 from the arguments alone would find
    // nothing, and the 932 of the option finds the name.
    QTest::newRow("codePage over --code-page")
        << "en_US.UTF-8" << QStringList{"--code-page=1252"} << QJsonValue(932) << 1 << false;
    // A value that cannot be used is reported and then passed over. The page is decided as if none
    // had been given, so the name is found all the same. The next row does so with text in place
    // of a number.
    QTest::newRow("codePage that cannot be read: the default")
        << "en_US.UTF-8" << QStringList() << QJsonValue(99999) << 1 << true;
    QTest::newRow("codePage not a number: the default")
        << "en_US.UTF-8" << QStringList() << QJsonValue("cp932") << 1 << true;
}

// A Japanese project in any locale: its names are found as they are, unless
// another page is chosen.
void tst_lsp::code_page_in_any_locale()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, arguments);
    QFETCH(QJsonValue, option);
    QFETCH(int, found);
    QFETCH(bool, refused);
    QTemporaryDir folder;
    write_cp932(folder.filePath("P.vbp"), {"Type=Exe", "Module=売上; 売上.bas"});
    write_cp932(folder.filePath("売上.bas"),
                {"Attribute VB_Name = \"売上\"", "' 消費税を足した金額を返す",
                 "Public Function 税込金額(ByVal 金額 As Currency)", "End Function"});
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", locale);
    env.insert("LANG", locale);
    env.remove("LANGUAGE");
    Lsp lsp(folder.path(), env, arguments);
    QJsonObject options;
    if (!option.isUndefined())
        options.insert("codePage", option);
    lsp.initialize({}, options);
    QCOMPARE(lsp.call("workspace/symbol", {{"query", "税込"}}).toArray().size(), found);
    // The space behind the value is part of the match, so 99999 would not be taken for a longer
    // number that begins with it.
    const QString said = QStringLiteral("codePage %1 ").arg(option.toVariant().toString());
    bool logged = false;
    for (const QString &m : messages(lsp, "window/logMessage"))
        logged = logged || m.startsWith(said);
    QCOMPARE(logged, refused);
    QCOMPARE(lsp.finish(), 0);
}

// A bad argument ends the program at once with status 2 and its message on standard error. Help is
// an answer rather than a failure: status 0, on standard output. The third row ends with
// --code-page, so there is nothing left to take as its value.
void tst_lsp::code_page_option_refused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("said");
    QTest::newRow("no converter") << QStringList{"--code-page", "99999"} << 2
                                  << QByteArray("code page 99999 cannot be read");
    QTest::newRow("not a number") << QStringList{"--code-page=x"} << 2
                                  << QByteArray("code page x cannot be read");
    QTest::newRow("no value") << QStringList{"--stdio", "--code-page"} << 2
                              << QByteArray("missing value after --code-page");
    QTest::newRow("help") << QStringList{"--help"} << 0 << QByteArray("--code-page N");
}

// Started as a plain process and not through Lsp, since it has to end by itself, before any
// message is exchanged and while its input is still open.
void tst_lsp::code_page_option_refused()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QByteArray, said);
    QProcess p;
    p.start(program, arguments);
    QVERIFY(p.waitForFinished(patience_ms));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), status);
    const QByteArray text = status == 0 ? p.readAllStandardOutput() : p.readAllStandardError();
    QVERIFY2(text.contains(said), text.constData());
}

// Each row is what goes into the pipe, byte for byte, with the error code expected for it. The
// codes are those of JSON-RPC and LSP: -32700 not parsed, -32600 not a valid request, -32601
// unknown method, -32602 bad parameters, -32002 not initialized yet.
void tst_lsp::bad_input_data()
{
    QTest::addColumn<bool>("initialize");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("code"); // 0: an answer without a result
    const QByteArray definition_of =
        R"({"jsonrpc":"2.0","id":7,"method":"textDocument/definition","params":{"textDocument":{"uri":"%1"},"position":{"line":%2,"character":%3}}})";
    auto definition_at = [&](const QString &uri, int line, int character) {
        return frame(QString::fromUtf8(definition_of).arg(uri).arg(line).arg(character).toUtf8());
    };
    // The frame is right and its length true; only the JSON inside breaks off. The next frame
    // therefore begins where it should, unlike in the rows with a bad header.
    QTest::newRow("malformed JSON") << true << frame(R"({"jsonrpc":"2.0","id":7,"meth)") << -32700;
    QTest::newRow("not an object") << true << frame("[1,2]") << -32600;
    QTest::newRow("no method") << true << frame(R"({"jsonrpc":"2.0","id":7})") << -32600;
    QTest::newRow("unknown method")
        << true << frame(R"({"jsonrpc":"2.0","id":7,"method":"textDocument/nothing"})") << -32601;
    QTest::newRow("before initialize")
        << false
        << frame(R"({"jsonrpc":"2.0","id":7,"method":"workspace/symbol","params":{"query":""}})")
        << -32002;
    // Without a length the server cannot know where this message ends. It has to answer and then
    // find the header of the next message by itself, which the request at the end of bad_input()
    // depends on.
    QTest::newRow("no Content-Length")
        << true << QByteArray("Content-Type: application/json\r\n\r\n{\"jsonrpc\":\"2.0\"}")
        << -32700;
    QTest::newRow("Content-Length not a number")
        << true << QByteArray("Content-Length: many\r\n\r\n{\"jsonrpc\":\"2.0\"}") << -32700;
    // The first 12 bytes of the body are {"jsonrpc":" and no JSON. The rest of the message stays
    // in the pipe and must be passed over up to the next header; the shutdown named in it must not
    // happen, or the request that follows would be refused.
    QTest::newRow("Content-Length too short")
        << true
        << QByteArray(
               "Content-Length: 12\r\n\r\n{\"jsonrpc\":\"2.0\",\"id\":7,\"method\":\"shutdown\"}")
        << -32700;
    // 64 MiB is 67108864 bytes, and this is one more. The whole body is really sent, so the server
    // has to get past it before it can read the next message.
    QTest::newRow("over 64 MiB") << true
                                 << QByteArray("Content-Length: 67108865\r\n\r\n")
                                        + QByteArray(67108865, ' ')
                                 << -32600;
    QTest::newRow("not a file: URI")
        << true << definition_at("http://example.org/a.bas", 0, 0) << -32602;
    QTest::newRow("not a URI") << true << definition_at("共通.bas", 0, 0) << -32602;
    // The URI is well formed and the file is not there. That is a question without an answer, not
    // an error.
    QTest::newRow("no such file") << true << definition_at(Lsp::uri(root + "/無い.bas"), 0, 0) << 0;
    QTest::newRow("past the end of a line")
        << true << definition_at(Lsp::uri(root + "/画面.frm"), 5, 999) << 0;
    QTest::newRow("past the end of the file")
        << true << definition_at(Lsp::uri(root + "/画面.frm"), 99999, 0) << 0;
    QTest::newRow("position missing")
        << true
        << frame(R"({"jsonrpc":"2.0","id":7,"method":"textDocument/definition","params":{}})")
        << -32602;
    // Each method's parameters are read into their types before it runs.
    const QString uri = Lsp::uri(root + "/画面.frm");
    // The parameters are given as JSON text, so that a row can hold values of the wrong type. Both
    // places are filled by one arg() call: with two in a row, a percent sign in the text put in
    // first could be taken for the second place.
    auto call = [](const QString &method, const QString &params) {
        return frame(QString(R"({"jsonrpc":"2.0","id":7,"method":"%1","params":%2})")
                         .arg(method, params)
                         .toUtf8());
    };
    QTest::newRow("line a string")
        << true
        << call("textDocument/hover",
                QString(R"({"textDocument":{"uri":"%1"},"position":{"line":"5","character":6}})")
                    .arg(uri))
        << -32602;
    QTest::newRow("character a fraction")
        << true
        << call("textDocument/documentHighlight",
                QString(R"({"textDocument":{"uri":"%1"},"position":{"line":5,"character":6.5}})")
                    .arg(uri))
        << -32602;
    QTest::newRow("params an array")
        << true << call("textDocument/documentSymbol", "[1]") << -32602;
    QTest::newRow("query a number") << true << call("workspace/symbol", R"({"query":7})") << -32602;
    QTest::newRow("textDocument a string")
        << true << call("textDocument/foldingRange", R"({"textDocument":"a.bas"})") << -32602;
}

// Sends the row's bytes, takes the first answer, then asks something ordinary. The second half
// matters as much as the first: whatever came in, the server must have found its place in the
// stream again.
void tst_lsp::bad_input()
{
    QFETCH(bool, initialize);
    QFETCH(QByteArray, bytes);
    QFETCH(int, code);
    Lsp lsp(root);
    if (initialize)
        lsp.initialize();
    lsp.send_raw(bytes);
    QJsonObject first;
    // Notifications such as log messages have a method, answers have none. They may arrive first
    // and are passed over.
    do
        first = lsp.read();
    while (first.contains("method"));
    if (code == 0) {
        QVERIFY2(first.contains("result") && first.value("result").isNull(),
                 json(first).constData());
    } else {
        QCOMPARE(first.value("error").toObject().value("code").toInt(), code);
        // Only the presence of an id is checked. Where the request could not be read its id is
        // unknown, and JSON-RPC then wants null.
        QVERIFY(first.contains("id"));
    }
    // It reads on and answers as before.
    if (!initialize)
        lsp.initialize();
    QCOMPARE(places(lsp.call("textDocument/definition", at(form, 5, 6))),
             QString("共通.bas:11:11-15"));
    QCOMPARE(lsp.finish(), 0);
}

#ifdef Q_OS_WIN

namespace {

// A path's file: URI as VS Code writes it: the drive letter in lower case,
// its colon percent-encoded, UTF-8 percent-encoded past ASCII.
QString vs_code_uri(const QString &path)
{
    const QString p = QDir::fromNativeSeparators(path);
    return "file:///" + p.left(1).toLower() + "%3A"
           + QString::fromLatin1(QUrl::toPercentEncoding(p.mid(2), "/"));
}

// The document a file: URI names as a client tells its documents apart: by
// the path, the drive letter in either case.
QString client_document(const QString &uri)
{
    // Something that is not a file: URI comes back with a note in front. It can equal no expected
    // path, so the comparison fails and shows what the server wrote.
    const QUrl url(uri, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("file"))
        return "(not a file: URI) " + uri;
    QString path = url.path(QUrl::FullyDecoded);
    if (path.size() >= 3 && path[0] == '/' && path[2] == ':')
        path.remove(0, 1);
    return path.left(1).toLower() + path.mid(1);
}

} // namespace

void tst_lsp::windows_file_uris_data()
{
    QTest::addColumn<bool>("vs_code");
    QTest::addColumn<bool>("beside_program"); // else in the temporary folder
    QTest::newRow("VS Code's file:///c%3A/, temporary folder") << true << false;
    QTest::newRow("VS Code's file:///c%3A/, program's drive") << true << true;
    QTest::newRow("file:///Z:/ as written, program's drive") << false << true;
}

// A Windows client's URIs: the drive letter as VS Code or others write it,
// the class file under the case the disk has (the project writes it in
// upper case). The answers name the files as the client does, Japanese
// names whole, and the client's unsaved text is the project's file.
void tst_lsp::windows_file_uris()
{
    QFETCH(bool, vs_code);
    QFETCH(bool, beside_program);
    // An empty template makes the folder in the system's temporary place; the other puts it beside
    // the test program, which may be on another drive. The six X are replaced by Qt to make the
    // name unique.
    QTemporaryDir other(beside_program ? QCoreApplication::applicationDirPath() + "/lsp-XXXXXX"
                                       : QString());
    QVERIFY(other.isValid());
    const QString folder = other.filePath("業務");
    write_cp932(folder + "/業務.vbp", {"Type=Exe", "Module=共通; 共通.bas", "Form=画面.frm",
                                       "Class=顧客; CLASSES\\顧客.CLS", "Module=帳票; 帳票.bas"});
    write_cp932(folder + "/共通.bas", common_lines);
    write_cp932(folder + "/画面.frm", form_lines);
    write_cp932(folder + "/Classes/顧客.cls", class_lines);
    write_cp932(folder + "/帳票.bas", report_lines);
    // Without a name it gives the folder itself, for the workspace's root. All URIs the test sends
    // come from here, so a row writes every one of them in the same way.
    const auto uri_of = [&](const QString &name) {
        const QString path = name.isEmpty() ? folder : folder + '/' + name;
        return vs_code ? vs_code_uri(path) : Lsp::uri(path);
    };
    const QString form_uri = uri_of("画面.frm");
    const QString class_uri = uri_of("Classes/顧客.cls");
    if (vs_code)
        QVERIFY2(form_uri.contains("%3A/"), qPrintable(form_uri));
    else
        QVERIFY2(form_uri.startsWith("file:///" + folder.left(2) + '/'), qPrintable(form_uri));

    Lsp lsp;
    // The handshake is made by hand, because the root and the workspace folder have to be written
    // as this row's client writes them. initialized follows the answer, as the protocol wants.
    lsp.call("initialize", {{"processId", QJsonValue()},
                            {"capabilities", QJsonObject()},
                            {"rootUri", uri_of(QString())},
                            {"workspaceFolders", QJsonArray{QJsonObject{{"uri", uri_of(QString())},
                                                                        {"name", "業務"}}}}});
    lsp.notify("initialized");
    const auto position = [](const QString &uri, int line, int character) {
        return QJsonObject{{"textDocument", QJsonObject{{"uri", uri}}},
                           {"position", QJsonObject{{"line", line}, {"character", character}}}};
    };
    // "file line:start-end" of each location, the file as the client knows it.
    const auto found = [&](const QJsonValue &locations) {
        // The places are joined by a bar and not by a space, since a path on Windows may have
        // spaces in it.
        QStringList out;
        for (const QJsonValue &v : locations.toArray()) {
            const QJsonObject l = v.toObject();
            const QJsonObject start = l["range"]["start"].toObject();
            out << QStringLiteral("%1 %2:%3-%4")
                       .arg(client_document(l["uri"].toString()))
                       .arg(start["line"].toInt() + 1)
                       .arg(start["character"].toInt())
                       .arg(l["range"]["end"]["character"].toInt());
        }
        return out.join(QLatin1Char('|'));
    };
    // These hide the fields of the same names: within this test they are paths in its own folder,
    // in the form client_document() gives.
    const QString common = client_document(uri_of("共通.bas"));
    const QString form = client_document(form_uri);
    const QString klass = client_document(class_uri);
    const QString report = client_document(uri_of("帳票.bas"));
    QVERIFY2(common.endsWith("/業務/共通.bas"), qPrintable(common));

    QCOMPARE(found(lsp.call("textDocument/definition", position(form_uri, 5, 6))),
             common + " 11:11-15");
    // The module's 印刷 from the form; the class's is the object's own.
    QJsonObject references = position(form_uri, 10, 11);
    references.insert("context", QJsonObject{{"includeDeclaration", true}});
    QCOMPARE(found(lsp.call("textDocument/references", references)),
             form + " 11:10-12|" + report + " 2:11-13");
    // Asked from the class, the same name means the object's own procedure, so neither the
    // module's 印刷 nor the form's call of it is among the places.
    references = position(class_uri, 5, 12);
    references.insert("context", QJsonObject{{"includeDeclaration", true}});
    QCOMPARE(found(lsp.call("textDocument/references", references)), klass + " 6:11-13");

    // The client's unsaved class, under its URI: the project's file.
    QStringList edited = class_lines;
    edited.insert(7, "Public Sub 追加印刷()");
    edited.insert(8, "End Sub");
    lsp.notify("textDocument/didOpen",
               {{"textDocument", QJsonObject{{"uri", class_uri},
                                             {"languageId", "vb"},
                                             {"version", 1},
                                             {"text", edited.join("\r\n")}}}});
    const QJsonArray symbols = lsp.call("workspace/symbol", {{"query", "追加印刷"}}).toArray();
    // One result with 顧客 as its container shows that the draft took the place of the project's
    // class, although the URI, the project file and the disk may each spell its path differently.
    // Taken for another file, it would have no part in the search.
    QCOMPARE(symbols.size(), 1);
    QCOMPARE(symbols[0]["name"].toString(), QString("追加印刷"));
    QCOMPARE(symbols[0]["containerName"].toString(), QString("顧客"));
    QCOMPARE(found(QJsonArray{symbols[0]["location"]}), klass + " 8:11-15");
    QCOMPARE(found(lsp.call("textDocument/definition", position(class_uri, 7, 12))),
             klass + " 8:11-15");
    lsp.notify("textDocument/didClose", {{"textDocument", QJsonObject{{"uri", class_uri}}}});
    QCOMPARE(lsp.call("workspace/symbol", {{"query", "追加印刷"}}).toArray().size(), 0);
    QCOMPARE(lsp.finish(), 0);
}

#endif

// The set-up the README gives for an editor of the language server: the
// indented block after its bullet, unindented.
QString readme_snippet(const QString &editor)
{
    // The source folder comes from the build as a literal and is joined with the file's name when
    // compiled, so the README tested is that of the source tree.
    const QStringList lines =
        QString::fromUtf8(read_bytes(QStringLiteral(MOKUJI_SOURCE_DIR "/README.md"))).split('\n');
    const QString indent(6, QLatin1Char(' '));
    // A list's indexOf() wants the expression to match the whole line, hence the .* at the ends.
    // If the heading is not found, the -1 becomes 0 and the bullet is looked for from the top.
    qsizetype i = lines.indexOf(QRegularExpression("## .*`mokuji-lsp`"));
    i = lines.indexOf(QRegularExpression("- \\*\\*" + editor + "\\*\\*.*"),
                      std::max<qsizetype>(i, 0));
    if (i < 0)
        return QString();
    // Passes over the bullet's own lines to the first one indented by six spaces, where the block
    // begins.
    while (++i < lines.size() && !lines[i].startsWith(indent)) {
    }
    QStringList block;
    // Empty lines inside the block belong to it, though they have no indent. Those behind it are
    // taken up as well and removed again below.
    for (; i < lines.size() && (lines[i].startsWith(indent) || lines[i].isEmpty()); ++i)
        block << lines[i].mid(indent.size());
    while (!block.isEmpty() && block.last().isEmpty())
        block.removeLast();
    return block.join('\n') + '\n';
}

// The CP932 project the editors work on, each file's lines with `%1` where
// the module's procedure is named. Its calls follow Japanese text on their
// lines, one of them qualified, in a class (which Vim's and Neovim's own
// detection take for Smalltalk); a comment, a string and a longer name hold
// the same text, which a rename leaves alone.
const QList<QPair<QString, QStringList>> editor_sources = {
    {"業務.vbp", {"Type=Exe", "Module=共通; 共通.bas", "Class=顧客; 顧客.cls"}},
    {"共通.bas",
     {"Attribute VB_Name = \"共通\"", "Option Explicit", "Public Sub %1(ByVal n As Long)",
      "    Dim 合計する値 As Long", "End Sub"}},
    {"顧客.cls",
     {"VERSION 1.0 CLASS", "BEGIN", "  MultiUse = -1  'True", "END", "Attribute VB_Name = \"顧客\"",
      "Public Sub 印刷()", "    Debug.Print \"日本\": %1 1", "    ' 合計する前に印刷する",
      "    Call 共通.%1(2): Debug.Print \"合計する\"", "End Sub"}},
};

// Every line ends in CR LF, the last one too. The same function makes the files and the expected
// result of a rename, so the two differ in the procedure's name alone.
QByteArray editor_file_bytes(const QStringList &lines, const QString &name)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += mokuji::encode_ansi(QString(line).replace("%1", name), 932) + "\r\n";
    return bytes;
}

// Writes the project with its procedure named 合計する; the class's path.
QString editor_project(const QString &folder)
{
    for (const auto &[file, lines] : editor_sources)
        write_bytes(folder + '/' + file, editor_file_bytes(lines, "合計する"));
    return folder + "/顧客.cls";
}

// The files of the project that are not, byte for byte, CP932 with CR LF and
// the procedure named `name` at every place: each with the text it holds.
QStringList editor_files_not_named(const QString &folder, const QString &name)
{
    // Whole files are compared, so one look covers several rules: no call is missed, the comment,
    // the string and 合計する値 are left alone, and the editor has saved in CP932 with its line ends.
    // The decoded text is there for the failure message.
    QStringList wrong;
    for (const auto &[file, lines] : editor_sources) {
        const QByteArray bytes = read_bytes(folder + '/' + file);
        if (bytes != editor_file_bytes(lines, name))
            wrong << file + ":\n" + mokuji::decode_ansi(bytes, 932);
    }
    return wrong;
}

#ifndef Q_OS_WIN
// Most users' locale, en_US.UTF-8, in `environment`. Where the system lacks
// it, it is made from glibc's sources into `folder` and found through
// LOCPATH, so that no root and no change to the system is needed; where it
// cannot be made either, C.UTF-8 stands in, and the test says so.
void use_english_locale(QProcessEnvironment &environment, const QString &folder)
{
    QString name = QStringLiteral("en_US.UTF-8");
    // Only asks whether the system has the locale, for all categories. The locale of the test
    // process itself stays as it is, and the object is freed at once.
    if (locale_t system = newlocale(LC_ALL_MASK, "en_US.UTF-8", nullptr)) {
        freelocale(system);
    } else {
        const QString made = folder + "/en_US.UTF-8";
        // The three editor tests pass the same folder. The first that needs the locale makes it,
        // and the others find LC_CTYPE there.
        if (!QFileInfo::exists(made + "/LC_CTYPE")) {
            QDir().mkpath(folder);
            // A name with a slash makes localedef write a directory there instead of adding to the
            // system's archive, and -c lets it go on after warnings. Whether it worked is told by
            // the file looked for next, not by its status.
            QProcess::execute("localedef", {"-i", "en_US", "-f", "UTF-8", "-c", made});
        }
        if (QFileInfo::exists(made + "/LC_CTYPE")) {
            environment.insert("LOCPATH", folder);
        } else {
            qWarning("en_US.UTF-8 cannot be made here (localedef failed): the editors run "
                     "under C.UTF-8");
            name = QStringLiteral("C.UTF-8");
        }
    }
    environment.remove("LANGUAGE");
    environment.insert("LANG", name);
    environment.insert("LC_ALL", name);
}
#endif

// Runs an editor headless in the project's folder, under en_US.UTF-8, with a
// home of its own and the server first on PATH; the lines its script wrote.
QStringList run_editor(const QString &editor, const QStringList &arguments, const QString &home,
                       const QString &folder)
{
    // The script learns this path from MOKUJI_OUT and writes it as its last act, so a file there
    // means that it ran to the end. Every failure comes back as a line or two of text in place of
    // the result, which the caller's comparison then shows.
    const QString out = home + "/result.txt";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
#ifndef Q_OS_WIN
    use_english_locale(env, QFileInfo(home).absolutePath() + "/locale");
#endif
    env.insert("HOME", home);
    // Without it the configuration is looked for in .config under HOME, where neovim_client() puts
    // its init.lua. State, data and cache go below the same home, so nothing of the user's own
    // set-up is read or written.
    env.remove("XDG_CONFIG_HOME");
    env.insert("XDG_STATE_HOME", home + "/state");
    env.insert("XDG_DATA_HOME", home + "/data");
    env.insert("XDG_CACHE_HOME", home + "/cache");
    // The README's set-ups start the server by its name. With its folder first on PATH that name
    // means the program under test, even where another one is installed.
    env.insert("PATH", QFileInfo(program).absolutePath() + ':' + env.value("PATH"));
    env.insert("MOKUJI_OUT", out);
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(folder);
    // An editor that asks a question finds the end of input and does not wait for a key until the
    // time is up.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(editor, arguments);
    if (!process.waitForStarted(10000))
        return {"did not start"};
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished(5000);
        return {"did not finish"};
    }
    if (!QFileInfo::exists(out))
        return {"wrote nothing", QString::fromLocal8Bit(process.readAllStandardError())};
    // split() gives at least one item, so last() is there even for an empty file. The newline at
    // the end would otherwise count as one more, empty line.
    QStringList lines = QString::fromUtf8(read_bytes(out)).split('\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Neovim's built-in client, headless, set up by the README's init.lua: it
// starts the server for a class read as CP932, goes to the definition of
// the name under the cursor and writes where it landed, renames it there and
// writes every file. Neovim logs each line the server writes to standard
// error as an error: there are none.
void tst_lsp::neovim_client()
{
#ifdef Q_OS_WIN
    QSKIP("Neovim is a Linux program, which a Windows process under Wine cannot start");
#endif
    const QString nvim = QStandardPaths::findExecutable("nvim");
    if (nvim.isEmpty())
        QSKIP("Neovim is not installed (scripts/test.sh installs the neovim package)");
    const QString init = readme_snippet("Neovim");
    // Stops here if the README's block was not found or is another one. Otherwise the editor would
    // run without its set-up and fail later in a way harder to read.
    QVERIFY2(init.contains("vim.filetype.add"), qPrintable(init));
    const QString home = dir.filePath("nvim-home");
    const QString folder = dir.filePath("nvim-project");
    const QString file = editor_project(folder);
    write_bytes(home + "/.config/nvim/init.lua", init.toUtf8());
    // The script looks for 計する, not the whole name, so the cursor is on the second character and
    // Japanese text stands before it on the line: a column counted in the wrong unit misses the
    // name. Each step that waits for the server polls for up to ten seconds. The result is written
    // last, after all buffers are saved.
    write_bytes(home + "/definition.lua", R"LUA(
local lines = { vim.bo.filetype, vim.bo.fileencoding }
local client
vim.wait(10000, function()
  client = vim.lsp.buf_get_clients(0)[next(vim.lsp.buf_get_clients(0)) or 0]
  return client ~= nil and client.server_capabilities ~= nil
    and next(client.server_capabilities) ~= nil
end, 20)
table.insert(lines, client and client.offset_encoding or 'no client')
vim.fn.search('計する')
vim.lsp.buf.definition()
vim.wait(10000, function() return vim.fn.expand('%:t') ~= '顧客.cls' end, 20)
local cursor = vim.api.nvim_win_get_cursor(0)
vim.list_extend(lines, { vim.fn.expand('%:t'), cursor[1] .. ':' .. cursor[2],
  vim.api.nvim_get_current_line() })
vim.lsp.buf.rename('集計する')
vim.wait(10000, function() return vim.api.nvim_get_current_line():find('集計する') end, 20)
vim.cmd('wall')
vim.list_extend(lines, { vim.api.nvim_get_current_line(), vim.v.ctype })
vim.fn.writefile(lines, os.getenv('MOKUJI_OUT'))
vim.cmd('qall!')
)LUA");
    // -i NONE and -n keep Neovim from its history and swap files. The class is given by its name
    // alone, since run_editor() starts the editor in the project's folder.
    const QStringList lines =
        run_editor(nvim,
                   {"--headless", "-i", "NONE", "-n", QFileInfo(file).fileName(), "-c",
                    "luafile " + home + "/definition.lua"},
                   home, folder);
    // The class taken for VB and read as CP932, an encoding of positions
    // agreed (Neovim 0.7 asks for none: UTF-16; later ones prefer UTF-8), the
    // definition in the module, the cursor on the name.
    QCOMPARE(lines.size(), 8);
    QCOMPARE(lines[0], QString("vb"));
    QCOMPARE(lines[1], QString("cp932"));
    QVERIFY2(lines[2] == "utf-16" || lines[2] == "utf-8", qPrintable(lines[2]));
    // The file landed in, the cursor, and its line before and after the rename. Neovim counts
    // lines from 1 and columns from 0 in bytes, and "Public Sub " is 11 bytes: 3:11.
    QCOMPARE(lines.mid(3, 4),
             QStringList({"共通.bas", "3:11", "Public Sub 合計する(ByVal n As Long)",
                          "Public Sub 集計する(ByVal n As Long)"}));
    QVERIFY2(lines[7] == "en_US.UTF-8" || lines[7] == "C.UTF-8", qPrintable(lines[7]));
    QCOMPARE(editor_files_not_named(folder, "集計する"), QStringList());
    const QStringList errors = QString::fromUtf8(read_bytes(home + "/cache/nvim/lsp.log"))
                                   .split('\n')
                                   .filter(QRegularExpression("^\\[ERROR\\]"));
    QCOMPARE(errors, QStringList());
}

// Emacs with eglot, in batch, set up by the README's init.el: the same
// definition and rename, the buffers saved as save-some-buffers does, and
// nothing in the server's standard error buffer.
void tst_lsp::eglot_client()
{
#ifdef Q_OS_WIN
    QSKIP("Emacs is a Linux program, which a Windows process under Wine cannot start");
#endif
    const QString emacs = QStandardPaths::findExecutable("emacs");
    if (emacs.isEmpty())
        QSKIP("Emacs is not installed (scripts/test.sh installs the emacs-nox package)");
    const QString init = readme_snippet("Emacs");
    QVERIFY2(init.contains("eglot-server-programs"), qPrintable(init));
    const QString home = dir.filePath("emacs-home");
    const QString folder = dir.filePath("emacs-project");
    const QString file = editor_project(folder);
    write_bytes(home + "/.emacs.d/init.el", init.toUtf8());
    // Batch mode reads no init file, so the script loads packages and init.el itself. It goes
    // behind 計する and two characters back, which leaves point inside the name. It writes its result
    // in UTF-8 whatever the buffers use, as run_editor() reads it so.
    write_bytes(home + "/definition.el", R"EL(;; -*- coding: utf-8 -*-
;; What an interactive start does before this: the installed packages, then init.el.
(package-activate-all)
(unless (locate-library "eglot")
  (write-region "no eglot" nil (getenv "MOKUJI_OUT"))
  (kill-emacs 0))
(load (expand-file-name "~/.emacs.d/init.el"))
(find-file "顧客.cls")
(let ((out (list (symbol-name major-mode) (symbol-name buffer-file-coding-system))))
  (call-interactively #'eglot)
  (search-forward "計する")
  (backward-char 2)
  (call-interactively #'xref-find-definitions)
  (setq out (append out (list (buffer-name)
                              (format "%d:%d" (line-number-at-pos) (current-column))
                              (buffer-substring-no-properties (line-beginning-position)
                                                              (line-end-position)))))
  (eglot-rename "集計する")
  (save-some-buffers t)
  (setq out (append out (list (buffer-substring-no-properties (line-beginning-position)
                                                              (line-end-position))
                              (with-current-buffer (jsonrpc-stderr-buffer (eglot-current-server))
                                (concat "stderr:" (buffer-string)))
                              (locale-info 'codeset))))
  (let ((coding-system-for-write 'utf-8))
    (write-region (mapconcat #'identity out "\n") nil (getenv "MOKUJI_OUT"))))
(kill-emacs 0)
)EL");
    const QStringList lines =
        run_editor(emacs, {"--batch", "-l", home + "/definition.el"}, home, folder);
    // The script writes this one line and stops where eglot cannot be found. It has to be looked
    // at before the comparison, which would call it a failure.
    if (lines == QStringList("no eglot"))
        QSKIP("eglot is not installed (scripts/test.sh installs the elpa-eglot package)");
    QCOMPARE(lines, QStringList({"vb6-mode", "japanese-cp932-dos", "共通.bas", "3:11",
                                 "Public Sub 合計する(ByVal n As Long)",
                                 "Public Sub 集計する(ByVal n As Long)", "stderr:", "UTF-8"}));
    QCOMPARE(editor_files_not_named(folder, "集計する"), QStringList());
}

// Vim with ALE, set up by the README's .vimrc: the same definition and
// rename, with ALE's columns in bytes, the new name typed at its prompt; ALE
// writes each file it changes.
void tst_lsp::vim_ale_client()
{
#ifdef Q_OS_WIN
    QSKIP("Vim is a Linux program, which a Windows process under Wine cannot start");
#endif
    const QString vim = QStandardPaths::findExecutable("vim");
    if (vim.isEmpty())
        QSKIP("Vim is not installed (scripts/test.sh installs the vim package)");
    const QString vimrc = readme_snippet("Vim");
    QVERIFY2(vimrc.contains("ale#linter#Define"), qPrintable(vimrc));
    const QString home = dir.filePath("vim-home");
    const QString folder = dir.filePath("vim-project");
    const QString file = editor_project(folder);
    write_bytes(home + "/.vimrc", vimrc.toUtf8());
    // ALE works in the background, so the script polls every 50 ms, for up to 20 seconds, until
    // the other file or the new name is there. The keys for the rename are queued before the
    // command, since its prompt takes them from there: Ctrl-U clears what the prompt offers, then
    // come the new name and Enter. col() counts from 1, hence the minus one.
    write_bytes(home + "/definition.vim", R"VIM(
if !exists(':ALEGoToDefinition')
  call writefile(['no ALE'], $MOKUJI_OUT)
  qall!
endif
let s:out = [&filetype, &fileencoding]
call search('計する')
ALEGoToDefinition
let s:start = reltime()
while expand('%:t') ==# '顧客.cls' && reltimefloat(reltime(s:start)) < 20
  sleep 50m
endwhile
let s:out += [expand('%:t'), line('.') . ':' . (col('.') - 1), getline('.')]
call feedkeys("\<C-u>集計する\<CR>", 't')
ALERename
let s:start = reltime()
while getline('.') !~# '集計する' && reltimefloat(reltime(s:start)) < 20
  sleep 50m
endwhile
call writefile(s:out + [getline('.'), v:ctype], $MOKUJI_OUT)
qall!
)VIM");
    // -X keeps Vim from looking for an X server, and --not-a-term from complaining that it has no
    // terminal. The script given with -S runs after the file is loaded.
    const QStringList lines = run_editor(vim,
                                         {"-X", "-n", "-i", "NONE", "--not-a-term", "-S",
                                          home + "/definition.vim", QFileInfo(file).fileName()},
                                         home, folder);
    if (lines == QStringList("no ALE"))
        QSKIP("ALE is not installed (scripts/test.sh installs the vim-ale package)");
    QCOMPARE(lines.size(), 7);
    QCOMPARE(lines.first(6),
             QStringList({"vb", "cp932", "共通.bas", "3:11", "Public Sub 合計する(ByVal n As Long)",
                          "Public Sub 集計する(ByVal n As Long)"}));
    QVERIFY2(lines[6] == "en_US.UTF-8" || lines[6] == "C.UTF-8", qPrintable(lines[6]));
    QCOMPARE(editor_files_not_named(folder, "集計する"), QStringList());
}

// A module listed 40 times under other names is one file to the server:
// every answer names each place once.
void tst_lsp::file_listed_many_times()
{
    QTemporaryDir folder;
    QStringList vbp{"Type=Exe", "Module=共通; 共通.bas", "Module=帳票; 帳票.bas"};
    const QStringList spellings{"帳票.BAS", ".\\帳票.bas", "Sub\\..\\帳票.Bas"};
    for (int i = 0; i < 40; ++i)
        vbp << QStringLiteral("Module=帳票%1; %2").arg(i).arg(spellings[i % spellings.size()]);
    // The detour Sub\.. leads back only through a folder that exists.
    QVERIFY(QDir(folder.path()).mkdir("Sub"));
    write_cp932(folder.filePath("P.vbp"), vbp);
    write_cp932(folder.filePath("共通.bas"), common_lines);
    write_cp932(folder.filePath("帳票.bas"),
                report_lines + QStringList{"Sub 呼ぶ()", "    印刷", "    印刷", "End Sub"});
    const QString report_file = folder.filePath("帳票.bas");
    Lsp lsp(folder.path());
    lsp.initialize();
    QStringList found;
    for (const QJsonValue &v : lsp.call("workspace/symbol", {{"query", "印刷"}}).toArray())
        found << places(QJsonArray{v.toObject().value("location")});
    QCOMPARE(found.join(' '), QString("帳票.bas:2:11-13 帳票.bas:4:11-15"));
    QCOMPARE(symbols(lsp.call("textDocument/documentSymbol", document(report_file))),
             QString("印刷 12 2-2\n設定印刷 12 4-4\n呼ぶ 12 6-6\n"));
    QJsonObject params = at(report_file, 1, 12);
    params.insert("context", QJsonObject{{"includeDeclaration", true}});
    QCOMPARE(places(lsp.call("textDocument/references", params)),
             QString("帳票.bas:2:11-13 帳票.bas:7:4-6 帳票.bas:8:4-6"));
    QCOMPARE(places(lsp.call("textDocument/definition", at(report_file, 6, 5))),
             QString("帳票.bas:2:11-13"));
    // Every spelling was found on disk: a path that was not would have been reported, as in
    // one_message_a_load().
    QVERIFY(lsp.notifications.isEmpty());
    QCOMPARE(lsp.finish(), 0);
}

// A module two projects list, changed on disk without a word from the
// editor: read again once, and both projects answer from its new text.
void tst_lsp::file_in_two_projects_changed_on_disk()
{
    QTemporaryDir group;
    write_cp932(group.filePath("A.vbp"), {"Module=帳票; 帳票.bas"});
    write_cp932(group.filePath("B.vbp"), {"Module=共通; 共通.bas", "Module=帳票; 帳票.BAS"});
    write_cp932(group.filePath("帳票.bas"), report_lines);
    write_cp932(group.filePath("共通.bas"), common_lines);
    const QString report_file = group.filePath("帳票.bas");
    Lsp lsp(group.path());
    lsp.initialize();
    // Makes both projects load the old text before it is replaced. One result, not two, for the
    // shared module.
    QCOMPARE(lsp.call("workspace/symbol", {{"query", "設定印刷"}}).toArray().size(), 1);
    write_cp932(report_file, {"Attribute VB_Name = \"帳票\"", "Public Sub 印刷()", "End Sub",
                              "Public Sub 新しい()", "End Sub", "' longer than before"});
    // The file's own request has to come first: it is the one that notices the new time on disk.
    // The searches after it then show that both projects have the new text, with 設定印刷 gone from
    // each and 新しい found once.
    QCOMPARE(symbols(lsp.call("textDocument/documentSymbol", document(report_file))),
             QString("印刷 12 2-2\n新しい 12 4-4\n"));
    QCOMPARE(lsp.call("workspace/symbol", {{"query", "設定印刷"}}).toArray().size(), 0);
    QCOMPARE(lsp.call("workspace/symbol", {{"query", "新しい"}}).toArray().size(), 1);
    QJsonObject params = at(report_file, 3, 12);
    params.insert("context", QJsonObject{{"includeDeclaration", true}});
    QCOMPARE(places(lsp.call("textDocument/references", params)), QString("帳票.bas:4:11-14"));
    QCOMPARE(lsp.finish(), 0);
}

// ---- edits as LSP defines them, and a server that keeps up ----

namespace {

const QString module_text = "Attribute VB_Name = \"m\"\r\nPublic Sub Foo()\r\nEnd Sub\r\n";

// Lines and characters go in as they are, counted from 0 and unchecked: some rows need ranges that
// run backwards, lie below zero or pass the end.
QJsonObject range(int line0, int character0, int line1, int character1)
{
    return {{"start", QJsonObject{{"line", line0}, {"character", character0}}},
            {"end", QJsonObject{{"line", line1}, {"character", character1}}}};
}

QJsonObject versioned(const QString &path, int version)
{
    return {{"uri", Lsp::uri(path)}, {"version", version}};
}

void open_draft(Lsp &lsp, const QString &path, const QString &text, int version)
{
    lsp.notify("textDocument/didOpen", {{"textDocument", QJsonObject{{"uri", Lsp::uri(path)},
                                                                     {"languageId", "vb"},
                                                                     {"version", version},
                                                                     {"text", text}}}});
}

// The names of a file's symbols, in order.
QString symbol_names(const QJsonValue &list)
{
    QStringList names;
    for (const QJsonValue &v : list.toArray())
        names << v["name"].toString();
    return names.join(' ');
}

// Counts what has been received so far. A message caused by a notification is sure to be included
// only once a later request has been answered.
qsizetype log_messages(const Lsp &lsp)
{
    return std::count_if(lsp.notifications.begin(), lsp.notifications.end(),
                         [](const QJsonObject &m) { return m["method"] == "window/logMessage"; });
}

QJsonObject utf8_capabilities()
{
    return {{"general", QJsonObject{{"positionEncodings", QJsonArray{"utf-8"}}}}};
}

// The server in this process: the messages are there at once, every one,
// and each answer notes how many had been read when it was written.
class Script_Transport : public mokuji::lsp::Transport {
public:
    explicit Script_Transport(QList<QByteArray> messages) : in_(std::move(messages)) {}
    // Hands out the next message and counts it. After the last one it reports the end of input,
    // however often it is asked.
    mokuji::lsp::Incoming read() override
    {
        if (read_ == in_.size())
            return {mokuji::lsp::Incoming::End, {}};
        return {mokuji::lsp::Incoming::Message, in_[read_++]};
    }
    // Always true, so the server never sees a pause between messages. How far it reads ahead then
    // depends on its own limits and not on the client's speed.
    bool ready() override { return true; }
    bool write(const QByteArray &body) override
    {
        // The count is taken at the moment of writing. It is what reading_ahead_bounded() compares
        // to see how far the server had read when it answered.
        out.append({read_, QJsonDocument::fromJson(body).object()});
        return true;
    }
    // Nothing to do: the messages are handed over whole, so there is no stream in which the place
    // could be lost.
    void resynchronise() override {}

    struct Written {
        qsizetype read; // messages read by then
        QJsonObject message;
    };
    QList<Written> out;

private:
    QList<QByteArray> in_;
    // The number of messages handed out, and so also the index of the next one.
    qsizetype read_ = 0;
};

// A file of no folder there is.
QString nowhere(const QString &name)
{
    return QDir::rootPath() + "nowhere-mokuji/" + name;
}

QByteArray request_body(int id, const QString &method, const QJsonObject &params = {})
{
    return json({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}});
}

// A change without a range replaces the whole text. With one, the empty range at the start of the
// file, it is an insertion there. The difference decides whether changes may be merged.
QByteArray change_body(const QString &path, int version, const QString &text, bool whole)
{
    QJsonObject change{{"text", text}};
    if (!whole)
        change.insert("range", range(0, 0, 0, 0));
    return json({{"jsonrpc", "2.0"},
                 {"method", "textDocument/didChange"},
                 {"params", QJsonObject{{"textDocument", versioned(path, version)},
                                        {"contentChanges", QJsonArray{change}}}}});
}

// initialize, initialized, then `messages`, a request (id 2) first.
QList<QByteArray> session(const QList<QByteArray> &messages)
{
    // The ids 1 and 99 are taken here, so the messages passed in use others. With shutdown and
    // exit at the end, run() returns 0 once everything before them has been handled.
    QList<QByteArray> all{request_body(1, "initialize", {{"capabilities", QJsonObject()}}),
                          json({{"jsonrpc", "2.0"}, {"method", "initialized"}})};
    all += messages;
    all += request_body(99, "shutdown");
    all += json({{"jsonrpc", "2.0"}, {"method", "exit"}});
    return all;
}

} // namespace

void tst_lsp::edits_past_the_ends_data()
{
    QTest::addColumn<bool>("utf8");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QJsonObject>("edit");
    QTest::addColumn<QString>("new_text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("a character past the line's end")
        << false << module_text << range(1, 11, 1, 40) << "Bar()"
        << "Bar";
    QTest::newRow("a line past the last")
        << false << module_text << range(1, 11, 9, 0) << "Bar()\r\nEnd Sub\r\n"
        << "Bar";
    // Start and end both become the end of the text, so the new procedure is added behind the last
    // line and nothing is taken away.
    QTest::newRow("both past the last line")
        << false << module_text << range(7, 3, 9, 0) << "Public Sub Baz()\r\nEnd Sub\r\n"
        << "Foo Baz";
    QTest::newRow("start past its line's end")
        << false << module_text << range(0, 99, 1, 14) << "\r\nPublic Sub Bar"
        << "Bar";
    // 売上 is six bytes, 11 to 17, so the insertion point is just behind the name and 99 is the end
    // of the line.
    QTest::newRow("in UTF-8, after Japanese")
        << true << QString(module_text).replace("Foo", "売上") << range(1, 17, 1, 99) << "2()"
        << "売上2";
    QTest::newRow("in UTF-8, past the end")
        << true << QString(module_text).replace("Foo", "売上") << range(1, 11, 1, 99) << "合計()"
        << "合計";
    // 😀 is two UTF-16 units and four UTF-8 bytes: "売😀" ends at byte 18.
    QTest::newRow("in UTF-8, after a character beyond U+FFFF")
        << true << QString(module_text).replace("Foo", "売😀") << range(1, 18, 1, 99) << "2()"
        << "売😀2";
}

// A position past a line's end is the line's end, a line past the last is
// the text's end: the draft follows the editor's text.
void tst_lsp::edits_past_the_ends()
{
    QFETCH(bool, utf8);
    QFETCH(QString, text);
    QFETCH(QJsonObject, edit);
    QFETCH(QString, new_text);
    QTemporaryDir folder;
    const QString file = folder.filePath("m.bas");
    // The disk has Foo, and a row's expected name may come only from the draft. Splitting at CR LF
    // leaves an empty last item.
    write_cp932(file, module_text.split("\r\n"));
    Lsp lsp(folder.path());
    lsp.initialize(utf8 ? utf8_capabilities() : QJsonObject());
    open_draft(lsp, file, text, 1);
    lsp.notify("textDocument/didChange",
               {{"textDocument", versioned(file, 2)},
                {"contentChanges", QJsonArray{QJsonObject{{"range", edit}, {"text", new_text}}}}});
    QTEST(symbol_names(lsp.call("textDocument/documentSymbol", document(file))), "expected");
    // Moving a position back to the end is what the protocol asks for and no failure, so nothing
    // is logged.
    QCOMPARE(log_messages(lsp), 0);
    QCOMPARE(lsp.finish(), 0);
}

// The draft is at version 5 when a row's change arrives, with 追加 at 11 to 13. Version 4 is older
// than that; the other rows have a good version and a range that cannot be used.
void tst_lsp::edit_not_applied_data()
{
    QTest::addColumn<bool>("utf8");
    QTest::addColumn<int>("version");
    QTest::addColumn<QJsonObject>("edit");
    QTest::newRow("an older version") << false << 4 << range(1, 11, 1, 13);
    QTest::newRow("ending before it starts") << false << 6 << range(1, 13, 1, 11);
    QTest::newRow("below zero") << false << 6 << range(1, -1, 1, 3);
    QTest::newRow("not a whole number")
        << false << 6
        << QJsonObject{{"start", QJsonObject{{"line", 1}, {"character", 11.5}}},
                       {"end", QJsonObject{{"line", 1}, {"character", 13}}}};
    // In UTF-8 追 is bytes 11 to 13, so 12 falls inside it. There is no end of a line to fall back
    // on as there is past the text, so the edit is refused.
    QTest::newRow("inside a character, in UTF-8") << true << 6 << range(1, 12, 1, 13);
}

// An edit that cannot be applied: the client is told, the file on disk
// stands in for the draft, and only the whole text brings the draft back.
void tst_lsp::edit_not_applied()
{
    QFETCH(bool, utf8);
    QFETCH(int, version);
    QFETCH(QJsonObject, edit);
    QTemporaryDir folder;
    const QString file = folder.filePath("m.bas");
    write_cp932(file, module_text.split("\r\n"));
    Lsp lsp(folder.path());
    lsp.initialize(utf8 ? utf8_capabilities() : QJsonObject());
    // The draft says 追加 and the disk says Foo, so the name in the outline tells which of the two
    // the server answers from at each step below.
    open_draft(lsp, file, QString(module_text).replace("Foo", "追加"), 5);
    QCOMPARE(symbol_names(lsp.call("textDocument/documentSymbol", document(file))), "追加");

    lsp.notify("textDocument/didChange",
               {{"textDocument", versioned(file, version)},
                {"contentChanges", QJsonArray{QJsonObject{{"range", edit}, {"text", "x"}}}}});
    QCOMPARE(symbol_names(lsp.call("textDocument/documentSymbol", document(file))), "Foo");
    QCOMPARE(log_messages(lsp), 1);
    const QJsonObject said = lsp.notifications.last();
    QVERIFY2(said["params"]["message"].toString().contains("m.bas"), qPrintable(json(said)));

    // Edits by ranges are ignored now, without a word more.
    lsp.notify("textDocument/didChange",
               {{"textDocument", versioned(file, 7)},
                {"contentChanges",
                 QJsonArray{QJsonObject{{"range", range(1, 11, 1, 13)}, {"text", "Bar"}}}}});
    // Version 7 is newer and its range is good, but the text it was made for is no longer known to
    // the server. Applied to the text on disk, it would yield something the editor does not show.
    QCOMPARE(symbol_names(lsp.call("textDocument/documentSymbol", document(file))), "Foo");
    QCOMPARE(log_messages(lsp), 1);
    // The whole text is followed again, and the edits after it.
    lsp.notify("textDocument/didChange",
               {{"textDocument", versioned(file, 8)},
                {"contentChanges",
                 QJsonArray{QJsonObject{{"text", QString(module_text).replace("Foo", "全体")}}}}});
    // Inserts behind 全体. The two characters end at 13 in UTF-16 units and at 17 in bytes, 11 plus
    // three for each.
    lsp.notify("textDocument/didChange",
               {{"textDocument", versioned(file, 9)},
                {"contentChanges",
                 QJsonArray{QJsonObject{{"range", range(1, utf8 ? 17 : 13, 1, utf8 ? 17 : 13)},
                                        {"text", "2"}}}}});
    QCOMPARE(symbol_names(lsp.call("textDocument/documentSymbol", document(file))), "全体2");
    QCOMPARE(log_messages(lsp), 1);
    QCOMPARE(lsp.finish(), 0);
}

// In UTF-8 an unpaired surrogate is the one byte "?" that answers write for
// it: positions after it on its line are read and written alike.
void tst_lsp::utf8_after_unpaired_surrogate()
{
    QTemporaryDir folder;
    const QString file = folder.filePath("m.bas");
    write_cp932(file, module_text.split("\r\n"));
    Lsp lsp(folder.path());
    // The client offers UTF-8 only, and all positions in this test are bytes.
    lsp.initialize(utf8_capabilities());
    // "    x = \"?\": Foo": Foo is bytes 13 to 15.
    const QString call = QStringLiteral("    x = \"") + QChar(0xD800) + QStringLiteral("\": Foo");
    open_draft(lsp, file, QString(module_text).replace("End Sub", call + "\r\nEnd Sub"), 1);
    QStringList highlights;
    // The use comes back at 13 to 16. Counted as three bytes, the surrogate would move Foo to 15,
    // and the position asked about would be before the name.
    for (const QJsonValue &v :
         lsp.call("textDocument/documentHighlight", at(file, 2, 13)).toArray())
        highlights << places(
            QJsonArray{QJsonObject{{"uri", Lsp::uri(file)}, {"range", v["range"]}}});
    QCOMPARE(highlights.join(' '), QString("m.bas:2:11-14 m.bas:3:13-16"));
    lsp.notify("textDocument/didChange",
               {{"textDocument", versioned(file, 2)},
                {"contentChanges",
                 QJsonArray{QJsonObject{{"range", range(2, 13, 2, 16)}, {"text", "Bar"}}}}});
    // Nothing defines Bar, so there is no place to go to. The single highlight next, at 13 to 16,
    // shows that the edit replaced exactly the three letters of Foo.
    QCOMPARE(places(lsp.call("textDocument/definition", at(file, 2, 14))), QString());
    const QJsonArray bar = lsp.call("textDocument/documentHighlight", at(file, 2, 14)).toArray();
    QCOMPARE(bar.size(), 1);
    QCOMPARE(bar[0]["range"]["start"]["character"].toInt(), 13);
    QCOMPARE(bar[0]["range"]["end"]["character"].toInt(), 16);
    QCOMPARE(log_messages(lsp), 0);
    QCOMPARE(lsp.finish(), 0);
}

// Many small messages reach the limit on their number, a few of one MiB the limit on their bytes.
void tst_lsp::reading_ahead_bounded_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("text_bytes");
    QTest::newRow("by count") << 300 << 10;
    QTest::newRow("by bytes") << 40 << 1024 * 1024;
}

// While one message is handled the next are read, to see cancellations
// early, but no more than the queue holds: the rest wait in the client's
// pipe. None is lost.
void tst_lsp::reading_ahead_bounded()
{
    QFETCH(int, count);
    QFETCH(int, text_bytes);
    // Changes of two files in turn, never open: none replaces another, and
    // each is answered with a message that it is not open.
    QList<QByteArray> messages{request_body(2, "workspace/symbol", {{"query", "x"}})};
    for (int i = 0; i < count; ++i)
        messages += change_body(i % 2 ? nowhere("a.bas") : nowhere("b.bas"), i,
                                QString(text_bytes, QLatin1Char('x')), true);
    Script_Transport transport(session(messages));
    mokuji::lsp::Server server(transport, 932);
    QCOMPARE(server.run(), 0);

    const qsizetype body = messages.last().size();
    // The smaller of the two limits decides. The division rounds up because a message is still
    // taken while the queue is below its limit in bytes, and may carry it past: with a limit of 10
    // and messages of 3, three make 9 and a fourth is read.
    const qsizetype ahead = std::min<qsizetype>(mokuji::lsp::max_queued_messages,
                                                (mokuji::lsp::max_queued_bytes + body - 1) / body);
    // The row must have more messages than the queue can hold, or the limit would not be reached
    // and the comparison would show nothing.
    QVERIFY(ahead < count);
    qsizetype logs = 0;
    bool answered = false;
    for (const Script_Transport::Written &w : std::as_const(transport.out)) {
        logs += w.message["method"] == "window/logMessage";
        if (w.message["id"] == 2) {
            answered = true;
            // initialize, initialized and the request, then as many as the queue holds.
            QCOMPARE(w.read, 3 + ahead);
        }
    }
    QVERIFY(answered);
    // One log message for each change: those that had to wait outside the queue were handled too,
    // and none twice.
    QCOMPARE(logs, count);
}

// The counts follow from one rule: a change is left out when the message right behind it is a
// whole text of the same file. In RWRWRW each R gives way to the W behind it and each W is
// followed by an R or by nothing, which makes 3. Ranges build on one another and all count, and a
// request between ends a run.
void tst_lsp::whole_texts_merged_data()
{
    QTest::addColumn<QString>("changes"); // W: a whole text of a.bas, w: of b.bas, R: a range
    QTest::addColumn<int>("handled");
    QTest::newRow("whole texts of one file") << "WWWWWWWWWWWWWWWWWWWW" << 1;
    QTest::newRow("of two files in turn") << "WwWwWwWwWw" << 10;
    QTest::newRow("ranges") << "RRRRRRRRRR" << 10;
    QTest::newRow("a whole text after a range") << "RWRWRW" << 3;
    QTest::newRow("a request between") << "WWWW?WWWW" << 2;
}

// Consecutive whole texts of one file come to the last: each change of a
// file not open is answered with a message, so the messages count the
// changes handled.
void tst_lsp::whole_texts_merged()
{
    QFETCH(QString, changes);
    // While this request is handled the changes are read ahead, so that they stand in the queue
    // together. A change can only be left out if the one after it is there already.
    QList<QByteArray> messages{request_body(2, "workspace/symbol", {{"query", "x"}})};
    int version = 0;
    for (const QChar c : changes) {
        if (c == '?')
            messages += request_body(3, "workspace/symbol", {{"query", "y"}});
        else
            messages += change_body(c == 'w' ? nowhere("b.bas") : nowhere("a.bas"), ++version,
                                    "Sub S()", c != 'R');
    }
    Script_Transport transport(session(messages));
    mokuji::lsp::Server server(transport, 932);
    QCOMPARE(server.run(), 0);
    qsizetype logs = 0;
    for (const Script_Transport::Written &w : std::as_const(transport.out))
        logs += w.message["method"] == "window/logMessage";
    // The column is an int, and QTEST wants the same type on both sides, hence the conversion.
    QTEST(int(logs), "handled");
}

// The last of the whole texts is the draft.
void tst_lsp::whole_texts_merged_into_the_last()
{
    QTemporaryDir folder;
    const QString file = folder.filePath("m.bas");
    write_cp932(file, module_text.split("\r\n"));
    const QString uri = Lsp::uri(file);
    QList<QByteArray> messages{
        json({{"jsonrpc", "2.0"},
              {"method", "textDocument/didOpen"},
              {"params", QJsonObject{{"textDocument", QJsonObject{{"uri", uri},
                                                                  {"languageId", "vb"},
                                                                  {"version", 1},
                                                                  {"text", module_text}}}}}})};
    // 49 whole texts, versions 2 to 50, each with a procedure named after its version. The name in
    // the outline at the end then says which of them became the draft.
    for (int v = 2; v <= 50; ++v)
        messages += change_body(
            file, v, QString(module_text).replace("Foo", "S" + QString::number(v)), true);
    messages += request_body(2, "textDocument/documentSymbol", document(file));
    // Written out instead of using session(), because this test needs a root. There is no shutdown
    // or exit, so the server stops at the end of the messages, and its status is not looked at.
    QList<QByteArray> all{
        request_body(1, "initialize",
                     {{"rootUri", Lsp::uri(folder.path())}, {"capabilities", QJsonObject()}}),
        json({{"jsonrpc", "2.0"}, {"method", "initialized"}})};
    all += messages;
    Script_Transport transport(all);
    mokuji::lsp::Server server(transport, 932);
    server.run();
    QString names;
    for (const Script_Transport::Written &w : std::as_const(transport.out)) {
        // The file is open and the versions that are handled go up, so nothing may be reported,
        // however many between them are left out.
        QVERIFY2(w.message["method"] != "window/logMessage", qPrintable(json(w.message)));
        if (w.message["id"] == 2)
            names = symbol_names(w.message["result"]);
    }
    QCOMPARE(names, QString("S50"));
}

// A name that is not UTF-8 is the URI's bytes: the server reads the file a
// client names "nu%FF.bas" and answers with that URI.
void tst_lsp::file_named_in_any_bytes()
{
#ifdef Q_OS_WIN
    QSKIP("Windows names are UTF-16: every name is text");
#else
    QTemporaryDir folder;
    // 0xFF occurs in no UTF-8 text, so this name has no faithful form as a QString. It is kept as
    // bytes and written with std::ofstream, since QFile takes its names as QString.
    const QByteArray native = QFile::encodeName(folder.path()) + "/nu\xff.bas";
    {
        std::ofstream out(native.toStdString(), std::ios::binary);
        out << "Attribute VB_Name = \"N\"\r\nPublic Sub Nu()\r\nEnd Sub\r\n"
               "Sub Caller()\r\n    Nu\r\nEnd Sub\r\n";
    }
    // QTemporaryDir cannot name it to remove it.
    const std::unique_ptr<const char, std::function<void(const char *)>> removed(
        native.constData(), [](const char *path) { std::remove(path); });
    const QString uri = Lsp::uri(folder.path()) + "/nu%FF.bas";
    Lsp lsp(folder.path());
    lsp.initialize();
    const QJsonObject file{{"uri", uri}};
    QCOMPARE(symbols(lsp.call("textDocument/documentSymbol", {{"textDocument", file}})),
             QString("Nu 12 2-2\nCaller 12 4-4\n"));
    const QJsonArray found =
        lsp.call("textDocument/definition",
                 {{"textDocument", file}, {"position", QJsonObject{{"line", 4}, {"character", 5}}}})
            .toArray();
    QCOMPARE(found.size(), 1);
    // The client must get back the very URI it sent, %FF included, or it would open a second
    // document.
    QCOMPARE(found[0].toObject().value("uri").toString(), uri);
    // A name of another spelling is no such file.
    const QJsonObject other{{"uri", Lsp::uri(folder.path()) + "/nu%EF%BF%BD.bas"}};
    // %EF%BF%BD is U+FFFD, the sign a decoder puts where bytes are not text. A server that turned
    // names into text would confuse the two files; here the second has no symbols, as it does not
    // exist.
    QCOMPARE(lsp.call("textDocument/documentSymbol", {{"textDocument", other}}).toArray().size(),
             0);
    QCOMPARE(lsp.finish(), 0);
#endif
}

// The workspace's folders are listed by their names' bytes: a project in a
// folder whose name is not UTF-8 is found, answers, and its files' times are
// read by those bytes.
void tst_lsp::project_in_a_folder_named_in_any_bytes()
{
#ifdef Q_OS_WIN
    QSKIP("Windows names are UTF-16: every name is text");
#else
    // Hides the field of the same name: the odd folder is made in a temporary folder of this test
    // alone.
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path()) + "/x\xff\xfe";
    // QTemporaryDir cannot name it to remove it.
    const std::unique_ptr<const char, std::function<void(const char *)>> removed(
        folder.constData(), [](const char *path) { std::filesystem::remove_all(path); });
    std::filesystem::create_directory(folder.toStdString());
    const auto write = [&](const char *name, const std::string &text) {
        // The stream is a temporary, closed at the end of the statement, so the text is on disk
        // before the next message goes out. Each call replaces the whole file.
        std::ofstream(folder.toStdString() + name, std::ios::binary) << text;
    };
    write("/P.vbp", "Type=Exe\r\nModule=Report; r.bas\r\n");
    const std::string report =
        "Attribute VB_Name = \"Report\"\r\nPublic Sub Print_It()\r\nEnd Sub\r\n";
    write("/r.bas", report);
    const QString uri = Lsp::uri(dir.path()) + "/x%FF%FE/r.bas";

    Lsp lsp(dir.path());
    lsp.initialize();
    const QJsonArray found = lsp.call("workspace/symbol", {{"query", "Print_It"}}).toArray();
    QCOMPARE(found.size(), 1);
    const QJsonObject location = found[0].toObject().value("location").toObject();
    // The URI of a file the server found by itself, by listing the folder, has to carry the same
    // two bytes, %FF%FE, that a client would write for it.
    QCOMPARE(location.value("uri").toString(), uri);
    QCOMPARE(found[0].toObject().value("containerName").toString(), QString("Report"));

    // Told of the change.
    write("/r.bas", report + "Sub Added()\r\nEnd Sub\r\n");
    lsp.notify("workspace/didChangeWatchedFiles",
               {{"changes", QJsonArray{QJsonObject{{"uri", uri}, {"type", 2}}}}});
    QCOMPARE(lsp.call("workspace/symbol", {{"query", "Added"}}).toArray().size(), 1);
    // Not told: the file's own request sees its new time.
    write("/r.bas", report + "Sub Added()\r\nEnd Sub\r\nSub Second()\r\nEnd Sub\r\n");
    QCOMPARE(symbols(lsp.call("textDocument/documentSymbol",
                              {{"textDocument", QJsonObject{{"uri", uri}}}})),
             QString("Print_It 12 2-2\nAdded 12 4-4\nSecond 12 6-6\n"));
    // A message would mean that a file listed in the project could not be read by the path made
    // from the folder's bytes.
    QVERIFY(messages(lsp, "window/showMessage").isEmpty());
    QCOMPARE(lsp.finish(), 0);
#endif
}

// Runs the slots with a QCoreApplication, so no display is needed. The .moc file is included below
// because a class with Q_OBJECT is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_lsp)
#include "tst_lsp.moc"
