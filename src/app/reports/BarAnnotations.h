#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QGraphicsSimpleTextItem;

namespace tobaru
{

class BarChart;

// Texts at the trailing end of each bar of a horizontal bar chart (the bar's
// amount), in the caption font and the secondary style. They are plain text
// items, so nothing in them is read as markup, and they follow the bars
// whenever the plot area moves.
class BarAnnotations : public QObject
{
    Q_OBJECT
public:
    static constexpr int gap = 4;

    // The texts belong to the chart's scene and go with it.
    explicit BarAnnotations(BarChart& chart);

    // One text per bar of the chart's first series, in category order.
    void setTexts(const QStringList& texts);
    const QStringList& texts() const { return m_texts; }

private:
    void place();

    BarChart& m_chart;
    QStringList m_texts;
    QList<QGraphicsSimpleTextItem*> m_items;
};

} // namespace tobaru
