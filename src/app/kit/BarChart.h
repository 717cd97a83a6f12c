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
// sits below the plot. Every category and series name is escaped before Qt Charts sees it; a
// horizontal chart's names read whole up to about a third of its width and end in "…" past that.
//
// Upright bars sit on a numbered axis: where every category's name fits under its bars each is
// shown. Where the slots are too narrow the names are thinned to those that fit, and where that
// leaves fewer than every other one (hundreds of months) the coarser marks given with
// setCategoryMarks (years) are shown instead, as many as fit; the line then drops its points.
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
    // Marks at category positions (the value is the category's index) for when the names do not
    // fit, such as each January labelled with its year.
    void setCategoryMarks(const QList<ChartMarks::Mark>& marks);

    void setLegendVisible(bool visible);
    void setValueAxisVisible(bool visible);
    void setCurrencyCode(const QString& code);
    void setFormatting(const Formatting& formatting);

    const QList<ChartMarks::Mark>& valueMarks() const { return m_valueMarks; }
    // What Qt Charts is given for the categories and the legend, escaped.
    QStringList categoryAxisLabels() const;
    // Whether each category carries its name, rather than the coarser marks or fewer names.
    bool showsEveryCategory() const { return m_showsEveryCategory; }
    QStringList legendLabels() const;
    // The bar sets made so far: replacing data keeps them.
    QList<QObject*> barSetObjects() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void applyColors(const QPalette& base);
    // Gives a horizontal chart's axis the category names, escaped, a long one shortened.
    void nameCategories();
    // Chooses the category labels that fit the plot's width.
    void labelCategories();

    Layout m_layout;
    QStringList m_categories;
    QList<Series> m_series;
    std::optional<Line> m_line;
    bool m_valueAxisVisible = true;
    QString m_currencyCode = QStringLiteral("CAD");
    Formatting m_formatting;
    int m_steps = 0;
    QList<ChartMarks::Mark> m_valueMarks;
    QList<ChartMarks::Mark> m_categoryMarks;
    QList<ChartMarks::Mark> m_shownCategoryMarks;
    bool m_showsEveryCategory = true;

    // Owned by the chart. The category axis is m_nameAxis for horizontal bars and
    // m_positionAxis for upright ones.
    QAbstractBarSeries* m_bars = nullptr;
    QLineSeries* m_lineSeries = nullptr;
    QAbstractAxis* m_categoryAxis = nullptr;
    QBarCategoryAxis* m_nameAxis = nullptr;
    QCategoryAxis* m_positionAxis = nullptr;
    QCategoryAxis* m_valueAxis = nullptr;
};

} // namespace tobaru
