#include "gui/services/program_style.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QStyleFactory>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace mokuji {

namespace {

// An icon made on first use; its copies share the one made.
class Deferred_Icon_Engine : public QIconEngine {
public:
    explicit Deferred_Icon_Engine(std::function<QIcon()> make)
        : made_(std::make_shared<Made>(Made{std::move(make), std::nullopt}))
    {}

    // As Qt's engines paint: the pixmap for the rectangle's device pixels,
    // drawn into it. QIcon::paint() would place it within the rectangle
    // once more.
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const QPaintDevice *device = painter->device();
        const qreal ratio = device ? device->devicePixelRatio() : qApp->devicePixelRatio();
        painter->drawPixmap(rect, icon().pixmap(rect.size(), ratio, mode, state));
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override
    {
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
        // Asked in device pixels already: the size the made icon is asked.
        Q_UNUSED(scale);
        return icon().pixmap(size, 1.0, mode, state);
#else
        return icon().pixmap(size, scale, mode, state);
#endif
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    QString iconName() override
    {
        return icon().name();
    }
    bool isNull() override
    {
        return icon().isNull();
    }
    QString key() const override
    {
        return QStringLiteral("mokuji.deferred");
    }
    QIconEngine *clone() const override
    {
        return new Deferred_Icon_Engine(*this);
    }

private:
    struct Made {
        std::function<QIcon()> make;
        std::optional<QIcon> icon;
    };

    const QIcon &icon() const
    {
        if (!made_->icon)
            made_->icon = std::exchange(made_->make, nullptr)();
        return *made_->icon;
    }

    std::shared_ptr<Made> made_;
};

} // namespace

Program_Style::Program_Style() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

QIcon Program_Style::standardIcon(StandardPixmap standard_icon, const QStyleOption *option,
                                  const QWidget *widget) const
{
    // Without an option the icon depends on nothing that could change
    // before it is made.
    if (standard_icon != SP_ToolBarHorizontalExtensionButton || option)
        return QProxyStyle::standardIcon(standard_icon, option, widget);
    // Watched, not owned: either may be gone when the icon is first used.
    const QPointer<QStyle> base(baseStyle());
    const QPointer<QWidget> owner(const_cast<QWidget *>(widget));
    return QIcon(new Deferred_Icon_Engine([base, owner, standard_icon] {
        return base ? base->standardIcon(standard_icon, nullptr, owner) : QIcon();
    }));
}

const QStyle *painting_style(const QStyle *style)
{
    if (const auto *program = qobject_cast<const Program_Style *>(style))
        return program->baseStyle();
    return style;
}

} // namespace mokuji
