#pragma once

#include "money/Decimal.h"
#include "money/Instant.h"

namespace tobaru
{

// The balances of all accounts at one instant, split by sign and rounded to cents.
struct NetWorthPoint {
    // A month's last second, or the index's `now` for the current month.
    Instant date;
    // Balances of zero or above.
    Decimal assets;
    // Balances below zero; zero or negative.
    Decimal liabilities;

    Instant id() const { return date; }
    Decimal netWorth() const { return assets + liabilities; }

    friend bool operator==(const NetWorthPoint&, const NetWorthPoint&) = default;
};

size_t qHash(const NetWorthPoint& point, size_t seed = 0);

} // namespace tobaru
