// mokuji-lsp while a file is edited, through its pipes as an editor talks to
// it: a generated CP932 project whose module mod大型.bas has 30,011 lines and
// 3,000 procedures, beside a logging module whose Sub 記録 ten other modules
// call 1,000 times. The rows: completion from a key press (the didChange
// that types one character, and the completion request at the cursor) to its
// answer, at 400 places of the large file; rename of 記録 from the request to
// its answer; diagnostics from a didChange to its publishDiagnostics; and the
// full semantic tokens from a didChange to their answer. Each beside an
// anchor measured alternately with it in the same run.
#include "lsp_client.h"
#include "rows.h"
#include "vb_sources.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int large_procedures = 3000;
constexpr int lines_per_procedure = 10;
constexpr int caller_modules = 10;
constexpr int calls_per_module = 100; // 記録 is called 1,000 times

struct Project {
    QTemporaryDir dir;
    QString root;
    QString large; // the 30,011-line module
    QStringList large_lines;
    int header_lines = 0;
    QString log; // where 記録 is defined, on its first line after the header
    int log_line = 0;
};

QString large_procedure_name(int k)
{
    return k % 2 ? QStringLiteral("Compute%1").arg(k) : QStringLiteral("計算%1").arg(k);
}

QStringList large_module(int &header_lines)
{
    QStringList l{"Attribute VB_Name = \"mod大型\"",
                  "Option Explicit",
                  "Public Type 点",
                  "\t横 As Long",
                  "\t縦 As Long",
                  "End Type",
                  "Public Enum 色",
                  "\t赤 = 1",
                  "\t青 = 2",
                  "End Enum",
                  "Public 共有値 As Long"};
    header_lines = int(l.size());
    for (int k = 0; k < large_procedures; ++k) {
        const QString name = large_procedure_name(k);
        const QString callee = large_procedure_name((k + 1) % large_procedures);
        l << QStringLiteral("Public Function %1(ByVal 件数 As Long) As Long").arg(name)
          << "\tDim p As 点, 合計 As Long"
          << "\tp.横 = 件数: p.縦 = 件数 * 2"
          << "\t合計 = p.横 + p.縦 + 色.赤"
          << QStringLiteral("\tIf 合計 > 共有値 Then 合計 = %1(合計)").arg(callee)
          << "\tMsgBox \"計算しました。\", vbInformation"
          << "\tCall 書込(合計)"
          << "\t合計 = 合計 * 2\t' 調整" << QStringLiteral("\t%1 = 合計").arg(name)
          << "End Function";
    }
    return l;
}

std::unique_ptr<Project> generate()
{
    auto p = std::make_unique<Project>();
    if (!p->dir.isValid())
        qFatal("no temporary folder");
    p->root = p->dir.filePath("編集");
    QDir().mkpath(p->root);
    QStringList vbp{"Type=Exe", "Module=mod大型; mod大型.bas", "Module=mod記録; mod記録.bas"};
    p->large = p->root + "/mod大型.bas";
    p->large_lines = large_module(p->header_lines);
    write_cp932(p->large, p->large_lines);
    p->log = p->root + "/mod記録.bas";
    p->log_line = 2;
    write_cp932(p->log, {"Attribute VB_Name = \"mod記録\"", "Option Explicit",
                         "Public Sub 記録(ByVal n As Long)", "\tDebug.Print n", "End Sub",
                         "Public Sub 書込(ByVal n As Long)", "\tDebug.Print n", "End Sub"});
    for (int m = 0; m < caller_modules; ++m) {
        const QString name = QStringLiteral("mod呼出%1").arg(m);
        vbp << QStringLiteral("Module=%1; %1.bas").arg(name);
        QStringList l{QStringLiteral("Attribute VB_Name = \"%1\"").arg(name), "Option Explicit"};
        for (int k = 0; k < calls_per_module / 10; ++k) {
            l << QStringLiteral("Public Sub 呼出%1_%2(ByVal 合計 As Long)").arg(m).arg(k);
            for (int c = 0; c < 10; ++c)
                l << (c % 2 ? QStringLiteral("\t記録 合計 * %1").arg(c)
                            : QStringLiteral("\tCall 記録(合計 + %1)").arg(c));
            l << "End Sub";
        }
        write_cp932(p->root + "/" + name + ".bas", l);
    }
    write_cp932(p->root + "/編集.vbp", vbp);
    return p;
}

