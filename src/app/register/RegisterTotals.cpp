#include "RegisterTotals.h"

#include "index/LibraryIndex.h"

namespace tobaru
{

RegisterTotals RegisterTotals::make(const LibraryIndex& index, const QUuid& accountID, qsizetype selectedCount,
    std::span<const Transaction* const> selectedEntries)
{
    RegisterTotals totals;
    totals.cleared = index.clearedBalance(accountID).value_or(Decimal());
    totals.today = index.balance(accountID);
    totals.ending = index.endingBalance(accountID);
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
