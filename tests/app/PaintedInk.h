#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QPoint>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace tobaru::painted
{

// The colour a rectangle of a painted image is mostly filled with: the background under a text.
inline QColor background(const QImage& image, const QRect& rect)
{
    QHash<QRgb, int> counts;
    const QRect area = rect.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            ++counts[image.pixel(x, y)];
        }
    }
    QRgb most = 0;
    int best = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > best) {
            most = it.key();
            best = it.value();
        }
    }
    return QColor::fromRgb(most);
}

inline int distance(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// The ink of a text painted in a rectangle: the pixel furthest from the background, where a
// glyph's stroke is solid.
inline QColor ink(const QImage& image, const QRect& rect)
{
    const QColor ground = background(image, rect);
    QColor furthest = ground;
    const QRect area = rect.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = QColor::fromRgb(image.pixel(x, y));
            if (distance(pixel, ground) > distance(furthest, ground)) {
                furthest = pixel;
            }
        }
    }
    return furthest;
}

// A colour with an alpha as it shows over an opaque background.
inline QColor over(const QColor& color, const QColor& ground)
{
    const double a = color.alphaF();
    const auto mix = [a](int top, int bottom) { return static_cast<int>(top * a + bottom * (1 - a) + 0.5); };
    return QColor(mix(color.red(), ground.red()), mix(color.green(), ground.green()), mix(color.blue(), ground.blue()));
}

// The contrast ratio of two opaque colours as the web's accessibility guidelines reckon it, from
// 1 (the same) to 21 (black on white).
inline double contrast(const QColor& a, const QColor& b)
{
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// How plainly `after` marks `rect` where `before` shows it unmarked: across each of its sides,
// along the middle half, the strongest contrast of a pixel the mark changed within `depth` pixels
// of the edge, with `ground` or, without one, with the same pixel unmarked; the weakest of those,
// so the mark must run along every side.
inline double markAround(
    const QImage& before, const QImage& after, const QRect& rect, const std::optional<QColor>& ground, int depth = 8)
{
    const auto across = [&](QPoint from, QPoint step) {
        double strongest = 1;
        for (int i = 0; i < depth && before.rect().contains(from + step * i); ++i) {
            const QPoint at = from + step * i;
            if (after.pixel(at) != before.pixel(at)) {
                strongest = std::max(strongest, contrast(after.pixelColor(at), ground.value_or(before.pixelColor(at))));
            }
        }
        return strongest;
    };
    double weakest = 21;
    for (int x = rect.left() + rect.width() / 4; x <= rect.right() - rect.width() / 4; ++x) {
        weakest = std::min({weakest, across({x, rect.top()}, {0, 1}), across({x, rect.bottom()}, {0, -1})});
    }
    for (int y = rect.top() + rect.height() / 4; y <= rect.bottom() - rect.height() / 4; ++y) {
        weakest = std::min({weakest, across({rect.left(), y}, {1, 0}), across({rect.right(), y}, {-1, 0})});
    }
    return weakest;
}

} // namespace tobaru::painted
