/*
 * Picks a fixed row of settings for the command, asks or changes folder where the row says so,
 * then builds the command line and starts it. Run, for instance, gives Vb_path, /runexit and the
 * project, minimized.
 */
#include "core/launch/vb_commands.h"

#include "core/launch/process_service.h"
#include "core/platform/message_service.h"
#include "core/platform/win_path.h"
#include "core/state/main_state.h"

namespace mokuji {

namespace {

struct Vb_Row {
    const char *word;  // the argument before the project; none when null
    int show_state;    // 1 normal, 2 minimized
    bool ask;          // the Exe question first
    bool enter_folder; // the project's folder made current first
};

const Vb_Row &row(Vb_Command command)
{
    static const Vb_Row run{"/runexit", 2, false, true};
    static const Vb_Row make{"/make", 2, true, false};
    static const Vb_Row open{nullptr, 1, false, false};
    switch (command) {
    case Vb_Command::Run: return run;
    case Vb_Command::Make: return make;
    case Vb_Command::Open: break;
    }
    return open;
}

} // namespace

void vb_start(Vb_Command command, const Main_State &st, Process_Service &processes,
              Message_Service &messages, QObject *owner)
{
    using Kind = Command_Line::Kind;
    const Vb_Row &r = row(command);
    if (r.ask) {
        if (!messages.ask_yes_no(owner, QStringLiteral("/make"),
                                 QStringLiteral("Exe を作成しますか？ ")))
            return;
        // Make ends quietly without a path; Run and Open go on, and resolve_command throws Failure
        // for an empty program.
        if (st.Vb_path.isEmpty())
            return;
    }
    // Comes before the start because a relative project path is made absolute against the current
    // folder. The change outlasts this call.
    if (r.enter_folder)
        make_folder_current(st.File_path);
    Command_Line line;
    line.parts.append({Kind::Program, st.Vb_path});
    if (r.word)
        line.parts.append({Kind::Word, QLatin1String(r.word)});
    line.parts.append({Kind::File, st.vbp_file});
    line.show_state = r.show_state;
    processes.start(line);
}

} // namespace mokuji
