// MOKUJI: reads the source of Visual Basic 5 projects.
// Qt's Windows entry point would rename every `main` to qMain, the window
// class included; the C runtime calls this main() in a GUI program too.
#undef QT_NEEDS_QMAIN
#include "core/state/command_line.h"
#include "gui/window/main_window.h"
#include "gui/window/program.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    mokuji::set_up_application(app);
    const mokuji::Program_Services program;
    mokuji::main window(program.services(), mokuji::command_line_text(app.arguments().mid(1)));
    window.Form_Load();
    window.show();
    return app.exec();
}
