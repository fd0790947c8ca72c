// Recording stand-ins for what would block or leave the machine: message
// boxes, started programs, the colour picker and the help viewer.
#pragma once

#include "core/launch/process_service.h"
#include "core/platform/message_service.h"

#include <QList>
#include <QStringList>
#include <functional>

namespace mokuji {

// Records every box and answers questions from a script (No when it runs out).
class Recording_Message_Service : public Message_Service {
public:
    struct Entry {
        QString title;
        QString text;
        bool yes_no = false;
    };
    QList<Entry> entries;
    QList<bool> answers;
    // Called as each box is shown, to see what is true at that moment.
    std::function<void(const Entry &)> on_show;

    void show_message(QObject *owner, const QString &title, const QString &text) override;
    bool ask_yes_no(QObject *owner, const QString &title, const QString &text) override;
    QStringList texts() const;
};

// Records what would start; resolves the command like the real one, so a
// program that does not exist fails here too unless resolve is off.
class Recording_Process_Service : public Process_Service {
public:
    struct Entry {
        QString text;
        int show_state;
        Launch_Target target;
        QString current_folder;
        // As it was handed over, for windows_command_line.
        Command_Line command = {};
    };
    QList<Entry> entries;
    bool resolve = true;
    bool fail = false;

    void start(const Command_Line &command) override;
};

} // namespace mokuji
