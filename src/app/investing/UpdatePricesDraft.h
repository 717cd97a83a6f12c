#pragma once

#include "model/Security.h"
#include "money/Calendar.h"
#include "money/Decimal.h"
#include "money/Instant.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

namespace tobaru
{

struct Library;

// What the update-prices sheet holds while it is open: the price date and the prices the user
// typed, one per edited security. Only edited securities are recorded, all in one undo step.
class UpdatePricesDraft
{
public:
    // Dated at the moment the sheet opens.
    explicit UpdatePricesDraft(Instant now);

    // The securities listed, in their order.
    static QList<Security> rows(const Library& library);

    Instant date() const { return m_date; }
    // A picked date; one after `now` is taken as `now`.
    void setDate(Instant date, Instant now);

    // Every edit counts, even one typed back to the current price.
    void edit(const QUuid& securityID, const Decimal& price);
    const QHash<QUuid, Decimal>& prices() const { return m_prices; }
    // What the security's field shows: the typed price, else the current one.
    Decimal shownPrice(const Security& security) const;

    void setUnreadable(const QUuid& securityID, bool unreadable);
    // Why an edited price will not be recorded; none while it will be.
    std::optional<QString> problem(const QUuid& securityID) const;
    // The date field holds text that is no date it takes.
    bool unreadableDate = false;
    // Nothing is taken while a field holds text that is not a number, or the date does not read.
    bool canSave() const { return m_unreadable.isEmpty() && !unreadableDate; }

    // Records every edited price above zero on the date (one point per security and day).
    void apply(Library& library, const Calendar& calendar) const;

    static QString actionName() { return QStringLiteral("Update Prices"); }

private:
    Instant m_date;
    QHash<QUuid, Decimal> m_prices;
    QSet<QUuid> m_unreadable;
};

} // namespace tobaru
