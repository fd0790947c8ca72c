#include "core/launch/process_service.h"

#include "core/platform/failure.h"
#include "core/platform/win_path.h"
#include "core/text/code_page_path.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace mokuji {

namespace {

bool is_blank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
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
QString absolute_file(const QString &text, const QString &written)
{
    const QString path = resolve_path(text, written);
    return path.isEmpty() ? path : QDir::current().absoluteFilePath(path);
}

// CommandLineToArgvW's rules for the arguments after the program. `quoted`,
// when given, gets for each character of the text whether it is inside
// double quotes; only those that are text are marked.
QStringList split_arguments(const QString &text, QList<bool> *quoted)
{
    if (quoted)
        *quoted = QList<bool>(text.size(), false);
    QStringList arguments;
    QString argument;
    bool started = false;
    int quotes = 0;      // 1 while inside quotes
    int backslashes = 0; // in a row, just before the current character
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (is_blank(c) && quotes == 0) {
            if (started)
                arguments.append(argument);
            argument.clear();
            started = false;
            backslashes = 0;
            ++i;
            continue;
        }
        started = true;
        if (c == QLatin1Char('\\')) {
            argument += c;
            ++backslashes;
            ++i;
        } else if (c == QLatin1Char('"')) {
            // 2n backslashes and a quote: n of them, the quote groups;
            // 2n+1: n of them and a quote that is text.
            argument.chop(backslashes / 2 + backslashes % 2);
            if (backslashes % 2 == 0)
                ++quotes;
            else
                argument += c;
            backslashes = 0;
            ++i;
            // Quotes in a row: every third one is text.
            for (; i < text.size() && text[i] == QLatin1Char('"'); ++i) {
                if (++quotes == 3) {
                    argument += QLatin1Char('"');
                    quotes = 0;
                }
            }
            if (quotes == 2)
                quotes = 0;
        } else {
            argument += c;
            backslashes = 0;
            if (quoted)
                (*quoted)[i] = quotes != 0;
            ++i;
        }
    }
    if (started)
        arguments.append(argument);
    return arguments;
}

// %f, %l and %% filled in; `file_at` gives what the %f at an index of the
// text becomes. Any other percent sign stays as it is.
template <typename File_At>
QString fill_template(const QString &text, const QString &line, File_At file_at)
{
    QString filled;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar next = i + 1 < text.size() ? text[i + 1] : QChar();
        if (text[i] != QLatin1Char('%')) {
            filled += text[i];
        } else if (next == QLatin1Char('f')) {
            filled += file_at(i);
            ++i;
        } else if (next == QLatin1Char('l')) {
            filled += line;
            ++i;
        } else if (next == QLatin1Char('%')) {
            filled += QLatin1Char('%');
            ++i;
        } else {
            filled += text[i];
        }
    }
    return filled;
}

QString fill_template(const QString &text, const QString &file, const QString &line)
{
    return fill_template(text, line, [&](qsizetype) { return file; });
}

QString quoted_if_blank(const QString &text)
{
    if (text.contains(QLatin1Char(' ')) || text.contains(QLatin1Char('\t')))
        return QLatin1Char('"') + text + QLatin1Char('"');
    return text;
}

} // namespace

QStringList split_arguments(const QString &text)
{
    return split_arguments(text, nullptr);
}

bool is_template(const QString &option)
{
    for (qsizetype i = 0; i + 1 < option.size(); ++i) {
        if (option[i] != QLatin1Char('%'))
            continue;
        const QChar next = option[i + 1];
        if (next == QLatin1Char('f') || next == QLatin1Char('l'))
            return true;
        if (next == QLatin1Char('%'))
            ++i; // a percent sign, not the start of a field
    }
    return false;
}

QString Command_Line::text() const
{
    QStringList texts;
    for (const Part &part : parts)
        texts.append(part.kind == Kind::Template ? fill_template(part.text, part.file, part.line)
                                                 : part.text);
    return texts.join(QLatin1Char(' '));
}

