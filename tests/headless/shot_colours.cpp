// Checks a screenshot of the main window: a window smaller than the screen it
// was taken on, showing at least so many pixels of each colour its settings
// give it. Usage: shot_colours FILE SCREEN_WxH RRGGBB:MIN [RRGGBB:MIN ...]
// Exits 0 when every check holds, 1 otherwise, naming what failed.
#include <QColor>
#include <QHash>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: shot_colours FILE SCREEN_WxH RRGGBB:MIN...\n");
        return 2;
    }
    const QImage shot(QString::fromLocal8Bit(argv[1]));
    if (shot.isNull()) {
        std::fprintf(stderr, "%s: no image\n", argv[1]);
        return 1;
    }
    const QStringList screen = QString::fromLatin1(argv[2]).split(QLatin1Char('x'));
    const QSize screen_size(screen.value(0).toInt(), screen.value(1).toInt());
    int failures = 0;
    if (shot.width() >= screen_size.width() && shot.height() >= screen_size.height()) {
        std::fprintf(stderr, "%dx%d: the whole screen, not a window\n", shot.width(),
                     shot.height());
        ++failures;
    }

    QHash<QRgb, int> counts;
    const QImage rgb = shot.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        for (int x = 0; x < rgb.width(); ++x)
            ++counts[rgb.pixel(x, y) & 0xFFFFFF];
    }
    for (int i = 3; i < argc; ++i) {
        const QStringList want = QString::fromLatin1(argv[i]).split(QLatin1Char(':'));
        const QRgb colour = want.value(0).toUInt(nullptr, 16);
        const int minimum = want.value(1).toInt();
        const int got = counts.value(colour);
        std::printf("#%06X: %d pixels (at least %d)\n", colour, got, minimum);
        if (got < minimum)
            ++failures;
    }
    return failures == 0 ? 0 : 1;
}
