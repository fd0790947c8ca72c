// The settings' colours applied to the window's background and the grids.
#pragma once

#include "core/settings/settings_file.h"

#include <array>
#include <optional>

namespace mokuji {

struct Panes;

// A colour that is missing or refused leaves that element's colour as it is.
void Color_Set(const Panes &panes, const std::array<std::optional<qint32>, 13> &colors);
void Color_Set(const Panes &panes, const Colors &colors);

} // namespace mokuji
