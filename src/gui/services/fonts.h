// Fonts by the names the program uses; "ＭＳ Ｐゴシック" is mapped to an
// installed Japanese proportional gothic where that face is missing.
#pragma once

#include <QFont>

namespace mokuji {

inline QString ms_pgothic()
{
    return QStringLiteral("ＭＳ Ｐゴシック");
}

// Starts fontconfig with the system's configuration; called once at program
// start, before anything asks for a font.
void start_font_configuration();

// Maps the name to its substitute and the UI font's family to the face it
// stands for; called at program start, before any text is measured, and by
// tests.
void install_font_substitutions();

QFont japanese_font(qreal point_size);

// The menus' font: japanese_font() at the UI font's size.
QFont menu_font(const QFont &ui);

} // namespace mokuji
