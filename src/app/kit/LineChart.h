#pragma once

#include "kit/Formatting.h"
#include "money/Instant.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtCharts/QChartView>

#include <optional>
#include <vector>

class QAreaSeries;
class QCategoryAxis;
class QDateTimeAxis;
class QGraphicsSimpleTextItem;
class QLineSeries;

namespace tobaru
{

// A line over time with the area under it shaded, and an optional dashed horizontal rule with
// a caption (a threshold such as a low-balance alert). Values arrive as doubles already: the
// caller's exact amounts are converted only for drawing. The value axis is labelled in the
// compact currency form of the library's currency; the time axis keeps the chart's defaults.
class LineChart : public QChartView
{
    Q_OBJECT
public:
    struct Point {
        Instant date;
        double value = 0;

        friend bool operator==(const Point&, const Point&) = default;
    };

    struct Rule {
        double value = 0;
        QString caption;
        QColor color;

        friend bool operator==(const Rule&, const Rule&) = default;
    };

    explicit LineChart(QWidget* parent = nullptr);

    void setPoints(const QList<Point>& points);
    const QList<Point>& points() const { return m_points; }
    void setRule(const std::optional<Rule>& rule);
    const std::optional<Rule>& rule() const { return m_rule; }
    void setCurrencyCode(const QString& code);
    void setFormatting(const Formatting& formatting);

    // The value axis's marks as shown, lowest first.
    const std::vector<double>& valueMarks() const { return m_marks; }
    QStringList valueLabels() const;
    // The rule's caption as drawn; empty without a rule.
    QString ruleCaption() const;
    // Where the caption is drawn, in the chart's coordinates: beside the rule, off the curve.
    QRectF ruleCaptionBox() const;

    // Evenly spaced round values (a step of 1, 2 or 5 times a power of ten, about `count`
    // steps across) from at or below low to at or above high; a flat range gets a span around
    // its value.
    static std::vector<double> roundMarks(double low, double high, int count);
    // Round marks over low...high that a value axis `height` pixels tall shows whole, with labels
    // in lines `lineHeight` high: about five steps, fewer where the labels would not fit.
    static std::vector<double> fittingMarks(double low, double high, double height, double lineHeight);
    // A mark's label: the value as a decimal in the compact currency form; none for a value
    // that is not a finite number.
    static QString markLabel(double value, QStringView currencyCode, const Formatting& formatting);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    void placeCaption();
    void applyColors();
    // The marks for the current points and the axis's height.
    std::vector<double> marksForHeight(double low, double high) const;

    QList<Point> m_points;
    std::optional<Rule> m_rule;
    QString m_currencyCode = QStringLiteral("CAD");
    Formatting m_formatting;
    std::vector<double> m_marks;
    double m_low = 0;
    double m_high = 0;

    // Owned by the chart.
    QLineSeries* m_line = nullptr;
    QLineSeries* m_areaTop = nullptr;
    QLineSeries* m_areaBottom = nullptr;
    QAreaSeries* m_area = nullptr;
    QLineSeries* m_ruleLine = nullptr;
    QDateTimeAxis* m_timeAxis = nullptr;
    QCategoryAxis* m_valueAxis = nullptr;
    QGraphicsSimpleTextItem* m_caption = nullptr;
};

} // namespace tobaru
