#include "BarChart.h"

#include "kit/Color.h"
#include "kit/RoleColors.h"
#include "kit/Typography.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QHorizontalBarSeries>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QStackedBarSeries>

#include <algorithm>
#include <limits>

namespace tobaru
{

namespace
{

QAbstractBarSeries* makeBars(BarChart::Layout layout, QObject* parent)
{
    switch (layout) {
    case BarChart::Layout::stacked:
        return new QStackedBarSeries(parent);
    case BarChart::Layout::horizontal:
        return new QHorizontalBarSeries(parent);
    case BarChart::Layout::grouped:
        break;
    }
    return new QBarSeries(parent);
}

double valueOf(const QList<double>& values, qsizetype at)
{
    return at < values.size() ? values[at] : 0.0;
}

// Room between neighbouring category labels.
constexpr double labelGap = 8;
// The least width of a category that still shows the line's points.
constexpr double pointSlot = 10;
// Before the chart is first laid out its plot is the view less about this much for the value axis.
constexpr int valueAxisRoom = 60;
// The share of a horizontal chart's width its names may take (Qt Charts allows its axes up to
// 0.4, padding included), and the least room they keep however narrow the chart.
constexpr double nameShare = 0.3;
constexpr double minimumNameWidth = 80;
// The share of a category its bars take: the default, and where the categories are crowded.
constexpr double barWidth = 0.5;
constexpr double crowdedBarWidth = 0.8;

} // namespace

BarChart::BarChart(Layout layout, QWidget* parent)
    : QChartView(parent)
    , m_layout(layout)
{
    QChart* chart = ChartMarks::bareChart(*this);
    chart->legend()->setAlignment(Qt::AlignBottom);

    m_bars = makeBars(layout, chart);
    m_lineSeries = new QLineSeries(chart);
    chart->addSeries(m_bars);
    chart->addSeries(m_lineSeries);

    const bool horizontal = layout == Layout::horizontal;
    if (horizontal) {
        m_nameAxis = new QBarCategoryAxis(chart);
        // Horizontal bars read from the top: the first category is the largest in a ranking.
        m_nameAxis->setReverse(true);
        m_categoryAxis = m_nameAxis;
    } else {
        // Bars stand at their category's index; the labels are chosen to fit.
        m_positionAxis = new QCategoryAxis(chart);
        m_positionAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        m_categoryAxis = m_positionAxis;
        connect(chart, &QChart::plotAreaChanged, this, &BarChart::labelCategories);
    }
    // Margins set beside the chart (room for the bars' amounts) narrow the names' share.
    connect(chart, &QChart::plotAreaChanged, this, &BarChart::nameCategories);
    m_valueAxis = new QCategoryAxis(chart);
    m_valueAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    chart->addAxis(m_categoryAxis, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
    chart->addAxis(m_valueAxis, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
    for (QAbstractSeries* series : chart->series()) {
        series->attachAxis(m_categoryAxis);
        series->attachAxis(m_valueAxis);
    }
    m_categoryAxis->setGridLineVisible(false);
    if (horizontal) {
        // The line has no meaning across a ranking.
        m_lineSeries->setVisible(false);
    }

    RoleColors::follow(*this, QStringLiteral("axes"), [this](const QPalette& base) {
        applyColors(base);
        // The legend's markers keep the edges they were first drawn with, blended into the
        // background of that time: sets made anew bring new markers.
        if (!m_bars->barSets().isEmpty()) {
            m_bars->clear();
            rebuild();
        }
    });
    rebuild();
}

void BarChart::setCategories(const QStringList& categories)
{
    if (categories == m_categories) {
        return;
    }
    m_categories = categories;
    rebuild();
}

void BarChart::setSeries(const QList<Series>& series)
{
    if (series == m_series) {
        return;
    }
    m_series = series;
    rebuild();
}

void BarChart::setLine(const std::optional<Line>& line)
{
    if (line == m_line) {
        return;
    }
    m_line = line;
    rebuild();
}

void BarChart::setCategoryMarks(const QList<ChartMarks::Mark>& marks)
{
    if (marks == m_categoryMarks) {
        return;
    }
    m_categoryMarks = marks;
    labelCategories();
}

void BarChart::setLegendVisible(bool visible)
{
    chart()->legend()->setVisible(visible);
}

void BarChart::setValueAxisVisible(bool visible)
{
    m_valueAxisVisible = visible;
    m_valueAxis->setVisible(visible);
}

void BarChart::setCurrencyCode(const QString& code)
{
    if (code == m_currencyCode) {
        return;
    }
    m_currencyCode = code;
    rebuild();
}

void BarChart::setFormatting(const Formatting& formatting)
{
    m_formatting = formatting;
    rebuild();
}

QStringList BarChart::categoryAxisLabels() const
{
    return m_nameAxis ? m_nameAxis->categories() : m_positionAxis->categoriesLabels();
}

QStringList BarChart::legendLabels() const
{
    QStringList labels;
    for (QLegendMarker* marker : chart()->legend()->markers()) {
        if (marker->series() != m_lineSeries || m_lineSeries->isVisible()) {
            labels.append(marker->label());
        }
    }
    return labels;
}

QList<QObject*> BarChart::barSetObjects() const
{
    QList<QObject*> sets;
    for (QBarSet* set : m_bars->barSets()) {
        sets.append(set);
    }
    return sets;
}

void BarChart::rebuild()
{
    const qsizetype count = m_categories.size();
    nameCategories();

    // Keep the sets while the series are the same ones; otherwise start them afresh.
    QList<QBarSet*> sets = m_bars->barSets();
    bool sameSets = sets.size() == m_series.size();
    for (qsizetype i = 0; sameSets && i < sets.size(); ++i) {
        sameSets = sets[i]->label() == ChartMarks::escaped(m_series[i].name);
    }
    if (!sameSets) {
        m_bars->clear();
        sets.clear();
        for (const Series& series : m_series) {
            auto* set = new QBarSet(ChartMarks::escaped(series.name));
            m_bars->append(set);
            sets.append(set);
        }
        // The legend lists in the order of joining: the line goes back after the new sets.
        chart()->removeSeries(m_lineSeries);
        chart()->addSeries(m_lineSeries);
        m_lineSeries->attachAxis(m_categoryAxis);
        m_lineSeries->attachAxis(m_valueAxis);
    }
    double low = 0;
    double high = 0;
    QList<double> positive(count, 0.0);
    QList<double> negative(count, 0.0);
    for (qsizetype s = 0; s < m_series.size(); ++s) {
        const Series& series = m_series[s];
        QBarSet* set = sets[s];
        set->setColor(series.color);
        set->setBorderColor(series.color);
        QList<double> values;
        values.reserve(count);
        for (qsizetype i = 0; i < count; ++i) {
            const double value = valueOf(series.values, i);
            values.append(value);
            (value < 0 ? negative : positive)[i] += value;
            low = std::min(low, value);
            high = std::max(high, value);
        }
        // Replaced as a whole: Qt Charts lays the series out again for every single value.
        bool same = set->count() == count;
        for (qsizetype i = 0; same && i < count; ++i) {
            same = set->at(i) == values[i];
        }
        if (!same) {
            set->remove(0, set->count());
            set->append(values);
        }
    }
    if (m_layout == Layout::stacked) {
        for (qsizetype i = 0; i < count; ++i) {
            low = std::min(low, negative[i]);
            high = std::max(high, positive[i]);
        }
    }

    QList<QPointF> linePoints;
    if (m_line && m_layout != Layout::horizontal) {
        for (qsizetype i = 0; i < count; ++i) {
            const double value = valueOf(m_line->values, i);
            linePoints.append(QPointF(static_cast<double>(i), value));
            low = std::min(low, value);
            high = std::max(high, value);
        }
        m_lineSeries->setName(ChartMarks::escaped(m_line->name));
        QPen pen(m_line->color);
        pen.setWidthF(m_line->width);
        m_lineSeries->setPen(pen);
        m_lineSeries->setColor(m_line->color);
    }
    m_lineSeries->replace(linePoints);
    m_lineSeries->setVisible(m_line.has_value() && m_layout != Layout::horizontal);
    for (QLegendMarker* marker : chart()->legend()->markers(m_lineSeries)) {
        marker->setVisible(m_lineSeries->isVisible());
    }

    // Bars grow from zero, so zero is always on the value axis.
    m_steps = ChartMarks::stepsFor(m_layout == Layout::horizontal ? width() / 2 : height());
    m_valueMarks = ChartMarks::currencyMarks(low, high, m_steps, m_currencyCode, m_formatting, true);
    ChartMarks::apply(*m_valueAxis, m_valueMarks);
    m_valueAxis->setRange(m_valueMarks.front().value, m_valueMarks.back().value);
    labelCategories();
}

void BarChart::nameCategories()
{
    if (!m_nameAxis) {
        return;
    }
    // Qt Charts gives the axes beside the plot at most two fifths of the chart's width within its
    // margins and cuts a name off at the left past that: a longer name ends in "…" instead. Read
    // from the width and the margins, never the plot, which the names themselves move.
    const QFontMetricsF metrics(m_nameAxis->labelsFont());
    const QMargins margins = chart()->margins();
    const double room = std::max(minimumNameWidth, nameShare * (width() - margins.left() - margins.right()));
    QStringList labels;
    for (const QString& category : m_categories) {
        // The axis keys its categories by text, so two alike need an invisible difference.
        QString label = ChartMarks::escaped(metrics.elidedText(category, Qt::ElideRight, room));
        while (labels.contains(label)) {
            label += QChar(0x200B);
        }
        labels.append(label);
    }
    if (m_nameAxis->categories() != labels) {
        m_nameAxis->setCategories(labels);
    }
}

void BarChart::labelCategories()
{
    if (!m_positionAxis) {
        return;
    }
    const qsizetype count = m_categories.size();
    const double plotWidth = chart()->plotArea().width() > 0
        ? chart()->plotArea().width()
        : static_cast<double>(std::max(0, width() - valueAxisRoom));
    const double slot = plotWidth / static_cast<double>(std::max<qsizetype>(count, 1));
    const QFontMetricsF metrics(m_positionAxis->labelsFont());
    double widest = 0;
    for (const QString& category : m_categories) {
        widest = std::max(widest, metrics.horizontalAdvance(category));
    }
    QList<ChartMarks::Mark> shown;
    m_showsEveryCategory = widest + labelGap <= slot;
    if (m_showsEveryCategory) {
        for (qsizetype i = 0; i < count; ++i) {
            shown.append({static_cast<double>(i), m_categories[i]});
        }
    } else {
        // Each mark kept where it clears the one before.
        const auto thinned = [&](const QList<ChartMarks::Mark>& candidates) {
            QList<ChartMarks::Mark> kept;
            double clearFrom = -std::numeric_limits<double>::infinity();
            for (const ChartMarks::Mark& mark : candidates) {
                const double centre = mark.value * slot;
                const double half = metrics.horizontalAdvance(mark.label) / 2;
                if (centre - half >= clearFrom) {
                    kept.append(mark);
                    clearFrom = centre + half + labelGap;
                }
            }
            return kept;
        };
        QList<ChartMarks::Mark> names;
        for (qsizetype i = 0; i < count; ++i) {
            names.append({static_cast<double>(i), m_categories[i]});
        }
        // The names while at least every other one shows; past that the coarser marks, where
        // two or more of them fit.
        shown = thinned(names);
        if (shown.size() * 2 < count) {
            QList<ChartMarks::Mark> coarse = thinned(m_categoryMarks);
            if (coarse.size() >= 2) {
                shown = std::move(coarse);
            }
        }
    }
    if (shown != m_shownCategoryMarks || m_positionAxis->count() != shown.size()) {
        m_shownCategoryMarks = shown;
        ChartMarks::apply(*m_positionAxis, shown);
    }
    m_positionAxis->setRange(-0.5, static_cast<double>(std::max<qsizetype>(count, 1)) - 0.5);
    m_bars->setBarWidth(m_showsEveryCategory ? barWidth : crowdedBarWidth);
    m_lineSeries->setPointsVisible(m_line && m_line->showsPoints && slot >= pointSlot);
}

void BarChart::applyColors(const QPalette& base)
{
    ChartMarks::styleAxis(*m_categoryAxis, base);
    ChartMarks::styleAxis(*m_valueAxis, base);
    QLegend* legend = chart()->legend();
    legend->setLabelColor(Color::shade(Color::Shade::text, base));
    legend->setFont(Typography::caption());
    legend->setMarkerShape(QLegend::MarkerShapeCircle);
}

void BarChart::resizeEvent(QResizeEvent* event)
{
    QChartView::resizeEvent(event);
    if (ChartMarks::stepsFor(m_layout == Layout::horizontal ? width() / 2 : height()) != m_steps) {
        rebuild();
    }
}

} // namespace tobaru
