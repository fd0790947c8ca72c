// How a grid's view paints its cells.
#pragma once

#include "gui/grid/pixel_cache.h"

#include <QHash>
#include <QStyledItemDelegate>
#include <QTextLayout>

#include <memory>

namespace mokuji {

// A cell painted as Qt's Fusion style paints it, the text laid out once: the
// style lays it out three times (to measure it, to elide it, to draw it),
// which is most of a row change on screen. Cells the style would paint in
// any other way are left to it.
class Grid_Delegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *p, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    // The cell's text laid out, from the cache when the same text in the
    // same font and width was laid out before: a row change repaints mostly
    // the same texts, and shaping them is most of its paint. Null when the
    // text makes more than one line. An empty text needs no layout.
    const QTextLayout *laid_out(const QStyleOptionViewItem &opt, const QRect &text_rect) const;

    struct Layout_Key {
        QString text;
        QString font;
        int width;
        int alignment;
        bool operator==(const Layout_Key &o) const
        {
            return width == o.width && alignment == o.alignment && text == o.text && font == o.font;
        }
    };
    friend size_t qHash(const Layout_Key &k, size_t seed = 0)
    {
        return qHashMulti(seed, k.text, k.width, k.alignment);
    }
    mutable QHash<Layout_Key, std::shared_ptr<QTextLayout>> layouts_;

    // The pixels of cells painted before. A cell is painted over its view's
    // background, which `view_base` gives when it is one opaque colour.
    mutable Pixel_Cache pixels_;
    static bool view_base(const QStyleOptionViewItem &opt, QColor *base);

    // A left-to-right cell with nothing but unwrapped, unelided text in it,
    // as these views have it, under the style this painting follows.
    static bool plain(const QStyleOptionViewItem &opt, const QStyle *style);

    // The text as one line as wide as the text's rectangle, as the style
    // lays it out; false when it makes more than one line.
    static bool lay_out(QTextLayout &layout, const QStyleOptionViewItem &opt,
                        const QRect &text_rect);
};

} // namespace mokuji
