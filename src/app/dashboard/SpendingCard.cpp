/*
 * Shows this month's spending as one of two pages of a stack: an empty-state text, or a donut
 * chart beside its legend. setFigures picks the page and turns each shown category total into an
 * item. The same items go to both the donut and the legend, so their categories and order match.
 */
#include "SpendingCard.h"

#include "CardParts.h"
#include "kit/ChartLegend.h"
#include "kit/DonutChart.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

namespace tobaru
{

SpendingCard::SpendingCard(QWidget* parent)
    : Card(QStringLiteral("Spending by Category"), QStringLiteral("chart.pie"), parent)
{
    setObjectName(QStringLiteral("spendingCard"));
    m_reports = CardParts::linkButton(QStringLiteral("Reports"));
    connect(m_reports, &QPushButton::clicked, this, &SpendingCard::reportsRequested);
    setAccessory(m_reports);

    m_stack = new QStackedWidget;
    m_empty = CardParts::emptyText(QStringLiteral("No spending yet this month."), 140);
    m_stack->addWidget(m_empty);

    m_chartRow = new QWidget;
    auto* row = new QHBoxLayout(m_chartRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(18);
    m_donut = new DonutChart;
    m_donut->setFixedSize(150, 150);
    m_legend = new ChartLegend;
    row->addWidget(m_donut, 0, Qt::AlignVCenter);
    row->addWidget(m_legend, 1, Qt::AlignVCenter);
    m_stack->addWidget(m_chartRow);
    setContent(m_stack);
}

bool SpendingCard::showsChart() const
{
    return m_stack->currentWidget() == m_chartRow;
}

void SpendingCard::setFigures(
    const DashboardFigures::Spending& figures, const QString& currencyCode, const Formatting& formatting)
{
    // An empty shown list selects the empty text. The cast gives both branches of the conditional
    // the same pointer type.
    m_stack->setCurrentWidget(figures.shown.isEmpty() ? static_cast<QWidget*>(m_empty) : m_chartRow);
    QList<DonutChart::Item> items;
    for (const CategoryTotal& row : figures.shown) {
        items.append(DonutChart::Item {row.name, row.total});
    }
    m_donut->setItems(items);
    // The centre shows figures.total in compact currency form, with "this month" under it, rather
    // than summing the items.
    m_donut->setCenterText(formatting.compactCurrency(figures.total, currencyCode), QStringLiteral("this month"));
    m_legend->setCurrencyCode(currencyCode);
    m_legend->setFormatting(formatting);
    m_legend->setItems(items);
    // The stack is as tall as what it shows, not as its tallest page.
    m_stack->setFixedHeight(m_stack->currentWidget()->sizeHint().height());
}

} // namespace tobaru
