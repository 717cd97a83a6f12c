#pragma once

#include "model/ClearedState.h"
#include "money/Decimal.h"
#include "money/Instant.h"

#include <QString>
#include <QStringList>
#include <QUuid>

namespace tobaru
{

// One line of an account's register: the entry's own fields, the text of its category column
// and the account's running balance after it.
struct RegisterRow {
    // The entry's id.
    QUuid id;
    Instant date;
    QString checkNumber;
    QString payee;
    // The category column: a transfer's other account in brackets, the split marker, or the
    // category's path.
    QString categoryName;
    QString memo;
    Decimal amount;
    // The account's cash right after this entry.
    Decimal balance;
    ClearedState cleared = ClearedState::uncleared;
    bool isTransfer = false;
    bool isSplit = false;
    QStringList tags;

    // The magnitude of money out; 0 for money in.
    Decimal payment() const { return amount.isNegative() ? -amount : Decimal(); }
    // Money in; 0 for money out.
    Decimal deposit() const { return amount > Decimal() ? amount : Decimal(); }
    // The cleared column sorts by the case name: cleared, reconciled, uncleared.
    QString clearedSort() const { return rawValue(cleared); }

    friend bool operator==(const RegisterRow&, const RegisterRow&) = default;
};

size_t qHash(const RegisterRow& row, size_t seed = 0);

} // namespace tobaru
