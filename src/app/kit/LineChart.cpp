/*
 * Draws a line over time with a shaded area under it and an optional dashed horizontal rule with a
 * caption. The constructor builds the series, axes and caption once. Each setter stores its value
 * and, if it changed, calls rebuild. rebuild refills the series' points, refits both axes' marks
 * and margins, and places the caption. placeCaption also runs whenever the plot area moves, and
 * resizeEvent rebuilds only when the height calls for a different number of value steps.
 * applyColors owns every pen and brush, so it runs again whenever the rule or the line width
 * changes.
 */
#include "LineChart.h"

#include "kit/Color.h"
#include "kit/RoleColors.h"
#include "kit/Typography.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGraphicsSimpleTextItem>
#include <QLinearGradient>
#include <QtCharts/QAreaSeries>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>

#include <algorithm>

namespace tobaru
{

LineChart::LineChart(QWidget* parent)
    : QChartView(parent)
{
    QChart* chart = ChartMarks::bareChart(*this);

    m_line = new QLineSeries(chart);
    m_areaTop = new QLineSeries(chart);
    m_areaBottom = new QLineSeries(chart);
    // The area is bounded by two series that are never added to the chart themselves: rebuild
    // gives the top one the line's points and the bottom one the same x values at the lowest value
    // mark.
    m_area = new QAreaSeries(m_areaTop, m_areaBottom);
    m_ruleLine = new QLineSeries(chart);
    // The area under the line first, so the line is drawn over it.
    chart->addSeries(m_area);
    chart->addSeries(m_line);
    chart->addSeries(m_ruleLine);

    m_timeAxis = new QCategoryAxis(chart);
    m_timeAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_valueAxis = new QCategoryAxis(chart);
    m_valueAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    chart->addAxis(m_timeAxis, Qt::AlignBottom);
    chart->addAxis(m_valueAxis, Qt::AlignLeft);
    // chart->series() holds only the area, the line and the rule here, so each of those three gets
    // both axes.
    for (QAbstractSeries* series : chart->series()) {
        series->attachAxis(m_timeAxis);
        series->attachAxis(m_valueAxis);
    }

    m_caption = new QGraphicsSimpleTextItem(chart);
    m_caption->setFont(Typography::scaled(Typography::caption(), 0.92));
    m_caption->setVisible(false);
    // rebuild changes the chart's margins and a resize moves the plot, so the caption is
    // repositioned whenever the plot area changes.
    connect(chart, &QChart::plotAreaChanged, this, [this] { placeCaption(); });

    applyColors();
    RoleColors::follow(*this, QStringLiteral("axes"), [this](const QPalette& base) {
        ChartMarks::styleAxis(*m_timeAxis, base);
        ChartMarks::styleAxis(*m_valueAxis, base);
        // This is set after styleAxis, so the time axis draws no grid lines while the value axis
        // keeps whatever styleAxis gives it.
        m_timeAxis->setGridLineVisible(false);
    });
    rebuild();
}

void LineChart::setPoints(const QList<Point>& points)
{
    if (points == m_points) {
        return;
    }
    m_points = points;
    rebuild();
}

void LineChart::setRule(const std::optional<Rule>& rule)
{
    if (rule == m_rule) {
        return;
    }
    m_rule = rule;
    // The rule's colour lives in the dashed pen and the caption brush, so those are reapplied
    // before the geometry.
    applyColors();
    rebuild();
}

void LineChart::setCurrencyCode(const QString& code)
{
    if (code == m_currencyCode) {
        return;
    }
    m_currencyCode = code;
    rebuild();
}

void LineChart::setFormatting(const Formatting& formatting)
{
    // Formatting and calendar are not compared, so every call rebuilds.
    m_formatting = formatting;
    rebuild();
}

void LineChart::setCalendar(const Calendar& calendar)
{
    m_calendar = calendar;
    rebuild();
}

void LineChart::setTimeScale(TimeScale scale, int monthStride)
{
    // A stride of zero or less becomes 1 before the comparison, so setTimeScale(months, 0) after
    // setTimeScale(months, 1) does nothing.
    monthStride = std::max(monthStride, 1);
    if (scale == m_timeScale && monthStride == m_monthStride) {
        return;
    }
    m_timeScale = scale;
    m_monthStride = monthStride;
    rebuild();
}

void LineChart::setIncludesZero(bool includesZero)
{
    if (includesZero == m_includesZero) {
        return;
    }
    m_includesZero = includesZero;
    rebuild();
}

void LineChart::setAreaVisible(bool visible)
{
    // Only the area series is shown or hidden; the points stay in place, so no rebuild is needed.
    m_areaVisible = visible;
    m_area->setVisible(visible);
}

void LineChart::setLineWidth(double width)
{
    m_lineWidth = width;
    applyColors();
}

QStringList LineChart::valueLabels() const
{
    QStringList labels;
    for (const QString& label : m_valueAxis->categoriesLabels()) {
        // Labels are made unique with trailing zero-width spaces; the reader sees none.
        QString shown = label;
        while (shown.endsWith(QChar(0x200B))) {
            shown.chop(1);
        }
        labels.append(shown);
    }
    return labels;
}

QString LineChart::ruleCaption() const
{
    return m_caption->isVisible() ? m_caption->text() : QString();
}

QRectF LineChart::ruleCaptionBox() const
{
    return m_caption->isVisible() ? m_caption->sceneBoundingRect() : QRectF();
}

// Points must be in date order. For example, with a at 0 µs and value 10, b at 100 µs and value
// 20, and t at 25 µs, share is 0.25 and the result is 12.5. Two points with the same date give the
// later one's value.
std::optional<double> LineChart::valueAt(const QList<Point>& points, Instant t)
{
    if (points.isEmpty()) {
        return std::nullopt;
    }
    if (t <= points.front().date) {
        return points.front().value;
    }
    for (qsizetype i = 1; i < points.size(); ++i) {
        const Point& a = points[i - 1];
        const Point& b = points[i];
        if (t <= b.date) {
            const double span = static_cast<double>(b.date.microseconds() - a.date.microseconds());
            if (span <= 0) {
                return b.value;
            }
            const double share = static_cast<double>(t.microseconds() - a.date.microseconds()) / span;
            return a.value + (b.value - a.value) * share;
        }
    }
    return points.back().value;
}

void LineChart::rebuild()
{
    // Straight segments between the points: the same path for the line and the area's top.
    QList<QPointF> line;
    line.reserve(m_points.size());
    double low = 0;
    double high = 0;
    for (const Point& point : m_points) {
        line.append(QPointF(ChartMarks::chartTime(point.date), point.value));
        // The first point seeds low and high, so a series of all-negative values never starts its
        // range at zero.
        low = line.size() == 1 ? point.value : std::min(low, point.value);
        high = line.size() == 1 ? point.value : std::max(high, point.value);
    }
    if (m_rule) {
        // A rule widens the range so its line stays on the plot. With neither points nor a rule,
        // low and high stay 0.
        low = m_points.isEmpty() ? m_rule->value : std::min(low, m_rule->value);
        high = m_points.isEmpty() ? m_rule->value : std::max(high, m_rule->value);
    }
    m_steps = ChartMarks::stepsFor(height());
    m_marks = ChartMarks::fittedMarks(low, high, m_steps, m_includesZero);

    const double bottom = m_marks.front();
    const double top = m_marks.back();
    // Chart x values are milliseconds, as the ×1000 conversion to microseconds below shows.
    // Without points the span is 0 to 1. end is at least start + 1, so a single point at x 5000
    // gives the span 5000 to 5001.
    const double start = line.isEmpty() ? 0 : line.front().x();
    const double end = line.isEmpty() ? 1 : std::max(line.back().x(), start + 1);

    QList<QPointF> base;
    base.reserve(line.size());
    for (const QPointF& p : line) {
        // The area's base is the lowest mark, not zero, so the shading fills down to the axis's
        // bottom edge.
        base.append(QPointF(p.x(), bottom));
    }
    m_line->replace(line);
    m_areaTop->replace(line);
    m_areaBottom->replace(base);
    if (m_rule) {
        m_ruleLine->replace(QList<QPointF> {QPointF(start, m_rule->value), QPointF(end, m_rule->value)});
    } else {
        m_ruleLine->clear();
    }
    m_ruleLine->setVisible(m_rule.has_value());

    const Instant first = Instant::fromMicroseconds(static_cast<std::int64_t>(start) * 1000);
    const Instant last = Instant::fromMicroseconds(static_cast<std::int64_t>(end) * 1000);
    // Without points there are no date marks, even when a rule is drawn.
    m_timeMarks = m_points.isEmpty()     ? QList<ChartMarks::Mark> {}
        : m_timeScale == TimeScale::days ? ChartMarks::dayMarks(first, last, 5, m_calendar, m_formatting)
                                         : ChartMarks::monthMarks(first, last, m_monthStride, m_calendar, m_formatting);
    ChartMarks::apply(*m_timeAxis, m_timeMarks);
    m_timeAxis->setStartValue(start);
    m_timeAxis->setRange(start, end);
    // A date at the right end is centred on the plot's edge: room for the half of its label
    // that stands past it, so it is never cut.
    QMargins margins = chart()->margins();
    // This is half the last label's width, rounded up: a 41-pixel label gives (41 + 1) / 2 = 21.
    margins.setRight(m_timeMarks.isEmpty()
            ? 0
            : (QFontMetrics(m_timeAxis->labelsFont()).horizontalAdvance(m_timeMarks.back().label) + 1) / 2);
    chart()->setMargins(margins);

    QList<ChartMarks::Mark> valueMarks;
    for (const double mark : m_marks) {
        valueMarks.append(ChartMarks::Mark {mark, ChartMarks::currencyLabel(mark, m_currencyCode, m_formatting)});
    }
    ChartMarks::apply(*m_valueAxis, valueMarks);
    m_valueAxis->setStartValue(bottom);
    m_valueAxis->setRange(bottom, top);

    // The text must be set before placeCaption, which measures the caption's bounding rectangle.
    m_caption->setText(m_rule ? m_rule->caption : QString());
    m_caption->setVisible(m_rule.has_value());
    placeCaption();
}

void LineChart::placeCaption()
{
    // The plot-area signal can fire while there is no rule; in that case the caption is hidden and
    // nothing needs placing.
    if (!m_rule || !chart()) {
        return;
    }
    const QPointF at
        = chart()->mapToPosition(QPointF(m_line->count() ? m_line->at(0).x() : 0, m_rule->value), m_ruleLine);
    const QRectF area = chart()->plotArea();
    const QSizeF size = m_caption->boundingRect().size();
    // The curve as drawn, to keep the caption off it.
    QList<QPointF> curve;
    for (const QPointF& point : m_line->points()) {
        curve.append(chart()->mapToPosition(point, m_line));
    }
    // For each segment that overlaps the box horizontally, this takes the segment's y at the box's
    // left and right edges, clamped to the segment's ends. The box counts as crossed if that y
    // span meets the box's height. A vertical segment uses only its first y.
    const auto crossesCurve = [&curve](const QRectF& box) {
        for (qsizetype i = 0; i + 1 < curve.size(); ++i) {
            const QPointF& a = curve[i];
            const QPointF& b = curve[i + 1];
            if (std::max(a.x(), b.x()) < box.left() || std::min(a.x(), b.x()) > box.right()) {
                continue;
            }
            // The segment's height range over the box's width.
            const auto yAt = [&](double x) {
                return b.x() == a.x() ? a.y()
                                      : a.y()
                        + (b.y() - a.y()) * (std::clamp(x, std::min(a.x(), b.x()), std::max(a.x(), b.x())) - a.x())
                            / (b.x() - a.x());
            };
            const double y1 = yAt(box.left());
            const double y2 = yAt(box.right());
            if (std::max(y1, y2) >= box.top() && std::min(y1, y2) <= box.bottom()) {
                return true;
            }
        }
        return false;
    };
    // Beside the rule: above it at the left, else below, then further along it; where the curve
    // winds about the rule, in a corner of the plot the curve leaves free.
    const double above = at.y() - size.height() - 2;
    const double below = at.y() + 2;
    QList<QPointF> places;
    // There are nine evenly spaced x positions, each tried above and then below the rule, followed
    // by the four corners. With a plot 400 wide and a caption 80 wide, room is 312, and x steps by
    // 39 from left + 4.
    const double room = std::max(0.0, area.width() - size.width() - 8);
    for (int step = 0; step <= 8; ++step) {
        const double x = area.left() + 4 + room * step / 8;
        places << QPointF(x, above) << QPointF(x, below);
    }
    places << area.topLeft() + QPointF(4, 2) << QPointF(area.right() - size.width() - 4, area.top() + 2)
           << QPointF(area.left() + 4, area.bottom() - size.height() - 2)
           << QPointF(area.right() - size.width() - 4, area.bottom() - size.height() - 2);
    // If every place crosses the curve, the caption falls back to the first place, above the rule
    // at the left.
    QPointF chosen = places.front();
    for (const QPointF& place : std::as_const(places)) {
        if (!crossesCurve(QRectF(place, size))) {
            chosen = place;
            break;
        }
    }
    m_caption->setPos(chosen);
}

void LineChart::applyColors()
{
    // The accent is a fixed colour, not the widget's current highlight.
    const QColor accent = Color::blue();
    QPen linePen(accent);
    linePen.setWidthF(m_lineWidth);
    m_line->setPen(linePen);

    QColor shade = accent;
    shade.setAlphaF(0.35F);
    QColor clear = accent;
    clear.setAlphaF(0.02F);
    QLinearGradient gradient(QPointF(0, 0), QPointF(0, 1));
    // Bounding-box mode maps 0 to 1 onto the area's own height, so the fade runs from 35% opacity
    // at the line down to 2% at the base, whatever the data's range.
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    gradient.setColorAt(0, shade);
    gradient.setColorAt(1, clear);
    m_area->setBrush(gradient);
    m_area->setPen(Qt::NoPen);

    const QColor ruleColor = m_rule ? m_rule->color : Color::orange();
    QPen rulePen(ruleColor);
    rulePen.setWidthF(1);
    // Dash lengths are in units of the pen width, so at width 1 this gives 4-pixel dashes and
    // 4-pixel gaps.
    rulePen.setDashPattern({4, 4});
    m_ruleLine->setPen(rulePen);
    m_caption->setBrush(ruleColor);
}

void LineChart::resizeEvent(QResizeEvent* event)
{
    QChartView::resizeEvent(event);
    // A full rebuild happens only when the height changes the number of value steps. The caption's
    // pixel position depends on every resize, so it is always placed again.
    if (ChartMarks::stepsFor(height()) != m_steps) {
        rebuild();
    }
    placeCaption();
}

} // namespace tobaru
