// Recording stand-ins for the colour picker and the help viewer.
#pragma once

#include "gui/services/color_picker_service.h"
#include "gui/services/help_service.h"

#include <QList>

namespace mokuji {

// Records the colour each pick opened on and answers from a script
// (cancel when it runs out).
class Recording_Color_Picker_Service : public Color_Picker_Service {
public:
    QList<QColor> opened_on;
    QList<std::optional<QColor>> answers;

    std::optional<QColor> pick(QWidget *owner, const QColor &initial, bool help_button) override;
};

// Records the requests; reads the file like the real viewer, so a missing
// file fails here too.
class Recording_Help_Service : public Help_Service {
public:
    struct Entry {
        QString path;
        int command;
    };
    QList<Entry> entries;
    void show_help(QWidget *owner, const QString &path, int command) override;
};
} // namespace mokuji
