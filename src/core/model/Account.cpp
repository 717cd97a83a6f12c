/*
 * Hashes all eleven Account fields through ModelHash with the caller's seed, so accounts equal
 * under the defaulted operator== hash alike.
 */
#include "model/Account.h"

#include "model/ModelHash.h"

namespace tobaru
{

size_t qHash(const Account& a, size_t seed)
{
    return ModelHash(seed)
        .add(a.id)
        .add(a.name)
        .add(a.type)
        .add(a.institution)
        .add(a.openingBalance)
        .add(a.openingDate)
        .add(a.isClosed)
        .add(a.creditLimit)
        .add(a.lowBalanceAlert)
        .add(a.interestRate)
        .add(a.notes)
        .result();
}

} // namespace tobaru
