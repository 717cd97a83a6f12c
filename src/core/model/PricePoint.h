#pragma once

#include "money/Decimal.h"
#include "money/Instant.h"

namespace tobaru
{

// One recorded price of a security; identified only by its place in the security's history.
struct PricePoint {
    Instant date {};
    Decimal price {};

    friend bool operator==(const PricePoint&, const PricePoint&) = default;
};

size_t qHash(const PricePoint& point, size_t seed = 0);

} // namespace tobaru
