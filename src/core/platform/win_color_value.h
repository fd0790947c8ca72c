// Colour values in the Windows form, without any drawing: 0x00BBGGRR, or a
// system colour by its index when the top bit is set.
#pragma once

#include <QString>
#include <optional>

namespace mokuji {

// Throws Failure for a value no colour answers to; for a system colour,
// returns its index, otherwise -1.
int check_windows_color(qint32 value);

// The decimal text of a slot as a colour value; nothing when it is empty,
// not a number or outside the signed 32-bit range.
std::optional<qint32> color_from_text(const QString &text);

} // namespace mokuji
