/*
 * Builds the inspector's data for one security from the index. An absent or unknown id returns
 * everything empty; otherwise it copies the security, takes the first holding of it as the
 * position, and lists one slice per holding in the index's order.
 */
#include "SecurityInspection.h"

#include "index/LibraryIndex.h"

namespace tobaru
{

SecurityInspection SecurityInspection::of(const LibraryIndex& index, const std::optional<QUuid>& securityID)
{
    SecurityInspection inspection;
    const QHash<QUuid, Security>& securities = index.securities();
    const auto found = securityID ? securities.constFind(*securityID) : securities.cend();
    if (found == securities.cend()) {
        return inspection;
    }
    inspection.security = *found;
    const QList<Holding>& holdings = index.allHoldings();
    inspection.allocation.reserve(holdings.size());
    for (const Holding& holding : holdings) {
        // Only the first matching holding becomes the position.
        if (!inspection.position && holding.securityID == found->id) {
            inspection.position = holding;
        }
        const auto held = securities.constFind(holding.securityID);
        const QString name = held == securities.cend() ? QString() : held->symbol;
        // By id: two securities may share a symbol, and only the one shown is lit.
        inspection.allocation.append(
            Slice {holding.securityID, name, holding.marketValue(), holding.securityID == found->id});
    }
    return inspection;
}

} // namespace tobaru
