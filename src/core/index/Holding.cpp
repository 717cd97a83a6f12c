/*
 * Computes a holding's gain ratio and hashes its five compared fields.
 */
#include "index/Holding.h"

#include "model/ModelHash.h"

namespace tobaru
{

double Holding::gainPercent() const
{
    // A zero or negative cost returns 0 instead of dividing by it.
    if (costBasis <= Decimal()) {
        return 0.0;
    }
    return (gain() / costBasis).doubleValue();
}

size_t qHash(const Holding& h, size_t seed)
{
    return ModelHash(seed).add(h.securityID).add(h.shares).add(h.costBasis).add(h.price).add(h.realizedGain).result();
}

} // namespace tobaru
