#include "RegisterTotals.h"

#include "index/LibraryIndex.h"

namespace tobaru
{

RegisterTotals RegisterTotals::make(const LibraryIndex& index, const QUuid& accountID, qsizetype selectedCount,
    std::span<const Transaction* const> selectedEntries)
{
    RegisterTotals totals;
    totals.cleared = index.clearedBalance(accountID).value_or(Decimal());
    // Cash, as every figure of the register is: the market value of any holdings is no part of
    // it, for today as for the end.
    totals.today = index.currentCash(accountID).value_or(Decimal());
    totals.ending = index.endingCash(accountID).value_or(Decimal());
    const auto account = index.accounts().constFind(accountID);
    if (account != index.accounts().cend() && account->creditLimit && *account->creditLimit > Decimal()) {
        totals.availableCredit = *account->creditLimit + totals.today;
    }
    totals.selectedCount = selectedCount;
    for (const Transaction* entry : selectedEntries) {
        totals.selectionSum += entry->amount;
    }
    return totals;
}

} // namespace tobaru
