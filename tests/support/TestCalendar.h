#pragma once

// The calendar most tests reckon in: Toronto, which has daylight saving time.

#include "money/Calendar.h"

namespace tobaru
{

inline const Calendar& toronto()
{
    static const Calendar calendar(QByteArrayLiteral("America/Toronto"));
    return calendar;
}

} // namespace tobaru
