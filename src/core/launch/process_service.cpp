#include "core/launch/process_service.h"

#include "core/platform/failure.h"
#include "core/platform/win_path.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace mokuji {

namespace {

QStringList blank_split(const QString &text)
{
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

bool names_executable(const QString &candidate, QString &program)
{
    if (candidate.contains(QLatin1Char('/')) || candidate.contains(QLatin1Char('\\'))) {
        const QFileInfo info(resolve_path(candidate));
        if (info.isFile() && info.isExecutable()) {
            program = info.filePath();
            return true;
        }
        return false;
    }
    program = QStandardPaths::findExecutable(candidate);
    return !program.isEmpty();
}

// Absolute against the current folder, so a name beginning with "-" or "+"
// is never read as an option.
QString absolute_file(const QString &text)
{
    const QString path = resolve_path(text);
    return path.isEmpty() ? path : QDir::current().absoluteFilePath(path);
}

} // namespace

QString Command_Line::text() const
{
    QStringList texts;
    for (const Part &part : parts)
        texts.append(part.text);
    return texts.join(QLatin1Char(' '));
}

Launch_Target resolve_command(const Command_Line &command)
{
    Launch_Target target;
    bool have_program = false;
    for (const Command_Line::Part &part : command.parts) {
        switch (part.kind) {
        case Command_Line::Kind::Program: {
            // The shortest blank-bounded beginning that names a program.
            const QStringList words = part.text.split(QLatin1Char(' '));
            for (qsizetype k = 1; k <= words.size() && !have_program; ++k) {
                const QString candidate = words.mid(0, k).join(QLatin1Char(' '));
                if (!candidate.trimmed().isEmpty() && names_executable(candidate, target.program)) {
                    have_program = true;
                    target.arguments += blank_split(words.mid(k).join(QLatin1Char(' ')));
                }
            }
            if (!have_program)
                throw Failure(QStringLiteral("%1 を起動できません。").arg(part.text));
            break;
        }
        case Command_Line::Kind::File:
            target.arguments.append(absolute_file(part.text));
            break;
        case Command_Line::Kind::Options:
            target.arguments += blank_split(part.text);
            break;
        case Command_Line::Kind::Word:
            target.arguments.append(part.text);
            break;
        }
    }
    if (!have_program)
        throw Failure(QStringLiteral("起動するプログラムがありません。"));
    return target;
}

void Detached_Process_Service::start(const Command_Line &command)
{
    const Launch_Target target = resolve_command(command);
    // The show state cannot be handed on here; the started program picks its own.
    if (!QProcess::startDetached(target.program, target.arguments))
        throw Failure(QStringLiteral("%1 を起動できません。").arg(target.program));
}

} // namespace mokuji
