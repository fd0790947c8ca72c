// The three commands that start the Visual Basic environment on the project.
#include "ui/main_window.h"

#include "platform/failure.h"
#include "platform/message_service.h"
#include "platform/process_service.h"
#include "platform/win_path.h"

namespace mokuji {

namespace {

// Shown for a Failure from whichever step of a command threw it, so the text names the path
// setting and not the step.
const QString vb_message = QStringLiteral("vb path を確認してください。　処理を中止します。");

} // namespace

void main::menu_compile_Click()
{
    using Kind = Command_Line::Kind;
    try {
        // Inside the try, so that a Failure from changing the folder gives the same message as one
        // from the start, and no process is started.
        make_folder_current(st_.File_path);
        Command_Line command;
        command.parts = {{Kind::Program, st_.Vb_path},
                         {Kind::Word, QStringLiteral("/runexit")},
                         {Kind::File, st_.vbp_file}};
        command.show_state = 2;
        services_.processes->start(command);
    } catch (const Failure &) {
        services_.messages->show_message(this, app_title(), vb_message);
    }
}

// Unlike the other two commands this one asks first; a No, or an empty Vb_path, returns without a
// message and starts nothing. Only a Failure thrown in the try brings up vb_message.
void main::Menu_make_Click()
{
    using Kind = Command_Line::Kind;
    try {
        if (!services_.messages->ask_yes_no(this, QStringLiteral("/make"),
                                            QStringLiteral("Exe を作成しますか？ ")))
            return;
        if (st_.Vb_path.isEmpty())
            return;
        Command_Line command;
        command.parts = {{Kind::Program, st_.Vb_path},
                         {Kind::Word, QStringLiteral("/make")},
                         {Kind::File, st_.vbp_file}};
        command.show_state = 2;
        services_.processes->start(command);
    } catch (const Failure &) {
        services_.messages->show_message(this, app_title(), vb_message);
    }
}

void main::menu_vb_go_Click()
{
    using Kind = Command_Line::Kind;
    try {
        Command_Line command;
        // The project is the only argument here, with no switch before it, and the current folder
        // is left as it is.
        command.parts = {{Kind::Program, st_.Vb_path}, {Kind::File, st_.vbp_file}};
        command.show_state = 1;
        services_.processes->start(command);
    } catch (const Failure &) {
        services_.messages->show_message(this, app_title(), vb_message);
    }
}

} // namespace mokuji
