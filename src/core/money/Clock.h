#pragma once

#include "money/Calendar.h"
#include "money/Instant.h"

namespace tobaru
{

// Where the core learns the current instant and the user's calendar. The application hands one
// in (reading the system's clock and zone); tests pin both.
class Clock
{
public:
    virtual ~Clock() = default;

    virtual Instant now() const = 0;
    virtual Calendar calendar() const = 0;
};

} // namespace tobaru
