#pragma once

#include "model/ClearedState.h"
#include "model/PackedList.h"
#include "model/PackedText.h"
#include "model/Split.h"
#include "money/Decimal.h"
#include "money/Instant.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace tobaru
{

// One entry of one account's register. Above zero is money into the account, below zero
// money out, in every kind of account.
//
// A split entry's amount is the sum of its split amounts and it has no category of its own.
// A transfer is two entries, one per account, naming each other's account
// (`transferAccountID`) and id (`transferID`), with opposite amounts and the same date, payee
// and memo, and no category or splits. The edit operations keep these rules; the data model
// stores what it is given.
struct Transaction {
    QUuid id {};
    QUuid accountID {};
    Instant date {};
    QString payee {};
    Decimal amount {};
    QString memo {};
    // Most entries have no lines, tags, check number or statement id: each is an eight-byte
    // handle that allocates nothing while empty or absent. Copies share what they hold.
    PackedList<Split> splits {};
    PackedList<QString> tags {};
    PackedText checkNumber {};
    // The statement's own identifier of the line this entry was imported from.
    OptionalText importID {};
    std::optional<QUuid> categoryID {};
    std::optional<QUuid> transferAccountID {};
    std::optional<QUuid> transferID {};
    // Last, it fills the four bytes the three optional ids leave before the next entry.
    ClearedState cleared = ClearedState::uncleared;

    bool isSplit() const { return !splits.isEmpty(); }
    // Whatever `transferID` holds.
    bool isTransfer() const { return transferAccountID.has_value(); }

    friend bool operator==(const Transaction&, const Transaction&) = default;
};

// A library holds hundreds of thousands of entries: keep the rarely set fields out of line.
static_assert(sizeof(Transaction) <= 208, "Transaction grew: keep rarely set fields in packed handles");

size_t qHash(const Transaction& transaction, size_t seed = 0);

} // namespace tobaru
