#pragma once

#include "DashboardFigures.h"
#include "kit/Card.h"

class QLabel;
class QPushButton;
class QStackedWidget;

namespace tobaru
{

class ChartLegend;
class DonutChart;

// This month's spending by top-level category: a donut of the six largest with the month's
// total in its hole, and their legend.
class SpendingCard : public Card
{
    Q_OBJECT
public:
    explicit SpendingCard(QWidget* parent = nullptr);

    void setFigures(
        const DashboardFigures::Spending& figures, const QString& currencyCode, const Formatting& formatting);

    DonutChart* donut() const { return m_donut; }
    ChartLegend* legend() const { return m_legend; }
    QLabel* emptyState() const { return m_empty; }
    QPushButton* reportsButton() const { return m_reports; }
    bool showsChart() const;

signals:
    void reportsRequested();

private:
    QPushButton* m_reports = nullptr;
    QStackedWidget* m_stack = nullptr;
    QLabel* m_empty = nullptr;
    QWidget* m_chartRow = nullptr;
    DonutChart* m_donut = nullptr;
    ChartLegend* m_legend = nullptr;
};

} // namespace tobaru
