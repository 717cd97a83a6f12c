#pragma once

#include "money/Calendar.h"
#include "money/EnumText.h"
#include "money/Instant.h"

#include <optional>

namespace tobaru
{

// How often a reminder falls due.
enum class Frequency { once, weekly, biweekly, monthly, quarterly, yearly };

template <> struct EnumInfo<Frequency> {
    static constexpr std::array<std::string_view, 6> rawValues
        = {"once", "weekly", "biweekly", "monthly", "quarterly", "yearly"};
    static constexpr std::array<std::string_view, 6> titles
        = {"Once", "Weekly", "Every 2 Weeks", "Monthly", "Quarterly", "Yearly"};
};

// The due date after `after`: 7 or 14 calendar days (keeping the wall time), or 1, 3 or 12
// months (the day clamped to the target month's last day). None for `once`, or when the
// calendar cannot form the date.
std::optional<Instant> next(Frequency frequency, Instant after, const Calendar& calendar);

} // namespace tobaru
