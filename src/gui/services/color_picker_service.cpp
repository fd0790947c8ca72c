#include "gui/services/color_picker_service.h"

#include <QColorDialog>

namespace mokuji {

std::optional<QColor> Qt_Color_Picker_Service::pick(QWidget *owner, const QColor &initial, bool)
{
    // Qt's picker has no Help button to offer.
    QColorDialog dialog(initial, owner);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedColor();
}

} // namespace mokuji
