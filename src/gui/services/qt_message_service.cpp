/*
 * Asks and tells through QMessageBox::exec(), so each call waits for the user's answer. An owner
 * that is not a widget leaves the box without a parent, and only Yes returns true.
 */
#include "gui/services/qt_message_service.h"

#include <QMessageBox>

namespace mokuji {

void Qt_Message_Service::show_message(QObject *owner, const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok,
                    qobject_cast<QWidget *>(owner));
    box.exec();
}

bool Qt_Message_Service::ask_yes_no(QObject *owner, const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No,
                    qobject_cast<QWidget *>(owner));
    return box.exec() == QMessageBox::Yes;
}

} // namespace mokuji
