/*
 * Draws an idle scroll bar through a pixel cache and leaves one that is hovered, pressed or
 * repeating to QScrollBar. The cached pixels are found by range, position, state and palette.
 */
#include "gui/grid/grid_scroll_bar.h"

#include <QPainter>
#include <QStyleOptionSlider>

namespace mokuji {

void Grid_Scroll_Bar::paintEvent(QPaintEvent *event)
{
    // Which part is hovered or pressed is QScrollBar's own.
    if (underMouse() || isSliderDown() || repeatAction() != SliderNoAction) {
        QScrollBar::paintEvent(event);
        return;
    }
    QPainter p(this);
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    opt.subControls = QStyle::SC_All;
    opt.activeSubControls = QStyle::SC_None;
    const auto paint = [&](QPainter *q) {
        style()->drawComplexControl(QStyle::CC_ScrollBar, &opt, q, this);
        return true;
    };
    // Painted over the window's background; smoothed, so kept in place.
    const QBrush &beneath = palette().brush(QPalette::Window);
    if (beneath.style() == Qt::SolidPattern) {
        Pixel_Cache::Key key;
        // The casts through quint32 keep a negative value to its 32 bits; sign-extended, a minimum
        // of -1 would set every bit of the maximum's half.
        key.detail[0] = quint64(quint32(opt.minimum)) | quint64(quint32(opt.maximum)) << 32;
        key.detail[1] = quint64(quint32(opt.sliderPosition)) | quint64(quint32(opt.pageStep)) << 32;
        key.detail[2] = quint64(opt.palette.cacheKey());
        // Orientation is 1 or 2 and takes bits 32 and 33, so upsideDown starts at 34.
        key.detail[3] = quint64(opt.state.toInt()) | quint64(opt.orientation) << 32
                        | quint64(opt.upsideDown) << 34 | quint64(opt.direction) << 35
                        | quint64(opt.palette.currentColorGroup()) << 40;
        if (pixels_.paint(&p, std::move(key), rect(), beneath.color(), paint, true))
            return;
    }
    paint(&p);
}

} // namespace mokuji
