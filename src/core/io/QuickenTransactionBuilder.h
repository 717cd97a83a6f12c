#pragma once

#include "io/QuickenCategoryBuilder.h"
#include "io/QuickenImport.h"
#include "io/QuickenRawRecords.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <map>
#include <vector>

namespace tobaru
{

// Turns the other program's cash-flow transactions and their lines into register entries:
// amounts and the sign of the lines, category or split lines, memo and cleared state, and the
// transfers, whose two sides are paired across accounts (by the accounts a row names, or by
// the program's transfer categories).
class QuickenTransactionBuilder
{
public:
    struct Input {
        // In the store's row order.
        const std::vector<QuickenRawTxn>& transactions;
        // Each transaction's lines in sequence order, by the transaction's key.
        const QHash<std::int64_t, QList<QuickenRawEntry>>& entries;
        // A line's GUID to the key of the transaction that holds it.
        const QHash<QString, std::int64_t>& entryParents;
        const std::map<std::int64_t, QuickenRawAccount>& accounts;
        const QHash<std::int64_t, QUuid>& accountIDs;
        const QuickenCategoryBuilder& categories;
    };

    // Appends the entries to `result.transactions` and fills the transaction counters and the
    // date range of its summary.
    static void build(const Input& input, QuickenImport& result);
};

} // namespace tobaru
