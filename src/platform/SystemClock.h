#pragma once

#include "money/Clock.h"

namespace tobaru
{

// The computer's clock and the system's time zone, read once when the clock is made.
class SystemClock : public Clock
{
public:
    SystemClock();

    Instant now() const override;
    Calendar calendar() const override { return m_calendar; }

private:
    Calendar m_calendar;
};

} // namespace tobaru
