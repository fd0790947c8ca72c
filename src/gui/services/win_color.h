// Colours in the Windows form: 0x00BBGGRR, or a system colour by its index
// when the top bit is set.
#pragma once

#include "core/platform/win_color_value.h"

#include <QColor>
#include <QString>
#include <optional>

namespace mokuji {

// Throws Failure for a value no colour answers to.
QColor windows_color(qint32 value);

qint32 windows_value(const QColor &color);

} // namespace mokuji
