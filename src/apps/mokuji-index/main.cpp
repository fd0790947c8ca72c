// mokuji-index: writes a tags file of whole VB5/VB6 projects for editors.
#include "apps/mokuji-index/index_command.h"
#include "core/platform/native_path.h"
#include "core/platform/translation.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <optional>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// windows.h first
#include <shellapi.h>
#endif

namespace {

bool japanese_name(const QByteArray &name)
{
    return name.startsWith("ja")
           && (name.size() == 2 || name[2] == '_' || name[2] == '.' || name[2] == '@'
               || name[2] == '-');
}

// True when the environment alone shows the user's language to be Japanese,
// as QLocale::system() would find it (LANGUAGE first, then LC_ALL,
// LC_MESSAGES, LANG). The texts are written in Japanese, so such a run never
// needs a translation. Any case it is unsure of goes the long way.
bool japanese_by_environment()
{
    const QByteArray language = qgetenv("LANGUAGE");
    if (!language.isEmpty())
        return japanese_name(language.split(':').first());
    for (const char *var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QByteArray value = qgetenv(var);
        if (!value.isEmpty())
            return japanese_name(value);
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    // QCoreApplication's start costs the process about as much memory as
    // indexing a large form: it is made only when a text is to be written
    // and may need translating.
    const bool japanese = japanese_by_environment();
    std::optional<QCoreApplication> app;
    const auto load_texts = [&]() -> bool {
        if (japanese || app)
            return false;
        app.emplace(argc, argv);
        return mokuji::install_tool_translation(*app);
    };
    QStringList arguments;
#ifdef Q_OS_WIN
    // The wide command line: a name the ANSI code page cannot hold stays whole.
    int count = 0;
    if (wchar_t **wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int k = 0; k < count; ++k)
            arguments.append(QString::fromWCharArray(wide[k]));
        LocalFree(wide);
    }
    // The tags go out byte for byte, LF ends kept; the messages are UTF-8.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    SetConsoleOutputCP(CP_UTF8);
#else
    // By their bytes: a name that is not UTF-8 stays the file's name.
    for (int k = 0; k < argc; ++k)
        arguments.append(mokuji::path_of_native(argv[k]));
#endif
    QFile out;
    QFile err;
    out.open(fileno(stdout), QIODevice::WriteOnly | QIODevice::Unbuffered);
    err.open(fileno(stderr), QIODevice::WriteOnly | QIODevice::Unbuffered);
    // MOKUJI_INDEX_THREADS=1 gives the one-thread run the pooled one is
    // compared with.
    const int threads = qEnvironmentVariableIntValue("MOKUJI_INDEX_THREADS");
    return mokuji::run_index(arguments, out, err, load_texts, threads);
}
