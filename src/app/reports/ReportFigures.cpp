/*
 * Turns the index's totals for a report's interval into the items and sums the charts draw. Ranked
 * lists from the index are cut to a maximum count by firstItems, holdings are grouped and ranked
 * by security kind, and the cash flow and tax figures are sums over category totals or tax lines.
 */
#include "ReportFigures.h"

#include "ReportPeriod.h"
#include "ReportSource.h"
#include "ReportTable.h"
#include "index/LibraryIndex.h"
#include "model/SecurityKind.h"

#include <algorithm>
#include <array>

namespace tobaru
{

namespace
{

// Takes the first `limit` rows in the order the index returns them, without sorting. Example: 12
// rows with a limit of 8 give 8 items.
template <typename Row, typename Name>
QList<ReportFigures::Item> firstItems(const QList<Row>& rows, int limit, Name name)
{
    QList<ReportFigures::Item> items;
    const qsizetype count = std::min<qsizetype>(rows.size(), limit);
    items.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        items.append({name(rows[i]), rows[i].total});
    }
    return items;
}

} // namespace

QList<ReportFigures::Item> ReportFigures::categorySlices(const ReportSource& source)
{
    return firstItems(source.index.spendingByCategory(source.interval, source.rollUp), maxCategorySlices,
        [](const CategoryTotal& t) { return t.name; });
}

QList<ReportFigures::Item> ReportFigures::portfolioGroups(const LibraryIndex& index)
{
    // One slot per SecurityKind case, indexed by the enum's value.
    constexpr std::size_t kinds = caseCount<SecurityKind>;
    std::array<Decimal, kinds> totals {};
    std::array<bool, kinds> held {};
    const QHash<QUuid, Security>& securities = index.securities();
    for (const Holding& holding : index.allHoldings()) {
        const auto security = securities.constFind(holding.securityID);
        // A holding whose security is missing from the index is counted as other.
        const SecurityKind kind = security == securities.cend() ? SecurityKind::other : security->kind;
        const auto at = static_cast<std::size_t>(kind);
        totals[at] += holding.marketValue();
        // A kind is shown once it has any holding, even if its values add up to zero.
        held[at] = true;
    }
    QList<Item> groups;
    for (const SecurityKind kind : allCases<SecurityKind>()) {
        const auto at = static_cast<std::size_t>(kind);
        if (held[at]) {
            groups.append({title(kind), totals[at]});
        }
    }
    // Groups are appended in case order, and the stable sort keeps that order among equal totals.
    std::stable_sort(groups.begin(), groups.end(), [](const Item& a, const Item& b) { return a.value > b.value; });
    return groups;
}

QList<ReportFigures::Item> ReportFigures::payeeBars(const ReportSource& source)
{
    return firstItems(
        source.index.spendingByPayee(source.interval), maxPayeeBars, [](const PayeeTotal& t) { return t.payee; });
}

QList<MonthlyCashFlow> ReportFigures::months(const ReportSource& source)
{
    return source.index.cashFlow(source.interval, source.calendar, ReportPeriod::maxMonths);
}

ReportFigures::CashFlowFigures ReportFigures::cashFlow(const ReportSource& source)
{
    const auto total = [](const CategoryTotal& t) { return t.total; };
    const Decimal inflows = sum(source.index.incomeByCategory(source.interval, source.rollUp), total);
    const Decimal outflows = sum(source.index.spendingByCategory(source.interval, source.rollUp), total);
    // The net is inflows less outflows; for example 5000 − 3200 = 1800.
    return {inflows, outflows, inflows - outflows};
}

ReportFigures::TaxFigures ReportFigures::tax(const ReportSource& source)
{
    TaxFigures figures;
    // Lines of income kind add to taxable income; lines of every other kind add to tax-related
    // expenses.
    for (const TaxLine& line : ReportTable::taxLines(source)) {
        (line.kind == CategoryKind::income ? figures.taxableIncome : figures.taxRelatedExpenses) += line.total;
    }
    return figures;
}

} // namespace tobaru
