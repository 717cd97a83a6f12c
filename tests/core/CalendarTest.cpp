/*
 * Table-driven tests of Calendar, which turns wall times in a named zone into instants and back.
 * The tests cover zone ids and UTC offsets, wall times in clock-change gaps and overlaps,
 * components and weekdays, day and month boundaries, stepping by days, weeks, months and years,
 * whole days and months between two instants, and listing the months of an interval. Expected
 * instants are written as ISO-8601 UTC strings. The zones are chosen for one-hour and half-hour
 * clock changes, a skipped calendar day, a missing midnight, and dates past the zone's transition
 * table. A final sweep checks the day boundaries and the wall-time round trip for every hour of
 * several years.
 */
#include "money/Calendar.h"

#include <gtest/gtest.h>

#include <string>

using namespace tobaru;

namespace
{

// The time fields default to midnight, so a case can give just a date.
struct Wall {
    int year;
    int month;
    int day;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// A wall time that fails to read records a non-fatal failure and falls back to a default Instant,
// so the remaining cases still run.
Instant at(const Calendar& calendar, Wall w)
{
    const auto t = calendar.date(w.year, w.month, w.day, w.hour, w.minute, w.second);
    EXPECT_TRUE(t.has_value()) << w.year << "-" << w.month << "-" << w.day;
    return t.value_or(Instant());
}

std::string iso(Instant t)
{
    return t.toIso8601().toStdString();
}

// "none" stands for an empty result in the expected tables, as in a step past the last supported
// year.
std::string iso(std::optional<Instant> t)
{
    return t ? iso(*t) : "none";
}

// The expected first and last second of the day or month holding a wall time.
struct Period {
    // Names an IANA time zone id; the start and end fields are ISO-8601 UTC strings.
    const char* zone;
    Wall within;
    const char* start;
    const char* end;
};

} // namespace

// Offsets are in seconds east of UTC: 19800 is 5:30, 37800 is 10:30 and 39600 is 11:00. An unknown
// or empty zone id falls back to UTC, and the kept id reports that. The year 2300 cases lie beyond
// the transition table, so the zone's yearly rule answers them.
TEST(CalendarTest, ZoneIdsAndOffsets)
{
    struct Case {
        const char* zone;
        const char* keptId;
        Wall wall;
        int offset;
    };
    const Case cases[] = {
        {"UTC", "UTC", {2026, 7, 1}, 0},
        {"Asia/Kolkata", "Asia/Kolkata", {2026, 7, 1}, 19800},
        {"Australia/Lord_Howe", "Australia/Lord_Howe", {2026, 7, 1}, 37800},
        {"Australia/Lord_Howe", "Australia/Lord_Howe", {2026, 12, 1}, 39600},
        {"America/Toronto", "America/Toronto", {2026, 7, 1}, -14400},
        {"America/Toronto", "America/Toronto", {2300, 12, 1}, -18000},
        {"Mars/Olympus_Mons", "UTC", {2026, 7, 1}, 0},
        {"", "UTC", {2026, 7, 1}, 0},
    };
    for (const auto& c : cases) {
        const Calendar calendar(c.zone);
        // timeZoneId reports the zone actually in use, which may differ from the requested one.
        EXPECT_EQ(calendar.timeZoneId().toStdString(), c.keptId) << c.zone;
        EXPECT_EQ(calendar.utcOffsetSeconds(at(calendar, c.wall)), c.offset) << c.zone;
    }
    EXPECT_FALSE(Calendar::system().timeZoneId().isEmpty());
}

TEST(CalendarTest, WallTimesFollowTheGapAndOverlapRules)
{
    struct Case {
        const char* zone;
        Wall wall;
        const char* expected;
    };
    // Midnight in Kolkata, at +5:30, is 18:30Z on the day before. In Lord Howe, 02:15 falls in a
    // 30-minute spring gap, so it moves forward to 02:45 at +11, which is 15:45Z on the previous
    // day. In the Toronto overlap, 02:00 is past the repeated hour, so it reads as EST: 02:00 plus
    // 5 hours is 07:00Z.
    const Case cases[] = {
        {"UTC", {2024, 2, 29, 23, 59, 59}, "2024-02-29T23:59:59Z"},
        {"Asia/Kolkata", {2026, 3, 8}, "2026-03-07T18:30:00Z"},
        {"America/Toronto", {2026, 3, 8, 1, 59, 59}, "2026-03-08T06:59:59Z"},
        // Inside the gap: forward by the gap's length (02:30 reads as 03:30 EDT).
        {"America/Toronto", {2026, 3, 8, 2, 30}, "2026-03-08T07:30:00Z"},
        {"America/Toronto", {2026, 3, 8, 3, 0}, "2026-03-08T07:00:00Z"},
        // Inside the overlap: the first occurrence (EDT).
        {"America/Toronto", {2026, 11, 1, 1, 30}, "2026-11-01T05:30:00Z"},
        {"America/Toronto", {2026, 11, 1, 2, 0}, "2026-11-01T07:00:00Z"},
        // A gap past the transition table, answered by the zone's yearly rule.
        {"America/Toronto", {2300, 3, 11, 2, 30}, "2300-03-11T07:30:00Z"},
        {"America/Toronto", {2300, 11, 4, 1, 30}, "2300-11-04T05:30:00Z"},
        // A 30-minute gap and overlap.
        {"Australia/Lord_Howe", {2026, 10, 4, 2, 15}, "2026-10-03T15:45:00Z"},
        {"Australia/Lord_Howe", {2026, 4, 5, 1, 45}, "2026-04-04T14:45:00Z"},
        {"America/Sao_Paulo", {2018, 11, 4}, "2018-11-04T03:00:00Z"},
        // 30 December 2011 never happened in Samoa: its noon is the next day's noon.
        {"Pacific/Apia", {2011, 12, 30, 12}, "2011-12-30T22:00:00Z"},
        {"Pacific/Apia", {2011, 12, 29, 23, 59, 59}, "2011-12-30T09:59:59Z"},
        {"UTC", {1, 1, 1}, "0001-01-01T00:00:00Z"},
        {"UTC", {9999, 12, 31, 23, 59, 59}, "9999-12-31T23:59:59Z"},
    };
    for (const auto& c : cases) {
        const Calendar calendar(c.zone);
        EXPECT_EQ(iso(at(calendar, c.wall)), c.expected) << c.zone;
    }

    const Calendar utc = Calendar::utc();
    // Each field has its own range: year 1 to 9999, month 1 to 12, day within its month (so
    // February 29 fails in a non-leap year), hour 0 to 23, minute 0 to 59, and second at least 0.
    // Any one out of range gives nullopt.
    const Wall invalid[] = {
        {2026, 2, 29},
        {2026, 4, 31},
        {2026, 13, 1},
        {2026, 0, 1},
        {2026, 1, 0},
        {0, 12, 31},
        {10000, 1, 1},
        {2026, 1, 1, 24},
        {2026, 1, 1, 0, 60},
        {2026, 1, 1, 0, 0, -1},
    };
    for (const auto& w : invalid)
        EXPECT_FALSE(utc.date(w.year, w.month, w.day, w.hour, w.minute, w.second)) << w.year << "-" << w.month;
}

TEST(CalendarTest, ComponentsInTheZone)
{
    struct Case {
        const char* zone;
        std::int64_t utcSeconds;
        DateComponents expected;
    };
    // The fields run year, month, day, hour, minute, second, weekday. Weekday 1 is Sunday, so the
    // Thursday of the epoch is 5 and the first day of year 1 is a Monday, 2.
    const Case cases[] = {
        {"UTC", 0, {1970, 1, 1, 0, 0, 0, 5}},
        {"UTC", -1, {1969, 12, 31, 23, 59, 59, 4}},
        {"UTC", Instant::distantPast().seconds(), {1, 1, 1, 0, 0, 0, 2}},
        {"UTC", 1773568800, {2026, 3, 15, 10, 0, 0, 1}},
        {"Asia/Kolkata", 1772908200, {2026, 3, 8, 0, 0, 0, 1}},
        {"America/Toronto", 1772955000, {2026, 3, 8, 3, 30, 0, 1}},
        // 06:30Z is the second 01:30 of the night (EST).
        {"America/Toronto", 1793514600, {2026, 11, 1, 1, 30, 0, 1}},
        {"Australia/Lord_Howe", 1791042300, {2026, 10, 4, 2, 45, 0, 1}},
        {"Pacific/Apia", 1325239200, {2011, 12, 31, 0, 0, 0, 7}},
    };
    for (const auto& c : cases) {
        const Calendar calendar(c.zone);
        // Seconds are counted from the Unix epoch in UTC; the same instant gives different
        // components per zone.
        const Instant t = Instant::fromSeconds(c.utcSeconds);
        EXPECT_EQ(calendar.components(t), c.expected) << c.zone << " " << iso(t);
        // The single-field accessors must agree with the full components.
        EXPECT_EQ(calendar.hour(t), c.expected.hour);
        EXPECT_EQ(calendar.weekday(t), c.expected.weekday);
    }
    // A sub-second part never rounds the components up.
    EXPECT_EQ(Calendar::utc().components(Instant::fromMicroseconds(-1)).second, 59);
}

TEST(CalendarTest, DaysAroundClockChanges)
{
    // The start is the day's first instant and the end is its last whole second, so a day's length
    // can be 23 or 25 hours. In Toronto, 05:00Z to 03:59:59Z the next day is 23 hours. In Lord
    // Howe the days are 23.5 and 24.5 hours.
    const Period cases[] = {
        {"UTC", {2026, 3, 8, 12}, "2026-03-08T00:00:00Z", "2026-03-08T23:59:59Z"},
        {"Asia/Kolkata", {2026, 3, 8, 12}, "2026-03-07T18:30:00Z", "2026-03-08T18:29:59Z"},
        // 23 and 25 hour days.
        {"America/Toronto", {2026, 3, 8, 12}, "2026-03-08T05:00:00Z", "2026-03-09T03:59:59Z"},
        {"America/Toronto", {2026, 11, 1, 12}, "2026-11-01T04:00:00Z", "2026-11-02T04:59:59Z"},
        {"America/Toronto", {2300, 3, 11, 12}, "2300-03-11T05:00:00Z", "2300-03-12T03:59:59Z"},
        // Midnight does not exist: the day starts at 01:00, the first instant there is.
        {"America/Sao_Paulo", {2018, 11, 4, 12}, "2018-11-04T03:00:00Z", "2018-11-05T01:59:59Z"},
        // The clocks go back at midnight: the day ends at the second 23:59:59.
        {"America/Sao_Paulo", {2019, 2, 16, 12}, "2019-02-16T02:00:00Z", "2019-02-17T02:59:59Z"},
        {"Australia/Lord_Howe", {2026, 10, 4, 12}, "2026-10-03T13:30:00Z", "2026-10-04T12:59:59Z"},
        {"Australia/Lord_Howe", {2026, 4, 5, 12}, "2026-04-04T13:00:00Z", "2026-04-05T13:29:59Z"},
        // The day before the skipped day ends where 31 December begins.
        {"Pacific/Apia", {2011, 12, 29, 12}, "2011-12-29T10:00:00Z", "2011-12-30T09:59:59Z"},
        {"Pacific/Apia", {2011, 12, 31, 12}, "2011-12-30T10:00:00Z", "2011-12-31T09:59:59Z"},
    };
    for (const auto& c : cases) {
        const Calendar calendar(c.zone);
        const Instant t = at(calendar, c.within);
        const Instant start = calendar.startOfDay(t);
        const Instant end = calendar.endOfDay(t);
        EXPECT_EQ(iso(start), c.start) << c.zone;
        EXPECT_EQ(iso(end), c.end) << c.zone;
        // The bounds are tight: one second before the start or after the end already belongs to
        // another day.
        EXPECT_TRUE(calendar.isSameDay(start, t) && calendar.isSameDay(end, t)) << c.zone;
        EXPECT_FALSE(calendar.isSameDay(start.addingSeconds(-1), t)) << c.zone;
        EXPECT_FALSE(calendar.isSameDay(end.addingSeconds(1), t)) << c.zone;
    }
}

TEST(CalendarTest, EndOfDayIsTheDaysLastWholeSecond)
{
    for (const char* zone : {"UTC", "America/Toronto"}) {
        const Calendar calendar(zone);
        const Instant end = at(calendar, {2026, 3, 5, 23, 59, 59});
        // Half a second past the day's last whole second, still on the same day.
        const Instant lastFraction = end.addingMicroseconds(500'000);
        // Any instant of the day, including the fraction after 23:59:59, has the same end.
        for (const Instant t : {at(calendar, {2026, 3, 5}), at(calendar, {2026, 3, 5, 12}), end, lastFraction})
            EXPECT_EQ(calendar.endOfDay(t), end) << zone << " " << iso(t);
        // The end is truncated to whole seconds, so an instant in the last fraction lies after its
        // own end of day while startOfDay still finds its day.
        EXPECT_GT(lastFraction, calendar.endOfDay(lastFraction));
        EXPECT_EQ(calendar.startOfDay(lastFraction), at(calendar, {2026, 3, 5}));
    }
}

TEST(CalendarTest, StepsKeepTheWallTimeAndClampTheDay)
{
    enum class Unit { days, weeks, months, years };
    struct Case {
        const char* zone;
        Wall from;
        Unit unit;
        int amount;
        const char* expected;
    };
    // Month and year steps clamp the day to the target month: January 31 plus one month is
    // February 28, or February 29 in a leap year. Results outside years 1 to 9999 are none. The
    // wall time is kept and then read with the gap rule: Toronto 02:30 plus one day lands in the
    // spring gap and becomes 03:30 EDT, 07:30Z. In Apia, plus one and plus two days from the 29th
    // give the same instant, because the skipped 30th reads as the 31st.
    const Case cases[] = {
        {"UTC", {2026, 1, 31, 10}, Unit::months, 1, "2026-02-28T10:00:00Z"},
        {"UTC", {2024, 1, 31, 10}, Unit::months, 1, "2024-02-29T10:00:00Z"},
        {"UTC", {2026, 3, 31}, Unit::months, -1, "2026-02-28T00:00:00Z"},
        {"UTC", {2026, 12, 15}, Unit::months, 1, "2027-01-15T00:00:00Z"},
        {"UTC", {2026, 12, 15}, Unit::months, -13, "2025-11-15T00:00:00Z"},
        {"UTC", {2024, 2, 29}, Unit::years, 1, "2025-02-28T00:00:00Z"},
        {"UTC", {2024, 2, 29}, Unit::years, 4, "2028-02-29T00:00:00Z"},
        {"UTC", {2026, 12, 31}, Unit::days, 1, "2027-01-01T00:00:00Z"},
        {"UTC", {2024, 2, 22}, Unit::weeks, 1, "2024-02-29T00:00:00Z"},
        {"UTC", {9999, 12, 15}, Unit::months, 1, "none"},
        {"UTC", {9999, 12, 31, 12}, Unit::days, 1, "none"},
        {"UTC", {1, 1, 15}, Unit::days, -15, "none"},
        {"UTC", {1, 1, 15}, Unit::years, -1, "none"},
        {"UTC", {1, 1, 15}, Unit::days, -14, "0001-01-01T00:00:00Z"},
        // A day is a calendar day, 23 hours long here.
        {"America/Toronto", {2026, 3, 7, 12}, Unit::days, 1, "2026-03-08T16:00:00Z"},
        {"America/Toronto", {2026, 3, 1, 12}, Unit::weeks, 1, "2026-03-08T16:00:00Z"},
        {"America/Toronto", {2026, 3, 7, 2, 30}, Unit::days, 1, "2026-03-08T07:30:00Z"},
        {"America/Toronto", {2026, 2, 8, 2, 30}, Unit::months, 1, "2026-03-08T07:30:00Z"},
        {"America/Toronto", {2026, 10, 31, 1, 30}, Unit::days, 1, "2026-11-01T05:30:00Z"},
        {"America/Toronto", {2026, 11, 1, 12}, Unit::days, -1, "2026-10-31T16:00:00Z"},
        {"America/Sao_Paulo", {2018, 10, 4}, Unit::months, 1, "2018-11-04T03:00:00Z"},
        {"Australia/Lord_Howe", {2026, 10, 3, 2, 15}, Unit::days, 1, "2026-10-03T15:45:00Z"},
        {"Australia/Lord_Howe", {2026, 3, 5, 1, 45}, Unit::months, 1, "2026-04-04T14:45:00Z"},
        {"Pacific/Apia", {2011, 12, 29, 12}, Unit::days, 1, "2011-12-30T22:00:00Z"},
        {"Pacific/Apia", {2011, 12, 29, 12}, Unit::days, 2, "2011-12-30T22:00:00Z"},
        {"Pacific/Apia", {2011, 11, 30, 12}, Unit::months, 1, "2011-12-30T22:00:00Z"},
        {"Asia/Kolkata", {2026, 1, 31, 23}, Unit::months, 1, "2026-02-28T17:30:00Z"},
    };
    for (const auto& c : cases) {
        const Calendar calendar(c.zone);
        const Instant from = at(calendar, c.from);
        std::optional<Instant> result;
        switch (c.unit) {
        case Unit::days:
            result = calendar.addingDays(from, c.amount);
            break;
        case Unit::weeks:
            result = calendar.addingWeeks(from, c.amount);
            break;
        case Unit::months:
            result = calendar.addingMonths(from, c.amount);
            break;
        case Unit::years:
            result = calendar.addingYears(from, c.amount);
            break;
        }
        EXPECT_EQ(iso(result), c.expected) << c.zone << " " << iso(from) << " by " << c.amount;
    }

    // The sub-second part is carried through a step unchanged, even when the day is clamped.
    const Calendar utc = Calendar::utc();
    const Instant fraction = at(utc, {2026, 1, 31, 10}).addingMicroseconds(250'000);
    EXPECT_EQ(utc.addingMonths(fraction, 1), at(utc, {2026, 2, 28, 10}).addingMicroseconds(250'000));
    EXPECT_EQ(utc.addingDays(fraction, -1), at(utc, {2026, 1, 30, 10}).addingMicroseconds(250'000));
}

TEST(CalendarTest, WholeDaysAndMonthsBetween)
{
    enum class Unit { days, months };
    struct Case {
        const char* zone;
        Unit unit;
        Wall a;
        Wall b;
        int expected;
    };
    // Counts whole calendar days by wall time and truncates toward zero, with a negative sign when
    // b is earlier. From noon to 11:59:59 the next day is 0. From noon on the 7th to noon on the
    // 9th in Toronto is 2, though only 47 hours pass. Months count how many whole steps of
    // addingMonths fit: January 31 to February 28 is 1 because the clamped step reaches it
    // exactly, and one hour earlier gives 0. In the Toronto case, one month from 02:30 lands on
    // 03:30 because of the gap, so 03:30 counts and 03:29 does not.
    const Case cases[] = {
        {"UTC", Unit::days, {2026, 3, 7, 12}, {2026, 3, 7, 12}, 0},
        {"UTC", Unit::days, {2024, 1, 1}, {2025, 1, 1}, 366},
        {"UTC", Unit::days, {2026, 3, 7, 12}, {2026, 3, 8, 11, 59, 59}, 0},
        // 47 hours apart across the spring gap: still two calendar days.
        {"America/Toronto", Unit::days, {2026, 3, 7, 12}, {2026, 3, 9, 12}, 2},
        {"America/Toronto", Unit::days, {2026, 3, 7, 12}, {2026, 3, 9, 11, 59}, 1},
        {"America/Toronto", Unit::days, {2026, 3, 9, 12}, {2026, 3, 7, 12}, -2},
        {"America/Toronto", Unit::days, {2026, 3, 9, 11, 59}, {2026, 3, 7, 12}, -1},
        {"America/Toronto", Unit::days, {2026, 11, 1, 0, 30}, {2026, 11, 2}, 0},
        {"America/Toronto", Unit::days, {2026, 10, 31, 12}, {2026, 11, 1, 12}, 1},
        // Midnight of 4 November moves to 01:00, which the step reaches.
        {"America/Sao_Paulo", Unit::days, {2018, 11, 3}, {2018, 11, 4, 1}, 1},
        {"Australia/Lord_Howe", Unit::days, {2026, 10, 3, 12}, {2026, 10, 5, 12}, 2},
        {"Pacific/Apia", Unit::days, {2011, 12, 29, 12}, {2011, 12, 31, 12}, 2},
        {"Asia/Kolkata", Unit::days, {2026, 1, 1}, {2026, 12, 31, 23, 59}, 364},
        {"UTC", Unit::months, {2026, 1, 31}, {2026, 2, 28}, 1},
        {"UTC", Unit::months, {2026, 1, 31, 10}, {2026, 2, 28, 9}, 0},
        {"UTC", Unit::months, {2026, 3, 15}, {2027, 3, 14}, 11},
        {"UTC", Unit::months, {2027, 3, 14}, {2026, 3, 15}, -11},
        {"UTC", Unit::months, {2027, 3, 15}, {2026, 3, 15}, -12},
        {"America/Toronto", Unit::months, {2026, 2, 8, 2, 30}, {2026, 3, 8, 3, 30}, 1},
        {"America/Toronto", Unit::months, {2026, 2, 8, 2, 30}, {2026, 3, 8, 3, 29}, 0},
    };
    for (const auto& c : cases) {
        const Calendar calendar(c.zone);
        const Instant a = at(calendar, c.a);
        const Instant b = at(calendar, c.b);
        // Both units run over the same table; the unit field chooses the method.
        const int result = c.unit == Unit::days ? calendar.daysBetween(a, b) : calendar.monthsBetween(a, b);
        EXPECT_EQ(result, c.expected) << c.zone << " " << iso(a) << " to " << iso(b);
    }
}

TEST(CalendarTest, MonthStartsAndEnds)
{
    // In Toronto, March starts at 05:00Z (EST) and ends at 03:59:59Z, which is one second before 1
    // April 00:00 EDT. In Asuncion, 1 October has no midnight, so October starts at 01:00 local,
    // 04:00Z, and September ends one second before that.
    const Period cases[] = {
        {"UTC", {2026, 2, 15}, "2026-02-01T00:00:00Z", "2026-02-28T23:59:59Z"},
        {"UTC", {2024, 2, 29, 23, 59, 59}, "2024-02-01T00:00:00Z", "2024-02-29T23:59:59Z"},
        {"UTC", {2026, 12, 31, 12}, "2026-12-01T00:00:00Z", "2026-12-31T23:59:59Z"},
        {"America/Toronto", {2026, 3, 20}, "2026-03-01T05:00:00Z", "2026-04-01T03:59:59Z"},
        {"Pacific/Apia", {2011, 12, 31, 12}, "2011-12-01T10:00:00Z", "2011-12-31T09:59:59Z"},
        // 1 October 2023 had no midnight in Paraguay.
        {"America/Asuncion", {2023, 10, 15}, "2023-10-01T04:00:00Z", "2023-11-01T02:59:59Z"},
        {"America/Asuncion", {2023, 9, 15}, "2023-09-01T04:00:00Z", "2023-10-01T03:59:59Z"},
    };
    for (const auto& c : cases) {
        const Calendar calendar(c.zone);
        const Instant t = at(calendar, c.within);
        EXPECT_EQ(iso(calendar.startOfMonth(t)), c.start) << c.zone;
        EXPECT_EQ(iso(calendar.endOfMonth(t)), c.end) << c.zone;
    }
}

TEST(CalendarTest, MonthsOfAnInterval)
{
    const Calendar utc = Calendar::utc();
    struct Case {
        Wall start;
        Wall end;
        std::vector<std::string> expected;
    };
    // Each month the interval touches is listed by its first instant, including the month of the
    // end. An end of exactly 00:00 on 1 March still brings in March, while an end at February's
    // last second does not.
    const std::vector<Case> cases = {
        {{2026, 1, 15}, {2026, 3, 10}, {"2026-01-01T00:00:00Z", "2026-02-01T00:00:00Z", "2026-03-01T00:00:00Z"}},
        {{2026, 1, 15}, {2026, 1, 31}, {"2026-01-01T00:00:00Z"}},
        {{2026, 1, 15}, {2026, 3, 1}, {"2026-01-01T00:00:00Z", "2026-02-01T00:00:00Z", "2026-03-01T00:00:00Z"}},
        {{2026, 1, 15}, {2026, 2, 28, 23, 59, 59}, {"2026-01-01T00:00:00Z", "2026-02-01T00:00:00Z"}},
        // No month can follow December 9999.
        {{9999, 11, 15}, {9999, 12, 31, 23, 59, 59}, {"9999-11-01T00:00:00Z", "9999-12-01T00:00:00Z"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> result;
        for (const Instant t : utc.months({at(utc, c.start), at(utc, c.end)}))
            result.push_back(iso(t));
        EXPECT_EQ(result, c.expected) << iso(at(utc, c.start));
    }
    const Instant year10001 = Instant::fromSeconds(253402300800LL + 400LL * 86400);
    // An end past the last supported year still yields only December, the last month there is.
    EXPECT_EQ(utc.months({at(utc, {9999, 12, 5}), year10001}).size(), std::size_t {1});

    // Thirty years would be 361 months, but the list stops after maxMonths entries, counted from
    // the start. From June 2000 to May 2020 that is 240 entries.
    const auto thirtyYears = utc.months({at(utc, {2000, 6, 15}), at(utc, {2030, 6, 15})});
    ASSERT_EQ(thirtyYears.size(), std::size_t {Calendar::maxMonths});
    EXPECT_EQ(iso(thirtyYears.front()), "2000-06-01T00:00:00Z");
    EXPECT_EQ(iso(thirtyYears.back()), "2020-05-01T00:00:00Z");

    // Each month's own first instant, whatever the months before it.
    const Calendar asuncion("America/Asuncion");
    // November starts at 03:00Z at the summer offset of -3, while September and October start at
    // 04:00Z. So each month's first instant is found on its own, not by stepping from the previous
    // start.
    std::vector<std::string> result;
    for (const Instant t : asuncion.months({at(asuncion, {2023, 9, 10}), at(asuncion, {2023, 11, 2})}))
        result.push_back(iso(t));
    EXPECT_EQ(
        result, (std::vector<std::string> {"2023-09-01T04:00:00Z", "2023-10-01T04:00:00Z", "2023-11-01T03:00:00Z"}));
}

// Every hour of a few years, in every zone of the matrix: the day boundaries bracket the
// instant and meet each other, and a wall time read back gives an instant with that wall time.
TEST(CalendarTest, DayBoundariesHoldEveryHour)
{
    // The same zones as the tables above, including the skipped day and the missing midnights.
    const char* zones[] = {"UTC", "America/Toronto", "America/Sao_Paulo", "Australia/Lord_Howe", "Asia/Kolkata",
        "Pacific/Apia", "America/Asuncion"};
    struct Span {
        Wall from;
        int days;
    };
    // The last span crosses the end of the transition table.
    const Span spans[] = {{{2011, 1, 1}, 3 * 366}, {{2018, 1, 1}, 2 * 366}, {{2025, 12, 1}, 400}, {{2199, 1, 1}, 731}};
    for (const char* zone : zones) {
        const Calendar calendar(zone);
        for (const auto& span : spans) {
            const Instant first = at(calendar, span.from);
            for (int hour = 0; hour < span.days * 24; hour += 1) {
                // The extra 1234 seconds put t at 20:34 past each hour, away from the whole and
                // half hours where these zones change their clocks.
                const Instant t = first.addingSeconds(std::int64_t {hour} * 3600 + 1234);
                const Instant start = calendar.startOfDay(t);
                const Instant end = calendar.endOfDay(t);
                const bool bracketed = start <= t && t <= end && calendar.isSameDay(start, t)
                    && calendar.isSameDay(end, t) && !calendar.isSameDay(start.addingSeconds(-1), t)
                    && !calendar.isSameDay(end.addingSeconds(1), t);
                const DateComponents c = calendar.components(t);
                const auto again = calendar.date(c.year, c.month, c.day, c.hour, c.minute, c.second);
                // The round trip allows an earlier instant: in an overlap the wall time reads as
                // its first occurrence, which is an hour before a t in the second one.
                const bool wallTimeKept = again && *again <= t && calendar.components(*again) == c;
                // Stops at the first bad hour, so a broken zone reports one message instead of
                // thousands.
                if (!bracketed || !wallTimeKept) {
                    ADD_FAILURE() << zone << " " << iso(t) << " day " << iso(start) << " to " << iso(end);
                    return;
                }
            }
        }
    }
}
