/*
 * Looks up a security's price at an instant from its ascending history.
 */
#include "model/Security.h"

#include "model/ModelHash.h"

namespace tobaru
{

Decimal Security::priceOn(Instant date) const
{
    if (priceHistory.isEmpty()) {
        return price;
    }
    if (date < priceHistory.front().date) {
        return priceHistory.front().price;
    }
    // Scanning from the newest point back, the first point not after `date` wins, so of two points
    // at one instant the later one wins.
    for (auto it = priceHistory.crbegin(); it != priceHistory.crend(); ++it) {
        if (it->date <= date) {
            return it->price;
        }
    }
    return priceHistory.front().price;
}

size_t qHash(const Security& s, size_t seed)
{
    return ModelHash(seed).add(s.id).add(s.symbol).add(s.name).add(s.kind).add(s.price).add(s.priceHistory).result();
}

} // namespace tobaru
