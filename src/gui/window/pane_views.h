// The views of the three grids, for what only a view can do: take the focus,
// scroll a row into sight.
#pragma once

namespace mokuji {

class Grid_View;

struct Pane_Views {
    Grid_View *Grid_frm_View = nullptr;
    Grid_View *Grid1_View = nullptr;
    Grid_View *Grid2_View = nullptr;
};

} // namespace mokuji
