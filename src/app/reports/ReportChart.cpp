#include "ReportChart.h"

#include "ReportSource.h"
#include "frame/PlaceholderScreen.h"
#include "index/LibraryIndex.h"
#include "kit/Color.h"
#include "kit/Metric.h"

#include <QHBoxLayout>
#include <QStackedLayout>

namespace tobaru
{

ReportChart::ReportChart(ReportKind kind, QWidget* parent)
    : QWidget(parent)
    , m_kind(kind)
{
    setObjectName(QStringLiteral("reportChart"));
    m_pages = new QStackedLayout(this);
    m_pages->setContentsMargins(0, 0, 0, 0);
    switch (kind) {
    case ReportKind::cashFlow:
        makeFigures({QStringLiteral("Total Inflows"), QStringLiteral("Total Outflows"), QStringLiteral("Net")},
            {Color::green(), Color::orange(), QColor()});
        return;
    case ReportKind::tax:
        makeFigures({QStringLiteral("Taxable Income"), QStringLiteral("Tax-Related Expenses")},
            {Color::green(), Color::orange()});
        return;
    case ReportKind::spendingByCategory:
    case ReportKind::spendingByPayee:
    case ReportKind::portfolio: {
        auto* empty = new PlaceholderScreen(QStringLiteral("No Data"), QStringLiteral("chart.bar.xaxis"),
            QStringLiteral("There’s no activity in this period."));
        empty->setObjectName(QStringLiteral("reportEmptyState"));
        empty->setFixedHeight(emptyStateHeight);
        m_empty = empty;
        m_pages->addWidget(m_empty);
        break;
    }
    case ReportKind::incomeExpense:
    case ReportKind::netWorth:
        break;
    }
    m_drawing = makeDrawing();
    m_pages->addWidget(m_drawing);
}

void ReportChart::makeFigures(const QStringList& titles, const QList<QColor>& tints)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(24);
    for (qsizetype i = 0; i < titles.size(); ++i) {
        auto* metric = new Metric(titles[i], Decimal(), tints[i], true);
        m_metrics.append(metric);
        layout->addWidget(metric, 0, Qt::AlignVCenter);
    }
    layout->addStretch(1);
    m_pages->addWidget(row);
}

QWidget* ReportChart::makeDrawing()
{
    return new QWidget;
}

bool ReportChart::showsEmptyState() const
{
    return m_empty && m_pages->currentWidget() == m_empty;
}

void ReportChart::showItems(
    const QList<ReportFigures::Item>& items, const ReportSource& source, const QString& currencyCode)
{
    Q_UNUSED(source);
    Q_UNUSED(currencyCode);
    m_items = items;
    m_pages->setCurrentWidget(items.isEmpty() ? m_empty : m_drawing);
}

void ReportChart::update(const ReportSource& source, const QString& currencyCode)
{
    for (Metric* metric : std::as_const(m_metrics)) {
        metric->setCurrencyCode(currencyCode);
        metric->setFormatting(source.formatting);
    }
    switch (m_kind) {
    case ReportKind::spendingByCategory:
        showItems(ReportFigures::categorySlices(source), source, currencyCode);
        return;
    case ReportKind::spendingByPayee:
        showItems(ReportFigures::payeeBars(source), source, currencyCode);
        return;
    case ReportKind::portfolio:
        showItems(ReportFigures::portfolioGroups(source.index), source, currencyCode);
        return;
    case ReportKind::cashFlow: {
        const ReportFigures::CashFlowFigures figures = ReportFigures::cashFlow(source);
        m_metrics[0]->setAmount(figures.inflows);
        m_metrics[1]->setAmount(figures.outflows);
        m_metrics[2]->setAmount(figures.net);
        return;
    }
    case ReportKind::tax: {
        const ReportFigures::TaxFigures figures = ReportFigures::tax(source);
        m_metrics[0]->setAmount(figures.taxableIncome);
        m_metrics[1]->setAmount(figures.taxRelatedExpenses);
        return;
    }
    case ReportKind::incomeExpense:
    case ReportKind::netWorth:
        return;
    }
}

} // namespace tobaru
