#pragma once

#include "money/Calendar.h"
#include "money/Decimal.h"
#include "money/Instant.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace tobaru
{

// A named amount to put aside, optionally by a date. Bookkeeping of intent only: it names no
// account, and the user keeps `saved` up to date.
struct SavingsGoal {
    QUuid id {};
    QString name {};
    // A system symbol name, mapped to an icon by the view kit.
    QString symbolName {};
    Decimal target {};
    Decimal saved {};
    std::optional<Instant> targetDate {};

    // saved / target clamped to 0...1, and 0 when the target is not above zero. For a gauge.
    double progress() const;
    // What must be saved each month from `from` to reach the target by `targetDate`, rounded
    // to cents: the remaining amount over the whole months left (at least 1), counted between
    // the two calendar days. Absent without a target date or once the goal is reached.
    std::optional<Decimal> monthlyContributionNeeded(Instant from, const Calendar& calendar) const;

    friend bool operator==(const SavingsGoal&, const SavingsGoal&) = default;
};

size_t qHash(const SavingsGoal& goal, size_t seed = 0);

} // namespace tobaru
