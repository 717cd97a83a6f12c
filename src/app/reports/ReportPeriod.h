#pragma once

#include "ReportKind.h"
#include "kit/Formatting.h"
#include "money/Calendar.h"
#include "money/DateRangePreset.h"

#include <optional>

namespace tobaru
{

class LibraryIndex;

// The period a report covers and the line that names it under the report's title.
class ReportPeriod
{
public:
    ReportPeriod() = delete;

    // The most months a report lists, the latest ones: far more than a real library spans, so
    // only a runaway date is left out.
    static constexpr int maxMonths = 1200;

    // The preset's interval as of now, narrowed to the library's data: "All Dates" runs from the
    // first dated item to today (or to the last future-dated one); a range over before the first
    // dated item stays as it is and holds nothing.
    static DateInterval interval(
        DateRangePreset range, const LibraryIndex& index, Instant now, const Calendar& calendar);
    // The first month a month-by-month report lists when the interval holds more than
    // maxMonths; none when every month is listed.
    static std::optional<Instant> firstListedMonth(DateInterval interval, const Calendar& calendar);
    // "As of today" for the portfolio, "Last 12 Months" for net worth, else the range's title
    // and the interval's first and last dates ("Year to Date · Jan 1, 2026 – Mar 15, 2026"). When
    // income and expense lists fewer months than that, it says which ones ("… (months shown:
    // Jan 1927 – Dec 2026)").
    static QString description(ReportKind kind, DateRangePreset range, DateInterval interval, const Calendar& calendar,
        const Formatting& formatting);
};

} // namespace tobaru
