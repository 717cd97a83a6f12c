/*
 * Hashes date, assets and liabilities, the fields equality compares, so equal points hash alike.
 */
#include "index/NetWorthPoint.h"

#include "model/ModelHash.h"

namespace tobaru
{

size_t qHash(const NetWorthPoint& p, size_t seed)
{
    return ModelHash(seed).add(p.date).add(p.assets).add(p.liabilities).result();
}

} // namespace tobaru
