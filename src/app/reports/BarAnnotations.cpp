/*
 * Keeps one caption text item per bar of a horizontal bar chart, placed just past the end of each
 * bar. setTexts grows or trims the pool of items to match the texts, widens the chart's right
 * margin to fit the widest of them, then places them. place runs again on every plot-area change,
 * mapping each bar's value and index through the chart to find where the bar ends.
 */
#include "BarAnnotations.h"

#include "kit/BarChart.h"
#include "kit/Color.h"
#include "kit/RoleColors.h"
#include "kit/Typography.h"

#include <QGraphicsSimpleTextItem>
#include <QMargins>
#include <QtCharts/QAbstractBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>

#include <algorithm>
#include <cmath>

namespace tobaru
{

BarAnnotations::BarAnnotations(BarChart& chart)
    : QObject(&chart)
    , m_chart(chart)
{
    // The plot area moves when the chart is resized or its margins change, so the texts are placed
    // again each time.
    connect(chart.chart(), &QChart::plotAreaChanged, this, &BarAnnotations::place);
    // New items take the current secondary colour when made; this recolours those already made
    // when the palette changes.
    RoleColors::follow(chart, QStringLiteral("annotations"), [this](const QPalette& base) {
        for (QGraphicsSimpleTextItem* item : m_items) {
            item->setBrush(Color::secondary(base));
        }
    });
}

void BarAnnotations::setTexts(const QStringList& texts)
{
    // Equal texts leave the margin and positions as they are.
    if (texts == m_texts) {
        return;
    }
    m_texts = texts;
    while (m_items.size() > m_texts.size()) {
        delete m_items.takeLast();
    }
    while (m_items.size() < m_texts.size()) {
        auto* item = new QGraphicsSimpleTextItem(m_chart.chart());
        item->setFont(Typography::caption());
        item->setBrush(Color::secondary());
        m_items.append(item);
    }
    int widest = 0;
    for (qsizetype i = 0; i < m_texts.size(); ++i) {
        m_items[i]->setText(m_texts[i]);
        widest = std::max(widest, static_cast<int>(std::ceil(m_items[i]->boundingRect().width())));
    }
    // Room at the trailing end for the longest bar's text.
    QMargins margins = m_chart.chart()->margins();
    // Example: a widest text of 37 pixels gives a right margin of 45, one gap on each side of the
    // text.
    margins.setRight(widest + 2 * gap);
    m_chart.chart()->setMargins(margins);
    place();
}

void BarAnnotations::place()
{
    QChart* chart = m_chart.chart();
    QAbstractBarSeries* bars = nullptr;
    // Only the first bar series, and below only its first set, is followed.
    for (QAbstractSeries* series : chart->series()) {
        if ((bars = qobject_cast<QAbstractBarSeries*>(series))) {
            break;
        }
    }
    const QBarSet* set = bars && !bars->barSets().isEmpty() ? bars->barSets().first() : nullptr;
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        QGraphicsSimpleTextItem* item = m_items[i];
        // Texts past the set's bar count, or with no bar series yet, stay hidden.
        if (!set || i >= set->count()) {
            item->hide();
            continue;
        }
        // For a horizontal bar, x is the value and y the category index, so this is the tip of bar
        // i; the text is centred on it vertically below.
        const QPointF end = chart->mapToPosition(QPointF(set->at(static_cast<int>(i)), static_cast<double>(i)), bars);
        const QRectF box = item->boundingRect();
        item->setPos(end.x() + gap, end.y() - box.height() / 2);
        item->show();
    }
}

} // namespace tobaru
