#include "LineChart.h"

#include "kit/Color.h"
#include "kit/Typography.h"
#include "money/Decimal.h"

#include <QDateTime>
#include <QEvent>
#include <QFontMetricsF>
#include <QGraphicsSimpleTextItem>
#include <QLinearGradient>
#include <QtCharts/QAreaSeries>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QLineSeries>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace tobaru
{

namespace
{

double chartTime(Instant t)
{
    return static_cast<double>(t.microseconds() / 1000);
}

} // namespace

LineChart::LineChart(QWidget* parent)
    : QChartView(parent)
{
    auto* chart = new QChart;
    chart->legend()->hide();
    chart->setBackgroundVisible(false);
    chart->setMargins(QMargins(0, 0, 0, 0));
    chart->setBackgroundRoundness(0);
    setChart(chart);
    setRenderHint(QPainter::Antialiasing);
    setFrameShape(QFrame::NoFrame);
    setStyleSheet(QStringLiteral("background: transparent"));

    m_line = new QLineSeries(chart);
    m_areaTop = new QLineSeries(chart);
    m_areaBottom = new QLineSeries(chart);
    m_area = new QAreaSeries(m_areaTop, m_areaBottom);
    m_ruleLine = new QLineSeries(chart);
    // The area under the line first, so the line is drawn over it.
    chart->addSeries(m_area);
    chart->addSeries(m_line);
    chart->addSeries(m_ruleLine);

    m_timeAxis = new QDateTimeAxis(chart);
    m_timeAxis->setFormat(QStringLiteral("MMM d"));
    m_timeAxis->setTickCount(6);
    m_valueAxis = new QCategoryAxis(chart);
    m_valueAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    chart->addAxis(m_timeAxis, Qt::AlignBottom);
    chart->addAxis(m_valueAxis, Qt::AlignLeft);
    for (QAbstractSeries* series : chart->series()) {
        series->attachAxis(m_timeAxis);
        series->attachAxis(m_valueAxis);
    }

    m_caption = new QGraphicsSimpleTextItem(chart);
    m_caption->setFont(Typography::scaled(Typography::caption(), 0.92));
    m_caption->setVisible(false);
    connect(chart, &QChart::plotAreaChanged, this, [this] {
        // A new height can hold more or fewer marks.
        if (marksForHeight(m_low, m_high) != m_marks) {
            rebuild();
        }
        placeCaption();
    });

    applyColors();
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
    m_formatting = formatting;
    rebuild();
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

std::vector<double> LineChart::roundMarks(double low, double high, int count)
{
    if (!std::isfinite(low) || !std::isfinite(high)) {
        return {0, 1};
    }
    if (high < low) {
        std::swap(low, high);
    }
    if (high - low < 1e-9 * std::max(1.0, std::abs(high))) {
        // A flat line sits in the middle of a span of its own size.
        const double pad = std::max(1.0, std::abs(high) * 0.1);
        low -= pad;
        high += pad;
    }
    count = std::max(count, 1);
    const double rough = (high - low) / count;
    const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
    double step = magnitude * 10;
    for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
        if (magnitude * factor >= rough) {
            step = magnitude * factor;
            break;
        }
    }
    std::vector<double> marks;
    const double first = std::floor(low / step) * step;
    for (double mark = first; marks.size() < 64; mark += step) {
        marks.push_back(mark);
        if (mark >= high) {
            break;
        }
    }
    return marks;
}

std::vector<double> LineChart::fittingMarks(double low, double high, double height, double lineHeight)
{
    // The axis gives each of its n marks (and its start) an equal share of its height; a label
    // taller than that share, less its padding, is drawn as "…". A label's box is its line and
    // a 4-pixel margin above and below, and the axis pads it by 4 to 5 pixels on each side.
    const double room = lineHeight + 8 + 2 * 5;
    const auto fits
        = [&](const std::vector<double>& marks) { return static_cast<double>(marks.size() + 1) * room <= height; };
    std::vector<double> marks = roundMarks(low, high, 5);
    for (int count = 4; count >= 1 && !fits(marks); --count) {
        marks = roundMarks(low, high, count);
    }
    return marks;
}

QString LineChart::markLabel(double value, QStringView currencyCode, const Formatting& formatting)
{
    if (!std::isfinite(value)) {
        return {};
    }
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    const std::optional<Decimal> amount = Decimal::parse(std::string_view(buffer, result.ptr));
    return amount ? formatting.compactCurrency(*amount, currencyCode) : QString();
}

void LineChart::rebuild()
{
    QList<QPointF> line;
    line.reserve(m_points.size());
    double low = 0;
    double high = 0;
    for (const Point& point : m_points) {
        line.append(QPointF(chartTime(point.date), point.value));
        low = line.size() == 1 ? point.value : std::min(low, point.value);
        high = line.size() == 1 ? point.value : std::max(high, point.value);
    }
    if (m_rule) {
        low = m_points.isEmpty() ? m_rule->value : std::min(low, m_rule->value);
        high = m_points.isEmpty() ? m_rule->value : std::max(high, m_rule->value);
    }
    m_low = low;
    m_high = high;
    m_marks = marksForHeight(low, high);

    const double bottom = m_marks.front();
    const double top = m_marks.back();
    const double start = line.isEmpty() ? 0 : line.front().x();
    const double end = line.isEmpty() ? 1 : std::max(line.back().x(), start + 1);

    QList<QPointF> base;
    base.reserve(line.size());
    for (const QPointF& p : line) {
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

    m_timeAxis->setRange(QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(start)),
        QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(end)));
    for (const QString& label : m_valueAxis->categoriesLabels()) {
        m_valueAxis->remove(label);
    }
    QStringList used;
    for (const double mark : m_marks) {
        // The axis names each mark by its label, so two marks that read alike need a
        // difference no one sees.
        QString label = markLabel(mark, m_currencyCode, m_formatting);
        while (used.contains(label)) {
            label += QChar(0x200B);
        }
        used.append(label);
        m_valueAxis->append(label, mark);
    }
    m_valueAxis->setStartValue(bottom);
    m_valueAxis->setRange(bottom, top);

    m_caption->setText(m_rule ? m_rule->caption : QString());
    m_caption->setVisible(m_rule.has_value());
    placeCaption();
}

