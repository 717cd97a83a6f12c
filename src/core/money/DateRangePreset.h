#pragma once

#include "Calendar.h"
#include "EnumText.h"
#include "Instant.h"

#include <QString>
#include <QStringView>

namespace tobaru
{

// The named date ranges of the reports screen, the dashboard cards, the categories screen
// and the register's date filter. The raw value is stored as a setting.
enum class DateRangePreset {
    thisMonth,
    lastMonth,
    last3Months,
    yearToDate,
    last12Months,
    lastYear,
    allTime,
};

// rawValue, title, fromRaw and allCases come from EnumText.h.
template <> struct EnumInfo<DateRangePreset> {
    static constexpr std::array<std::string_view, 7> rawValues
        = {"thisMonth", "lastMonth", "last3Months", "yearToDate", "last12Months", "lastYear", "allTime"};
    static constexpr std::array<std::string_view, 7> titles
        = {"This Month", "Last Month", "Last 3 Months", "Year to Date", "Last 12 Months", "Last Year", "All Dates"};
};

// Both ends inclusive, relative to now in the calendar's time zone. The ranges that run up
// to today end at today's last second, not at now; thisMonth runs to the month's end.
DateInterval interval(DateRangePreset preset, Instant now, const Calendar& calendar);

} // namespace tobaru
