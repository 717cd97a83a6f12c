#include "model/SavingsGoal.h"

#include "model/ModelHash.h"

#include <cmath>

namespace tobaru
{

double SavingsGoal::progress() const
{
    if (target.signum() <= 0) {
        return 0;
    }
    double fraction = 0;
    try {
        fraction = (saved / target).doubleValue();
    } catch (const DecimalError&) {
        // A quotient beyond the decimal range (amounts at its far ends, from an edited file):
        // it is far above 1 exactly when more than the target is saved.
        return saved > target ? 1 : 0;
    }
    if (std::isnan(fraction) || fraction < 0) {
        return 0;
    }
    return fraction > 1 ? 1 : fraction;
}

std::optional<Decimal> SavingsGoal::monthlyContributionNeeded(Instant from, const Calendar& calendar) const
{
    if (!targetDate || saved >= target) {
        return std::nullopt;
    }
    // The target is a day: whole months between the two calendar days, whatever the times of
    // day (a goal made now for a year from now has twelve months to go, not eleven).
    const int months = std::max(1, calendar.monthsBetween(calendar.startOfDay(from), calendar.startOfDay(*targetDate)));
    return ((target - saved) / Decimal(months)).rounded(2, RoundingMode::plain);
}

size_t qHash(const SavingsGoal& g, size_t seed)
{
    return ModelHash(seed)
        .add(g.id)
        .add(g.name)
        .add(g.symbolName)
        .add(g.target)
        .add(g.saved)
        .add(g.targetDate)
        .result();
}

} // namespace tobaru
