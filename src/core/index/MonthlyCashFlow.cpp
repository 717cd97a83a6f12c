/*
 * Hashes a monthly flow over all three fields, so equal flows hash alike.
 */
#include "index/MonthlyCashFlow.h"

#include "model/ModelHash.h"

namespace tobaru
{

size_t qHash(const MonthlyCashFlow& f, size_t seed)
{
    return ModelHash(seed).add(f.month).add(f.income).add(f.expenses).result();
}

} // namespace tobaru
