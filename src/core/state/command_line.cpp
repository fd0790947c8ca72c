#include "core/state/command_line.h"

namespace mokuji {

QString command_line_text(const QStringList &arguments_after_program)
{
    return arguments_after_program.join(QLatin1Char(' '));
}

bool names_project(const QString &argument)
{
    // A file manager hands over one absolute path, whose folders may hold a
    // "." (first.last, app.v2): only the file name's own extension counts.
    const qsizetype separator =
        qMax(argument.lastIndexOf(QLatin1Char('/')), argument.lastIndexOf(QLatin1Char('\\')));
    const QString name = argument.mid(separator + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && name.mid(dot + 1).compare(QLatin1String("vbp"), Qt::CaseInsensitive) == 0;
}

} // namespace mokuji
