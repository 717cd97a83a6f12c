/*
 * Hashes a split from all four fields its equality compares.
 */
#include "model/Split.h"

#include "model/ModelHash.h"

namespace tobaru
{

size_t qHash(const Split& s, size_t seed)
{
    return ModelHash(seed).add(s.id).add(s.categoryID).add(s.memo).add(s.amount).result();
}

} // namespace tobaru
