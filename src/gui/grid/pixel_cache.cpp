/*
 * Replays a painting as a plain pixel copy when the destination allows it. A request first passes
 * the checks on rectangle, background and painter, then its key is completed and looked up. An
 * unknown key is only noted in `seen_`; the next request for it renders into a scratch picture,
 * and the result moves the key from `seen_` to `kept_`. A false result at any stage leaves the
 * painter's target untouched, so the caller can still paint normally.
 */
#include "gui/grid/pixel_cache.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <climits>
#include <cmath>

namespace mokuji {

namespace {

// The format of the picture the painter paints into, when painting there
// blends as in a picture of its own: a raster picture of 32 bits, unscaled.
QImage::Format target_format(QPainter *p)
{
    QPaintEngine *engine = p->paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster)
        return QImage::Format_Invalid;
    QPaintDevice *device = engine->paintDevice();
    if (!device || device->devicePixelRatio() != 1.0)
        return QImage::Format_Invalid;
    QImage::Format format = QImage::Format_Invalid;
    if (device->devType() == QInternal::Image) {
        format = static_cast<QImage *>(device)->format();
    } else if (device->devType() == QInternal::Pixmap) {
        const auto *pixmap = static_cast<QPixmap *>(device);
        if (pixmap->depth() == 32)
            format = pixmap->hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                               : QImage::Format_RGB32;
    }
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied)
        return QImage::Format_Invalid;
    // Only a shift by whole pixels passes: an offset of 12.0 is accepted, 12.5 is not, since
    // glyphs would then fall between pixels.
    const QTransform t = p->deviceTransform();
    if (t.type() > QTransform::TxTranslate || t.dx() != std::floor(t.dx())
        || t.dy() != std::floor(t.dy()))
        return QImage::Format_Invalid;
    if (p->compositionMode() != QPainter::CompositionMode_SourceOver || p->opacity() != 1.0)
        return QImage::Format_Invalid;
    return format;
}

} // namespace

bool Pixel_Cache::paint(QPainter *p, Key key, const QRect &rect, const QColor &back,
                        const std::function<bool(QPainter *)> &paint, bool in_place)
{
    if (rect.isEmpty() || back.alpha() != 255)
        return false;
    const QImage::Format format = target_format(p);
    if (format == QImage::Format_Invalid)
        return false;
    key.size = rect.size();
    // The format sits in the low byte, where `render` reads it back with a mask; hints and
    // direction lie above it.
    key.target = int(format) | int(p->renderHints()) << 8 | int(p->layoutDirection()) << 24;
    // The extreme point keeps pixels that may be copied anywhere apart from those bound to one
    // place.
    key.place = in_place ? p->deviceTransform().map(rect.topLeft()) : QPoint(INT_MIN, INT_MIN);
    Pixels *pixels = kept_.object(key);
    if (!pixels) {
        // A key evicted from `kept_` is no longer in `seen_` either, so it needs two more requests
        // before it is rendered again.
        if (!seen_.contains(key)) {
            // Bounded: texts seen once are many when scrolling through a file.
            if (seen_.size() >= 4096)
                seen_.clear();
            seen_.insert(key);
            return false;
        }
        pixels = render(p, key, rect, back, paint, in_place);
        if (!pixels)
            return false;
    }
    // An unusable entry stays in the cache as a remembered refusal, which spares rendering it
    // again just to fail.
    if (!pixels->usable)
        return false;
    if (!pixels->image.isNull())
        p->drawImage(rect.topLeft() + pixels->at, pixels->image);
    return true;
}

