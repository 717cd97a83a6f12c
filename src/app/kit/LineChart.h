#pragma once

#include "kit/ChartMarks.h"
#include "kit/Formatting.h"
#include "money/Calendar.h"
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
class QGraphicsSimpleTextItem;
class QLineSeries;

namespace tobaru
{

// A line over time with the area under it shaded, and an optional dashed horizontal rule with
// a caption (a threshold such as a low-balance alert). Values arrive as doubles already: the
// caller's exact amounts are converted only for drawing. Both axes are marked by ChartMarks:
// the value axis in the compact currency form of the library's currency, the time axis by
// days or by calendar months. The chart keeps its series and replaces their points on change.
//
// Every line chart of the program joins its points the same way (straight segments, see
// `interpolation`), and the shaded area follows the very same path.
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

    enum class Interpolation { linear };
    static constexpr Interpolation interpolation = Interpolation::linear;

    enum class TimeScale { days, months };

    explicit LineChart(QWidget* parent = nullptr);

    void setPoints(const QList<Point>& points);
    const QList<Point>& points() const { return m_points; }
    void setRule(const std::optional<Rule>& rule);
    const std::optional<Rule>& rule() const { return m_rule; }
    void setCurrencyCode(const QString& code);
    void setFormatting(const Formatting& formatting);
    // The calendar that places day and month marks (UTC until set).
    void setCalendar(const Calendar& calendar);
    // Days (about six marks, "Mar 5"; the default) or a mark every `monthStride` calendar
    // months ("Mar").
    void setTimeScale(TimeScale scale, int monthStride = 1);
    // Off by default: the value axis spans the data only, so values far from zero keep the
    // whole height.
    void setIncludesZero(bool includesZero);
    void setAreaVisible(bool visible);
    void setLineWidth(double width);

    // The value axis's marks as shown, lowest first.
    const std::vector<double>& valueMarks() const { return m_marks; }
    QStringList valueLabels() const;
    const QList<ChartMarks::Mark>& timeMarks() const { return m_timeMarks; }
    // The rule's caption as drawn; empty without a rule.
    QString ruleCaption() const;
    // Where the caption is drawn, in the chart's coordinates: beside the rule, off the curve.
    QRectF ruleCaptionBox() const;

    // The line's value at an instant, as drawn (linear between neighbouring points, the end
    // points' values beyond them); none without points.
    static std::optional<double> valueAt(const QList<Point>& points, Instant t);

    // Kept for callers of the first version; see ChartMarks.
    static std::vector<double> roundMarks(double low, double high, int count)
    {
        return ChartMarks::roundMarks(low, high, count);
    }
    static QString markLabel(double value, QStringView currencyCode, const Formatting& formatting)
    {
        return ChartMarks::currencyLabel(value, currencyCode, formatting);
    }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void placeCaption();
    void applyColors();

    QList<Point> m_points;
    std::optional<Rule> m_rule;
    QString m_currencyCode = QStringLiteral("CAD");
    Formatting m_formatting;
    Calendar m_calendar = Calendar::utc();
    TimeScale m_timeScale = TimeScale::days;
    int m_monthStride = 1;
    bool m_includesZero = false;
    bool m_areaVisible = true;
    double m_lineWidth = 2;
    int m_steps = 0;
    std::vector<double> m_marks;
    QList<ChartMarks::Mark> m_timeMarks;

    // Owned by the chart.
    QLineSeries* m_line = nullptr;
    QLineSeries* m_areaTop = nullptr;
    QLineSeries* m_areaBottom = nullptr;
    QAreaSeries* m_area = nullptr;
    QLineSeries* m_ruleLine = nullptr;
    QCategoryAxis* m_timeAxis = nullptr;
    QCategoryAxis* m_valueAxis = nullptr;
    QGraphicsSimpleTextItem* m_caption = nullptr;
};

} // namespace tobaru
