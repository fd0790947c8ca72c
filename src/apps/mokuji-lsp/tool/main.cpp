// mokuji-lsp: the language server of VB5/VB6 projects, over standard input
// and output.
#include "apps/mokuji-lsp/server.h"
#include "apps/mokuji-lsp/transport.h"
#include "core/platform/translation.h"
#include "core/platform/version.h"
#include "core/text/code_page.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#ifdef __GLIBC__
#include <malloc.h>
#endif

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    mokuji::install_tool_translation(app);
    for (const QString &argument : app.arguments().mid(1)) {
        if (argument == QLatin1String("--version")) {
            std::printf("mokuji-lsp %d.%d.%d\n", mokuji::version_major, mokuji::version_minor,
                        mokuji::version_revision);
            return 0;
        }
        // Clients often say how they talk; standard input and output is the one way.
        if (argument != QLatin1String("--stdio")) {
            std::fprintf(stderr, "usage: mokuji-lsp [--stdio] [--version]\n");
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
    mokuji::lsp::Server server(transport, mokuji::ansi_code_page());
    const int status = server.run();
    // The indexes are not freed string by string on the way out: the
    // system takes their memory back at once.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}
