/*
 * Hashes a category line over the same six fields its equality compares, so equal lines hash
 * alike.
 */
#include "index/CategoryLine.h"

#include "model/ModelHash.h"

namespace tobaru
{

size_t qHash(const CategoryLine& l, size_t seed)
{
    return ModelHash(seed)
        .add(l.transactionID)
        .add(l.accountID)
        .add(l.date)
        .add(l.payee)
        .add(l.categoryID)
        .add(l.amount)
        .result();
}

} // namespace tobaru
