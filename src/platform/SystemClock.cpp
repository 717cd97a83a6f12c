/*
 * Reads the wall clock as microseconds since 1970 and keeps the system calendar taken once at
 * construction.
 */
#include "SystemClock.h"

#include <chrono>

namespace tobaru
{

SystemClock::SystemClock()
    : m_calendar(Calendar::system())
{
}

Instant SystemClock::now() const
{
    const auto since1970 = std::chrono::system_clock::now().time_since_epoch();
    return Instant::fromMicroseconds(std::chrono::duration_cast<std::chrono::microseconds>(since1970).count());
}

} // namespace tobaru
