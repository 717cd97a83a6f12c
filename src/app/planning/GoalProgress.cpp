/*
 * Static helpers that turn a SavingsGoal into a goal card's advice and texts, and that apply a
 * contribution or withdrawal to the library. Each text helper returns an empty string when there
 * is nothing to say.
 */
#include "GoalProgress.h"

#include "kit/Formatting.h"
#include "model/Library.h"

namespace tobaru
{

GoalProgress::Advice GoalProgress::advice(const SavingsGoal& goal, Instant now, const Calendar& calendar)
{
    if (goal.progress() >= 1.0) {
        return Advice::reached;
    }
    // An empty optional from monthlyContributionNeeded gives none.
    return goal.monthlyContributionNeeded(now, calendar) ? Advice::saveMonthly : Advice::none;
}

QString GoalProgress::adviceText(
    const SavingsGoal& goal, Instant now, const Calendar& calendar, QStringView currencyCode, const Formatting& f)
{
    if (advice(goal, now, calendar) != Advice::saveMonthly) {
        return {};
    }
    // advice() returns saveMonthly only when this optional held a value for the same goal, now and
    // calendar, so dereferencing it here is sound.
    const Decimal monthly = *goal.monthlyContributionNeeded(now, calendar);
    return QStringLiteral("Save ") + f.currency(monthly, currencyCode) + QStringLiteral(" a month to stay on track.");
}

QString GoalProgress::targetText(const SavingsGoal& goal, const Calendar& calendar, const Formatting& formatting)
{
    if (!goal.targetDate) {
        return {};
    }
    return QStringLiteral("Target ") + formatting.date(*goal.targetDate, calendar, u"yMMM");
}

Decimal GoalProgress::defaultContribution(const SavingsGoal& goal, Instant now, const Calendar& calendar)
{
    return goal.monthlyContributionNeeded(now, calendar).value_or(Decimal(100));
}

QString GoalProgress::actionName(const Decimal& amount)
{
    // Zero counts as a contribution.
    return amount.isNegative() ? QStringLiteral("Withdraw from Goal") : QStringLiteral("Contribute to Goal");
}

void GoalProgress::adjust(Library& library, const QUuid& goalID, const Decimal& amount)
{
    // The goal is looked up by id at apply time, so the amount lands on the goal as the library
    // holds it now.
    const auto position = library.goals.indexOfId(goalID);
    if (!position) {
        return;
    }
    library.goals.modify(*position, [&amount](SavingsGoal& goal) {
        const Decimal sum = goal.saved + amount;
        // Example: saved 50 with amount −80 gives a sum of −30, which is stored as 0; the
        // withdrawal beyond the balance is dropped.
        goal.saved = sum.isNegative() ? Decimal(0) : sum;
    });
}

} // namespace tobaru
