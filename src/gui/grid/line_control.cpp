/*
 * Fills a bar from the parent's top left corner to an end given in twips, kept beneath its sibling
 * widgets.
 */
#include "gui/grid/line_control.h"

#include "core/platform/twips.h"
#include "gui/services/win_color.h"

#include <QPainter>

namespace mokuji {

Line_Control::Line_Control(QWidget *parent, qint32 color, int thickness_pixels)
    : QWidget(parent), color_(color), thickness_(thickness_pixels)
{
    // Mouse events go to the widget beneath, as if the line were absent.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(0, thickness_);
}

void Line_Control::setX2(int twips)
{
    x2_ = twips;
    setGeometry(0, 0, qMax(0, twips_to_pixels(twips, logicalDpiX())), thickness_);
    lower();
}

void Line_Control::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), windows_color(color_));
}

} // namespace mokuji
