// mokuji-lsp: the language server of VB5/VB6 projects, over standard input
// and output.
#include "apps/mokuji-lsp/server.h"
#include "apps/mokuji-lsp/transport.h"
#include "core/platform/translation.h"
#include "core/platform/version.h"
#include "core/text/code_page_detect.h"

#include <QCoreApplication>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

const char usage[] = "usage: mokuji-lsp [--stdio] [--code-page N] [--version] [--help]\n"
                     "  --stdio        talk over standard input and output (the one way)\n"
                     "  --code-page N  read the sources in code page N; without it each project's\n"
                     "                 is the locale's, or decided from its bytes where the\n"
                     "                 locale's reads them badly (initializationOptions.codePage\n"
                     "                 chooses too)\n";

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    mokuji::install_tool_translation(app);
    // 0: each project's page decided from its bytes.
    int code_page = 0;
    const QStringList arguments = app.arguments().mid(1);
    for (qsizetype k = 0; k < arguments.size(); ++k) {
        const QString &argument = arguments[k];
        if (argument == QLatin1String("--version")) {
            std::printf("mokuji-lsp %d.%d.%d\n", mokuji::version_major, mokuji::version_minor,
                        mokuji::version_revision);
            return 0;
        }
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            std::fputs(usage, stdout);
            return 0;
        }
        if (argument == QLatin1String("--code-page")
            || argument.startsWith(QLatin1String("--code-page="))) {
            QString value = argument.section(QLatin1Char('='), 1);
            if (!argument.contains(QLatin1Char('='))) {
                if (k + 1 == arguments.size()) {
                    std::fprintf(stderr, "mokuji-lsp: missing value after --code-page\n%s", usage);
                    return 2;
                }
                value = arguments[++k];
            }
            bool number = false;
            code_page = value.toInt(&number);
            if (!number || !mokuji::code_page_readable(code_page)) {
                std::fprintf(stderr, "mokuji-lsp: code page %s cannot be read\n",
                             value.toLocal8Bit().constData());
                return 2;
            }
            continue;
        }
        // Clients often say how they talk; standard input and output is the one way.
        if (argument != QLatin1String("--stdio")) {
            std::fputs(usage, stderr);
            return 2;
        }
    }
#ifdef __GLIBC__
    // Reading a project makes a hundred thousand small strings: the heap is
    // grown in large steps, not by a system call every few pages.
    mallopt(M_TOP_PAD, 64 * 1024 * 1024);
#endif
#ifdef SIGPIPE
    // A client gone is the end of the input, not a signal.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    mokuji::lsp::Stream_Transport transport(0, 1);
    mokuji::lsp::Server server(transport, code_page);
    const int status = server.run();
    // The indexes are not freed string by string on the way out: the
    // system takes their memory back at once.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}
