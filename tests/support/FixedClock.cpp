/*
 * Stores the given instant and calendar, which the clock then reports unchanged.
 */
#include "FixedClock.h"

namespace tobaru
{

FixedClock::FixedClock(Instant now, Calendar calendar)
    : m_now(now)
    , m_calendar(std::move(calendar))
{
}

} // namespace tobaru
