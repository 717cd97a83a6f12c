/*
 * Hashes all five Category fields through ModelHash with the caller's seed, matching the defaulted
 * equality.
 */
#include "model/Category.h"

#include "model/ModelHash.h"

namespace tobaru
{

size_t qHash(const Category& c, size_t seed)
{
    return ModelHash(seed).add(c.id).add(c.name).add(c.kind).add(c.parentID).add(c.isTaxRelated).result();
}

} // namespace tobaru
