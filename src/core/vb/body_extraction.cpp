#include "core/vb/body_extraction.h"

namespace mokuji {

Body procedure_body(const QStringList &src_line, const QString &head)
{
    Body body;
    bool found = false;
    for (const QString &line : src_line) {
        if (!found && line == head)
            found = true;
        if (!found)
            continue;
        body.rows.append(line);
        if (line == QLatin1String("End Sub") || line == QLatin1String("End Function")) {
            body.ended = true;
            break;
        }
    }
    return body;
}

Body general_body(const QStringList &src_line)
{
    Body body;
    bool started = false;
    for (const QString &line : src_line) {
        if (line == QLatin1String("Option Explicit"))
            started = true;
        if (!started)
            continue;
        if (line.startsWith(QLatin1String("Function"))
            || line.startsWith(QLatin1String("Private Sub"))
            || line.startsWith(QLatin1String("Public Function"))) {
            body.ended = true;
            break;
        }
        body.rows.append(line);
    }
    return body;
}

} // namespace mokuji
