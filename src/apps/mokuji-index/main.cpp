// mokuji-index: writes a tags file of whole VB5/VB6 projects for editors.
#include "apps/mokuji-index/index_command.h"
#include "core/platform/translation.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    mokuji::install_tool_translation(app);
    QFile out;
    QFile err;
    out.open(fileno(stdout), QIODevice::WriteOnly | QIODevice::Unbuffered);
    err.open(fileno(stderr), QIODevice::WriteOnly | QIODevice::Unbuffered);
    return mokuji::run_index(app.arguments(), out, err);
}
