/*
 * Converts between 32-bit Windows colour values and QColor. A value is first checked for a system
 * colour index: an index is looked up in a table of palette roles and read from the application's
 * palette, while other values are split into their red, green and blue bytes. The way back only
 * packs bytes, so a system colour comes back as the RGB it had, not as its index.
 */
#include "gui/services/win_color.h"

#include "core/platform/failure.h"
#include "core/platform/win_color_value.h"

#include <QGuiApplication>
#include <QPalette>

namespace mokuji {

namespace {

struct System_Role {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// Several indexes share a role: 0, 10, 11 and 15 all give the active Button colour. Index 25 has
// no case and, like those above 30, gives nothing, which the caller turns into a Failure.
std::optional<System_Role> system_role(int index)
{
    using P = QPalette;
    switch (index) {
    case 0: return System_Role{P::Active, P::Button};          // scroll bar
    case 1: return System_Role{P::Active, P::Dark};            // desktop
    case 2: return System_Role{P::Active, P::Highlight};       // active title bar
    case 3: return System_Role{P::Active, P::Mid};             // inactive title bar
    case 4: return System_Role{P::Active, P::Window};          // menu
    case 5: return System_Role{P::Active, P::Base};            // window
    case 6: return System_Role{P::Active, P::Shadow};          // window frame
    case 7: return System_Role{P::Active, P::WindowText};      // menu text
    case 8: return System_Role{P::Active, P::Text};            // window text
    case 9: return System_Role{P::Active, P::HighlightedText}; // title text
    case 10: return System_Role{P::Active, P::Button};         // active border
    case 11: return System_Role{P::Active, P::Button};         // inactive border
    case 12: return System_Role{P::Active, P::Dark};           // application workspace
    case 13: return System_Role{P::Active, P::Highlight};
    case 14: return System_Role{P::Active, P::HighlightedText};
    case 15: return System_Role{P::Active, P::Button}; // button face
    case 16: return System_Role{P::Active, P::Dark};   // button shadow
    case 17: return System_Role{P::Disabled, P::Text}; // grey text
    case 18: return System_Role{P::Active, P::ButtonText};
    case 19: return System_Role{P::Inactive, P::WindowText}; // inactive title text
    case 20: return System_Role{P::Active, P::Light};        // button highlight
    case 21: return System_Role{P::Active, P::Shadow};       // 3-D dark shadow
    case 22: return System_Role{P::Active, P::Midlight};     // 3-D light
    case 23: return System_Role{P::Active, P::ToolTipText};
    case 24: return System_Role{P::Active, P::ToolTipBase};
    case 26: return System_Role{P::Active, P::Link};      // hot-tracked item
    case 27: return System_Role{P::Active, P::Highlight}; // gradient active title
    case 28: return System_Role{P::Active, P::Mid};       // gradient inactive title
    case 29: return System_Role{P::Active, P::Highlight}; // menu highlight
    case 30: return System_Role{P::Active, P::Window};    // menu bar
    default: return std::nullopt;
    }
}

} // namespace

QColor windows_color(qint32 value)
{
    // A negative result means the value is plain RGB.
    const int index = check_windows_color(value);
    if (index >= 0) {
        const auto role = system_role(index);
        if (!role)
            throw Failure(QStringLiteral("システムカラーがありません: %1").arg(value));
        // Read from the palette on each call, so a later palette change shows only when the colour
        // is converted again.
        return QGuiApplication::palette().color(role->group, role->role);
    }
    const auto bits = static_cast<quint32>(value);
    // Red is the lowest byte: 0x00FF8000 gives red 0, green 128 and blue 255.
    return QColor(int(bits & 0xFF), int((bits >> 8) & 0xFF), int((bits >> 16) & 0xFF));
}

qint32 windows_value(const QColor &color)
{
    // Alpha is dropped. Red 255, green 128 and blue 0 give 255 + 128 * 256 = 33023.
    return qint32(color.red() | (color.green() << 8) | (color.blue() << 16));
}

} // namespace mokuji
