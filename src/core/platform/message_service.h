// Modal message boxes behind a seam, so tests can record and answer them.
#pragma once

#include <QString>

class QObject;

namespace mokuji {

// The title of every message box whose title the program does not give.
inline QString app_title()
{
    return QStringLiteral("MOKUJI");
}

class Message_Service {
public:
    virtual ~Message_Service() = default;
    // A box with an OK button, over the window `owner` (or none).
    virtual void show_message(QObject *owner, const QString &title, const QString &text) = 0;
    // A box with Yes and No; true for Yes.
    virtual bool ask_yes_no(QObject *owner, const QString &title, const QString &text) = 0;
};

} // namespace mokuji
