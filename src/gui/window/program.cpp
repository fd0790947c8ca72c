/*
 * Sets up the application object and fills the table of services that the windows work through.
 */
#include "gui/window/program.h"

#include "core/platform/translation.h"
#include "gui/services/fonts.h"
#include "gui/services/program_style.h"

#include <QApplication>

namespace mokuji {

void set_up_application(QApplication &app)
{
    QApplication::setApplicationName(QStringLiteral("MOKUJI"));
    QApplication::setStyle(new Program_Style);
    start_font_configuration();
    install_font_substitutions();
    install_qt_translation(app);
}

// The table points at this object's own members, so copies of it are usable only while the object
// lives.
Program_Services::Program_Services()
    : services_{&messages_, &processes_, &colors_, &help_, [] { QCoreApplication::exit(0); }}
{}

} // namespace mokuji
