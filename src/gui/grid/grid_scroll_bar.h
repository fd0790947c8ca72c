// A scroll bar of a grid's view.
#pragma once

#include "gui/grid/pixel_cache.h"

#include <QScrollBar>

namespace mokuji {

// A scroll bar that copies back the pixels of a state it painted before:
// a row change in the procedure list gives the code view one of a few
// ranges, and the style paints a bar with gradients. Hovered or pressed, it
// is painted as QScrollBar paints it.
class Grid_Scroll_Bar : public QScrollBar {
public:
    using QScrollBar::QScrollBar;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // A few states: each is the whole bar.
    Pixel_Cache pixels_{1 << 16};
};

} // namespace mokuji
