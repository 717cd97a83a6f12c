/*
 * Adds up the investing overview's figures from a LibraryIndex, turns the gain into a fraction of
 * cost, and picks which security the inspector starts on.
 */
#include "PortfolioTotals.h"

#include "index/LibraryIndex.h"

namespace tobaru
{

std::optional<double> PortfolioTotals::gainFraction() const
{
    // Zero or negative cost gives no fraction: a cost of 0 would divide by zero.
    if (costBasis <= Decimal()) {
        return std::nullopt;
    }
    return (gain() / costBasis).doubleValue();
}

PortfolioTotals PortfolioTotals::of(const LibraryIndex& index)
{
    PortfolioTotals totals;
    for (const Holding& holding : index.allHoldings()) {
        totals.marketValue += holding.marketValue();
        totals.costBasis += holding.costBasis;
    }
    // Closed accounts' cash stays out of the total.
    for (const Account& account : index.accounts(AccountGroup::investing, false)) {
        // An account with no known cash adds zero.
        totals.cash += index.currentCash(account.id).value_or(Decimal());
    }
    return totals;
}

std::optional<QUuid> PortfolioTotals::inspected(const std::optional<QUuid>& selection, const QList<Holding>& holdings)
{
    if (selection) {
        return selection;
    }
    if (!holdings.isEmpty()) {
        // Takes the first holding, so the list has to be largest first already.
        return holdings.front().securityID;
    }
    return std::nullopt;
}

} // namespace tobaru
