/*
 * Converts between a proleptic Gregorian year, month and day and a signed count of days from
 * 1970-01-01, using integer arithmetic that can run at compile time. fromDays and days are
 * inverses; the other helpers give leap years, month lengths and the weekday of a day count.
 */
#pragma once

#include <cstdint>

namespace tobaru
{

// A proleptic Gregorian date and its day number (days since 1970-01-01), converted with
// Howard Hinnant's days_from_civil and civil_from_days. Plain integer arithmetic, valid for
// any year an Instant can reach.
struct CivilDate {
    std::int64_t year = 1970;
    int month = 1; // 1...12
    int day = 1; // 1...31

    static constexpr std::int64_t secondsPerDay = 86400;

    // Division rounding toward negative infinity (b > 0).
    static constexpr std::int64_t floorDiv(std::int64_t a, std::int64_t b)
    {
        // Negative a is negated, rounded up and negated back: floorDiv(-1, 7) = -((1 + 6) / 7) =
        // -1, where plain division gives 0.
        return a >= 0 ? a / b : -((-a + b - 1) / b);
    }

    static constexpr bool isLeapYear(std::int64_t y) { return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); }

    static constexpr int daysInMonth(std::int64_t y, int m)
    {
        constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        // m must be 1...12, or the table index goes out of range.
        return m == 2 && isLeapYear(y) ? 29 : lengths[m - 1];
    }

    static constexpr CivilDate fromDays(std::int64_t days)
    {
        // Counts from 0000-03-01 instead, so each 146097-day era starts in March and any leap day
        // ends its year.
        days += 719468;
        const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
        const std::int64_t doe = days - era * 146097;
        const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
        const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
        const std::int64_t mp = (5 * doy + 2) / 153;
        const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
        // mp counts months from March, so mp 10 and 11 are January and February of the following
        // year.
        const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
        return {yoe + era * 400 + (m <= 2 ? 1 : 0), m, d};
    }

    constexpr std::int64_t days() const
    {
        const std::int64_t y = year - (month <= 2 ? 1 : 0);
        const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
        const std::int64_t yoe = y - era * 400;
        const std::int64_t doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
        const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
        return era * 146097 + doe - 719468;
    }

    // 1 = Sunday ... 7 = Saturday; day 0 (1970-01-01) was a Thursday.
    static constexpr int weekday(std::int64_t days)
    {
        const std::int64_t shifted = days + 4;
        // Day 0 gives shifted 4, remainder 4, weekday 5 (Thursday); floorDiv keeps negative days
        // in 1...7.
        return static_cast<int>(shifted - floorDiv(shifted, 7) * 7) + 1;
    }

    friend constexpr bool operator==(const CivilDate&, const CivilDate&) = default;
};

} // namespace tobaru
