// Twips (1/1440 inch) and pixels at the screen's logical DPI.
#pragma once

#include <QtGlobal>

namespace mokuji {

inline int twips_to_pixels(int twips, qreal dpi)
{
    return qRound(twips * dpi / 1440.0);
}

inline int pixels_to_twips(int pixels, qreal dpi)
{
    return qRound(pixels * 1440.0 / dpi);
}

} // namespace mokuji
