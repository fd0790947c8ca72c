// MOKUJI: reads the source of Visual Basic 5 projects.
#include "core/command_line.h"
#include "platform/color_picker_service.h"
#include "platform/fonts.h"
#include "platform/help_service.h"
#include "platform/qt_message_service.h"
#include "platform/process_service.h"
#include "platform/translation.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QStyleFactory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("MOKUJI"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    mokuji::install_font_substitutions();
    mokuji::install_qt_translation(app);

    // `services` holds the addresses of these four objects. They are declared before the window
    // because locals are destroyed in reverse order, so they outlive it.
    mokuji::Qt_Message_Service messages;
    mokuji::Detached_Process_Service processes;
    mokuji::Qt_Color_Picker_Service colors;
    mokuji::Browser_Help_Service help;
    // The last member ends the event loop, which makes app.exec() below return 0.
    mokuji::Services services{&messages, &processes, &colors, &help,
                              [] { QCoreApplication::exit(0); }};

    // mid(1) drops the program's own name, so the window gets just the arguments after it.
    mokuji::main window(services, mokuji::command_line_text(app.arguments().mid(1)));
    window.Form_Load();
    window.show();
    return app.exec();
}
