// Starting the Visual Basic environment on the project: to run it, to make
// its executable, or to open it.
#pragma once

#include <QString>

class QObject;

namespace mokuji {

struct Main_State;
class Message_Service;
class Process_Service;

enum class Vb_Command { Run, Make, Open };

// Starts Vb_path on vbp_file as the command asks. Make asks first and does
// nothing on No. Failures go to the caller.
void vb_start(Vb_Command command, const Main_State &st, Process_Service &processes,
              Message_Service &messages, QObject *owner);

} // namespace mokuji
