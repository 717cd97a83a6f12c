#pragma once

#include "model/SavingsGoal.h"
#include "money/Decimal.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace tobaru
{

class Calendar;
class Formatting;
struct Library;

// What a goal card says and what its contribution popover does.
class GoalProgress
{
public:
    enum class Advice { reached, saveMonthly, none };

    // Reached once saved covers the target (no monthly figure then, whatever the date);
    // otherwise the monthly amount when the goal has one.
    static Advice advice(const SavingsGoal& goal, Instant now, const Calendar& calendar);
    // "Save $X a month to stay on track.", or empty unless the advice is saveMonthly.
    static QString adviceText(
        const SavingsGoal& goal, Instant now, const Calendar& calendar, QStringView currencyCode, const Formatting& f);
    // "Target Dec 2027", or empty without a target date.
    static QString targetText(const SavingsGoal& goal, const Calendar& calendar, const Formatting& formatting);

    // The amount the popover opens with: the monthly amount needed, else 100.
    static Decimal defaultContribution(const SavingsGoal& goal, Instant now, const Calendar& calendar);
    // "Withdraw from Goal" below zero, "Contribute to Goal" otherwise: the sign of the amount
    // that reaches the goal decides, not the button.
    static QString actionName(const Decimal& amount);
    // Adds `amount` to the goal's saved amount as the library holds it now, never below zero.
    // A goal that is gone stays gone.
    static void adjust(Library& library, const QUuid& goalID, const Decimal& amount);
};

} // namespace tobaru
