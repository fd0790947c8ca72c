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
    const QColor line(128, 128, 128);
    painter->save();
    painter->setClipRect(rect, Qt::IntersectClip);
    painter->fillRect(rect, opt.palette.button());
    painter->fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), line);
    painter->fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), line);
    opt.rect = rect.adjusted(2, 0, -1, -1);
    style()->drawControl(QStyle::CE_HeaderLabel, &opt, painter, this);
    painter->restore();
}

} // namespace mokuji
