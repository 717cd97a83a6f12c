#pragma once

#include "model/Library.h"
#include "money/Calendar.h"
#include "money/Instant.h"

#include <QString>

namespace tobaru
{

// A complete demonstration library: one household's finances from the start of the sixth month
// before `now` up to `now`, with eight accounts, the default categories, paycheques, bills,
// transfers, card spending, securities with weekly prices, investment entries, reminders, a
// budget and savings goals.
//
// Everything that looks random comes from a SplitMix64 generator with a fixed seed, drawn in a
// fixed order, so the same `now`, calendar and currency always give the same library apart from
// its ids (every entity gets a fresh random id).
class SampleLibrary
{
public:
    SampleLibrary() = delete;

    static constexpr std::uint64_t seed = 20261010;

    static Library make(Instant now, const QString& currencyCode, const Calendar& calendar);
};

} // namespace tobaru
