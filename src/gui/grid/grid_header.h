// The title row of a grid's view.
#pragma once

#include "gui/grid/pixel_cache.h"

#include <QHeaderView>

namespace mokuji {

// The title row drawn flat in its palette's Button and ButtonText, a gray
// line at each section's right and bottom, the text 2 pixels in. Colours
// change through the palette alone: no style sheet to parse and re-polish.
class Grid_Header : public QHeaderView {
public:
    using QHeaderView::QHeaderView;

    // A fixed height needs no measuring: the table asks for the hint on every
    // relayout, and Qt measures the titles in bold, loading a bold face of
    // every font for nothing.
    QSize sizeHint() const override;

protected:
    // Sections are not highlighted: a new current cell repaints no title.
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;

    void paintSection(QPainter *painter, const QRect &rect, int logical) const override;

private:
    // The sections painted before: a row change in the procedure list puts
    // one of a few titles back into the code view.
    mutable Pixel_Cache pixels_{1 << 17};
};

} // namespace mokuji
