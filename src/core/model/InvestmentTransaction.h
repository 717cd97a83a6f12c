#pragma once

#include "model/InvestmentAction.h"
#include "money/Decimal.h"
#include "money/Instant.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace tobaru
{

// One entry of an investment account. Shares, price and commission are magnitudes (zero or
// more); the action alone signs the share and cash effects. The derived values are exact
// (never rounded).
struct InvestmentTransaction {
    QUuid id {};
    QUuid accountID {};
    std::optional<QUuid> securityID {};
    Instant date {};
    InvestmentAction action = InvestmentAction::buy;
    Decimal shares {};
    Decimal price {};
    // Enters the cash effect of buy and sell only.
    Decimal commission {};
    // The cash of a dividend or interest entry; ignored by the other actions.
    Decimal amount {};
    QString memo {};

    // Before commission: the amount for dividend and interest, shares times price otherwise.
    Decimal grossValue() const;
    // +shares for buy, reinvest and sharesIn; -shares for sell and sharesOut; 0 otherwise.
    Decimal shareDelta() const;
    // Cash into the account (below zero: out): -(s*p + c) for buy, s*p - c for sell, the
    // amount for dividend and interest, 0 for reinvest, sharesIn and sharesOut.
    Decimal cashEffect() const;

    friend bool operator==(const InvestmentTransaction&, const InvestmentTransaction&) = default;
};

size_t qHash(const InvestmentTransaction& entry, size_t seed = 0);

} // namespace tobaru
