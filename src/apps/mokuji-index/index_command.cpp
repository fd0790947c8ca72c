#include "apps/mokuji-index/index_command.h"

#include "core/platform/failure.h"
#include "core/platform/native_path.h"
#include "core/platform/version.h"
#include "core/platform/win_path.h"
#include "core/platform/work_pool.h"
#include "core/text/code_page.h"
#include "core/text/code_page_detect.h"
#include "core/text/file_writer.h"
#include "core/vb/project_code_page.h"
#include "core/vb/project_group.h"
#include "core/vb/project_sources.h"
#include "core/vb/project_tree.h"
#include "core/vb/tags_writer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#ifndef Q_OS_WIN
#include <malloc.h>
#include <sys/stat.h>
#endif

namespace mokuji {

// The tool's texts are written in Japanese; install_tool_translation() gives
// them in English under another language.
namespace {

// The arguments, as written, that hold the parser's unknown option names:
// "-x.vbp" gives it x, ., v, b and p, and is named once.
QStringList unknown_arguments(const QStringList &arguments, const QStringList &names)
{
    const QStringList with_value = {QStringLiteral("-o"), QStringLiteral("--output"),
                                    QStringLiteral("--format"), QStringLiteral("--encoding"),
                                    QStringLiteral("--code-page")};
    QStringList found;
    for (const QString &name : names) {
        QString holder = QStringLiteral("--") + name;
        for (qsizetype k = 1; k < arguments.size(); ++k) {
            const QString &a = arguments[k];
            if (a == QLatin1String("--"))
                break;
            if (with_value.contains(a)) {
                ++k;
                continue;
            }
            const bool as_long = a == QStringLiteral("--") + name
                                 || a.startsWith(QStringLiteral("--") + name + QLatin1Char('='));
            const bool as_short = a.startsWith(QLatin1Char('-'))
                                  && !a.startsWith(QLatin1String("--"))
                                  && QStringView(a).sliced(1).contains(name);
            if (as_long || as_short) {
                holder = a;
                break;
            }
        }
        if (!found.contains(holder))
            found.append(holder);
    }
    return found;
}

// QCommandLineParser says what went wrong in English only: its two value
// errors are told apart here and said in the user's language.
QString parse_error(const QCommandLineParser &parser, const QStringList &arguments)
{
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty())
        return QCoreApplication::translate(
                   "mokuji-index",
                   "不明なオプションです: %1 (- で始まるファイルの名前は -- の後に書きます)")
            .arg(unknown_arguments(arguments, unknown).join(QLatin1String(", ")));
    const QString error = parser.errorText();
    const qsizetype open = error.indexOf(QLatin1Char('\''));
    const qsizetype close = error.lastIndexOf(QLatin1Char('\''));
    if (open < 0 || close <= open)
        return error;
    const QString option = error.mid(open + 1, close - open - 1);
    if (error.startsWith(QLatin1String("Missing value")))
        return QCoreApplication::translate("mokuji-index", "%1 の値がありません。").arg(option);
    if (error.startsWith(QLatin1String("Unexpected value")))
        return QCoreApplication::translate("mokuji-index", "%1 は値をとりません。").arg(option);
    return error;
}

// A control character in a name (a CR in a folder's name) would move the
// terminal's cursor: shown as \r, \t or \xNN. So is a byte of a name that
// is not UTF-8, which the terminal could not show.
QString escaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        const int byte = i > 0 && text[i - 1].isHighSurrogate() ? -1 : escaped_byte(c);
        if (byte >= 0)
            out += QStringLiteral("\\x%1").arg(uint(byte), 2, 16, QLatin1Char('0'));
        else if (u == '\r')
            out += QLatin1String("\\r");
        else if (u == '\t')
            out += QLatin1String("\\t");
        else if (u == '\n')
            out += QLatin1String("\\n");
        else if (u < 0x20 || u == 0x7F)
            out += QStringLiteral("\\x%1").arg(uint(u), 2, 16, QLatin1Char('0'));
        else if (u >= 0x80 && u < 0xA0)
            out += QStringLiteral("\\u%1").arg(uint(u), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

void say(QIODevice &err, const QString &text)
{
    err.write((QStringLiteral("mokuji-index: ") + escaped(text) + QLatin1Char('\n')).toUtf8());
}

// The message and the usage, their translation loaded first.
int usage_error(QIODevice &err, const std::function<bool()> &texts,
                const std::function<QString()> &message)
{
    // Has to run before message(): translate() picks the language at the moment it is called, so a
    // string made by the caller beforehand would stay in Japanese.
    texts();
    say(err, message());
    err.write(index_usage().toUtf8());
    return 2;
}

// The projects of a run read through one pool, each file's tags lines made
// on the thread that read it and its definitions let go at once.
struct Run_Tags {
    std::vector<Project_Contents> contents;   // in the order of the projects
    std::vector<std::vector<File_Tags>> tags; // each project's by their place in it
};

Run_Tags read_projects(const std::vector<Project_Request> &projects, const QString &folder,
                       const Tags_Options &options, Work_Pool &pool)
{
    Run_Tags run;
    run.tags.resize(projects.size());
    std::mutex tags_mutex;
    run.contents = read_run_sources(projects, pool, [&](size_t p, qsizetype k, Source_File &file) {
        Tags_Options project_options = options;
        project_options.code_page = projects[p].code_page;
        File_Tags tags = file_tags(file, folder, project_options);
        // Only its place in the project is looked at again.
        file.definitions = {};
        file.written = QString();
        file.module = QString();
        const std::lock_guard<std::mutex> lock(tags_mutex);
        std::vector<File_Tags> &listed = run.tags[p];
        if (listed.size() <= size_t(k))
            listed.resize(size_t(k) + 1);
        listed[size_t(k)] = std::move(tags);
    });
    return run;
}

// Whether reading the projects made a message to say.
bool has_messages(const Run_Tags &run)
{
    for (size_t p = 0; p < run.contents.size(); ++p) {
        if (!run.contents[p].failures.isEmpty()
            || std::any_of(run.tags[p].begin(), run.tags[p].end(),
                           [](const File_Tags &t) { return !t.problem.isEmpty(); }))
            return true;
    }
    return false;
}

// The pages the threads' allocators keep free go back to the system
// before the next step takes more: else each thread's arena would hold its
// own share on top of what the step needs.
void give_back_memory()
{
#ifndef Q_OS_WIN
    malloc_trim(0);
#endif
}

// What one argument stands for: a project to read, or a message.
struct Named {
    QString project;
    QString failure;
};

bool has_suffix(const QString &path, const char *suffix)
{
    return path.endsWith(QLatin1String(suffix), Qt::CaseInsensitive);
}

// Whether the argument names a folder (links followed).
bool is_folder(const QString &path)
{
#ifdef Q_OS_WIN
    return QFileInfo(path).isDir();
#else
    struct stat st {};
    return ::stat(native_path(resolve_path(path)).constData(), &st) == 0 && S_ISDIR(st.st_mode);
#endif
}

// The projects the arguments name, in their order: a project file as it
// is, a group's projects, every project below a folder; a bad argument
// gives its message in its place and the others still count.
std::vector<Named> projects_named(const QStringList &arguments, int code_page)
{
    std::vector<Named> out;
    const auto fail = [&out](const QString &message) { out.push_back({QString(), message}); };
    for (const QString &a : arguments) {
        const QString shown = QDir::toNativeSeparators(a);
        if (has_suffix(a, ".vbp")) {
            out.push_back({a, QString()});
        } else if (has_suffix(a, ".vbg")) {
            QStringList listed;
            try {
                listed = read_group_projects(a, code_page);
            } catch (const Failure &f) {
                fail(f.text());
                continue;
            }
            if (listed.isEmpty())
                fail(
                    QCoreApplication::translate("mokuji-index", "%1 にはプロジェクトがありません。")
                        .arg(shown));
            for (const QString &p : listed) {
                // A group lists projects only: one that names itself or
                // another group gives no loop.
                if (has_suffix(p, ".vbp"))
                    out.push_back({p, QString()});
                else
                    fail(QCoreApplication::translate(
                             "mokuji-index",
                             "%1 の %2 はプロジェクトファイル (*.vbp) ではありません。")
                             .arg(shown, QDir::toNativeSeparators(p)));
            }
        } else if (is_folder(a)) {
            const Tree_Projects found = projects_below(resolve_path(a));
            for (const QString &f : found.failures)
                fail(f);
            for (const QString &p : found.projects)
                out.push_back({p, QString()});
            if (found.projects.isEmpty())
                fail(QCoreApplication::translate(
                         "mokuji-index", "%1 の下にプロジェクトファイル (*.vbp) がありません。")
                         .arg(shown));
        } else if (path_exists(resolve_path(a))) {
            fail(QCoreApplication::translate("mokuji-index",
                                             "%1 はプロジェクト (*.vbp)、グループ (*.vbg)、"
                                             "フォルダのどれでもありません。")
                     .arg(shown));
        } else {
            fail(QCoreApplication::translate("mokuji", "%1 が見つかりません。").arg(shown));
        }
    }
    return out;
}

} // namespace

QString index_usage()
{
    return QCoreApplication::translate(
        "mokuji-index",
        "使い方: mokuji-index [-o FILE] [-e | --format ctags|json] [--encoding utf-8|ansi] "
        "[--code-page N] "
        "PROJECT.vbp|GROUP.vbg|FOLDER...\n"
        "  -o FILE              タグを FILE に書く (既定: tags、-e では TAGS、- で標準出力)\n"
        "  -e                   Emacs の etags 形式 (TAGS) で書く\n"
        "  --format ctags|json  ctags のタグファイル (既定) か JSON lines\n"
        "  --encoding utf-8|ansi  UTF-8 (既定) か ANSI コードページ (最初のプロジェクトのもの)\n"
        "  --code-page N        ソースをコードページ N で読む (既定: ロケールのコードページ、"
        "それで読めないプロジェクトはそのバイト列から決める)\n");
}

int run_index(const QStringList &arguments, QIODevice &out, QIODevice &err,
              const std::function<bool()> &load_texts, int threads)
{
    const auto texts = [&load_texts] { return load_texts && load_texts(); };
    QCommandLineParser parser;
    const QCommandLineOption output_option(
        QStringList{QStringLiteral("o"), QStringLiteral("output")}, QStringLiteral("tags file"),
        QStringLiteral("FILE"), QStringLiteral("tags"));
    const QCommandLineOption format_option(QStringLiteral("format"), QStringLiteral("format"),
                                           QStringLiteral("FORMAT"), QStringLiteral("ctags"));
    const QCommandLineOption encoding_option(QStringLiteral("encoding"), QStringLiteral("encoding"),
                                             QStringLiteral("ENCODING"), QStringLiteral("utf-8"));
    const QCommandLineOption code_page_option(QStringLiteral("code-page"),
                                              QStringLiteral("code page"), QStringLiteral("N"));
    const QCommandLineOption etags_option(QStringLiteral("e"), QStringLiteral("etags"));
    const QCommandLineOption help_option(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                         QStringLiteral("help"));
    const QCommandLineOption version_option(QStringLiteral("version"), QStringLiteral("version"));
    parser.addOptions({output_option, format_option, etags_option, encoding_option,
                       code_page_option, help_option, version_option});
    if (!parser.parse(arguments))
        return usage_error(err, texts, [&] { return parse_error(parser, arguments); });
    if (parser.isSet(help_option)) {
        texts();
        out.write(index_usage().toUtf8());
        return 0;
    }
    if (parser.isSet(version_option)) {
        out.write(QStringLiteral("mokuji-index %1.%2.%3\n")
                      .arg(version_major)
                      .arg(version_minor)
                      .arg(version_revision)
                      .toUtf8());
        return 0;
    }

    Tags_Options options;
    const QString format = parser.value(format_option);
    if (parser.isSet(etags_option)) {
        if (parser.isSet(format_option))
            return usage_error(err, texts, [] {
                return QCoreApplication::translate("mokuji-index",
                                                   "-e と --format は一緒に使えません。");
            });
        options.format = Tags_Format::Etags;
    } else if (format == QLatin1String("ctags"))
        options.format = Tags_Format::Ctags;
    else if (format == QLatin1String("json"))
        options.format = Tags_Format::Json;
    else
        return usage_error(err, texts, [&] {
            return QCoreApplication::translate("mokuji-index", "不明な形式です: %1").arg(format);
        });
    const QString encoding = parser.value(encoding_option).toLower();
    if (encoding == QLatin1String("ansi"))
        options.ansi = true;
    else if (encoding != QLatin1String("utf-8") && encoding != QLatin1String("utf8"))
        return usage_error(err, texts, [&] {
            return QCoreApplication::translate("mokuji-index", "不明なエンコーディングです: %1")
                .arg(parser.value(encoding_option));
        });
    // A page chosen is used for every project; without one each project's
    // is decided from its bytes, the locale's page first.
    std::optional<int> chosen_page;
    if (parser.isSet(code_page_option)) {
        bool number = false;
        const int n = parser.value(code_page_option).toInt(&number);
        if (!number || !code_page_readable(n))
            return usage_error(err, texts, [&] {
                return QCoreApplication::translate("mokuji-index", "コードページ %1 は読めません。")
                    .arg(parser.value(code_page_option));
            });
        chosen_page = n;
    }
    const QStringList projects = parser.positionalArguments();
    if (projects.isEmpty())
        return usage_error(err, texts, [] {
            return QCoreApplication::translate("mokuji-index",
                                               "プロジェクトファイルがありません。");
        });
    // As etags and ctags -e name it.
    const QString output = options.format == Tags_Format::Etags && !parser.isSet(output_option)
                               ? QStringLiteral("TAGS")
                               : parser.value(output_option);
    if (output.isEmpty())
        return usage_error(err, texts, [] {
            return QCoreApplication::translate("mokuji-index", "出力ファイルの名前が空です。");
        });
    const bool to_stdout = output == QLatin1String("-");

    const int locale_page = ansi_code_page();
    options.code_page = chosen_page.value_or(locale_page);
#ifdef Q_OS_WIN
    const QString folder = to_stdout ? QDir::currentPath() : QFileInfo(output).absolutePath();
#else
    // As text: QDir and QFileInfo would lose the bytes of a name that is not UTF-8.
    const QString folder = to_stdout
                               ? current_folder()
                               : QDir::cleanPath(absolute_path(output) + QLatin1String("/.."));
#endif
    int status = 0;
    std::vector<Named> named = projects_named(projects, options.code_page);
    // Their messages were made before their translation was loaded.
    if (std::any_of(named.begin(), named.end(), [](const Named &n) { return n.project.isEmpty(); })
        && texts())
        named = projects_named(projects, options.code_page);
    // Each project once, however it is reached (a folder and a group): the
    // place in `projects` of each argument's project, -1 for none.
    std::vector<Project_Request> requests;
    std::vector<qsizetype> request_of(named.size(), -1);
    std::set<File_Identity> projects_seen;
    QSet<QString> missing_seen;
    for (size_t i = 0; i < named.size(); ++i) {
        const QString &p = named[i].project;
        if (p.isEmpty())
            continue;
        if (const std::optional<File_Identity> id = file_identity(resolve_path(p))) {
            if (!projects_seen.insert(*id).second)
                continue;
        } else if (missing_seen.contains(p)) {
            continue;
        } else {
            missing_seen.insert(p);
        }
        request_of[i] = qsizetype(requests.size());
        requests.push_back({p, chosen_page.value_or(0)});
    }
    // ANSI output has one page for the whole file: the first project's.
    if (options.ansi && !chosen_page && !requests.empty()) {
        chosen_page = project_code_page(requests.front().vbp_path, locale_page).code_page;
        options.code_page = *chosen_page;
        for (Project_Request &r : requests)
            r.code_page = *chosen_page;
    }
    // One pool for the whole run; its threads end before a translation is
    // loaded.
    std::optional<Work_Pool> pool(std::in_place, threads);
    if (!chosen_page) {
        pool->run(requests.size(), int(requests.size() + 1) / 2, [&](size_t k) {
            requests[k].code_page = project_code_page(requests[k].vbp_path, locale_page).code_page;
        });
    }
    give_back_memory();
    Run_Tags run = read_projects(requests, folder, options, *pool);
    // Their messages were made before their translation was loaded: the
    // projects are read again to make them in the user's language.
    if (has_messages(run)) {
        pool.reset();
        if (texts()) {
            pool.emplace(threads);
            // The first reading goes before the second is made, not after.
            run = {};
            run = read_projects(requests, folder, options, *pool);
        }
    }

    QList<File_Tags> files;
    int projects_read = 0;
    for (size_t i = 0; i < named.size(); ++i) {
        if (named[i].project.isEmpty()) {
            say(err, named[i].failure);
            status = 1;
            continue;
        }
        if (request_of[i] < 0)
            continue;
        const size_t p = size_t(request_of[i]);
        const Project_Contents &contents = run.contents[p];
        if (contents.project_read)
            ++projects_read;
        for (const Read_Failure &f : contents.failures) {
            say(err, f.message);
            status = 1;
        }
        // The files kept, in the order the project lists them.
        for (const Source_File &file : contents.files)
            files.append(std::move(run.tags[p][size_t(file.listed)]));
    }
    run = {};
    give_back_memory();
    // Not one project could be read (a mistyped name): an existing tags
    // file is worth more than an empty one.
    if (projects_read == 0) {
        pool.reset();
        texts();
        say(err, to_stdout
                     ? QCoreApplication::translate("mokuji-index",
                                                   "読めるプロジェクトがないため、何も書きません。")
                     : QCoreApplication::translate(
                           "mokuji-index", "読めるプロジェクトがないため、%1 は書き換えません。")
                           .arg(output));
        return 2;
    }
    QStringList problems;
    if (!pool)
        pool.emplace(threads);
    // The lines are made as they are written: the whole file is never held.
    const Tags_File tags(files, options, &problems, &*pool);
    pool.reset();
    for (const QString &p : problems) {
        say(err, p);
        status = 1;
    }
    const Byte_Pieces pieces = [&tags](Byte_Sink &sink) { return tags.write_to(sink); };
    if (to_stdout) {
        if (write_device_pieces(out, pieces))
            return status;
        texts();
        say(err, QCoreApplication::translate("mokuji-index", "標準出力に書き込めません (%1)。")
                     .arg(out.errorString()));
        return 1;
    }
    std::optional<Write_Failure> failure;
    try {
        write_file_pieces(output, tags.size(), pieces);
    } catch (const Write_Failure &f) {
        failure = f;
    }
    if (!failure)
        return status;
    // Its text was made before the translation was loaded.
    texts();
    QString message = failure->message();
    if (failure->kind() == Write_Failure::Kind::Unwritable && failure->old_file_kept())
        message = QCoreApplication::translate("mokuji-index", "%1元のファイルはそのままです。")
                      .arg(message);
    say(err, message);
    return 1;
}

} // namespace mokuji
