#include "core/launch/edit_jump.h"

#include "core/state/main_state.h"
#include "core/launch/process_service.h"

namespace mokuji {

void Edit_Jump(const Main_State &st, Process_Service &processes, const QString &line)
{
    Edit_Jump_File(st, processes, st.Open_File, line);
}

void Edit_Jump_File(const Main_State &st, Process_Service &processes, const QString &file,
                    const QString &line)
{
    using Kind = Command_Line::Kind;
    Command_Line command;
    command.parts = {{Kind::Program, st.Edit_Path},
                     {Kind::File, file},
                     {Kind::Options, st.Edit_Op},
                     {Kind::Word, line}};
    command.show_state = 2;
    processes.start(command);
}

} // namespace mokuji
