// Message boxes shown with QMessageBox.
#pragma once

#include "core/platform/message_service.h"

namespace mokuji {

class Qt_Message_Service : public Message_Service {
public:
    void show_message(QObject *owner, const QString &title, const QString &text) override;
    bool ask_yes_no(QObject *owner, const QString &title, const QString &text) override;
};

} // namespace mokuji
