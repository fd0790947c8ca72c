// Modal message boxes behind a seam, so tests can record and answer them.
#pragma once

#include <QList>
#include <QString>

class QWidget;

namespace mokuji {

// The title of every message box whose title the program does not give.
inline QString app_title() { return QStringLiteral("MOKUJI"); }

class Message_Service {
public:
    virtual ~Message_Service() = default;
    // A box with an OK button.
    virtual void show_message(QWidget *owner, const QString &title, const QString &text) = 0;
    // A box with Yes and No; true for Yes.
    virtual bool ask_yes_no(QWidget *owner, const QString &title, const QString &text) = 0;
};

class Qt_Message_Service : public Message_Service {
public:
    void show_message(QWidget *owner, const QString &title, const QString &text) override;
    bool ask_yes_no(QWidget *owner, const QString &title, const QString &text) override;
};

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

    void show_message(QWidget *owner, const QString &title, const QString &text) override;
    bool ask_yes_no(QWidget *owner, const QString &title, const QString &text) override;
    QStringList texts() const;
};

} // namespace mokuji