Pixel_Cache::Pixels *Pixel_Cache::render(QPainter *p, const Key &key, const QRect &rect,
                                         const QColor &back,
                                         const std::function<bool(QPainter *)> &paint,
                                         bool in_place)
{
    // In place: a picture reaching to the rectangle's place on the device,
    // painted through the same transformation; only the rectangle is used.
    const QRect on_device = p->deviceTransform().mapRect(rect);
    // For a 10 by 20 rectangle at device position (300, 200), the in-place picture is 310 by 220,
    // and the area is its last 10 columns and 20 rows.
    const QRect area = in_place ? on_device : QRect(QPoint(0, 0), rect.size());
    // Only the rectangle's lines of the picture are ever touched.
    if (area.left() < 0 || area.top() < 0 || area.right() >= 8192 || area.bottom() >= 8192
        || qint64(area.right() + 1) * (area.bottom() + 1) > (qint64(1) << 24))
        return nullptr;
    QImage picture(area.right() + 1, area.bottom() + 1, QImage::Format(key.target & 0xff));
    const QPaintDevice *device = p->device();
    if (picture.isNull() || !device || picture.logicalDpiX() != device->logicalDpiX()
        || picture.logicalDpiY() != device->logicalDpiY())
        return nullptr; // fonts would be sized otherwise
    const QColor opaque = back.toRgb();
    // The background as a raw pixel value in the picture's format, so the scan below can compare
    // whole 32-bit words.
    const quint32 blank = picture.format() == QImage::Format_RGB32 ? 0xff000000u | opaque.rgb()
                                                                   : qPremultiply(opaque.rgba());
    for (int y = area.top(); y <= area.bottom(); ++y)
        std::fill_n(reinterpret_cast<quint32 *>(picture.scanLine(y)) + area.left(), area.width(),
                    blank);
    auto *pixels = new Pixels;
    {
        QPainter q(&picture);
        // A new painter has some hints on by default; clearing them first leaves exactly those of
        // `p`, as the key records.
        q.setRenderHints(q.renderHints(), false);
        q.setRenderHints(p->renderHints());
        q.setLayoutDirection(p->layoutDirection());
        q.setFont(p->font());
        q.setPen(p->pen());
        q.setBrush(p->brush());
        q.setBackground(p->background());
        q.setBackgroundMode(p->backgroundMode());
        if (in_place)
            q.setTransform(p->deviceTransform());
        else
            q.translate(-rect.topLeft());
        // Set after the transformation, because `rect` is in the coordinates of `p`.
        q.setClipRect(rect);
        pixels->usable = paint(&q);
    }
    const QImage scratch = in_place ? picture.copy(area) : picture;
    // Only what differs from the background is kept, and only opaque pixels:
    // copying one that lets the background through would not blend.
    const int w = scratch.width();
    int left = w, right = -1, top = -1, bottom = -1;
    for (int y = 0; y < scratch.height() && pixels->usable; ++y) {
        const auto *line = reinterpret_cast<const quint32 *>(scratch.constScanLine(y));
        int first = 0;
        while (first < w && line[first] == blank)
            ++first;
        if (first == w)
            continue;
        int last = w - 1;
        // Needs no lower bound: the pixel at `first` is known to differ from the background.
        while (line[last] == blank)
            --last;
        for (int x = first; x <= last; ++x) {
            if (qAlpha(line[x]) != 255)
                pixels->usable = false;
        }
        left = qMin(left, first);
        right = qMax(right, last);
        if (top < 0)
            top = y;
        bottom = y;
    }
    // With ink in columns 3 to 6 and rows 2 to 9, a 4 by 8 image is kept at (3, 2), costing 32.
    // Without ink the image stays null and the entry is still usable, as the background is already
    // in place.
    if (pixels->usable && top >= 0) {
        const QRect ink(QPoint(left, top), QPoint(right, bottom));
        pixels->image = scratch.copy(ink);
        // Opaque throughout: copied as it is, not blended.
        if (pixels->image.format() == QImage::Format_ARGB32_Premultiplied)
            pixels->image.reinterpretAsFormat(QImage::Format_RGB32);
        pixels->at = ink.topLeft();
    }
    const qsizetype cost =
        qMax<qsizetype>(1, qsizetype(pixels->image.width()) * pixels->image.height());
    // The cache owns `pixels` from here on, and a later insert may delete it, so the caller must
    // use the returned pointer at once.
    if (!kept_.insert(key, pixels, cost))
        return nullptr; // larger than the whole cache; deleted by it
    seen_.remove(key);
    return pixels;
}

} // namespace mokuji
