#pragma once

#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QStringList>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>

namespace tobaru::chartText
{

// The texts Qt Charts has laid out in a chart's scene and shows, as drawn: elided where it cut
// them, without the invisible characters that tell alike labels apart.
inline QStringList texts(const QChartView& view, bool belowPlotOnly = false)
{
    QStringList texts;
    const QRectF plot = view.chart()->plotArea();
    for (const QGraphicsItem* item : view.scene()->items()) {
        const auto* text = dynamic_cast<const QGraphicsTextItem*>(item);
        if (!text || !text->isVisible() || (belowPlotOnly && text->sceneBoundingRect().top() < plot.bottom())) {
            continue;
        }
        QString shown = text->toPlainText();
        shown.remove(QChar(0x200B));
        texts.append(shown);
    }
    return texts;
}

// The labels drawn under the plot: a horizontal axis's.
inline QStringList belowPlot(const QChartView& view)
{
    return texts(view, true);
}

// Whether Qt cut a text short.
inline bool isCut(const QString& text)
{
    return text.contains(QChar(0x2026)) || text.contains(QLatin1String("..."));
}

} // namespace tobaru::chartText