const Project &project()
{
    static const std::unique_ptr<Project> p = generate();
    return *p;
}

// What an editor that uses these features says it supports.
QJsonObject editor_capabilities()
{
    return {
        {"general", QJsonObject{{"positionEncodings", QJsonArray{"utf-16"}}}},
        {"textDocument",
         QJsonObject{{"publishDiagnostics", QJsonObject{{"versionSupport", true}}},
                     {"documentSymbol", QJsonObject{{"hierarchicalDocumentSymbolSupport", true}}}}},
        {"workspace", QJsonObject{{"workspaceEdit", QJsonObject{{"documentChanges", true}}}}}};
}

// A server with the large module open in the editor, at version `version`.
class Editing {
public:
    Editing() : server(project().root, editor_capabilities())
    {
        server.notify(
            "textDocument/didOpen",
            {{"textDocument", QJsonObject{{"uri", uri(project().large)},
                                          {"languageId", "vb"},
                                          {"version", version},
                                          {"text", project().large_lines.join("\r\n")}}}});
        server.diagnostics(project().large, version);
    }

    // Sends a didChange replacing [start, end) of `line` (0-based, UTF-16)
    // by `text`, without waiting.
    int change(int line, int start, int end, const QString &text)
    {
        const QJsonObject range{{"start", QJsonObject{{"line", line}, {"character", start}}},
                                {"end", QJsonObject{{"line", line}, {"character", end}}}};
        server.notify(
            "textDocument/didChange",
            {{"textDocument", QJsonObject{{"uri", uri(project().large)}, {"version", ++version}}},
             {"contentChanges", QJsonArray{QJsonObject{{"range", range}, {"text", text}}}}});
        return version;
    }

    Server server;
    int version = 1;
};

// A place where a character is typed and completion asked for after it.
struct Key_Press {
    int line = 0;   // 0-based
    int column = 0; // of the typed character
    QString typed;
    QString expected; // an item the answer must hold; empty: any
};

// The `sample`th place: a statement's start, a Type variable's member, an
// Enum's member or a name inside an expression, spread over the file.
Key_Press key_press(int sample)
{
    const Project &p = project();
    const int procedure = int((qint64(sample) * 7919) % large_procedures);
    const int first = p.header_lines + procedure * lines_per_procedure;
    Key_Press k;
    switch (sample % 4) {
    case 0: // "\t|MsgBox ..."
        k.line = first + 5;
        k.column = 1;
        k.expected = "MsgBox";
        break;
    case 1: // "\t合計 = p|.横 + ..."
        k.line = first + 3;
        k.column = int(p.large_lines[k.line].indexOf(" p.") + 2);
        k.expected = "横";
        break;
    case 2: // "... + 色|.赤"
        k.line = first + 3;
        k.column = int(p.large_lines[k.line].indexOf("色.") + 1);
        k.expected = "赤";
        break;
    default: // "... Then 合計 = |Compute12(合計)"
        k.line = first + 4;
        k.column = int(p.large_lines[k.line].lastIndexOf("= ") + 2);
        // Past the 200 items the answer holds: any name will do.
        break;
    }
    k.typed = p.large_lines[k.line].mid(k.column, 1);
    return k;
}

bool lists_label(const QJsonArray &items, const QString &label)
{
    for (const QJsonValue &item : items) {
        if (item.toObject().value("label").toString() == label)
            return true;
    }
    return false;
}

