/*
 * Draws a thin rounded bar showing how much of a budget is used: a fraction picks a colour level
 * and a fill width, and paintEvent draws a grey capsule track with the coloured capsule fill over
 * it. level, fillWidth and accessibleText are static and depend only on the fraction they are
 * given. setFraction stores the value and repaints only when the bar would look different.
 */
#include "BudgetBar.h"

#include "Color.h"
#include "Formatting.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <limits>

namespace tobaru
{

namespace
{

double finite(double fraction)
{
    // Bounding the fraction by the largest doubles either side lets the comparisons and std::clamp
    // below work on a finite number; the header says NaN reads as 0.
    constexpr double most = std::numeric_limits<double>::max();
    return Formatting::clampedFraction(fraction, -most, most);
}

QColor levelColor(BudgetBar::Level level)
{
    switch (level) {
    case BudgetBar::Level::green:
        return Color::green();
    case BudgetBar::Level::orange:
        return Color::orange();
    case BudgetBar::Level::red:
        return Color::red();
    }
    // Returned for any value outside the three enumerators, so the function always yields a
    // colour.
    return Color::green();
}

void fillCapsule(QPainter& painter, const QRectF& rect, const QBrush& brush)
{
    QPainterPath path;
    // A radius of half the height rounds both ends fully; for the 6-pixel bar that is 3.
    const double radius = rect.height() / 2;
    path.addRoundedRect(rect, radius, radius);
    painter.fillPath(path, brush);
}

} // namespace

BudgetBar::BudgetBar(double fraction, QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(barHeight);
    m_fraction = fraction;
    setAccessibleName(accessibleText(fraction));
}

void BudgetBar::setFraction(double fraction)
{
    // NaN never equals itself, so compare what is drawn.
    if (finite(fraction) == finite(m_fraction)) {
        m_fraction = fraction;
        return;
    }
    m_fraction = fraction;
    setAccessibleName(accessibleText(fraction));
    update();
}

BudgetBar::Level BudgetBar::level(double fraction)
{
    fraction = finite(fraction);
    // For example, 0.84 is green, 0.85 and 0.99 are orange, and 1.0 or more is red.
    if (fraction < 0.85) {
        return Level::green;
    }
    return fraction < 1.0 ? Level::orange : Level::red;
}

double BudgetBar::fillWidth(double width, double fraction)
{
    // For a width of 120, fraction 0.5 fills 60, fraction 2 fills 120, and fraction 0.01 gives
    // 1.2, which becomes 4.
    const double filled = width * std::clamp(finite(fraction), 0.0, 1.0);
    return std::max(minimumFillWidth, filled);
}

QString BudgetBar::accessibleText(double fraction)
{
    return QString::number(Formatting::wholePercent(fraction)) + QStringLiteral(" percent used");
}

QSize BudgetBar::sizeHint() const
{
    return {120, barHeight};
}

QSize BudgetBar::minimumSizeHint() const
{
    return {static_cast<int>(minimumFillWidth), barHeight};
}

void BudgetBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track(0, 0, width(), height());
    fillCapsule(painter, track, Color::quaternary(palette()));

    const QColor color = levelColor(level(m_fraction));
    // A vertical gradient, lighter at the top, over the level colour.
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, color.lighter(120));
    gradient.setColorAt(1, color);
    // Clipping to the track keeps the 4-pixel minimum fill inside a bar narrower than that.
    painter.setClipRect(track);
    fillCapsule(painter, QRectF(0, 0, fillWidth(width(), m_fraction), height()), gradient);
}

} // namespace tobaru
