#include "ReportPeriod.h"

#include "index/LibraryIndex.h"

namespace tobaru
{

DateInterval ReportPeriod::interval(
    DateRangePreset range, const LibraryIndex& index, Instant now, const Calendar& calendar)
{
    return index.clamp(tobaru::interval(range, now, calendar));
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
    return QStringLiteral("%1 \u00B7 %2 \u2013 %3")
        .arg(title(range), formatting.date(interval.start, calendar, Formatting::abbreviatedDateSkeleton),
            formatting.date(interval.end, calendar, Formatting::abbreviatedDateSkeleton));
}

} // namespace tobaru
