/*
 * Hashes a price point from both fields its equality compares.
 */
#include "model/PricePoint.h"

#include "model/ModelHash.h"

namespace tobaru
{

size_t qHash(const PricePoint& p, size_t seed)
{
    return ModelHash(seed).add(p.date).add(p.price).result();
}

} // namespace tobaru
