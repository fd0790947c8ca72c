/*
 * A box is stored before on_show runs, so the hook sees its own box as the last entry; a question
 * then takes its answer from the front of the queue. A program start is stored only after the
 * failure switch and, when resolve is on, the lookup of its target.
 */
#include "support/recording_services.h"

#include "core/platform/failure.h"
#include "core/platform/win_path.h"
#include "core/text/text_file.h"

namespace mokuji {

void Recording_Message_Service::show_message(QObject *, const QString &title, const QString &text)
{
    entries.append({title, text, false});
    if (on_show)
        on_show(entries.last());
}

bool Recording_Message_Service::ask_yes_no(QObject *, const QString &title, const QString &text)
{
    entries.append({title, text, true});
    if (on_show)
        on_show(entries.last());
    return answers.isEmpty() ? false : answers.takeFirst();
}

QStringList Recording_Message_Service::texts() const
{
    QStringList out;
    for (const Entry &e : entries)
        out.append(e.text);
    return out;
}

void Recording_Process_Service::start(const Command_Line &command)
{
    // Throwing before the append leaves no entry for the refused start.
    if (fail)
        throw Failure(QStringLiteral("起動できません。"));
    Entry entry{command.text(), command.show_state, {}, current_folder(), command};
    if (resolve)
        entry.target = resolve_command(command);
    entries.append(entry);
}

} // namespace mokuji
