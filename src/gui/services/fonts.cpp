#include "gui/services/fonts.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>

#ifndef Q_OS_WIN
#include <fontconfig/fontconfig.h>
#endif

namespace mokuji {

#ifndef Q_OS_WIN

namespace {

bool has_family(FcPattern *face, const QByteArray &family)
{
    FcChar8 *name = nullptr;
    for (int i = 0; FcPatternGetString(face, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
        if (family == reinterpret_cast<const char *>(name))
            return true;
    }
    return false;
}

// Where "ＭＳ Ｐゴシック" is missing, Qt finds a substitute only after
// asking fontconfig for the missing name's fallbacks (a sort of every
// installed face, for each size and script), and asks again for the
// substitute's fallbacks before any text needs them. Giving the first
// installed substitute's faces the names as well, before Qt lists the fonts,
// lets the name match at once; the face drawn is the same one. Says whether
// fontconfig knows the first name now.
bool name_first_substitute(const QStringList &substitutes, const QStringList &names)
{
    if (!FcInit())
        return false;
    FcFontSet *faces = FcConfigGetFonts(nullptr, FcSetSystem);
    if (!faces)
        return false;
    // Installed, or named here before: nothing to do.
    const QByteArray wanted = names.first().toUtf8();
    for (int i = 0; i < faces->nfont; ++i) {
        if (has_family(faces->fonts[i], wanted))
            return true;
    }
    for (const QString &substitute : substitutes) {
        const QByteArray family = substitute.toUtf8();
        bool found = false;
        for (int i = 0; i < faces->nfont; ++i) {
            if (!has_family(faces->fonts[i], family))
                continue;
            // The set holds the cache's read-only patterns: a copy with the
            // extra names takes the original's place.
            FcPattern *named = FcPatternDuplicate(faces->fonts[i]);
            if (!named)
                return found;
            for (const QString &extra : names)
                FcPatternAddString(named, FC_FAMILY,
                                   reinterpret_cast<const FcChar8 *>(extra.toUtf8().constData()));
            FcPatternDestroy(faces->fonts[i]);
            faces->fonts[i] = named;
            found = true;
        }
        if (found)
            return true;
    }
    return false;
}

// The family of the face fontconfig draws for the name, or an empty name.
QString installed_family(const QString &family)
{
    FcPattern *pattern = FcPatternCreate();
    if (!pattern)
        return {};
    FcPatternAddString(pattern, FC_FAMILY,
                       reinterpret_cast<const FcChar8 *>(family.toUtf8().constData()));
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern *match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    QString name;
    FcChar8 *value = nullptr;
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &value) == FcResultMatch)
        name = QString::fromUtf8(reinterpret_cast<const char *>(value));
    if (match)
        FcPatternDestroy(match);
    return name;
}

// The platform's UI font is named by an alias ("Sans Serif") that Qt cannot
// load by itself: each font made from it first sorts every installed face
// to find the alias's first fallback, and a font with a second family would
// take that family for all its text. Naming the face the alias stands for
// draws the same face without the sort.
void name_ui_font_face()
{
    QFont font = QGuiApplication::font();
    const QString face = installed_family(font.family());
    if (face.isEmpty() || face == font.family())
        return;
    font.setFamilies({face});
    QGuiApplication::setFont(font);
}

} // namespace

// fontconfig's own start-up also parses every file of its folder of
// available configurations, only so that a listing tool can describe them;
// the configuration in use is the same without that, and loading it alone
// takes half the time. FcInit() does it all where the configuration cannot
// be loaded so.
void start_font_configuration()
{
    FcConfig *config = FcConfigCreate();
    if (!config) {
        FcInit();
        return;
    }
    bool started = false;
    if (FcConfigParseAndLoad(config, nullptr, FcTrue)) {
        // Without cache folders fontconfig would scan every font itself.
        FcStrList *caches = FcConfigGetCacheDirs(config);
        const bool cached = caches && FcStrListNext(caches);
        if (caches)
            FcStrListDone(caches);
        started = cached && FcConfigBuildFonts(config) && FcConfigSetCurrent(config);
    }
    FcConfigDestroy(config); // the current configuration keeps its own reference
    if (!started)
        FcInit();
}

void install_font_substitutions()
{
    const QStringList substitutes = {
        QStringLiteral("IPAPGothic"),       QStringLiteral("IPA Pゴシック"),
        QStringLiteral("Noto Sans CJK JP"), QStringLiteral("VL PGothic"),
        QStringLiteral("TakaoPGothic"),     QStringLiteral("IPAGothic"),
    };
    name_ui_font_face();
    if (name_first_substitute(substitutes, {ms_pgothic(), QStringLiteral("MS PGothic")}))
        return;
    QFont::insertSubstitutions(ms_pgothic(), substitutes);
    QFont::insertSubstitutions(QStringLiteral("MS PGothic"), substitutes);
}

#else

// Windows' own font database knows every installed face by its Japanese and
// its English name.
void start_font_configuration() {}

// A Windows without "ＭＳ Ｐゴシック" (not a Japanese one) has the UI faces
// that came with its Japanese support, or faces Wine finds on Linux.
void install_font_substitutions()
{
    const QStringList substitutes = {
        QStringLiteral("MS UI Gothic"),     QStringLiteral("Meiryo"),
        QStringLiteral("Yu Gothic"),        QStringLiteral("IPAPGothic"),
        QStringLiteral("Noto Sans CJK JP"), QStringLiteral("VL PGothic"),
    };
    QFont::insertSubstitutions(ms_pgothic(), substitutes);
    QFont::insertSubstitutions(QStringLiteral("MS PGothic"), substitutes);
}

#endif

QFont japanese_font(qreal point_size)
{
    QFont font(ms_pgothic());
    font.setPointSizeF(point_size);
    return font;
}

// A Japanese Windows draws its menus in a Japanese face, Latin letters
// included. Here that face is the form list's, at its size where the UI font
// is 9 points, so one loaded face serves both and no menu title makes Qt
// search the installed faces for a fallback.
QFont menu_font(const QFont &ui)
{
    QFont font = japanese_font(9);
    if (ui.pointSizeF() > 0)
        font.setPointSizeF(ui.pointSizeF());
    else if (ui.pixelSize() > 0)
        font.setPixelSize(ui.pixelSize());
    return font;
}

} // namespace mokuji
