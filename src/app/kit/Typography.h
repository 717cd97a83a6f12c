#pragma once

#include <QFont>

namespace tobaru
{

// The text styles of the screens, scaled from the application's body font so they follow
// the desktop's font settings.
class Typography
{
public:
    // No style is smaller than this (9 pt, 12 px at 96 dpi), unless the body font itself is.
    static constexpr double smallestPoints = 9.0;
    static constexpr int smallestPixels = 12;

    static QFont body();
    static QFont headline();
    static QFont callout();
    static QFont caption();
    static QFont title2();
    static QFont title3();
    // The large figure of a dashboard metric.
    static QFont largeFigure();

    // The font with figures of one width, so columns of amounts line up.
    static QFont withMonospacedDigits(QFont font);
    static QFont scaled(QFont font, double factor);
};

} // namespace tobaru
