/*
 * Hands thirteen optional colours to the window's background and to three grids. The settings
 * overload copies its values into the optional array and then takes the same path.
 */
#include "gui/panes/pane_colors.h"

#include "core/platform/failure.h"
#include "core/state/grid.h"
#include "core/state/panes.h"

namespace mokuji {

void Color_Set(const Panes &panes, const std::array<std::optional<qint32>, 13> &colors)
{
    auto apply = [](const std::optional<qint32> &value, auto &&setter) {
        if (!value)
            return;
        // Each setter runs in its own try, so one refused colour does not stop the later ones.
        try {
            setter(*value);
        } catch (const Failure &) {
        }
    };
    apply(colors[0], [&panes](qint32 v) { panes.window->set_back_color(v); });
    Grid *grids[3] = {panes.Grid_frm, panes.Grid1, panes.Grid2};
    for (int g = 0; g < 3; ++g) {
        Grid *grid = grids[g];
        // Slot 0 is the window's, so Grid1 (g = 1) takes 5 to 8 and Grid2 ends at 12.
        const int base = 1 + 4 * g;
        apply(colors[base], [grid](qint32 v) { grid->setBackColorFixed(v); });
        apply(colors[base + 1], [grid](qint32 v) { grid->setForeColorFixed(v); });
        apply(colors[base + 2], [grid](qint32 v) { grid->setBackColor(v); });
        apply(colors[base + 3], [grid](qint32 v) { grid->setForeColor(v); });
    }
}

void Color_Set(const Panes &panes, const Colors &colors)
{
    std::array<std::optional<qint32>, 13> values;
    for (int k = 0; k < 13; ++k)
        values[k] = colors[k];
    Color_Set(panes, values);
}

} // namespace mokuji
