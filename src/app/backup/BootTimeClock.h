#pragma once

#include "backup/ContinuousClock.h"

namespace tobaru
{

// The system's CLOCK_BOOTTIME: time since boot, suspend included.
class BootTimeClock : public ContinuousClock
{
public:
    std::int64_t milliseconds() const override;
};

} // namespace tobaru
