// Fonts by the names the program uses; "ＭＳ Ｐゴシック" is mapped to an
// installed Japanese proportional gothic where that face is missing.
#pragma once

#include <QFont>

namespace mokuji {

inline QString ms_pgothic()
{
    return QStringLiteral("ＭＳ Ｐゴシック");
}

// Maps the name to its substitute; called at program start, before any
// text is measured, and by tests.
void install_font_substitutions();

QFont japanese_font(qreal point_size);

} // namespace mokuji
