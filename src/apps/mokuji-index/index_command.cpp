#include "apps/mokuji-index/index_command.h"

#include "core/vb/project_sources.h"
#include "core/vb/tags_writer.h"
#include "core/text/code_page.h"
#include "core/platform/version.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <QSaveFile>

#include <mutex>
#include <vector>

#ifdef Q_OS_UNIX
#include <csignal>
#endif

namespace mokuji {

namespace {

void say(QIODevice &err, const QString &text)
{
    err.write((QStringLiteral("mokuji-index: ") + text + QLatin1Char('\n')).toUtf8());
}

int usage_error(QIODevice &err, const QString &text)
{
    say(err, text);
    err.write(index_usage().toUtf8());
    return 2;
}

// While the output is replaced, an interrupt waits until it is whole (so no
// temporary file is left behind), and a file-size limit makes the write
// fail instead of killing the program.
class Save_Guard {
public:
    Save_Guard()
    {
#ifdef Q_OS_UNIX
        sigset_t set;
        sigemptyset(&set);
        for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE})
            sigaddset(&set, s);
        sigprocmask(SIG_BLOCK, &set, &old_mask_);
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGXFSZ, &ignore, &old_xfsz_);
#endif
    }
    ~Save_Guard()
    {
#ifdef Q_OS_UNIX
        sigaction(SIGXFSZ, &old_xfsz_, nullptr);
        sigprocmask(SIG_SETMASK, &old_mask_, nullptr);
#endif
    }
    Save_Guard(const Save_Guard &) = delete;
    Save_Guard &operator=(const Save_Guard &) = delete;

private:
#ifdef Q_OS_UNIX
    sigset_t old_mask_;
    struct sigaction old_xfsz_;
#endif
};

// Qt 6.4's commit() can report success after a failed flush, so the flush
// and the error are checked first.
bool replace_file(const QString &path, const QByteArray &bytes)
{
    const Save_Guard guard;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size() || !file.flush() || file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool write_all(QIODevice &out, const QByteArray &bytes)
{
    if (out.write(bytes) != bytes.size())
        return false;
    if (auto *file = qobject_cast<QFileDevice *>(&out))
        return file->flush() && file->error() == QFileDevice::NoError;
    return true;
}

} // namespace

QString index_usage()
{
    return QStringLiteral(
        "usage: mokuji-index [-o FILE] [--format ctags|json] [--encoding utf-8|ansi] "
        "PROJECT.vbp...\n"
        "  -o FILE              write the tags to FILE (default: tags; - for standard output)\n"
        "  --format ctags|json  ctags tags file (default) or JSON lines\n"
        "  --encoding utf-8|ansi  UTF-8 (default) or the ANSI code page of the locale\n");
}

int run_index(const QStringList &arguments, QIODevice &out, QIODevice &err)
{
    QCommandLineParser parser;
    const QCommandLineOption output_option(QStringList{QStringLiteral("o"),
                                                       QStringLiteral("output")},
                                           QStringLiteral("tags file"), QStringLiteral("FILE"),
                                           QStringLiteral("tags"));
    const QCommandLineOption format_option(QStringLiteral("format"), QStringLiteral("format"),
                                           QStringLiteral("FORMAT"), QStringLiteral("ctags"));
    const QCommandLineOption encoding_option(QStringLiteral("encoding"),
                                             QStringLiteral("encoding"),
                                             QStringLiteral("ENCODING"),
                                             QStringLiteral("utf-8"));
    const QCommandLineOption help_option(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                         QStringLiteral("help"));
    const QCommandLineOption version_option(QStringLiteral("version"), QStringLiteral("version"));
    parser.addOptions({output_option, format_option, encoding_option, help_option,
                       version_option});
    if (!parser.parse(arguments))
        return usage_error(err, parser.errorText());
    if (parser.isSet(help_option)) {
        out.write(index_usage().toUtf8());
        return 0;
    }
    if (parser.isSet(version_option)) {
        out.write(QStringLiteral("mokuji-index %1.%2.%3\n")
                      .arg(version_major).arg(version_minor).arg(version_revision).toUtf8());
        return 0;
    }

    Tags_Options options;
    const QString format = parser.value(format_option);
    if (format == QLatin1String("ctags"))
        options.format = Tags_Format::Ctags;
    else if (format == QLatin1String("json"))
        options.format = Tags_Format::Json;
    else
        return usage_error(err, QStringLiteral("unknown format: %1").arg(format));
    const QString encoding = parser.value(encoding_option).toLower();
    if (encoding == QLatin1String("ansi"))
        options.ansi = true;
    else if (encoding != QLatin1String("utf-8") && encoding != QLatin1String("utf8"))
        return usage_error(err, QStringLiteral("unknown encoding: %1")
                                    .arg(parser.value(encoding_option)));
    const QStringList projects = parser.positionalArguments();
    if (projects.isEmpty())
        return usage_error(err, QStringLiteral("no project file"));
    for (const QString &p : projects) {
        if (!p.endsWith(QLatin1String(".vbp"), Qt::CaseInsensitive))
            return usage_error(err, QStringLiteral("not a project file (*.vbp): %1").arg(p));
    }
    const QString output = parser.value(output_option);
    if (output.isEmpty())
        return usage_error(err, QStringLiteral("empty output file name"));
    const bool to_stdout = output == QLatin1String("-");

    options.code_page = ansi_code_page();
    const QString folder = to_stdout ? QDir::currentPath()
                                     : QFileInfo(output).absolutePath();
    int status = 0;
    // Each file's lines are made on the thread that read it, and its
    // definitions let go at once.
    QList<File_Tags> files;
    for (const QString &p : projects) {
        std::vector<File_Tags> listed;
        std::mutex listed_mutex;
        Project_Contents contents = read_project_sources(
            p, options.code_page, false, 0, [&](qsizetype k, Source_File &file) {
                File_Tags tags = file_tags(file, folder, options);
                file.definitions = {};
                const std::lock_guard<std::mutex> lock(listed_mutex);
                if (listed.size() <= size_t(k))
                    listed.resize(size_t(k) + 1);
                listed[size_t(k)] = std::move(tags);
            });
        for (const Read_Failure &f : contents.failures) {
            say(err, f.message);
            status = 1;
        }
        // The files read, in the order the project lists them.
        for (File_Tags &tags : listed) {
            if (!tags.path.isEmpty())
                files.append(std::move(tags));
        }
    }
    QStringList problems;
    const QByteArray bytes = tags_file_bytes(files, options, &problems);
    files.clear();
    for (const QString &p : problems) {
        say(err, p);
        status = 1;
    }
    if (to_stdout ? !write_all(out, bytes) : !replace_file(output, bytes)) {
        say(err, to_stdout ? QStringLiteral("標準出力に書き込めません。")
                           : QStringLiteral("%1 に書き込めません。元のファイルはそのままです。")
                                 .arg(output));
        return 1;
    }
    return status;
}

} // namespace mokuji
