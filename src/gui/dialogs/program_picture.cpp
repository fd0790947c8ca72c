/*
 * Paints two ruled pages and a red tab on a transparent 32 by 32 pixmap, afresh on each call.
 */
#include "gui/dialogs/program_picture.h"

#include <QPainter>

namespace mokuji {

QPixmap program_picture()
{
    QPixmap pixmap(32, 32);
    // A new pixmap's contents are undefined until it is filled.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(20, 40, 110), 1.5));
    p.setBrush(QColor(250, 250, 235));
    p.drawRect(QRectF(3.5, 6.5, 12, 20));
    p.drawRect(QRectF(16.5, 6.5, 12, 20));
    p.setPen(QPen(QColor(20, 40, 110), 1.2));
    // y takes 11, 15 and 19, so each page gets three lines.
    for (int y = 11; y <= 22; y += 4) {
        p.drawLine(QPointF(6, y), QPointF(13, y));
        p.drawLine(QPointF(19, y), QPointF(26, y));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 40, 40));
    p.drawRect(QRectF(23, 2, 4, 6));
    return pixmap;
}

} // namespace mokuji
