#include "gui/services/fonts.h"

#include <QStringList>

namespace mokuji {

void install_font_substitutions()
{
    const QStringList substitutes = {
        QStringLiteral("IPAPGothic"),       QStringLiteral("IPA Pゴシック"),
        QStringLiteral("Noto Sans CJK JP"), QStringLiteral("VL PGothic"),
        QStringLiteral("TakaoPGothic"),     QStringLiteral("IPAGothic"),
    };
    QFont::insertSubstitutions(ms_pgothic(), substitutes);
    QFont::insertSubstitutions(QStringLiteral("MS PGothic"), substitutes);
}

QFont japanese_font(qreal point_size)
{
    QFont font(ms_pgothic());
    font.setPointSizeF(point_size);
    return font;
}

} // namespace mokuji
