#pragma once

#include "Instant.h"

#include <QByteArray>

#include <memory>
#include <optional>
#include <vector>

namespace tobaru
{

// Civil (wall-clock) fields of an instant in a calendar's time zone.
struct DateComponents {
    int year = 1970;
    int month = 1; // 1...12
    int day = 1; // 1...31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 5; // 1 = Sunday ... 7 = Saturday (1970-01-01 was a Thursday)
    friend bool operator==(const DateComponents&, const DateComponents&) = default;
};

// The Gregorian calendar in one time zone. Pure: it reads no clock.
//
// Wall-time rules: a local time inside a DST gap moves forward by the gap's length; in an
// overlap the first occurrence wins. Month and year steps clamp the day to the month's
// last day (31 January + 1 month = 28 or 29 February). Operations that cannot produce a
// date (outside year 1...9999) return no value.
class Calendar
{
public:
    // The zone by IANA id ("America/Toronto", "UTC"); an unknown id falls back to UTC.
    // Making a calendar reads the zone's rules (about a millisecond); copies share them, so
    // keep one calendar rather than making one per call.
    explicit Calendar(const QByteArray& timeZoneId);
    static Calendar utc();
    // The system's zone.
    static Calendar system();

    QByteArray timeZoneId() const;
    // Seconds east of UTC at that instant.
    int utcOffsetSeconds(Instant t) const;

    DateComponents components(Instant t) const;
    int year(Instant t) const { return components(t).year; }
    int month(Instant t) const { return components(t).month; }
    int day(Instant t) const { return components(t).day; }
    int weekday(Instant t) const { return components(t).weekday; }
    int hour(Instant t) const { return components(t).hour; }

    // The instant of a wall time (day clamped to the month's length only by the step
    // functions, not here: an invalid day yields no value).
    std::optional<Instant> date(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) const;

    // The day's first instant: midnight, or where a gap that swallowed midnight ends.
    Instant startOfDay(Instant t) const;
    bool isSameDay(Instant a, Instant b) const;

    // Steps keep the wall time of day (subject to the DST rules above).
    std::optional<Instant> addingDays(Instant t, int days) const;
    std::optional<Instant> addingWeeks(Instant t, int weeks) const;
    std::optional<Instant> addingMonths(Instant t, int months) const;
    std::optional<Instant> addingYears(Instant t, int years) const;

    // Whole calendar days from a to b, as the platform counts them: the number of day
    // steps from a that do not pass b (negative when b is before a).
    int daysBetween(Instant a, Instant b) const;
    // Whole months from a to b, counted the same way.
    int monthsBetween(Instant a, Instant b) const;

    // The four helpers every period in the system is defined by. A month starts at its
    // first day's first instant; a day or month ends one second before the next one starts
    // (a day may be 23 or 25 hours long).
    Instant startOfMonth(Instant t) const;
    Instant endOfDay(Instant t) const;
    Instant endOfMonth(Instant t) const;
    // Ascending month starts from the interval's start month while not after its end;
    // at most `limit` (240 unless a caller asks for more), and none past December 9999.
    std::vector<Instant> months(DateInterval interval, int limit = maxMonths) const;

    static constexpr int maxMonths = 240;

private:
    struct Zone;

    // Days since 1970-01-01 of the instant's wall date.
    std::int64_t dayNumber(Instant t) const;
    // The first instant of a wall date.
    Instant dayStart(std::int64_t dayNumber) const;
    // Steps without the year limits.
    Instant shiftedByDays(Instant t, std::int64_t days) const;
    Instant shiftedByMonths(Instant t, std::int64_t months) const;
    std::optional<Instant> withinYears(Instant t) const;
    template <typename Shift> static int wholeSteps(Instant a, Instant b, std::int64_t estimate, Shift shift);

    std::shared_ptr<const Zone> m_zone;
};

} // namespace tobaru
