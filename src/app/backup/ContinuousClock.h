#pragma once

#include <cstdint>

namespace tobaru
{

// A clock that keeps counting while the computer sleeps, for waits measured in hours: a timer
// alone stops with the system, so a wait of an hour could last days.
class ContinuousClock
{
public:
    virtual ~ContinuousClock() = default;

    // Milliseconds since some fixed point, never going back, counting time asleep.
    virtual std::int64_t milliseconds() const = 0;
};

} // namespace tobaru
