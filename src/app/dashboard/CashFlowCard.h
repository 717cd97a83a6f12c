#pragma once

#include "DashboardFigures.h"
#include "kit/Card.h"

namespace tobaru
{

class BarChart;
class Metric;

// This month's income, spending and net, and income against spending over three months.
class CashFlowCard : public Card
{
    Q_OBJECT
public:
    explicit CashFlowCard(QWidget* parent = nullptr);

    void setFigures(const DashboardFigures::CashFlow& figures, const QString& currencyCode, const Calendar& calendar,
        const Formatting& formatting);

    Metric* incomeMetric() const { return m_income; }
    Metric* spendingMetric() const { return m_spending; }
    Metric* netMetric() const { return m_net; }
    BarChart* chart() const { return m_chart; }

private:
    Metric* m_income = nullptr;
    Metric* m_spending = nullptr;
    Metric* m_net = nullptr;
    BarChart* m_chart = nullptr;
};

} // namespace tobaru
