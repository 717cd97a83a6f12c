/*
 * Tests DateRangePreset's enumeration helpers and the interval function that turns a preset, a
 * moment and a calendar into a start and end instant. The first test pins the case order, raw
 * names and titles, and checks that fromRaw matches raw names exactly. The second builds both
 * "now" and the expected bounds from local wall-clock times in three zones, so each bound is that
 * zone's own midnight or 23:59:59. The third states absolute UTC instants for a zone whose month
 * began after a skipped midnight.
 */
#include "money/DateRangePreset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tobaru;

namespace
{

// Instants are compared as ISO 8601 text so that a failure prints readable times.
std::string isoText(Instant t)
{
    return t.toIso8601().toStdString();
}

} // namespace

TEST(DateRangePresetTest, NamesTitlesAndOrder)
{
    // Listed in the order allCases is expected to return.
    const std::vector<std::pair<const char*, const char*>> expected = {
        {"thisMonth", "This Month"},
        {"lastMonth", "Last Month"},
        {"last3Months", "Last 3 Months"},
        {"yearToDate", "Year to Date"},
        {"last12Months", "Last 12 Months"},
        {"lastYear", "Last Year"},
        {"allTime", "All Dates"},
    };
    const auto all = allCases<DateRangePreset>();
    ASSERT_EQ(all.size(), expected.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(rawValue(all[i]).toStdString(), expected[i].first);
        EXPECT_EQ(title(all[i]).toStdString(), expected[i].second);
        EXPECT_EQ(fromRaw<DateRangePreset>(rawValue(all[i])), all[i]);
    }
    // fromRaw is case-sensitive, does not trim, and does not accept titles, so each of these
    // strings must give no preset.
    for (const char* text : {"LastMonth", "thismonth", "This Month", "", " thisMonth", "thisMonth ", "allTimes"})
        EXPECT_FALSE(fromRaw<DateRangePreset>(QString::fromUtf8(text))) << text;
}

TEST(DateRangePresetTest, IntervalsRelativeToNow)
{
    // Omitted time fields default to zero, so {2026, 3, 1} means midnight at the start of the day.
    struct Wall {
        int year, month, day, hour = 0, minute = 0, second = 0;
    };
    struct Case {
        Wall now;
        DateRangePreset preset;
        Wall start;
        Wall end;
    };
    using enum DateRangePreset;
    // The expected bounds follow these rules. last3Months starts on the first of the month two
    // before now's month (March gives 1 January). last12Months starts eleven months back (March
    // 2026 gives 1 April 2025). Presets that run up to now end at 23:59:59 of now's day. The
    // January rows cross a year boundary, and the last row lands lastMonth on 29 February of a
    // leap year.
    const Case cases[] = {
        {{2026, 3, 15, 10}, thisMonth, {2026, 3, 1}, {2026, 3, 31, 23, 59, 59}},
        {{2026, 3, 15, 10}, lastMonth, {2026, 2, 1}, {2026, 2, 28, 23, 59, 59}},
        {{2026, 3, 15, 10}, last3Months, {2026, 1, 1}, {2026, 3, 15, 23, 59, 59}},
        {{2026, 3, 15, 10}, yearToDate, {2026, 1, 1}, {2026, 3, 15, 23, 59, 59}},
        {{2026, 3, 15, 10}, last12Months, {2025, 4, 1}, {2026, 3, 15, 23, 59, 59}},
        {{2026, 3, 15, 10}, lastYear, {2025, 1, 1}, {2025, 12, 31, 23, 59, 59}},
        {{2026, 1, 10, 8}, thisMonth, {2026, 1, 1}, {2026, 1, 31, 23, 59, 59}},
        {{2026, 1, 10, 8}, lastMonth, {2025, 12, 1}, {2025, 12, 31, 23, 59, 59}},
        {{2026, 1, 10, 8}, last3Months, {2025, 11, 1}, {2026, 1, 10, 23, 59, 59}},
        {{2026, 1, 10, 8}, yearToDate, {2026, 1, 1}, {2026, 1, 10, 23, 59, 59}},
        {{2026, 1, 10, 8}, last12Months, {2025, 2, 1}, {2026, 1, 10, 23, 59, 59}},
        {{2026, 1, 10, 8}, lastYear, {2025, 1, 1}, {2025, 12, 31, 23, 59, 59}},
        {{2024, 3, 31, 23, 59, 59}, lastMonth, {2024, 2, 1}, {2024, 2, 29, 23, 59, 59}},
    };
    // Toronto's March holds a clock change; Lord Howe's offsets have half hours.
    for (const char* zone : {"UTC", "America/Toronto", "Australia/Lord_Howe"}) {
        const Calendar calendar(zone);
        // Dereferences the optional, so every wall time in the table must exist in each of the
        // three zones.
        const auto at = [&](Wall w) { return *calendar.date(w.year, w.month, w.day, w.hour, w.minute, w.second); };
        for (const auto& c : cases) {
            const DateInterval result = interval(c.preset, at(c.now), calendar);
            EXPECT_EQ(isoText(result.start), isoText(at(c.start))) << zone << " " << rawValue(c.preset).toStdString();
            EXPECT_EQ(isoText(result.end), isoText(at(c.end))) << zone << " " << rawValue(c.preset).toStdString();
        }
        // allTime ignores both the moment and the zone.
        const DateInterval all = interval(allTime, at({2026, 3, 15, 10}), calendar);
        EXPECT_EQ(all, (DateInterval {Instant::distantPast(), Instant::distantFuture()}));
    }
}

// 1 October 2023 began at 01:00 in Paraguay: the month before still starts at its midnight.
TEST(DateRangePresetTest, MonthAfterAMidnightGap)
{
    const Calendar calendar("America/Asuncion");
    const Instant now = *calendar.date(2023, 10, 15, 12);
    struct Case {
        DateRangePreset preset;
        const char* start;
        const char* end;
    };
    // September's end, 03:59:59Z, is one second before October's start, 04:00:00Z, so the skipped
    // hour leaves no gap and no overlap between the two months.
    const Case cases[] = {
        {DateRangePreset::thisMonth, "2023-10-01T04:00:00Z", "2023-11-01T02:59:59Z"},
        {DateRangePreset::lastMonth, "2023-09-01T04:00:00Z", "2023-10-01T03:59:59Z"},
        {DateRangePreset::last3Months, "2023-08-01T04:00:00Z", "2023-10-16T02:59:59Z"},
    };
    for (const auto& c : cases) {
        const DateInterval result = interval(c.preset, now, calendar);
        EXPECT_EQ(isoText(result.start), c.start) << rawValue(c.preset).toStdString();
        EXPECT_EQ(isoText(result.end), c.end) << rawValue(c.preset).toStdString();
    }
}
