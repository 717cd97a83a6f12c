/*
 * Hashes payee and total, the two fields equality compares.
 */
#include "index/PayeeTotal.h"

#include "model/ModelHash.h"

namespace tobaru
{

size_t qHash(const PayeeTotal& t, size_t seed)
{
    return ModelHash(seed).add(t.payee).add(t.total).result();
}

} // namespace tobaru
