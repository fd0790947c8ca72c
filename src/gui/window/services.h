// The services through which the program reaches what would block or leave
// the machine; tests replace them with recorders.
#pragma once

#include <QString>

#include <functional>

namespace mokuji {

class Message_Service;
class Process_Service;
class Color_Picker_Service;
class Help_Service;

struct Services {
    Message_Service *messages = nullptr;
    Process_Service *processes = nullptr;
    Color_Picker_Service *colors = nullptr;
    Help_Service *help = nullptr;
    // Ends the program at once.
    std::function<void()> end_program;
    // The folder of mokuji.ini; empty for the program's own place
    // (settings_place()).
    QString settings_folder = {};
};

} // namespace mokuji
