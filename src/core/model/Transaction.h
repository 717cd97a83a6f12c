#pragma once

#include "model/ClearedState.h"
#include "model/Split.h"
#include "money/Decimal.h"
#include "money/Instant.h"

#include <QList>
#include <QString>
#include <QStringList>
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
    std::optional<QUuid> categoryID {};
    // Here rather than beside the other texts, it fills the four bytes the optional id leaves
    // before the next eight-byte field: 280 bytes an entry instead of 288.
    ClearedState cleared = ClearedState::uncleared;
    // Nested lists are implicitly shared, so copying an entry never copies its lines.
    QList<Split> splits {};
    std::optional<QUuid> transferAccountID {};
    std::optional<QUuid> transferID {};
    QString memo {};
    QString checkNumber {};
    QStringList tags {};
    // The statement's own identifier of the line this entry was imported from.
    std::optional<QString> importID {};

    bool isSplit() const { return !splits.isEmpty(); }
    // Whatever `transferID` holds.
    bool isTransfer() const { return transferAccountID.has_value(); }

    friend bool operator==(const Transaction&, const Transaction&) = default;
};

size_t qHash(const Transaction& transaction, size_t seed = 0);

} // namespace tobaru
