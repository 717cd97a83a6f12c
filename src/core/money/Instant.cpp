/*
 * Formats an Instant as a UTC ISO 8601 timestamp. Its floored seconds split into a day count,
 * which CivilDate turns into a calendar date, and a second of the day.
 */
#include "Instant.h"

#include "CivilDate.h"

#include <cstdio>

namespace tobaru
{

QString Instant::toIso8601() const
{
    const std::int64_t secs = seconds();
    const std::int64_t days = CivilDate::floorDiv(secs, CivilDate::secondsPerDay);
    const std::int64_t secOfDay = secs - days * CivilDate::secondsPerDay;
    const CivilDate date = CivilDate::fromDays(days);
    char text[128];
    // The year pads to four digits, so year 999 prints as 0999.
    std::snprintf(text, sizeof text, "%04lld-%02d-%02dT%02lld:%02lld:%02lldZ", static_cast<long long>(date.year),
        date.month, date.day, static_cast<long long>(secOfDay / 3600), static_cast<long long>(secOfDay / 60 % 60),
        static_cast<long long>(secOfDay % 60));
    return QString::fromLatin1(text);
}

} // namespace tobaru
