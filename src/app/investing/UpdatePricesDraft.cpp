/*
 * Holds the update-prices sheet's pending state: one typed price per edited security and the set
 * of securities whose text does not read. problem and canSave judge that state, and apply writes
 * the prices to the library, one updatePrice call per entry, all on the draft's date.
 */
#include "UpdatePricesDraft.h"

#include "SecuritiesBySymbol.h"
#include "model/Library.h"
#include "ops/LibraryOperations.h"

#include <algorithm>

namespace tobaru
{

UpdatePricesDraft::UpdatePricesDraft(Instant now)
    : m_date(now)
{
}

QList<Security> UpdatePricesDraft::rows(const Library& library)
{
    return SecuritiesBySymbol::of(library);
}

void UpdatePricesDraft::setDate(Instant date, Instant now)
{
    // A date after now is clamped to now, so no price is dated in the future.
    m_date = std::min(date, now);
}

void UpdatePricesDraft::edit(const QUuid& securityID, const Decimal& price)
{
    m_prices.insert(securityID, price);
}

Decimal UpdatePricesDraft::shownPrice(const Security& security) const
{
    // An unedited security falls back to its current price.
    return m_prices.value(security.id, security.price);
}

void UpdatePricesDraft::setUnreadable(const QUuid& securityID, bool unreadable)
{
    if (unreadable) {
        m_unreadable.insert(securityID);
    } else {
        m_unreadable.remove(securityID);
    }
}

std::optional<QString> UpdatePricesDraft::problem(const QUuid& securityID) const
{
    const auto typed = m_prices.constFind(securityID);
    // Unreadable text (the field's own note covers it), an untyped security and a price above zero
    // all give no problem. So only a typed zero or negative price gets the message.
    if (m_unreadable.contains(securityID) || typed == m_prices.cend() || *typed > Decimal()) {
        return std::nullopt;
    }
    return QStringLiteral("Only a price above zero is recorded.");
}

void UpdatePricesDraft::apply(Library& library, const Calendar& calendar) const
{
    // Entries go in hash order, not the list's order, and each call uses the same m_date.
    for (auto it = m_prices.cbegin(); it != m_prices.cend(); ++it) {
        LibraryOperations::updatePrice(library, it.key(), it.value(), m_date, calendar);
    }
}

} // namespace tobaru
