// MOKUJI: reads the source of Visual Basic 5 projects.
// Qt's Windows entry point would rename every `main` to qMain, the window
// class included; the C runtime calls this main() in a GUI program too.
#undef QT_NEEDS_QMAIN
#include "core/platform/native_path.h"
#include "core/state/command_line.h"
#include "gui/window/main_window.h"
#include "gui/window/program.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    mokuji::set_up_application(app);
    const mokuji::Program_Services program;
#ifdef Q_OS_WIN
    const QStringList arguments = app.arguments().mid(1);
#else
    // By their bytes (Qt's own options taken out): app.arguments() loses
    // those of a name that is not UTF-8.
    QStringList arguments;
    for (int k = 1; k < argc; ++k)
        arguments.append(mokuji::path_of_native(argv[k]));
#endif
    mokuji::main window(program.services(), mokuji::command_line_text(arguments));
    window.Form_Load();
    window.show();
    return app.exec();
}
