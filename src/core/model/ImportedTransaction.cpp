/*
 * Hashes all eight fields of an imported line through ModelHash, the per-parse id included, so
 * lines equal under the defaulted operator== hash alike.
 */
#include "model/ImportedTransaction.h"

#include "model/ModelHash.h"

namespace tobaru
{

size_t qHash(const ImportedTransaction& t, size_t seed)
{
    return ModelHash(seed)
        .add(t.id)
        .add(t.date)
        .add(t.payee)
        .add(t.amount)
        .add(t.memo)
        .add(t.checkNumber)
        .add(t.categoryName)
        .add(t.importID)
        .result();
}

} // namespace tobaru
