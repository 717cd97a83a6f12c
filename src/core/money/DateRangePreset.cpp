#include "DateRangePreset.h"

namespace tobaru
{

DateInterval interval(DateRangePreset preset, Instant now, const Calendar& calendar)
{
    const Instant monthStart = calendar.startOfMonth(now);
    const Instant endOfToday = calendar.endOfDay(now);
    // A step keeps the wall time of its origin; taking the month's start again keeps a month
    // whose first midnight fell in a gap (so began later) from shortening the months before it.
    const auto monthStartBefore = [&](Instant from, int months) {
        const auto shifted = calendar.addingMonths(from, -months);
        return shifted ? calendar.startOfMonth(*shifted) : from;
    };
    const auto firstOfYear = calendar.date(calendar.year(now), 1, 1);
    const Instant yearStart = firstOfYear ? calendar.startOfMonth(*firstOfYear) : monthStart;

    switch (preset) {
    case DateRangePreset::thisMonth:
        return {monthStart, calendar.endOfMonth(now)};
    case DateRangePreset::lastMonth: {
        const Instant previous = monthStartBefore(monthStart, 1);
        return {previous, calendar.endOfMonth(previous)};
    }
    case DateRangePreset::last3Months:
        return {monthStartBefore(monthStart, 2), endOfToday};
    case DateRangePreset::yearToDate:
        return {yearStart, endOfToday};
    case DateRangePreset::last12Months:
        return {monthStartBefore(monthStart, 11), endOfToday};
    case DateRangePreset::lastYear:
        return {monthStartBefore(yearStart, 12), yearStart.addingSeconds(-1)};
    case DateRangePreset::allTime:
        return {Instant::distantPast(), Instant::distantFuture()};
    }
    return {Instant::distantPast(), Instant::distantFuture()};
}

} // namespace tobaru