// From a key press to the completion answer at the cursor after it, p99 and
// median over 400 places; the anchor is the same key press followed by a
// textDocument/documentSymbol request of the file (the outline an editor
// asks for after a change).
void lsp_completion_key_press(benchmark::State &state)
{
    Editing editing;
    const QString large = project().large;
    std::vector<double> figures, anchors;
    // The figures by place: statement start, Type member, Enum member,
    // expression.
    std::vector<double> by_place[4], alone;
    int sample = 0;
    bool turn = false;
    for (auto _ : state) {
        const int place = sample % 4;
        const Key_Press k = key_press(sample++);
        auto press = [&](bool completion) {
            // The text as it was before the key.
            editing.server.diagnostics(large,
                                       editing.change(k.line, k.column, k.column + 1, QString()));
            QByteArray answer;
            const double ms = time_ms([&] {
                editing.change(k.line, k.column, k.column, k.typed);
                answer = completion ? editing.server.call_unread(
                             "textDocument/completion", position(large, k.line, k.column + 1))
                                    : editing.server.call_unread(
                                        "textDocument/documentSymbol",
                                        {{"textDocument", QJsonObject{{"uri", uri(large)}}}});
            });
            const QJsonValue result = Server::result_of(answer);
            const QJsonArray items = result.toObject().value("items").toArray();
            if (completion
                && (k.expected.isEmpty() ? items.isEmpty() : !lists_label(items, k.expected)))
                state.SkipWithError(
                    qPrintable(QStringLiteral("completion at %1:%2 does not offer %3")
                                   .arg(k.line + 1)
                                   .arg(k.column + 2)
                                   .arg(k.expected)));
            if (!completion && result.toArray().size() < large_procedures)
                state.SkipWithError("documentSymbol found too few");
            (completion ? figures : anchors).push_back(ms);
            if (completion) {
                by_place[place].push_back(ms);
                // The request again, the change already read.
                alone.push_back(time_ms([&] {
                    editing.server.call_unread("textDocument/completion",
                                               position(large, k.line, k.column + 1));
                }));
            }
        };
        if ((turn = !turn)) {
            press(true);
            press(false);
        } else {
            press(false);
            press(true);
        }
    }
    report_row(state, figures, "the same key press, then textDocument/documentSymbol of the file",
               anchors);
    state.counters["figure_p99_ms"] = percentile(figures, 0.99);
    state.counters["anchor_p99_ms"] = percentile(anchors, 0.99);
    state.counters["figure_rss_MiB"] = editing.server.peak_rss_mib();
    // The completion request alone, without the change before it.
    state.counters["request_alone_p99_ms"] = percentile(alone, 0.99);
    const char *places[] = {"statement", "type_member", "enum_member", "expression"};
    for (int p = 0; p < 4; ++p)
        state.counters[std::string(places[p]) + "_p99_ms"] = percentile(by_place[p], 0.99);
}

// Renaming 記録, called 1,000 times in ten modules, from the request to the
// answer's last byte; the anchor is textDocument/references on the same name.
void lsp_rename(benchmark::State &state)
{
    const Project &p = project();
    Server server(p.root, editor_capabilities());
    server.call("workspace/symbol", {{"query", "記録"}});
    const QJsonObject at = position(p.log, p.log_line, 11);
    std::vector<double> figures, anchors;
    bool turn = false;
    for (auto _ : state) {
        auto rename = [&] {
            QByteArray answer;
            figures.push_back(time_ms([&] {
                QJsonObject params = at;
                params.insert("newName", "記録新");
                answer = server.call_unread("textDocument/rename", params);
            }));
            qsizetype edits = 0;
            for (const QJsonValue &document :
                 Server::result_of(answer).toObject().value("documentChanges").toArray())
                edits += document.toObject().value("edits").toArray().size();
            if (edits != caller_modules * calls_per_module + 1)
                state.SkipWithError(qPrintable(QStringLiteral("rename gave %1 edits").arg(edits)));
        };
        auto references = [&] {
            QByteArray answer;
            anchors.push_back(time_ms([&] {
                QJsonObject params = at;
                params.insert("context", QJsonObject{{"includeDeclaration", true}});
                answer = server.call_unread("textDocument/references", params);
            }));
            if (Server::result_of(answer).toArray().size() != caller_modules * calls_per_module + 1)
                state.SkipWithError("references found the wrong number");
        };
        if ((turn = !turn)) {
            rename();
            references();
        } else {
            references();
            rename();
        }
    }
    report_row(state, figures, "textDocument/references on the same name", anchors);
    state.counters["figure_p99_ms"] = percentile(figures, 0.99);
    state.counters["anchor_p99_ms"] = percentile(anchors, 0.99);
}

// ctags over the large module alone, the whole process: reading the same
// 30,011 lines for their definitions.
double ctags_large_ms()
{
    const QString ctags = qEnvironmentVariableIsEmpty("MOKUJI_CTAGS")
                              ? QStandardPaths::findExecutable("ctags")
                              : qEnvironmentVariable("MOKUJI_CTAGS");
    if (ctags.isEmpty())
        return -1;
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    const double ms = time_ms([&] {
        process.start(ctags, {"-f", "-", project().large});
        process.waitForFinished(60000);
    });
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 ? ms : -1;
}

