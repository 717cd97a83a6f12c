#pragma once

#include "money/Clock.h"

namespace tobaru
{

// A clock that stands still until a test moves it.
class FixedClock : public Clock
{
public:
    explicit FixedClock(Instant now, Calendar calendar = Calendar::utc());

    Instant now() const override { return m_now; }
    Calendar calendar() const override { return m_calendar; }

    void setNow(Instant now) { m_now = now; }

private:
    Instant m_now;
    Calendar m_calendar;
};

} // namespace tobaru
