#pragma once

#include "kit/ChartMarks.h"
#include "kit/Formatting.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtCharts/QChartView>

#include <optional>

class QAbstractBarSeries;
class QBarCategoryAxis;
class QCategoryAxis;
class QLineSeries;

namespace tobaru
{

// Bars over named categories (usually months): several series side by side (grouped), on top
// of one another (stacked; negative values hang below zero), or lying down (horizontal, one
// series, for rankings), with an optional line over the bars. The value axis is marked by
// ChartMarks in the compact currency form and can be hidden; the standard legend, when shown,
// sits below the plot. Every category and series name is escaped before Qt Charts sees it.
//
// The layout is fixed when the chart is made. Setting data keeps the series and bar sets while
// their names stay the same and replaces only their values.
class BarChart : public QChartView
{
    Q_OBJECT
public:
    enum class Layout { grouped, stacked, horizontal };

    struct Series {
        QString name;
        QColor color;
        // One value per category; missing values count as zero.
        QList<double> values;

        friend bool operator==(const Series&, const Series&) = default;
    };

    struct Line {
        QString name;
        QColor color;
        QList<double> values;
        double width = 2;
        bool showsPoints = true;

        friend bool operator==(const Line&, const Line&) = default;
    };

    explicit BarChart(Layout layout = Layout::grouped, QWidget* parent = nullptr);

    Layout layout() const { return m_layout; }

    // Category names, in order (the first at the left, or at the top of a horizontal chart).
    void setCategories(const QStringList& categories);
    const QStringList& categories() const { return m_categories; }
    void setSeries(const QList<Series>& series);
    const QList<Series>& series() const { return m_series; }
    void setLine(const std::optional<Line>& line);
    const std::optional<Line>& line() const { return m_line; }

    void setLegendVisible(bool visible);
    void setValueAxisVisible(bool visible);
    void setCurrencyCode(const QString& code);
    void setFormatting(const Formatting& formatting);

    const QList<ChartMarks::Mark>& valueMarks() const { return m_valueMarks; }
    // What Qt Charts is given for the categories and the legend, escaped.
    QStringList categoryAxisLabels() const;
    QStringList legendLabels() const;
    // The bar sets made so far: replacing data keeps them.
    QList<QObject*> barSetObjects() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void applyColors(const QPalette& base);

    Layout m_layout;
    QStringList m_categories;
    QList<Series> m_series;
    std::optional<Line> m_line;
    bool m_valueAxisVisible = true;
    QString m_currencyCode = QStringLiteral("CAD");
    Formatting m_formatting;
    int m_steps = 0;
    QList<ChartMarks::Mark> m_valueMarks;

    // Owned by the chart.
    QAbstractBarSeries* m_bars = nullptr;
    QLineSeries* m_lineSeries = nullptr;
    QBarCategoryAxis* m_categoryAxis = nullptr;
    QCategoryAxis* m_valueAxis = nullptr;
};

} // namespace tobaru
