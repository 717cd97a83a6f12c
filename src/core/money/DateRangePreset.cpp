#include "DateRangePreset.h"

#include <array>

namespace tobaru
{

namespace
{

struct PresetInfo {
    DateRangePreset preset;
    const char16_t* rawValue;
    const char16_t* title;
};

constexpr std::array<PresetInfo, 7> presetInfo = {{
    {DateRangePreset::thisMonth, u"thisMonth", u"This Month"},
    {DateRangePreset::lastMonth, u"lastMonth", u"Last Month"},
    {DateRangePreset::last3Months, u"last3Months", u"Last 3 Months"},
    {DateRangePreset::yearToDate, u"yearToDate", u"Year to Date"},
    {DateRangePreset::last12Months, u"last12Months", u"Last 12 Months"},
    {DateRangePreset::lastYear, u"lastYear", u"Last Year"},
    {DateRangePreset::allTime, u"allTime", u"All Dates"},
}};

constexpr std::array<DateRangePreset, presetInfo.size()> presets = [] {
    std::array<DateRangePreset, presetInfo.size()> all {};
    for (std::size_t i = 0; i < presetInfo.size(); ++i)
        all[i] = presetInfo[i].preset;
    return all;
}();

const PresetInfo& info(DateRangePreset preset)
{
    return presetInfo[static_cast<std::size_t>(preset)];
}

} // namespace

QString rawValue(DateRangePreset preset)
{
    return QString::fromUtf16(info(preset).rawValue);
}

QString title(DateRangePreset preset)
{
    return QString::fromUtf16(info(preset).title);
}

template <> std::optional<DateRangePreset> fromRaw<DateRangePreset>(QStringView text)
{
    for (const auto& entry : presetInfo) {
        if (text == QStringView(entry.rawValue))
            return entry.preset;
    }
    return std::nullopt;
}

template <> std::span<const DateRangePreset> allCases<DateRangePreset>()
{
    return presets;
}

DateInterval interval(DateRangePreset preset, Instant now, const Calendar& calendar)
{
    const Instant monthStart = calendar.startOfMonth(now);
    const Instant endOfToday = calendar.endOfDay(now);
    // A step keeps the wall time of its origin; taking the month's start again keeps a month
    // whose first midnight fell in a gap (so began later) from shortening the months before it.
    const auto monthStartBefore = [&](Instant from, int months) {
        const auto shifted = calendar.addingMonths(from, -months);
        return shifted ? calendar.startOfMonth(*shifted) : from;
    };
    const auto firstOfYear = calendar.date(calendar.year(now), 1, 1);
    const Instant yearStart = firstOfYear ? calendar.startOfMonth(*firstOfYear) : monthStart;

    switch (preset) {
    case DateRangePreset::thisMonth:
        return {monthStart, calendar.endOfMonth(now)};
    case DateRangePreset::lastMonth: {
        const Instant previous = monthStartBefore(monthStart, 1);
        return {previous, calendar.endOfMonth(previous)};
    }
    case DateRangePreset::last3Months:
        return {monthStartBefore(monthStart, 2), endOfToday};
    case DateRangePreset::yearToDate:
        return {yearStart, endOfToday};
    case DateRangePreset::last12Months:
        return {monthStartBefore(monthStart, 11), endOfToday};
    case DateRangePreset::lastYear:
        return {monthStartBefore(yearStart, 12), yearStart.addingSeconds(-1)};
    case DateRangePreset::allTime:
        return {Instant::distantPast(), Instant::distantFuture()};
    }
    return {Instant::distantPast(), Instant::distantFuture()};
}

} // namespace tobaru
