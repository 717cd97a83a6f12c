/*
 * Classifies a reminder as income and lists its due dates, stepping each date from the previous
 * one by its frequency.
 */
#include "model/ScheduledTransaction.h"

#include "model/ModelHash.h"

namespace tobaru
{

bool ScheduledTransaction::isIncome() const
{
    // A transfer never counts as income, even when its amount is above zero.
    return amount.signum() > 0 && !transferAccountID;
}

std::vector<Instant> ScheduledTransaction::occurrences(Instant through, const Calendar& calendar) const
{
    std::vector<Instant> dates;
    std::optional<Instant> current = nextDate;
    // Stops at the first of these: no further date, past `through`, past `endDate`, or 500 dates.
    while (current && *current <= through && dates.size() < maxOccurrences && (!endDate || *current <= *endDate)) {
        dates.push_back(*current);
        // An absent next date ends the loop.
        current = next(frequency, *current, calendar);
    }
    return dates;
}

size_t qHash(const ScheduledTransaction& s, size_t seed)
{
    return ModelHash(seed)
        .add(s.id)
        .add(s.payee)
        .add(s.accountID)
        .add(s.amount)
        .add(s.categoryID)
        .add(s.transferAccountID)
        .add(s.memo)
        .add(s.frequency)
        .add(s.nextDate)
        .add(s.endDate)
        .add(s.autoEnter)
        .result();
}

} // namespace tobaru
