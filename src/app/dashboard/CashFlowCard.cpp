/*
 * Builds the cash flow card: a wrapping row of three figures above a grouped bar chart with a
 * legend. The constructor makes the widgets once. setFigures only updates them: it passes the
 * currency and formatting to each figure, sets this month's amounts, tints the net, and replaces
 * the chart's months and its two series from the monthly figures.
 */
#include "CashFlowCard.h"

#include "kit/BarChart.h"
#include "kit/ChartMarks.h"
#include "kit/Color.h"
#include "kit/EqualRow.h"
#include "kit/Metric.h"
#include "kit/TextLabel.h"
#include "kit/Typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tobaru
{

CashFlowCard::CashFlowCard(QWidget* parent)
    : Card(QStringLiteral("Cash Flow"), QStringLiteral("arrow.left.arrow.right"), parent)
{
    setObjectName(QStringLiteral("cashFlowCard"));
    setAccessory(TextLabel::secondary(QStringLiteral("This month"), Typography::callout()));

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // Three figures in one size, fewer to a line where they would not read whole.
    auto* metrics = new EqualRow;
    metrics->setSpacing(24);
    metrics->setWraps(true);
    // The net starts green; setFigures recolours it from the sign of each new figure.
    m_income = new Metric(QStringLiteral("Income"), Decimal(), Color::green());
    m_spending = new Metric(QStringLiteral("Spending"));
    m_net = new Metric(QStringLiteral("Net"), Decimal(), Color::green());
    for (Metric* metric : {m_income, m_spending, m_net}) {
        metrics->addWidget(metric);
    }
    Metric::shareFigures({m_income, m_spending, m_net});
    column->addLayout(metrics);

    m_chart = new BarChart(BarChart::Layout::grouped);
    // The chart's height is fixed at 130 and the value axis is hidden, leaving the legend and the
    // bars.
    m_chart->setFixedHeight(130);
    m_chart->setLegendVisible(true);
    m_chart->setValueAxisVisible(false);
    column->addWidget(m_chart);
    setContent(content);
}

void CashFlowCard::setFigures(const DashboardFigures::CashFlow& figures, const QString& currencyCode,
    const Calendar& calendar, const Formatting& formatting)
{
    for (Metric* metric : {m_income, m_spending, m_net}) {
        metric->setCurrencyCode(currencyCode);
        metric->setFormatting(formatting);
    }
    m_income->setAmount(figures.shown.income);
    m_spending->setAmount(figures.shown.expenses);
    m_net->setAmount(figures.net);
    // Only a negative net turns red; zero stays green. Income 3,000 against spending 3,200 gives a
    // net of -200, tinted red.
    m_net->setTint(figures.net.isNegative() ? Color::red() : Color::green());

    QStringList months;
    BarChart::Series income {QStringLiteral("Income"), Color::green(), {}};
    BarChart::Series spending {QStringLiteral("Spending"), Color::orange(), {}};
    // Each month adds one category and one value to each series in the same pass, so index i in
    // every list is the same month. No months gives an empty chart.
    for (const MonthlyCashFlow& month : figures.months) {
        months.append(ChartMarks::monthName(month.month, calendar, formatting));
        income.values.append(month.income.doubleValue());
        spending.values.append(month.expenses.doubleValue());
    }
    m_chart->setCurrencyCode(currencyCode);
    m_chart->setCategories(months);
    m_chart->setSeries({income, spending});
}

} // namespace tobaru
