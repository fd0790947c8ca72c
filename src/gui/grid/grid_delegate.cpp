/*
 * Paints cells that hold one plain line of text through two caches, one of finished pixels and one
 * of laid-out text. paint() first asks plain() whether the cell is simple enough, then view_base()
 * for the colour beneath it, without which no pixels are kept. Drawing a cell takes its layout
 * from laid_out(), which calls lay_out() for a text not in its cache. Where one of these refuses,
 * a slower way follows, in the end the style's own drawing.
 */
#include "gui/grid/grid_delegate.h"

#include "gui/services/program_style.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPainter>

namespace mokuji {

void Grid_Delegate::paint(QPainter *p, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    if (!plain(opt, style)) {
        style->drawControl(QStyle::CE_ItemViewItem, &opt, p, widget);
        return;
    }
    // No check box and no icon: the text's rectangle is the whole cell.
    const QRect display = opt.rect;
    // The style's margins: the focus frame's width plus one.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    // With a focus frame margin of 2, `margin` is 3, and a cell 100 pixels wide leaves 94 for the
    // text.
    const QRect text_rect = display.adjusted(margin, 0, -margin, 0);
    const auto paint_focus = [&](QPainter *q) {
        QStyleOptionFocusRect o;
        o.QStyleOption::operator=(opt);
        // Set after the assignment, which would overwrite the rectangle and the state. Fusion
        // draws no focus frame without State_KeyboardFocusChange.
        o.rect = display;
        o.state |= QStyle::State_KeyboardFocusChange;
        o.state |= QStyle::State_Item;
        const QPalette::ColorGroup cg =
            opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        o.backgroundColor = opt.palette.color(
            cg, opt.state & QStyle::State_Selected ? QPalette::Highlight : QPalette::Window);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &o, q, widget);
    };
    // `row`: the row's panel too, which the table paints under the cell;
    // `focus`: the focus frame, if the cell has it.
    const auto paint_cell = [&](QPainter *q, bool row, bool focus) {
        // Asked for before anything is drawn: on false the painter is untouched and the style can
        // still draw the cell.
        const QTextLayout *layout = laid_out(opt, text_rect);
        if (!layout)
            return false;
        q->save();
        q->setClipRect(opt.rect);
        if (row)
            style->drawPrimitive(QStyle::PE_PanelItemViewRow, &option, q, widget);
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, q, widget);
        if (!opt.text.isEmpty()) {
            QPalette::ColorGroup cg =
                opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
            if (cg == QPalette::Normal && !(opt.state & QStyle::State_Active))
                cg = QPalette::Inactive;
            q->setPen(opt.palette.color(cg, opt.state & QStyle::State_Selected
                                                ? QPalette::HighlightedText
                                                : QPalette::Text));
            // Placed by the alignment as the style places it; a line wholly
            // above the cell is not drawn.
            const QRect layout_rect =
                QStyle::alignedRect(Qt::LayoutDirectionAuto, opt.displayAlignment,
                                    layout->boundingRect().size().toSize(), text_rect);
            // Only the top comes from layout_rect: the layout is as wide as text_rect and has
            // already aligned its line within it.
            if (layout->lineAt(0).height() + layout_rect.top() > text_rect.top())
                layout->draw(q, QPointF(text_rect.x(), layout_rect.top()));
        }
        if (focus && (opt.state & QStyle::State_HasFocus))
            paint_focus(q);
        q->restore();
        return true;
    };
    // The focus frame is drawn smoothed, not quite the same in another
    // place: the focused cell is kept for its place alone.
    QColor base;
    if (view_base(opt, &base)) {
        Pixel_Cache::Key key;
        key.text = opt.text;
        key.font = opt.font;
        // The key must hold what the pixels depend on, or a cell would show those of another.
        key.detail[0] = quint64(opt.state.toInt()) | quint64(opt.features.toInt()) << 32;
        // Margin from bit 0, alignment from 16, colour group from 48: margin 3 with AlignLeft and
        // AlignVCenter (0x81) gives 0x810003 in the low bits.
        key.detail[1] = quint64(margin) | quint64(opt.displayAlignment.toInt()) << 16
                        | quint64(opt.palette.currentColorGroup()) << 48;
        key.detail[2] = quint64(opt.palette.cacheKey());
        key.detail[3] = base.rgba64();
        const bool focus = opt.state & QStyle::State_HasFocus;
        // These pixels start from `base` alone, so the row's panel is drawn into them too; the
        // direct painting further down has the table's own under it.
        if (pixels_.paint(
                p, std::move(key), display, base,
                [&](QPainter *q) { return paint_cell(q, true, true); }, focus))
            return;
    }
    if (!paint_cell(p, false, true))
        style->drawControl(QStyle::CE_ItemViewItem, &opt, p, widget);
}

