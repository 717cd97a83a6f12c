#include "BarChart.h"

#include "kit/Color.h"
#include "kit/RoleColors.h"
#include "kit/Typography.h"

#include <QEvent>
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

    m_categoryAxis = new QBarCategoryAxis(chart);
    m_valueAxis = new QCategoryAxis(chart);
    m_valueAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    const bool horizontal = layout == Layout::horizontal;
    chart->addAxis(m_categoryAxis, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
    chart->addAxis(m_valueAxis, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
    for (QAbstractSeries* series : chart->series()) {
        series->attachAxis(m_categoryAxis);
        series->attachAxis(m_valueAxis);
    }
    // Horizontal bars read from the top: the first category is the largest in a ranking.
    m_categoryAxis->setReverse(horizontal);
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
    return m_categoryAxis->categories();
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
    QStringList escapedCategories;
    for (const QString& category : m_categories) {
        // The axis keys its categories by text, so two alike need an invisible difference.
        QString label = ChartMarks::escaped(category);
        while (escapedCategories.contains(label)) {
            label += QChar(0x200B);
        }
        escapedCategories.append(label);
    }
    if (m_categoryAxis->categories() != escapedCategories) {
        m_categoryAxis->setCategories(escapedCategories);
    }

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
        if (set->count() == count) {
            for (qsizetype i = 0; i < count; ++i) {
                if (set->at(i) != values[i]) {
                    set->replace(i, values[i]);
                }
            }
        } else {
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
        m_lineSeries->setPointsVisible(m_line->showsPoints);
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
