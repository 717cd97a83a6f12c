/*
 * Works out a report's date interval from a preset, narrowed by the library index, and builds the
 * line that names that period. firstListedMonth is shared with the month-by-month report, so the
 * text names the same months the table lists.
 */
#include "ReportPeriod.h"

#include "index/LibraryIndex.h"

namespace tobaru
{

namespace
{

constexpr QStringView shortMonthYearSkeleton = u"yMMM"; // Mar 2026

} // namespace

DateInterval ReportPeriod::interval(
    DateRangePreset range, const LibraryIndex& index, Instant now, const Calendar& calendar)
{
    return index.clamp(tobaru::interval(range, now, calendar));
}

std::optional<Instant> ReportPeriod::firstListedMonth(DateInterval interval, const Calendar& calendar)
{
    // Counts back maxMonths - 1 months from the month of the interval's end, so that month and the
    // ones before it make exactly maxMonths. For example, with 1200 and an end in Dec 2026, the
    // first listed month is Jan 1927.
    const std::optional<Instant> first = calendar.addingMonths(calendar.startOfMonth(interval.end), 1 - maxMonths);
    // If the month arithmetic fails, or the first month falls at or before the interval's own
    // start month, every month fits and nothing is cut.
    if (!first || *first <= calendar.startOfMonth(interval.start)) {
        return std::nullopt;
    }
    return first;
}

QString ReportPeriod::description(ReportKind kind, DateRangePreset range, DateInterval interval,
    const Calendar& calendar, const Formatting& formatting)
{
    switch (kind) {
    case ReportKind::portfolio:
        return QStringLiteral("As of today");
    case ReportKind::netWorth:
        return QStringLiteral("Last 12 Months");
    default:
        break;
    }
    QString text
        = QStringLiteral("%1 \u00B7 %2 \u2013 %3")
              .arg(title(range), formatting.date(interval.start, calendar, Formatting::abbreviatedDateSkeleton),
                  formatting.date(interval.end, calendar, Formatting::abbreviatedDateSkeleton));
    if (kind == ReportKind::incomeExpense) {
        if (const std::optional<Instant> first = firstListedMonth(interval, calendar)) {
            text += QStringLiteral(" (months shown: %1 \u2013 %2)")
                        .arg(formatting.date(*first, calendar, shortMonthYearSkeleton),
                            formatting.date(interval.end, calendar, shortMonthYearSkeleton));
        }
    }
    return text;
}

} // namespace tobaru
