/*
 * Reads CLOCK_BOOTTIME, which keeps counting through suspend, as whole milliseconds.
 */
#include "BootTimeClock.h"

#include <time.h>

namespace tobaru
{

std::int64_t BootTimeClock::milliseconds() const
{
    timespec now {};
    clock_gettime(CLOCK_BOOTTIME, &now);
    // For example, 5 s and 2,500,000 ns give 5002; the sub-millisecond rest is dropped.
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

} // namespace tobaru
