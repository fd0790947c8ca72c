#include "core/launch/edit_jump.h"

#include "core/launch/process_service.h"
#include "core/state/main_state.h"

namespace mokuji {

namespace {

void start_editor(const Main_State &st, Process_Service &processes, const QString &file,
                  const QString &written, const QString &line)
{
    using Kind = Command_Line::Kind;
    Command_Line command;
    if (is_template(st.Edit_Op))
        // The option says where the file and the line go; nothing follows it.
        command.parts = {{Kind::Program, st.Edit_Path},
                         {Kind::Template, st.Edit_Op, written, file, line}};
    else
        command.parts = {{Kind::Program, st.Edit_Path},
                         {Kind::File, file, written},
                         {Kind::Options, st.Edit_Op},
                         {Kind::Word, line}};
    command.show_state = 2;
    processes.start(command);
}

} // namespace

void Edit_Jump(const Main_State &st, Process_Service &processes, const QString &line)
{
    // The file that is shown, of two whose names differ only in case.
    start_editor(st, processes, st.Open_File, st.Open_File_Written, line);
}

void Edit_Jump_File(const Main_State &st, Process_Service &processes, const QString &file,
                    const QString &line)
{
    // With no written form, resolve_path goes by `file` alone.
    start_editor(st, processes, file, QString(), line);
}

} // namespace mokuji
