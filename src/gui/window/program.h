// The program around its main window: the application's name, style, fonts
// and translation, and the services that really show and start things.
#pragma once

#include "core/launch/process_service.h"
#include "gui/services/color_picker_service.h"
#include "gui/services/help_service.h"
#include "gui/services/qt_message_service.h"
#include "gui/window/services.h"

class QApplication;

namespace mokuji {

void set_up_application(QApplication &app);

class Program_Services {
public:
    Program_Services();
    Program_Services(const Program_Services &) = delete;
    Program_Services &operator=(const Program_Services &) = delete;

    const Services &services() const { return services_; }

private:
    Qt_Message_Service messages_;
    Detached_Process_Service processes_;
    Qt_Color_Picker_Service colors_;
    Browser_Help_Service help_;
    Services services_;
};

} // namespace mokuji
