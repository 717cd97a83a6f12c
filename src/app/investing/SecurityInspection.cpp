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
        if (!inspection.position && holding.securityID == found->id) {
            inspection.position = holding;
        }
        const auto held = securities.constFind(holding.securityID);
        const QString name = held == securities.cend() ? QString() : held->symbol;
        // By symbol, exactly: every slice with the shown symbol is highlighted.
        inspection.allocation.append(Slice {name, holding.marketValue(), name == found->symbol});
    }
    return inspection;
}

} // namespace tobaru
