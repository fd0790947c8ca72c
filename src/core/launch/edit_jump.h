// Starting the editor on the form file shown, at a line.
#pragma once

#include <QString>

namespace mokuji {

struct Main_State;
class Process_Service;

// Edit_Path, Open_File, Edit_Op and the line, minimized, or Edit_Path and
// Edit_Op filled in when it is a template; failures go to the caller.
void Edit_Jump(const Main_State &st, Process_Service &processes, const QString &line);

// The same command line on another file.
void Edit_Jump_File(const Main_State &st, Process_Service &processes, const QString &file,
                    const QString &line);

} // namespace mokuji
