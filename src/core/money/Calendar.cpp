#include "Calendar.h"

#include "CivilDate.h"

#include <QTimeZone>

#include <unicode/basictz.h>
#include <unicode/timezone.h>
#include <unicode/tzrule.h>
#include <unicode/tztrans.h>

#include <algorithm>
#include <limits>

namespace tobaru
{

namespace
{

constexpr std::int64_t microsPerSecond = 1'000'000;
constexpr std::int64_t secondsPerDay = CivilDate::secondsPerDay;
constexpr std::int64_t minYear = 1;
constexpr std::int64_t maxYear = 9999;

// Transitions before this instant (2200-01-01 UTC) are copied into a table at construction;
// later ones, which follow the zone's final yearly rule, are asked of ICU.
constexpr std::int64_t tableHorizon = 7258118400LL;
// The table starts before year 1 in every zone.
constexpr std::int64_t tableStart = -62198755200LL; // -0001-01-01 UTC
// UTC offsets stay well within a day, so a wall time this far before the horizon can only be
// governed by a transition in the table.
constexpr std::int64_t maxOffsetSpan = 2 * secondsPerDay;

std::int64_t wallSeconds(std::int64_t dayNumber, std::int64_t secondOfDay)
{
    return dayNumber * secondsPerDay + secondOfDay;
}

// Whole seconds and the sub-second remainder (0...999999) of an instant.
struct SplitInstant {
    std::int64_t seconds;
    std::int64_t micros;
};

SplitInstant split(Instant t)
{
    const std::int64_t secs = t.seconds();
    return {secs, t.microseconds() - secs * microsPerSecond};
}

} // namespace

// A zone's UTC offsets. Every answer comes from the transition table while it covers the
// instant; the ICU zone answers beyond the table, with the same wall-time rules.
struct Calendar::Zone {
    QByteArray id;
    std::unique_ptr<icu::BasicTimeZone> icuZone;
    int initialOffset = 0;
    // Transition instants (UTC seconds), ascending, and the offset in force from each on.
    std::vector<std::int64_t> transitions;
    std::vector<int> offsets;
    // The wall time from which each transition's new offset governs local times: where a
    // transition opens a gap, its end (wall times in the gap keep the old offset and so move
    // forward by the gap); where it repeats wall times, the end of the repeat (the first
    // occurrence wins).
    std::vector<std::int64_t> wallBoundaries;
    // The table answers for UTC seconds before this.
    std::int64_t horizon = std::numeric_limits<std::int64_t>::max();
    // False when transitions crowd so closely that wall boundaries are out of order; ICU then
    // answers every wall time.
    bool wallTableUsable = true;

    int offsetAt(std::int64_t utc) const
    {
        if (utc >= horizon)
            return icuOffset(utc);
        const auto it = std::upper_bound(transitions.begin(), transitions.end(), utc);
        return it == transitions.begin() ? initialOffset
                                         : offsets[static_cast<std::size_t>(it - transitions.begin() - 1)];
    }

    // The UTC seconds of a wall time, by the calendar's gap and overlap rules.
    std::int64_t utcFromWall(std::int64_t wall) const
    {
        if (!wallTableUsable
            || (horizon != std::numeric_limits<std::int64_t>::max() && wall >= horizon - maxOffsetSpan))
            return wall - icuOffsetFromWall(wall);
        const auto it = std::upper_bound(wallBoundaries.begin(), wallBoundaries.end(), wall);
        const int offset = it == wallBoundaries.begin()
            ? initialOffset
            : offsets[static_cast<std::size_t>(it - wallBoundaries.begin() - 1)];
        return wall - offset;
    }

    std::int64_t wallFromUtc(std::int64_t utc) const { return utc + offsetAt(utc); }

    int icuOffset(std::int64_t utc) const
    {
        UErrorCode status = U_ZERO_ERROR;
        int32_t raw = 0;
        int32_t dst = 0;
        icuZone->getOffset(static_cast<UDate>(utc) * 1000.0, false, raw, dst, status);
        return U_SUCCESS(status) ? (raw + dst) / 1000 : 0;
    }

    int icuOffsetFromWall(std::int64_t wall) const
    {
        UErrorCode status = U_ZERO_ERROR;
        int32_t raw = 0;
        int32_t dst = 0;
        icuZone->getOffsetFromLocal(
            static_cast<UDate>(wall) * 1000.0, UCAL_TZ_LOCAL_FORMER, UCAL_TZ_LOCAL_FORMER, raw, dst, status);
        return U_SUCCESS(status) ? (raw + dst) / 1000 : 0;
    }

