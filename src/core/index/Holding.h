#pragma once

#include "money/Decimal.h"

#include <QUuid>

namespace tobaru
{

// The position that investment entries leave in one security, valued at one price. The cost
// is on the average-cost method, purchase commissions included.
struct Holding {
    QUuid securityID;
    // Never rounded.
    Decimal shares;
    // Cost of the shares held.
    Decimal costBasis;
    Decimal price;
    // Gain (below zero: loss) realised by sales.
    Decimal realizedGain;

    const QUuid& id() const { return securityID; }
    Decimal marketValue() const { return shares * price; }
    // The unrealised gain.
    Decimal gain() const { return marketValue() - costBasis; }
    // 0.25 for 25 %; 0 when nothing was paid for the shares.
    double gainPercent() const;

    friend bool operator==(const Holding&, const Holding&) = default;
};

size_t qHash(const Holding& holding, size_t seed = 0);

} // namespace tobaru
