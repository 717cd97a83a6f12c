#pragma once

#include "money/Calendar.h"
#include "money/Decimal.h"
#include "money/Instant.h"

#include <QList>
#include <QUuid>

#include <optional>

namespace tobaru
{

class LibraryIndex;

// How one account's balance moves from today to the horizon if every reminder is entered on
// its due date: the index's current balance plus, day by day, the signed amounts of the
// reminders' occurrences. The only place a screen adds money itself.
class BalanceForecast
{
public:
    // One day: its first instant and the balance at its end, made a double only for drawing.
    struct Point {
        Instant date;
        double balance = 0;

        friend bool operator==(const Point&, const Point&) = default;
    };

    // Today and each following day up to the horizon's day. Overdue occurrences land on
    // today; a transfer lowers its own account and raises the one it pays into; entries
    // recorded for a later day count on that day.
    static QList<Point> forecast(
        const LibraryIndex& index, const QUuid& accountID, Instant now, int horizonDays, const Calendar& calendar);
    // The first open Banking account by name, or none.
    static std::optional<QUuid> defaultAccount(const LibraryIndex& index);
    // The account's low-balance alert, none without one or for an unknown account.
    static std::optional<Decimal> alertLevel(const LibraryIndex& index, const QUuid& accountID);
};

} // namespace tobaru