Launch_Target resolve_command(const Command_Line &command)
{
    Launch_Target target;
    bool have_program = false;
    for (const Command_Line::Part &part : command.parts) {
        switch (part.kind) {
        case Command_Line::Kind::Program: {
            qsizetype start = 0;
            while (start < part.text.size() && is_blank(part.text[start]))
                ++start;
            const QString text = part.text.mid(start);
            if (text.startsWith(QLatin1Char('"'))) {
                // As Windows users write it: the program ends at the next
                // quote, whatever it holds.
                const qsizetype close = text.indexOf(QLatin1Char('"'), 1);
                const QString quoted = text.mid(1, close < 0 ? -1 : close - 1);
                if (!quoted.trimmed().isEmpty() && names_executable(quoted, target.program)) {
                    have_program = true;
                    if (close >= 0)
                        target.arguments += split_arguments(text.mid(close + 1));
                }
            } else {
                // The shortest blank-bounded beginning that names a program.
                const QStringList words = text.split(QLatin1Char(' '));
                for (qsizetype k = 1; k <= words.size() && !have_program; ++k) {
                    const QString candidate = words.mid(0, k).join(QLatin1Char(' '));
                    if (!candidate.trimmed().isEmpty()
                        && names_executable(candidate, target.program)) {
                        have_program = true;
                        target.arguments += split_arguments(words.mid(k).join(QLatin1Char(' ')));
                    }
                }
            }
            if (!have_program)
                throw Failure(QStringLiteral("%1 を起動できません。").arg(part.text));
            break;
        }
        case Command_Line::Kind::File:
            target.arguments.append(absolute_file(part.text, part.written));
            break;
        case Command_Line::Kind::Options: target.arguments += split_arguments(part.text); break;
        case Command_Line::Kind::Word: target.arguments.append(part.text); break;
        case Command_Line::Kind::Template: {
            const QString file = absolute_file(part.file, part.written);
            for (const QString &argument : split_arguments(part.text))
                target.arguments.append(fill_template(argument, file, part.line));
            break;
        }
        }
    }
    if (!have_program)
        throw Failure(QStringLiteral("起動するプログラムがありません。"));
    return target;
}

QString windows_command_line(const Command_Line &command)
{
    QStringList texts;
    bool have_program = false;
    for (const Command_Line::Part &part : command.parts) {
        QString text = part.text;
        if (part.kind == Command_Line::Kind::Program)
            have_program = have_program || !text.trimmed().isEmpty();
        if (part.kind == Command_Line::Kind::File)
            text =
                quoted_if_blank(QDir::toNativeSeparators(absolute_file(part.text, part.written)));
        if (part.kind == Command_Line::Kind::Template) {
            // Split by Windows as by resolve_command: the file in quotes
            // unless the template's own quotes hold it.
            const QString file = QDir::toNativeSeparators(absolute_file(part.file, part.written));
            QList<bool> quoted;
            split_arguments(part.text, &quoted);
            text = fill_template(part.text, part.line, [&](qsizetype i) {
                return quoted[i] ? file : quoted_if_blank(file);
            });
        }
        texts.append(text);
    }
    if (!have_program)
        throw Failure(QStringLiteral("起動するプログラムがありません。"));
    return texts.join(QLatin1Char(' '));
}

#ifdef Q_OS_WIN

void Detached_Process_Service::start(const Command_Line &command)
{
    QString line = windows_command_line(command);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = command.show_state == 2 ? SW_SHOWMINIMIZED : SW_SHOWNORMAL;
    PROCESS_INFORMATION started{};
    // CreateProcessW may write into the command line it is given.
    if (!CreateProcessW(nullptr, reinterpret_cast<wchar_t *>(line.data()), nullptr, nullptr, FALSE,
                        CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &startup, &started))
        throw Failure(QStringLiteral("%1 を起動できません。").arg(line));
    // Not waited for, not tracked.
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
}

#else

void Detached_Process_Service::start(const Command_Line &command)
{
    const Launch_Target target = resolve_command(command);
    // The show state cannot be handed on here; the started program picks its own.
    if (!QProcess::startDetached(target.program, target.arguments))
        throw Failure(QStringLiteral("%1 を起動できません。").arg(target.program));
}

#endif

} // namespace mokuji
