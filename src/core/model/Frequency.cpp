/*
 * Moves a due date forward by one period of the frequency, using the Calendar's day, month and
 * year steps. Quarterly is three months, yearly is one calendar year, and once has no next date.
 */
#include "model/Frequency.h"

namespace tobaru
{

std::optional<Instant> next(Frequency frequency, Instant after, const Calendar& calendar)
{
    switch (frequency) {
    case Frequency::once:
        return std::nullopt;
    case Frequency::weekly:
        return calendar.addingDays(after, 7);
    case Frequency::biweekly:
        return calendar.addingDays(after, 14);
    case Frequency::monthly:
        return calendar.addingMonths(after, 1);
    case Frequency::quarterly:
        return calendar.addingMonths(after, 3);
    case Frequency::yearly:
        return calendar.addingYears(after, 1);
    }
    // Reached only for a value outside the enumerators.
    return std::nullopt;
}

} // namespace tobaru
