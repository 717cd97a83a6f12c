/*
 * Hashes a register row over all twelve fields its defaulted equality compares, so equal rows hash
 * alike.
 */
#include "index/RegisterRow.h"

#include "model/ModelHash.h"

namespace tobaru
{

size_t qHash(const RegisterRow& r, size_t seed)
{
    // Fields go in declaration order, starting from the caller's seed.
    return ModelHash(seed)
        .add(r.id)
        .add(r.date)
        .add(r.checkNumber)
        .add(r.payee)
        .add(r.categoryName)
        .add(r.memo)
        .add(r.amount)
        .add(r.balance)
        .add(r.cleared)
        .add(r.isTransfer)
        .add(r.isSplit)
        .add(r.tags)
        .result();
}

} // namespace tobaru
