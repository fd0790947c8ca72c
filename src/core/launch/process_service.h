// Starting other programs. A command line is built from parts joined with
// blanks; each part keeps its meaning when it becomes a program and its
// arguments, so no shell ever reads it and a path with blanks stays whole.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace mokuji {

struct Command_Line {
    enum class Kind {
        Program, // a program path, possibly in double quotes, then leading arguments
        File,    // one absolute path, opened without regard to case
        Options, // split as a Windows command line; empty adds nothing
        Word,    // one argument
        // Split as Options, then in each argument %f becomes the file (as
        // a File part), %l the line and %% a percent sign.
        Template,
    };
    struct Part {
        Kind kind;
        QString text;
        // File: the path as the project writes it, when `text` shows it
        // upper-cased; see resolve_path.
        QString written = {};
        // Template: the file (`written` as above) and the line.
        QString file = {};
        QString line = {};
    };
    QList<Part> parts;
    int show_state = 1; // 1 normal, 2 minimized

    // The parts joined with single blanks; a template filled in with the
    // file as `file` shows it.
    QString text() const;
};

struct Launch_Target {
    QString program;
    QStringList arguments;
};

// Arguments split as a Windows command line splits them after the program:
// at blanks and TABs outside double quotes, the quotes removed; 2n
// backslashes before a quote become n and the quote groups, 2n+1 become n
// and a quote that is text; other backslashes stay as they are.
QStringList split_arguments(const QString &text);

// Whether an editor option is a template: it holds %f or %l.
bool is_template(const QString &option);

// Throws Failure when the program part names nothing that can be started.
Launch_Target resolve_command(const Command_Line &command);

// The command line Windows is handed (CreateProcessW): the parts joined with
// blanks as written, the file made absolute and put in double quotes when it
// holds a blank; so is a template's file where the template does not quote
// it. Windows itself finds the program in it, as in a command prompt;
// nothing here splits it. Throws Failure when it names no program.
QString windows_command_line(const Command_Line &command);

class Process_Service {
public:
    virtual ~Process_Service() = default;
    // Returns at once; throws Failure when the program cannot be started.
    virtual void start(const Command_Line &command) = 0;
};

class Detached_Process_Service : public Process_Service {
public:
    void start(const Command_Line &command) override;
};

} // namespace mokuji