bool Grid_Delegate::view_base(const QStyleOptionViewItem &opt, QColor *base)
{
    const auto *area = qobject_cast<const QAbstractScrollArea *>(opt.widget);
    const QWidget *cells = area ? area->viewport() : nullptr;
    // Without autoFillBackground Qt does not fill the viewport with this brush beforehand, so the
    // colour under a cell cannot be told from it.
    if (!cells || !cells->autoFillBackground())
        return false;
    const QBrush &brush = cells->palette().brush(cells->backgroundRole());
    if (brush.style() != Qt::SolidPattern || brush.color().alpha() != 255)
        return false;
    *base = brush.color();
    return true;
}

const QTextLayout *Grid_Delegate::laid_out(const QStyleOptionViewItem &opt,
                                           const QRect &text_rect) const
{
    // Not null, which stands for several lines. paint_cell draws no text for an empty string, so
    // lineAt() is not called on this one.
    static const QTextLayout nothing;
    if (opt.text.isEmpty())
        return &nothing;
    // The position is left out, so the same text in rows 3 and 9 of a column can share one layout.
    // The direction can be left out too: plain() lets only left-to-right cells through.
    Layout_Key key{opt.text, opt.font.key(), text_rect.width(), int(opt.displayAlignment)};
    const auto found = layouts_.constFind(key);
    if (found != layouts_.constEnd())
        return found->get();
    auto layout = std::make_shared<QTextLayout>(opt.text, opt.font);
    // Else drawing it throws the glyphs away, to be shaped again.
    layout->setCacheEnabled(true);
    if (!lay_out(*layout, opt, text_rect))
        return nullptr;
    // Bounded: a few screens of cells.
    if (layouts_.size() >= 512)
        layouts_.clear();
    // The cache owns the layout: the pointer holds until a later call clears the cache, so use it
    // before asking for the next.
    return layouts_.insert(key, std::move(layout))->get();
}

bool Grid_Delegate::plain(const QStyleOptionViewItem &opt, const QStyle *style)
{
    if (qstrcmp(painting_style(style)->metaObject()->className(), "QFusionStyle") != 0)
        return false;
    if (opt.features
        & (QStyleOptionViewItem::WrapText | QStyleOptionViewItem::HasCheckIndicator
           | QStyleOptionViewItem::HasDecoration))
        return false;
    if (opt.direction != Qt::LeftToRight || opt.decorationPosition != QStyleOptionViewItem::Left
        || opt.textElideMode != Qt::ElideNone || (opt.state & QStyle::State_Editing))
        return false;
    // Line breaks make several lines, which the style places on its own.
    for (const QChar ch : opt.text) {
        const char16_t u = ch.unicode();
        // From line feed to carriage return, then next line and the line and paragraph separators.
        // A tab, 0x09, passes.
        if ((u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029)
            return false;
    }
    return true;
}

bool Grid_Delegate::lay_out(QTextLayout &layout, const QStyleOptionViewItem &opt,
                            const QRect &text_rect)
{
    QTextOption text_option;
    // ManualWrap breaks only at explicit line breaks, so a text wider than the cell stays one line
    // and is cut by paint()'s clip.
    text_option.setWrapMode(QTextOption::ManualWrap);
    text_option.setTextDirection(opt.direction);
    text_option.setAlignment(QStyle::visualAlignment(opt.direction, opt.displayAlignment));
    layout.setTextOption(text_option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) {
        line.setLineWidth(text_rect.width());
        line.setPosition(QPointF(0, 0));
    }
    // A second valid line means text is left over. The first needs its width set before this call,
    // since the width settles where it ends.
    const bool one_line = line.isValid() && !layout.createLine().isValid();
    layout.endLayout();
    return one_line;
}

} // namespace mokuji
