#pragma once

#include "money/Decimal.h"

#include <QUuid>

#include <optional>
#include <span>

namespace tobaru
{

class LibraryIndex;
struct Transaction;

// The figures of the register's footer, read from the index: the account's cash (with the cash
// of any investment activity), never the value of its holdings.
struct RegisterTotals {
    Decimal cleared;
    // Up to the end of today.
    Decimal today;
    // Future-dated entries included.
    Decimal ending;
    // The credit limit plus today's cash, when the account has a limit above zero.
    std::optional<Decimal> availableCredit;
    // How many rows are selected, and the signed sum of those that are the account's entries.
    qsizetype selectedCount = 0;
    Decimal selectionSum;

    // The account's figures, and a selection of `selectedCount` rows whose entries are
    // `selectedEntries` (a table's selected rows), without walking the account's register.
    static RegisterTotals make(const LibraryIndex& index, const QUuid& accountID, qsizetype selectedCount,
        std::span<const Transaction* const> selectedEntries);

    friend bool operator==(const RegisterTotals&, const RegisterTotals&) = default;
};

} // namespace tobaru
