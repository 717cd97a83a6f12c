#pragma once

#include "index/Holding.h"
#include "money/Decimal.h"

#include <QList>
#include <QUuid>

#include <optional>

namespace tobaru
{

class LibraryIndex;

// The investing overview's three figures over every investment account: the market value and
// cost of what is held, the gain since purchase, and the cash of the open investment accounts.
struct PortfolioTotals {
    Decimal marketValue;
    Decimal costBasis;
    Decimal cash;

    Decimal gain() const { return marketValue - costBasis; }
    // Red when the holdings are worth less than they cost; a gain of exactly zero is not a loss.
    bool isLoss() const { return marketValue < costBasis; }
    // The gain as a fraction of the cost; none when nothing was paid (no percentage is shown).
    std::optional<double> gainFraction() const;

    static PortfolioTotals of(const LibraryIndex& index);

    // The security the inspector shows: the selected one, else the largest holding, else none.
    static std::optional<QUuid> inspected(const std::optional<QUuid>& selection, const QList<Holding>& holdings);
};

} // namespace tobaru
