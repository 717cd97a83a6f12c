#pragma once

#include "ReportFigures.h"
#include "ReportKind.h"

#include <QWidget>

class QStackedLayout;

namespace tobaru
{

class BarAnnotations;
class BarChart;
class ChartLegend;
class DonutChart;
class Metric;
struct ReportSource;

// The chart of one report, or its row of figures, drawn afresh from the index
// on every update: a donut with its legend for categories and the portfolio,
// grouped bars with the net line for income and expense, stacked bars with the
// net line for net worth, bars for payees, and headline figures for cash flow
// and tax. Categories, payees and the portfolio show "No Data" when they have
// nothing to draw.
class ReportChart : public QWidget
{
    Q_OBJECT
public:
    static constexpr int emptyStateHeight = 220;
    static constexpr int donutSize = 240;
    static constexpr int incomeExpenseHeight = 280;
    static constexpr int netWorthHeight = 300;
    static constexpr int netWorthLineWidth = 3;

    explicit ReportChart(ReportKind kind, QWidget* parent = nullptr);

    ReportKind kind() const { return m_kind; }
    void update(const ReportSource& source, const QString& currencyCode);

    bool showsEmptyState() const;
    // The items drawn by a donut or the payee bars.
    const QList<ReportFigures::Item>& items() const { return m_items; }
    // The figures of the cash flow and tax reports, left to right.
    QList<Metric*> metrics() const { return m_metrics; }
    DonutChart* donut() const { return m_donut; }
    ChartLegend* legend() const { return m_legend; }
    BarChart* bars() const { return m_bars; }
    BarAnnotations* annotations() const { return m_annotations; }

private:
    void makeFigures(const QStringList& titles, const QList<QColor>& tints);
    QWidget* makeDonut();
    QWidget* makeBars();
    void showItems(const QList<ReportFigures::Item>& items, const ReportSource& source, const QString& currencyCode);
    void showMonths(const ReportSource& source, const QString& currencyCode);

    ReportKind m_kind;
    QStackedLayout* m_pages = nullptr;
    QWidget* m_empty = nullptr;
    QWidget* m_drawing = nullptr;
    DonutChart* m_donut = nullptr;
    ChartLegend* m_legend = nullptr;
    BarChart* m_bars = nullptr;
    BarAnnotations* m_annotations = nullptr;
    // The row of figures of the cash flow and tax reports.
    QWidget* m_figures = nullptr;
    QList<Metric*> m_metrics;
    QList<ReportFigures::Item> m_items;
};

} // namespace tobaru
