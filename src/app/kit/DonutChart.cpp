/*
 * Draws a ring chart of positive values, with a figure and caption in its hole. setItems turns the
 * values into sectors, measured in degrees clockwise from twelve o'clock and taken from exact
 * decimal running sums. It then widens thin sectors so each one stays visible. Each sector's
 * rounded outline is cached in m_paths for one radius: setItems and setStyle empty the cache, and
 * paintEvent rebuilds it when the count or the radius changes. Highlighting one item, or dimming
 * all of them, only changes the opacity used at paint time.
 */
#include "DonutChart.h"

#include "kit/Color.h"
#include "kit/Typography.h"

#include <QPainter>
#include <QPainterPathStroker>

#include <cmath>
#include <numbers>

namespace tobaru
{

namespace
{

// Degrees clockwise from twelve o'clock to Qt's counter-clockwise degrees from three o'clock.
double qtAngle(double clockwise)
{
    // For example, twelve o'clock (0) becomes 90, and three o'clock (90) becomes 0.
    return 90.0 - clockwise;
}

QPointF onCircle(double radius, double clockwiseDegrees)
{
    const double radians = qtAngle(clockwiseDegrees) * std::numbers::pi / 180.0;
    // y is negated because widget y grows downward. With radius 10, 0° gives (0, -10), the top,
    // and 90° gives (10, 0).
    return QPointF(radius * std::cos(radians), -radius * std::sin(radians));
}

} // namespace

DonutChart::DonutChart(QWidget* parent)
    : QWidget(parent)
{
    // The chart keeps its size hint, 150 by 150, rather than stretching with the layout.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void DonutChart::setItems(const QList<Item>& items)
{
    // Equal items keep both the sectors and the cached paths.
    if (items == m_items) {
        return;
    }
    m_items = items;
    m_sectors = sectorsFor(m_items);
    m_paths.clear();
    update();
}

void DonutChart::setStyle(const Style& style)
{
    m_style = style;
    m_paths.clear();
    update();
}

void DonutChart::setCenterText(const QString& figure, const QString& caption)
{
    if (figure == m_figure && caption == m_caption) {
        return;
    }
    m_figure = figure;
    m_caption = caption;
    update();
}

void DonutChart::setHighlightedItem(std::optional<qsizetype> item)
{
    m_highlighted = item;
    update();
}

void DonutChart::setAllDimmed(bool dimmed)
{
    m_allDimmed = dimmed;
    update();
}

QList<DonutChart::Sector> DonutChart::sectorsFor(const QList<Item>& items)
{
    Decimal total;
    for (const Item& item : items) {
        // Zero and negative values take no part of the circle.
        if ((!item.value.isNegative() && !item.value.isZero())) {
            total += item.value;
        }
    }
    QList<Sector> sectors;
    const double whole = total.doubleValue();
    // With no positive total there are no sectors, and only the centre text is drawn.
    if (!(whole > 0)) {
        return sectors;
    }
    Decimal before;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items[i].value.isNegative() || items[i].value.isZero()) {
            continue;
        }
        // From exact running sums, so the last sector closes the circle exactly.
        const double start = before.doubleValue() / whole * 360.0;
        before += items[i].value;
        const double end = before.doubleValue() / whole * 360.0;
        // A sector keeps its item's index, so the colour and highlight follow the item. With
        // values 5, 0, 5, item 0 spans 0–180 and item 2 spans 180–360 in chartColor(2).
        sectors.append(Sector {i, start, end - start, Color::chartColor(i)});
    }
    widenThinSectors(sectors);
    return sectors;
}

