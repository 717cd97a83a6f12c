/*
 * Gives a category total a text id, used to break ties between equal totals, and a hash over its
 * three compared fields.
 */
#include "index/CategoryTotal.h"

#include "model/ModelHash.h"

namespace tobaru
{

QString CategoryTotal::id() const
{
    return categoryID ? categoryID->toString(QUuid::WithoutBraces).toUpper() : QStringLiteral("uncategorized");
}

size_t qHash(const CategoryTotal& t, size_t seed)
{
    return ModelHash(seed).add(t.categoryID).add(t.name).add(t.total).result();
}

} // namespace tobaru