std::vector<double> LineChart::marksForHeight(double low, double high) const
{
    // Before the first layout the plot area is unknown: the view's height stands in.
    const double plotHeight = chart()->plotArea().height();
    const double height = plotHeight > 0 ? plotHeight : viewport()->height();
    return fittingMarks(low, high, height, QFontMetricsF(m_valueAxis->labelsFont()).height());
}

void LineChart::placeCaption()
{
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
    const double room = std::max(0.0, area.width() - size.width() - 8);
    for (int step = 0; step <= 8; ++step) {
        const double x = area.left() + 4 + room * step / 8;
        places << QPointF(x, above) << QPointF(x, below);
    }
    places << area.topLeft() + QPointF(4, 2) << QPointF(area.right() - size.width() - 4, area.top() + 2)
           << QPointF(area.left() + 4, area.bottom() - size.height() - 2)
           << QPointF(area.right() - size.width() - 4, area.bottom() - size.height() - 2);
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
    // The active group: a chart set up while its window is inactive draws the same.
    const QColor accent = palette().color(QPalette::Active, QPalette::Highlight);
    QPen linePen(accent);
    linePen.setWidthF(2);
    m_line->setPen(linePen);

    QColor shade = accent;
    shade.setAlphaF(0.25);
    QColor clear = accent;
    clear.setAlphaF(0);
    QLinearGradient gradient(QPointF(0, 0), QPointF(0, 1));
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    gradient.setColorAt(0, shade);
    gradient.setColorAt(1, clear);
    m_area->setBrush(gradient);
    m_area->setPen(Qt::NoPen);

    const QColor ruleColor = m_rule ? m_rule->color : Color::orange();
    QPen rulePen(ruleColor);
    rulePen.setWidthF(1);
    rulePen.setDashPattern({4, 4});
    m_ruleLine->setPen(rulePen);
    m_caption->setBrush(ruleColor);

    const QColor text = Color::secondary(palette());
    const QColor grid = Color::separator(palette());
    for (QAbstractAxis* axis : {static_cast<QAbstractAxis*>(m_timeAxis), static_cast<QAbstractAxis*>(m_valueAxis)}) {
        axis->setLabelsColor(text);
        axis->setGridLineColor(grid);
        axis->setLinePenColor(grid);
        axis->setLabelsFont(Typography::caption());
    }
    m_timeAxis->setGridLineVisible(false);
}

void LineChart::resizeEvent(QResizeEvent* event)
{
    QChartView::resizeEvent(event);
    placeCaption();
}

void LineChart::changeEvent(QEvent* event)
{
    QChartView::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        applyColors();
    }
}

} // namespace tobaru
