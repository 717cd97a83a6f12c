#pragma once

#include "money/Calendar.h"
#include "money/Instant.h"

#include <QStringView>

#include <optional>
#include <span>
#include <string_view>

namespace tobaru
{

// Statement dates. A fixed table of patterns (in the "en_US_POSIX" sense: English month
// abbreviations, never lenient: the whole text must match and the day must exist), the choice
// of one pattern for a whole CSV column, the QIF date forms and the OFX date stamp. Dates are
// the start of their day (or the stated time) in the calendar's time zone.
//
// Matching is done by hand from the pattern table, so a column of half a million dates costs no
// formatter per cell.
class DateParser
{
public:
    // Two-digit years fall in the hundred years from fifty years before `now`'s year to forty-nine
    // after it.
    DateParser(Calendar calendar, Instant now);

    // The patterns in the order that decides every tie.
    static std::span<const std::string_view> patterns();

    // The first pattern of the table that reads every non-empty sample, or none (also for no
    // samples at all).
    std::optional<std::string_view> bestFormat(std::span<const QStringView> samples) const;
    // The text trimmed of spaces and tabs, read with the preferred pattern if one is given, then
    // with each pattern of the table in order.
    std::optional<Instant> parse(QStringView text, std::optional<std::string_view> preferred = std::nullopt) const;
    // QIF dates: month, day and year separated by "/", "'" or "-" (spaces ignored), with
    // two-digit years from 1970 to 2069, or year, month and day when the first number has four
    // digits. Anything else is tried against the pattern table.
    std::optional<Instant> parseQIF(QStringView text) const;
    // The OFX stamp: its first eight characters as yyyyMMdd; time and zone are ignored.
    std::optional<Instant> parseOFX(QStringView text) const;

private:
    struct Fields {
        int year = 0;
        int month = 0;
        int day = 0;
        int hour = 0;
        int minute = 0;
        int second = 0;
    };

    // Whether the pattern reads the whole text to a date that exists.
    bool matches(std::size_t pattern, QStringView text, Fields& fields) const;
    std::optional<std::size_t> firstMatch(QStringView text, std::optional<std::size_t> preferred, Fields& fields) const;
    std::optional<Instant> instant(const Fields& fields) const;

    Calendar m_calendar;
    int m_firstTwoDigitYear;
};

} // namespace tobaru
