/*
 * Shows messages and questions in two ways: as modal boxes that wait for the user, or as entries
 * in a list with answers prepared beforehand, so that nothing waits.
 */
#include "platform/message_service.h"

#include <QMessageBox>
#include <QStringList>

namespace mokuji {

void Qt_Message_Service::show_message(QWidget *owner, const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, owner);
    box.exec();
}

bool Qt_Message_Service::ask_yes_no(QWidget *owner, const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, owner);
    // Anything but Yes counts as no, including closing the box.
    return box.exec() == QMessageBox::Yes;
}

void Recording_Message_Service::show_message(QWidget *, const QString &title, const QString &text)
{
    entries.append({title, text, false});
}

bool Recording_Message_Service::ask_yes_no(QWidget *, const QString &title, const QString &text)
{
    entries.append({title, text, true});
    // Answers are used up from the front, one for each question; when none is left the answer is
    // no.
    return answers.isEmpty() ? false : answers.takeFirst();
}

QStringList Recording_Message_Service::texts() const
{
    QStringList out;
    for (const Entry &e : entries)
        out.append(e.text);
    return out;
}

} // namespace mokuji