    static std::shared_ptr<const Zone> make(const QByteArray& timeZoneId);
};

std::shared_ptr<const Calendar::Zone> Calendar::Zone::make(const QByteArray& timeZoneId)
{
    auto zone = std::make_shared<Zone>();
    zone->id = "UTC";
    if (timeZoneId.isEmpty() || timeZoneId == "UTC")
        return zone;

    std::unique_ptr<icu::TimeZone> created(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZoneId.toStdString())));
    icu::UnicodeString createdId;
    if (!created || created->getID(createdId) == icu::UnicodeString(UCAL_UNKNOWN_ZONE_ID))
        return zone;
    auto* basic = dynamic_cast<icu::BasicTimeZone*>(created.get());
    if (!basic)
        return zone;
    created.release();
    zone->icuZone.reset(basic);
    zone->id = timeZoneId;

    zone->initialOffset = zone->icuOffset(tableStart);
    int previous = zone->initialOffset;
    icu::TimeZoneTransition transition;
    UDate from = static_cast<UDate>(tableStart) * 1000.0;
    bool beyondTable = false;
    while (basic->getNextTransition(from, false, transition)) {
        from = transition.getTime();
        const auto at = static_cast<std::int64_t>(from / 1000.0);
        if (at >= tableHorizon) {
            beyondTable = true;
            break;
        }
        const icu::TimeZoneRule* to = transition.getTo();
        const int offset = (to->getRawOffset() + to->getDSTSavings()) / 1000;
        if (offset == previous)
            continue; // a change of name or DST flag alone
        const std::int64_t boundary = at + std::max(previous, offset);
        if (!zone->wallBoundaries.empty() && boundary <= zone->wallBoundaries.back())
            zone->wallTableUsable = false;
        zone->transitions.push_back(at);
        zone->offsets.push_back(offset);
        zone->wallBoundaries.push_back(boundary);
        previous = offset;
    }
    if (beyondTable)
        zone->horizon = tableHorizon;
    return zone;
}

Calendar::Calendar(const QByteArray& timeZoneId)
    : m_zone(Zone::make(timeZoneId))
{
}

Calendar Calendar::utc()
{
    return Calendar("UTC");
}

Calendar Calendar::system()
{
    return Calendar(QTimeZone::systemTimeZoneId());
}

QByteArray Calendar::timeZoneId() const
{
    return m_zone->id;
}

int Calendar::utcOffsetSeconds(Instant t) const
{
    return m_zone->offsetAt(t.seconds());
}

DateComponents Calendar::components(Instant t) const
{
    const std::int64_t wall = m_zone->wallFromUtc(t.seconds());
    const std::int64_t dayNumber = CivilDate::floorDiv(wall, secondsPerDay);
    const auto secondOfDay = static_cast<int>(wall - dayNumber * secondsPerDay);
    const CivilDate date = CivilDate::fromDays(dayNumber);
    return {static_cast<int>(date.year), date.month, date.day, secondOfDay / 3600, secondOfDay / 60 % 60,
        secondOfDay % 60, CivilDate::weekday(dayNumber)};
}

std::optional<Instant> Calendar::date(int year, int month, int day, int hour, int minute, int second) const
{
    if (year < minYear || year > maxYear || month < 1 || month > 12 || day < 1
        || day > CivilDate::daysInMonth(year, month) || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0
        || second > 59)
        return std::nullopt;
    const std::int64_t dayNumber = CivilDate {year, month, day}.days();
    return Instant::fromSeconds(m_zone->utcFromWall(wallSeconds(dayNumber, hour * 3600 + minute * 60 + second)));
}

std::int64_t Calendar::dayNumber(Instant t) const
{
    return CivilDate::floorDiv(m_zone->wallFromUtc(t.seconds()), secondsPerDay);
}

Instant Calendar::dayStart(std::int64_t dayNumber) const
{
    const std::int64_t midnight = wallSeconds(dayNumber, 0);
    const std::int64_t utc = m_zone->utcFromWall(midnight);
    const std::int64_t wall = m_zone->wallFromUtc(utc);
    if (wall == midnight)
        return Instant::fromSeconds(utc);
    // Midnight fell in a gap and moved forward; the day begins where the gap ends, the first
    // instant whose wall time is not before midnight.
    std::int64_t low = utc - (wall - midnight);
    std::int64_t high = utc;
    while (low < high) {
        const std::int64_t middle = low + (high - low) / 2;
        if (m_zone->wallFromUtc(middle) >= midnight)
            high = middle;
        else
            low = middle + 1;
    }
    return Instant::fromSeconds(high);
}

Instant Calendar::startOfDay(Instant t) const
{
    return dayStart(dayNumber(t));
}

bool Calendar::isSameDay(Instant a, Instant b) const
{
    return dayNumber(a) == dayNumber(b);
}

