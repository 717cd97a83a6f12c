/*
 * Hashes a transaction from all fourteen fields its defaulted equality compares, so entries equal
 * by `==` get equal hashes for a given seed.
 */
#include "model/Transaction.h"

#include "model/ModelHash.h"

namespace tobaru
{

size_t qHash(const Transaction& t, size_t seed)
{
    return ModelHash(seed)
        .add(t.id)
        .add(t.accountID)
        .add(t.date)
        .add(t.payee)
        .add(t.amount)
        .add(t.categoryID)
        .add(t.splits)
        .add(t.transferAccountID)
        .add(t.transferID)
        .add(t.memo)
        .add(t.checkNumber)
        .add(t.cleared)
        .add(t.tags)
        .add(t.importID)
        .result();
}

} // namespace tobaru
