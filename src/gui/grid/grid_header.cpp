/*
 * Draws a title section as a flat face, two gray lines and a label, and keeps the pixels for the
 * next time. paintSection() goes through the cache when the face is one opaque colour and there is
 * no icon, else it paints directly. The size hint skips measuring when the height is fixed.
 */
#include "gui/grid/grid_header.h"

#include <QPainter>
#include <QStyleOptionHeader>

namespace mokuji {

QSize Grid_Header::sizeHint() const
{
    if (minimumHeight() == maximumHeight())
        return {length(), maximumHeight()};
    return QHeaderView::sizeHint();
}

QRegion Grid_Header::visualRegionForSelection(const QItemSelection &selection) const
{
    return highlightSections() ? QHeaderView::visualRegionForSelection(selection) : QRegion();
}

void Grid_Header::paintSection(QPainter *painter, const QRect &rect, int logical) const
{
    if (!rect.isValid())
        return;
    QStyleOptionHeaderV2 opt;
    initStyleOption(&opt);
    initStyleOptionForIndex(&opt, logical);
    const auto paint = [&](QPainter *p) {
        const QColor line(128, 128, 128);
        p->save();
        p->setClipRect(rect, Qt::IntersectClip);
        p->fillRect(rect, opt.palette.button());
        // rect.right() is the last column inside: a section 80 wide from x 0 has its line at 79
        // and its label from 2 to 78.
        p->fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), line);
        p->fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), line);
        QStyleOptionHeaderV2 label = opt;
        label.rect = rect.adjusted(2, 0, -1, -1);
        style()->drawControl(QStyle::CE_HeaderLabel, &label, p, this);
        p->restore();
        return true;
    };
    // The section covers its rectangle with one opaque colour first, so
    // what was under it does not show.
    const QBrush &face = opt.palette.button();
    // An icon is not part of the key below, so a section with one is not cached.
    if (face.style() == Qt::SolidPattern && face.color().alpha() == 255 && opt.icon.isNull()) {
        Pixel_Cache::Key key;
        key.text = opt.text;
        // The option carries no font, so the key takes the painter's.
        key.font = painter->font();
        key.detail[0] = quint64(opt.state.toInt()) | quint64(opt.textAlignment.toInt()) << 32;
        key.detail[1] = quint64(opt.textElideMode) | quint64(opt.isSectionDragTarget) << 8
                        | quint64(opt.direction) << 16
                        | quint64(opt.palette.currentColorGroup()) << 24;
        key.detail[2] = quint64(opt.palette.cacheKey());
        if (pixels_.paint(painter, std::move(key), rect, face.color(), paint))
            return;
    }
    paint(painter);
}

} // namespace mokuji