Instant Calendar::shiftedByDays(Instant t, std::int64_t days) const
{
    const auto [secs, micros] = split(t);
    const std::int64_t wall = m_zone->wallFromUtc(secs) + days * secondsPerDay;
    return Instant::fromSeconds(m_zone->utcFromWall(wall)).addingMicroseconds(micros);
}

Instant Calendar::shiftedByMonths(Instant t, std::int64_t months) const
{
    const auto [secs, micros] = split(t);
    const std::int64_t wall = m_zone->wallFromUtc(secs);
    const std::int64_t dayNumber = CivilDate::floorDiv(wall, secondsPerDay);
    const CivilDate date = CivilDate::fromDays(dayNumber);
    const std::int64_t monthIndex = date.year * 12 + (date.month - 1) + months;
    const std::int64_t year = CivilDate::floorDiv(monthIndex, 12);
    const int month = static_cast<int>(monthIndex - year * 12) + 1;
    const int day = std::min(date.day, CivilDate::daysInMonth(year, month));
    const std::int64_t shiftedWall = wallSeconds(CivilDate {year, month, day}.days(), wall - dayNumber * secondsPerDay);
    return Instant::fromSeconds(m_zone->utcFromWall(shiftedWall)).addingMicroseconds(micros);
}

std::optional<Instant> Calendar::withinYears(Instant t) const
{
    const std::int64_t year = CivilDate::fromDays(dayNumber(t)).year;
    if (year < minYear || year > maxYear)
        return std::nullopt;
    return t;
}

std::optional<Instant> Calendar::addingDays(Instant t, int days) const
{
    return withinYears(shiftedByDays(t, days));
}

std::optional<Instant> Calendar::addingWeeks(Instant t, int weeks) const
{
    return withinYears(shiftedByDays(t, std::int64_t {weeks} * 7));
}

std::optional<Instant> Calendar::addingMonths(Instant t, int months) const
{
    return withinYears(shiftedByMonths(t, months));
}

std::optional<Instant> Calendar::addingYears(Instant t, int years) const
{
    return withinYears(shiftedByMonths(t, std::int64_t {years} * 12));
}

template <typename Shift> int Calendar::wholeSteps(Instant a, Instant b, std::int64_t estimate, Shift shift)
{
    // The estimate counts calendar boundaries; the time of day (and a wall time moved by a
    // gap) can leave the last step past b, so settle on the largest count that does not pass.
    std::int64_t n = estimate;
    if (b >= a) {
        while (n > 0 && shift(a, n) > b)
            --n;
        while (shift(a, n + 1) <= b)
            ++n;
    } else {
        while (n < 0 && shift(a, n) < b)
            ++n;
        while (shift(a, n - 1) >= b)
            --n;
    }
    return static_cast<int>(
        std::clamp<std::int64_t>(n, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int Calendar::daysBetween(Instant a, Instant b) const
{
    return wholeSteps(
        a, b, dayNumber(b) - dayNumber(a), [this](Instant from, std::int64_t n) { return shiftedByDays(from, n); });
}

int Calendar::monthsBetween(Instant a, Instant b) const
{
    const auto monthIndex = [this](Instant t) {
        const CivilDate date = CivilDate::fromDays(dayNumber(t));
        return date.year * 12 + date.month - 1;
    };
    return wholeSteps(
        a, b, monthIndex(b) - monthIndex(a), [this](Instant from, std::int64_t n) { return shiftedByMonths(from, n); });
}

Instant Calendar::startOfMonth(Instant t) const
{
    const CivilDate date = CivilDate::fromDays(dayNumber(t));
    return dayStart(CivilDate {date.year, date.month, 1}.days());
}

Instant Calendar::endOfDay(Instant t) const
{
    return dayStart(dayNumber(t) + 1).addingSeconds(-1);
}

Instant Calendar::endOfMonth(Instant t) const
{
    const CivilDate date = CivilDate::fromDays(dayNumber(t));
    const CivilDate next
        = date.month == 12 ? CivilDate {date.year + 1, 1, 1} : CivilDate {date.year, date.month + 1, 1};
    return dayStart(next.days()).addingSeconds(-1);
}

std::vector<Instant> Calendar::months(DateInterval interval, int limit) const
{
    std::vector<Instant> starts;
    const CivilDate first = CivilDate::fromDays(dayNumber(interval.start));
    std::int64_t monthIndex = first.year * 12 + first.month - 1;
    while (starts.size() < static_cast<std::size_t>(std::max(limit, 0))) {
        const std::int64_t year = CivilDate::floorDiv(monthIndex, 12);
        if (!starts.empty() && year > maxYear)
            break;
        const int month = static_cast<int>(monthIndex - year * 12) + 1;
        const Instant start = dayStart(CivilDate {year, month, 1}.days());
        if (start > interval.end)
            break;
        starts.push_back(start);
        ++monthIndex;
    }
    return starts;
}

} // namespace tobaru
