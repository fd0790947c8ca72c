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

// Maps the name to its substitute; called at program start, before any
// text is measured, and by tests.
void install_font_substitutions();

QFont japanese_font(qreal point_size);

} // namespace mokuji
