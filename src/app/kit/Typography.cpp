#include "Typography.h"

#include <QApplication>

namespace tobaru
{

namespace
{

// The body size the ratios below were drawn against.
constexpr double bodyPoints = 13.0;

QFont sized(double points, QFont::Weight weight = QFont::Normal)
{
    QFont font = Typography::scaled(Typography::body(), points / bodyPoints);
    // Small styles scaled from a small desktop font would be unreadable.
    if (font.pointSizeF() > 0 && font.pointSizeF() < Typography::smallestPoints) {
        font.setPointSizeF(
            std::min(Typography::smallestPoints, std::max(font.pointSizeF(), Typography::body().pointSizeF())));
    } else if (font.pixelSize() > 0 && font.pixelSize() < Typography::smallestPixels) {
        font.setPixelSize(
            std::min(Typography::smallestPixels, std::max(font.pixelSize(), Typography::body().pixelSize())));
    }
    font.setWeight(weight);
    return font;
}

} // namespace

QFont Typography::body()
{
    return QApplication::font();
}

QFont Typography::headline()
{
    return sized(13, QFont::Bold);
}

QFont Typography::callout()
{
    return sized(12);
}

QFont Typography::caption()
{
    return sized(10);
}

QFont Typography::title2()
{
    return sized(17);
}

QFont Typography::title3()
{
    return sized(15);
}

QFont Typography::largeFigure()
{
    return sized(28, QFont::DemiBold);
}

QFont Typography::withMonospacedDigits(QFont font)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)
    font.setFeature(QFont::Tag("tnum"), 1);
#endif
    // Older Qt cannot ask for the feature; the desktop fonts it runs with (DejaVu, Noto,
    // Cantarell) draw tabular figures by default.
    return font;
}

QFont Typography::scaled(QFont font, double factor)
{
    if (font.pointSizeF() > 0) {
        font.setPointSizeF(font.pointSizeF() * factor);
    } else if (font.pixelSize() > 0) {
        font.setPixelSize(std::max(1, qRound(font.pixelSize() * factor)));
    }
    return font;
}

} // namespace tobaru
