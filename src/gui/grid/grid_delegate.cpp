#include "gui/grid/grid_delegate.h"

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
    // No check box and no icon: the text's rectangle is the whole cell.
    const QRect display = opt.rect;
    // The style's margins: the focus frame's width plus one.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect text_rect = display.adjusted(margin, 0, -margin, 0);
    const QTextLayout *layout = plain(opt, style) ? laid_out(opt, text_rect) : nullptr;
    if (!layout) {
        style->drawControl(QStyle::CE_ItemViewItem, &opt, p, widget);
        return;
    }
    p->save();
    p->setClipRect(opt.rect);
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, p, widget);
    if (!opt.text.isEmpty()) {
        QPalette::ColorGroup cg =
            opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        if (cg == QPalette::Normal && !(opt.state & QStyle::State_Active))
            cg = QPalette::Inactive;
        p->setPen(opt.palette.color(
            cg, opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        // Placed by the alignment as the style places it; a line wholly
        // above the cell is not drawn.
        const QRect layout_rect =
            QStyle::alignedRect(Qt::LayoutDirectionAuto, opt.displayAlignment,
                                layout->boundingRect().size().toSize(), text_rect);
        if (layout->lineAt(0).height() + layout_rect.top() > text_rect.top())
            layout->draw(p, QPointF(text_rect.x(), layout_rect.top()));
    }
    if (opt.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect o;
        o.QStyleOption::operator=(opt);
        o.rect = display;
        o.state |= QStyle::State_KeyboardFocusChange;
        o.state |= QStyle::State_Item;
        const QPalette::ColorGroup cg =
            opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        o.backgroundColor = opt.palette.color(
            cg, opt.state & QStyle::State_Selected ? QPalette::Highlight : QPalette::Window);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &o, p, widget);
    }
    p->restore();
}

const QTextLayout *Grid_Delegate::laid_out(const QStyleOptionViewItem &opt,
                                           const QRect &text_rect) const
{
    static const QTextLayout nothing;
    if (opt.text.isEmpty())
        return &nothing;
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
    return layouts_.insert(key, std::move(layout))->get();
}

bool Grid_Delegate::plain(const QStyleOptionViewItem &opt, const QStyle *style)
{
    if (qstrcmp(style->metaObject()->className(), "QFusionStyle") != 0)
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
        if ((u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029)
            return false;
    }
    return true;
}

bool Grid_Delegate::lay_out(QTextLayout &layout, const QStyleOptionViewItem &opt,
                            const QRect &text_rect)
{
    QTextOption text_option;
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
    const bool one_line = line.isValid() && !layout.createLine().isValid();
    layout.endLayout();
    return one_line;
}

} // namespace mokuji
