#pragma once

#include "money/Decimal.h"
#include "money/Instant.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace tobaru
{

// The rows of the other program's store as one reading keeps them, before they become
// library entities. Keys are the store's own 64-bit row keys.

struct QuickenRawAccount {
    QString name;
    // A type code, or a type name and its parent type's name.
    QString typeName;
    bool closed = false;
    std::optional<Decimal> creditLimit;
    std::optional<Decimal> interest;
    QString notes;
    std::optional<QString> currency;
    std::optional<QString> guid;
};

struct QuickenRawCategory {
    // Trimmed, never empty.
    QString name;
    std::optional<std::int64_t> parent;
    bool tax = false;
    // 0 for the program's own tags, 1 expense, 2 income; absent in older stores.
    std::optional<std::int64_t> type;
    QString internalName;
};

// One line of a cash-flow transaction.
struct QuickenRawEntry {
    Decimal amount;
    std::optional<std::int64_t> category;
    QString note;
    // The GUID of the account, or of another transaction's entry, that a transfer line names.
    std::optional<QString> transfer;
    std::optional<QString> guid;
};

// One cash-flow transaction.
struct QuickenRawTxn {
    std::int64_t pk = 0;
    std::int64_t account = 0;
    Instant date;
    std::optional<Decimal> amount;
    QString payee;
    QString note;
    QString check;
    std::int64_t status = 0;
    std::optional<std::int64_t> target;
};

} // namespace tobaru