void DonutChart::widenThinSectors(QList<Sector>& sectors)
{
    // Capped at 360 divided by the count, so every sector can take the least sweep at once. With
    // 200 sectors, the least is at most 1.8°.
    const double least = std::min(minimumSweep, 360.0 / static_cast<double>(std::max<qsizetype>(sectors.size(), 1)));
    // The thin sectors take the least sweep; the others share what is left in proportion. That
    // can bring another under the least, so repeat until none is (at most once per sector).
    QList<bool> raised(sectors.size(), false);
    for (bool again = true; again;) {
        again = false;
        double fixed = 0;
        double free = 0;
        for (qsizetype i = 0; i < sectors.size(); ++i) {
            if (raised[i]) {
                fixed += least;
            } else {
                free += sectors[i].spanAngle;
            }
        }
        // Unraised sectors are scaled to fill what the raised ones leave. With a least of 10 and
        // spans of 2 and 358: the first pass raises the 2; the next pass gives a scale of 350/358,
        // so the spans become 10 and 350.
        const double scale = free > 0 ? (360.0 - fixed) / free : 0;
        for (qsizetype i = 0; i < sectors.size(); ++i) {
            if (!raised[i] && sectors[i].spanAngle * scale < least) {
                raised[i] = true;
                again = true;
            }
        }
        // When nothing was raised, the proportional spans are left untouched.
        if (!again && fixed > 0) {
            double start = 0;
            for (qsizetype i = 0; i < sectors.size(); ++i) {
                sectors[i].spanAngle = raised[i] ? least : sectors[i].spanAngle * scale;
                sectors[i].startAngle = start;
                start += sectors[i].spanAngle;
            }
            // The last closes the circle exactly.
            sectors.last().spanAngle = 360.0 - sectors.last().startAngle;
        }
    }
}

QPainterPath DonutChart::sectorPath(double outerRadius, const Sector& sector, const Style& style)
{
    // Drawn inside its final outline by the corner radius, then widened by a round-joined
    // stroke of that radius: the widening rounds every corner.
    const bool full = sector.spanAngle >= 360.0 - 1e-9;
    const double corner = std::max(0.0, style.cornerRadius);
    const double inner = outerRadius * style.innerRadiusRatio;
    const double thickness = outerRadius - inner;
    // A thin sector keeps most of its width at the hole's edge: the gap takes at most a third
    // of it, and the corners round within half of the rest.
    const double innerArc = full ? 0 : std::max(inner, 0.0) * sector.spanAngle * std::numbers::pi / 180.0;
    // The gap is limited to a third of the inner arc's length. For an inner radius of 30 and a 6°
    // span, the arc is about 3.14, so the gap is at most about 1.05.
    const double gap = full || innerArc <= 0 ? style.angularInset : std::min(style.angularInset, innerArc / 3);
    // At most half the thickness less half a pixel, so the shrunk ring stays at least one pixel
    // thick.
    double shrink = std::min(corner, thickness / 2 - 0.5);
    if (!full && innerArc > 0) {
        shrink = std::min(shrink, (innerArc - gap) * 0.4);
    }
    shrink = std::max(shrink, 0.0);
    const double outerR = outerRadius - shrink;
    const double innerR = inner + shrink;
    // Shrink is added because the stroke below widens each side back out by that amount.
    const double halfGap = gap / 2 + shrink;
    if (outerR <= 0 || innerR < 0 || outerR <= innerR || sector.spanAngle <= 0) {
        return {};
    }
    // The same straight-line offset turns into more degrees on the smaller inner circle, so each
    // side of the gap runs parallel to the radius.
    const double outerTrim = full ? 0 : halfGap / outerR * 180.0 / std::numbers::pi;
    const double innerTrim = full || innerR <= 0 ? 0 : halfGap / innerR * 180.0 / std::numbers::pi;
    const double outerSpan = sector.spanAngle - 2 * outerTrim;
    const double innerSpan = sector.spanAngle - 2 * innerTrim;
    // A sector too thin to keep any arc gets an empty path and is not drawn.
    if (outerSpan <= 0 || innerSpan <= 0) {
        return {};
    }
    QPainterPath path;
    if (full) {
        // A single full sector is a plain annulus, with no gap or seam.
        path.addEllipse(QPointF(), outerR, outerR);
        QPainterPath hole;
        hole.addEllipse(QPointF(), innerR, innerR);
        path = path.subtracted(hole);
    } else {
        const QRectF outerBox(-outerR, -outerR, 2 * outerR, 2 * outerR);
        const QRectF innerBox(-innerR, -innerR, 2 * innerR, 2 * innerR);
        const double outerStart = sector.startAngle + outerTrim;
        const double innerEnd = sector.startAngle + innerTrim + innerSpan;
        path.moveTo(onCircle(outerR, outerStart));
        // The sweep is negative because Qt measures counter-clockwise. The outer arc runs
        // clockwise, and the inner arc comes back the other way.
        path.arcTo(outerBox, qtAngle(outerStart), -outerSpan);
        path.lineTo(onCircle(innerR, innerEnd));
        path.arcTo(innerBox, qtAngle(innerEnd), innerSpan);
        path.closeSubpath();
    }
    if (shrink > 0) {
        QPainterPathStroker stroker;
        stroker.setWidth(2 * shrink);
        stroker.setJoinStyle(Qt::RoundJoin);
        stroker.setCapStyle(Qt::RoundCap);
        // A round-joined stroke of width 2 × shrink adds shrink on each side, rounding every
        // corner to that radius.
        path = path.united(stroker.createStroke(path)).simplified();
    }
    return path;
}

