// The pixels a painting left in a rectangle, kept to be copied again.
#pragma once

#include <QCache>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QSize>
#include <QString>

#include <functional>

class QPainter;
class QRect;

namespace mokuji {

// Drawing a text blends every glyph into the picture, most of what a row
// change costs; the same text in the same place and colours over the same
// colour makes the same pixels, which a copy puts back for a fraction (so
// do a scroll bar's gradients). A painting is kept from the second time it
// is seen, so what is painted once costs nothing more.
class Pixel_Cache {
public:
    // `most_pixels`: how many pixels the kept pictures hold at most; the
    // least used go first.
    explicit Pixel_Cache(int most_pixels = 1 << 19) : kept_(most_pixels) {}

    // What the pixels depend on: the text, its font, and in `detail`
    // whatever else the painting follows (placing, state, colours), in
    // numbers that tell them apart. The cache adds the rectangle's size and
    // the picture's format and the painter's hints.
    struct Key {
        QString text;
        QFont font;
        quint64 detail[4] = {};
        QSize size;
        int target = 0;
        QPoint place; // where on the picture, for pixels kept in place

        bool operator==(const Key &o) const
        {
            return size == o.size && target == o.target && place == o.place
                   && detail[0] == o.detail[0] && detail[1] == o.detail[1]
                   && detail[2] == o.detail[2] && detail[3] == o.detail[3] && text == o.text
                   && font == o.font;
        }
    };

    // Paints into `p` what `paint` paints into `rect` over the opaque colour
    // `back` (what `p` holds there before), clipped to `rect`: copied when
    // the same key was painted so before. `paint` draws in the coordinates
    // of `p`, and returns false when it cannot. False when the caller is to
    // paint the rectangle itself: the first time a key is seen, when `paint`
    // refused, or when copied pixels would not be what painting makes (a
    // picture in another format, a scaled painter, another composition).
    // `in_place`: for a painting not quite the same moved elsewhere
    // (smoothed lines), kept for this place on the picture alone.
    bool paint(QPainter *p, Key key, const QRect &rect, const QColor &back,
               const std::function<bool(QPainter *)> &paint, bool in_place = false);

private:
    struct Pixels {
        QImage image; // null when nothing but the background was painted
        QPoint at;    // its place in the rectangle
        bool usable = true;
    };
    friend size_t qHash(const Key &k, size_t seed = 0)
    {
        return qHashMulti(seed, k.text, k.size.width(), k.size.height(), k.detail[0], k.detail[1],
                          k.detail[2], k.detail[3], k.target, k.place.x(), k.place.y());
    }
    // Paints the rectangle into a picture of its own and keeps what changed.
    Pixels *render(QPainter *p, const Key &key, const QRect &rect, const QColor &back,
                   const std::function<bool(QPainter *)> &paint, bool in_place);

    QCache<Key, Pixels> kept_;
    QSet<Key> seen_;
};

} // namespace mokuji
