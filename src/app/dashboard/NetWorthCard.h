/*
 * Declares the net worth card. setFigures fills it, and its accessors hand out the metric, the
 * change text, the chart, and the arrow symbol and sign chosen by the last setFigures.
 */
#pragma once

#include "DashboardFigures.h"
#include "kit/Card.h"

class QLabel;

namespace tobaru
{

class LineChart;
class Metric;
class MoneyText;

// Net worth today, its change since the end of last month, and its last twelve months.
class NetWorthCard : public Card
{
    Q_OBJECT
public:
    explicit NetWorthCard(QWidget* parent = nullptr);

    void setFigures(const DashboardFigures::NetWorth& figures, const QString& currencyCode, const Calendar& calendar,
        const Formatting& formatting);

    Metric* todayMetric() const { return m_today; }
    MoneyText* changeText() const { return m_changeText; }
    const QString& changeSymbol() const { return m_changeSymbol; }
    bool changeIsNegative() const { return m_changeNegative; }
    LineChart* chart() const { return m_chart; }

private:
    Metric* m_today = nullptr;
    QLabel* m_changeIcon = nullptr;
    MoneyText* m_changeText = nullptr;
    // Empty until the first setFigures; after that it holds one of two arrow symbol names.
    QString m_changeSymbol;
    bool m_changeNegative = false;
    LineChart* m_chart = nullptr;
};

} // namespace tobaru
