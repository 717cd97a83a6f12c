#pragma once

#include "money/Decimal.h"

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QString>
#include <QWidget>

#include <optional>

namespace tobaru
{

// A donut of named amounts, painted by us: sectors clockwise from twelve o'clock, a gap of a
// fixed width between neighbours, rounded corners, and an optional two-line caption in the
// hole. The item at position i takes the chart palette's colour i (modulo 12), the colour
// ChartLegend gives it too. An item whose amount is zero or below is kept (its position, and
// so every later colour, stays) but gets no sector: a negative angle would distort every other
// one. Every positive item is drawn, however small: it sweeps at least minimumSweep (the larger
// ones give up the difference), and a thin sector narrows its gap and rounds its corners less
// so that it still shows. Amounts stay exact; they become doubles only to size the sectors.
class DonutChart : public QWidget
{
    Q_OBJECT
public:
    struct Item {
        QString name;
        Decimal value;

        friend bool operator==(const Item&, const Item&) = default;
    };

    // One drawn sector, angles in degrees clockwise from twelve o'clock.
    struct Sector {
        qsizetype item = 0;
        double startAngle = 0;
        double spanAngle = 0;
        QColor color;

        friend bool operator==(const Sector&, const Sector&) = default;
    };

    struct Style {
        // Inner radius over outer radius.
        double innerRadiusRatio = 0.62;
        // The gap between neighbouring sectors, in pixels.
        double angularInset = 1.5;
        double cornerRadius = 3;

        friend bool operator==(const Style&, const Style&) = default;
    };

    // Sectors other than the highlighted one are drawn at this opacity.
    static constexpr double dimmedOpacity = 0.35;
    // The least angle of a sector, in degrees (less when there are too many items for it).
    static constexpr double minimumSweep = 3;

    explicit DonutChart(QWidget* parent = nullptr);

    void setItems(const QList<Item>& items);
    const QList<Item>& items() const { return m_items; }
    void setStyle(const Style& style);
    const Style& style() const { return m_style; }
    // The figure and the caption under it, in the hole; empty strings for none.
    void setCenterText(const QString& figure, const QString& caption);
    const QString& centerFigure() const { return m_figure; }
    const QString& centerCaption() const { return m_caption; }
    // The item drawn at full strength while the others are dimmed; none: all at full strength.
    void setHighlightedItem(std::optional<qsizetype> item);
    // Dims every sector (a highlight that names no drawn item).
    void setAllDimmed(bool dimmed);

    // The sectors as drawn, in item order.
    const QList<Sector>& sectors() const { return m_sectors; }
    static QList<Sector> sectorsFor(const QList<Item>& items);
    // The outline of one sector for a donut of the given radii around the origin.
    static QPainterPath sectorPath(double outerRadius, const Sector& sector, const Style& style);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static void widenThinSectors(QList<Sector>& sectors);

    QList<Item> m_items;
    QList<Sector> m_sectors;
    Style m_style;
    QString m_figure;
    QString m_caption;
    std::optional<qsizetype> m_highlighted;
    bool m_allDimmed = false;
    // The sectors' outlines at the radius they were made for: a chart is painted again and again
    // at one size (a highlight, a screen settling), and rounding the corners is costly.
    QList<QPainterPath> m_paths;
    double m_pathsRadius = -1;
};

} // namespace tobaru
