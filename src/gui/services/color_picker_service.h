// The colour picker behind a seam, so tests can script its answers.
#pragma once

#include <QColor>
#include <optional>

class QWidget;

namespace mokuji {

class Color_Picker_Service {
public:
    virtual ~Color_Picker_Service() = default;
    // Opens modally on `initial`; the chosen colour, or nothing on cancel.
    virtual std::optional<QColor> pick(QWidget *owner, const QColor &initial, bool help_button) = 0;
};

class Qt_Color_Picker_Service : public Color_Picker_Service {
public:
    std::optional<QColor> pick(QWidget *owner, const QColor &initial, bool help_button) override;
};

} // namespace mokuji
