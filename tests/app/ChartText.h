#pragma once

#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QStringList>
#include <QTextDocument>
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

// The drawn texts whose glyphs reach past the view's left or right edge, where they are cut.
inline QStringList pastTheSides(const QChartView& view)
{
    QStringList texts;
    for (const QGraphicsItem* item : view.scene()->items()) {
        const auto* text = dynamic_cast<const QGraphicsTextItem*>(item);
        if (!text || !text->isVisible()) {
            continue;
        }
        const qreal margin = text->document()->documentMargin();
        const QRectF glyphs = text->sceneBoundingRect().adjusted(margin, 0, -margin, 0);
        if (glyphs.left() < -0.5 || glyphs.right() > view.width() + 0.5) {
            texts.append(text->toPlainText());
        }
    }
    return texts;
}

// Whether Qt cut a text short.
inline bool isCut(const QString& text)
{
    return text.contains(QChar(0x2026)) || text.contains(QLatin1String("..."));
}

} // namespace tobaru::chartText
