#pragma once

#include "Calendar.h"
#include "Instant.h"

#include <QString>
#include <QStringView>

#include <optional>
#include <span>

namespace tobaru
{

// Every enumeration's raw text is its case name; fromRaw accepts exactly those names.
template <typename E> std::optional<E> fromRaw(QStringView text);
template <typename E> std::span<const E> allCases();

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

QString rawValue(DateRangePreset preset);
QString title(DateRangePreset preset);
template <> std::optional<DateRangePreset> fromRaw<DateRangePreset>(QStringView text);
template <> std::span<const DateRangePreset> allCases<DateRangePreset>();

// Both ends inclusive, relative to now in the calendar's time zone. The ranges that run up
// to today end at today's last second, not at now; thisMonth runs to the month's end.
DateInterval interval(DateRangePreset preset, Instant now, const Calendar& calendar);

} // namespace tobaru
