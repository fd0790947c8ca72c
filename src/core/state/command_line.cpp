#include "core/state/command_line.h"

namespace mokuji {

QString command_line_text(const QStringList &arguments_after_program)
{
    return arguments_after_program.join(QLatin1Char(' '));
}

bool names_project(const QString &argument)
{
    const qsizetype dot = argument.indexOf(QLatin1Char('.'));
    if (argument.isEmpty() || dot < 0)
        return false;
    const QString rest = argument.mid(dot + 1);
    return rest == QLatin1String("vbp") || rest == QLatin1String("VBP");
}

} // namespace mokuji
