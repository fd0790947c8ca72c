// Colours in the Windows form: 0x00BBGGRR, or a system colour by its index
// when the top bit is set.
#pragma once

#include <QColor>
#include <QString>
#include <optional>

namespace mokuji {

// Throws Failure for a value no colour answers to.
QColor windows_color(qint32 value);

qint32 windows_value(const QColor &color);

// The decimal text of a slot as a colour value; nothing when it is empty,
// not a number or outside the signed 32-bit range.
std::optional<qint32> color_from_text(const QString &text);

} // namespace mokuji