// The figure's work and ctags over the same file in turns, so that neither
// always runs first.
template <typename Work>
void beside_ctags(benchmark::State &state, bool &turn, Work work, std::vector<double> &anchors)
{
    auto ctags = [&] { anchors.push_back(ctags_large_ms()); };
    if ((turn = !turn)) {
        work();
        ctags();
    } else {
        ctags();
        work();
    }
    if (anchors.back() < 0)
        state.SkipWithError("no ctags (universal-ctags) to compare with");
}

// One digit of a procedure's body, "\t合計 = 合計 * 2", changed to 3 and back:
// the line and column of the digit, for the `sample`th change.
std::pair<int, int> changed_digit(int sample)
{
    const Project &p = project();
    const int procedure = int((qint64(sample / 2) * 7919) % large_procedures);
    const int line = p.header_lines + procedure * lines_per_procedure + 7;
    return {line, int(p.large_lines[line].indexOf('2'))};
}

// From a didChange of one character to the publishDiagnostics for that
// version, beside ctags over the same file.
void lsp_diagnostics_after_change(benchmark::State &state)
{
    Editing editing;
    const QString large = project().large;
    std::vector<double> figures, anchors;
    int sample = 0;
    bool turn = false;
    for (auto _ : state) {
        const auto [line, column] = changed_digit(sample);
        const QString digit = sample++ % 2 ? "2" : "3";
        auto change = [&] {
            QJsonObject published;
            figures.push_back(time_ms([&] {
                published = editing.server.diagnostics(
                    large, editing.change(line, column, column + 1, digit));
            }));
            // The generated project compiles: nothing to say of it.
            if (!published.value("diagnostics").toArray().isEmpty())
                state.SkipWithError("diagnostics on a file without faults");
        };
        beside_ctags(state, turn, change, anchors);
    }
    report_row(state, figures, "ctags -f - over the same file (whole process)", anchors);
    state.counters["figure_p99_ms"] = percentile(figures, 0.99);
    state.counters["anchor_p99_ms"] = percentile(anchors, 0.99);
}

// From a didChange of one character, with the request for the file's full
// semantic tokens sent after it as an editor does, to the tokens' answer;
// beside ctags over the same file.
void lsp_semantic_tokens_after_change(benchmark::State &state)
{
    Editing editing;
    const QString large = project().large;
    const QJsonObject document{{"textDocument", QJsonObject{{"uri", uri(large)}}}};
    std::vector<double> figures, anchors, alone;
    int sample = 0;
    bool turn = false;
    for (auto _ : state) {
        const auto [line, column] = changed_digit(sample);
        const QString digit = sample++ % 2 ? "2" : "3";
        auto change = [&] {
            QByteArray answer;
            figures.push_back(time_ms([&] {
                editing.change(line, column, column + 1, digit);
                answer = editing.server.call_unread("textDocument/semanticTokens/full", document);
            }));
            // Five numbers a token, at least one token a line.
            if (Server::result_of(answer).toObject().value("data").toArray().size()
                < 5 * project().large_lines.size())
                state.SkipWithError("too few semantic tokens");
            // The request again, the change already read.
            alone.push_back(time_ms(
                [&] { editing.server.call_unread("textDocument/semanticTokens/full", document); }));
        };
        beside_ctags(state, turn, change, anchors);
    }
    report_row(state, figures, "ctags -f - over the same file (whole process)", anchors);
    state.counters["figure_p99_ms"] = percentile(figures, 0.99);
    state.counters["anchor_p99_ms"] = percentile(anchors, 0.99);
    // The tokens' request alone, without the change before it.
    state.counters["request_alone_p99_ms"] = percentile(alone, 0.99);
}

} // namespace

BENCHMARK(lsp_completion_key_press)
    ->Name("row/lsp_completion_key_press")
    ->Iterations(400)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(lsp_rename)->Name("row/lsp_rename")->Iterations(21)->Unit(benchmark::kMillisecond);
BENCHMARK(lsp_diagnostics_after_change)
    ->Name("row/lsp_diagnostics_after_change")
    ->Iterations(51)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(lsp_semantic_tokens_after_change)
    ->Name("row/lsp_semantic_tokens_after_change")
    ->Iterations(51)
    ->Unit(benchmark::kMillisecond);
