#pragma once

#include "model/AccountType.h"
#include "model/ClearedState.h"
#include "model/InvestmentTransaction.h"
#include "model/SecurityKind.h"
#include "money/Decimal.h"
#include "money/Instant.h"

#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace tobaru
{

// How the other program's descriptions become the library's kinds: account types from a type
// code or name and the account's name, security kinds from a security's name, and investment
// actions from an entry's share and cash movements.
class QuickenTypeMapping
{
public:
    QuickenTypeMapping() = delete;

    // `typeName` is a code ("CHECKING", "BROKERAGEMARGIN") or a type name with its parent's name;
    // `isInvestment` says the account holds positions.
    static AccountType accountType(const QString& typeName, const QString& name, bool isInvestment);
    static SecurityKind securityKind(const QString& name);
    // Units above zero add shares, below zero remove them; the amount is the cash movement (below
    // zero paid out). No result for a movement that is neither a trade nor income.
    static std::optional<InvestmentTransaction> investmentAction(const QUuid& accountID,
        const std::optional<QUuid>& securityID, Instant date, const Decimal& amount, const Decimal& units,
        const Decimal& commission, const QString& memo);
    // A reconcile status: 2 or more reconciled, 1 cleared, anything else uncleared.
    static ClearedState clearedState(std::int64_t status);
};

} // namespace tobaru
