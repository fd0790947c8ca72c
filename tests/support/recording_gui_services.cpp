/*
 * Records picks and help requests without opening a dialog; picks are answered from a queue in
 * order, with nullopt once it is empty.
 */
#include "support/recording_gui_services.h"

#include "core/text/text_file.h"

namespace mokuji {

std::optional<QColor> Recording_Color_Picker_Service::pick(QWidget *, const QColor &initial, bool)
{
    opened_on.append(initial);
    if (answers.isEmpty())
        return std::nullopt;
    return answers.takeFirst();
}

void Recording_Help_Service::show_help(QWidget *, const QString &path, int command)
{
    read_file_bytes(path);
    entries.append({path, command});
}

} // namespace mokuji