QSize DonutChart::sizeHint() const
{
    return {150, 150};
}

QSize DonutChart::minimumSizeHint() const
{
    return {60, 60};
}

void DonutChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    // The ring fits the shorter side and is centred by the translate below.
    const double outer = std::min(box.width(), box.height()) / 2.0;
    painter.translate(box.center());
    // The cache is rebuilt when the sectors change in number or the widget's size changes the
    // radius.
    if (m_paths.size() != m_sectors.size() || m_pathsRadius != outer) {
        m_paths.clear();
        for (const Sector& sector : m_sectors) {
            m_paths.append(sectorPath(outer, sector, m_style));
        }
        m_pathsRadius = outer;
    }
    for (qsizetype i = 0; i < m_sectors.size(); ++i) {
        const Sector& sector = m_sectors[i];
        // Highlighting matches the item index, so every other sector is dimmed.
        const bool dimmed = m_allDimmed || (m_highlighted && *m_highlighted != sector.item);
        painter.setOpacity(dimmed ? dimmedOpacity : 1.0);
        painter.fillPath(m_paths[i], sector.color);
    }
    painter.setOpacity(1.0);

    QFont figureFont = Typography::withMonospacedDigits(Typography::title3());
    figureFont.setWeight(QFont::DemiBold);
    const QFont captionFont = Typography::scaled(Typography::caption(), 0.92);
    const QFontMetricsF figureMetrics(figureFont);
    const QFontMetricsF captionMetrics(captionFont);
    // The hole's diameter, less 8 pixels of room, bounds the width of both lines of text.
    const double holeWidth = 2 * outer * m_style.innerRadiusRatio - 8;
    const double figureHeight = m_figure.isEmpty() ? 0 : figureMetrics.height();
    const double captionHeight = m_caption.isEmpty() ? 0 : captionMetrics.height();
    // The figure and caption are stacked and centred vertically as one block, and a missing line
    // takes no height.
    double top = -(figureHeight + captionHeight) / 2;
    if (!m_figure.isEmpty()) {
        painter.setFont(figureFont);
        painter.setPen(palette().color(QPalette::WindowText));
        const QString text = figureMetrics.elidedText(m_figure, Qt::ElideRight, holeWidth);
        painter.drawText(QRectF(-holeWidth / 2, top, holeWidth, figureHeight), Qt::AlignCenter, text);
        top += figureHeight;
    }
    if (!m_caption.isEmpty()) {
        painter.setFont(captionFont);
        painter.setPen(Color::secondary(palette()));
        const QString text = captionMetrics.elidedText(m_caption, Qt::ElideRight, holeWidth);
        painter.drawText(QRectF(-holeWidth / 2, top, holeWidth, captionHeight), Qt::AlignCenter, text);
    }
}

} // namespace tobaru
