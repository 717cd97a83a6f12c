/*
 * Holds the goal editor's working copy and writes it to the library. A new goal starts from
 * defaults, and an existing goal is copied in. The target date is kept apart in date and hasDate
 * until saved() joins them.
 */
#include "GoalDraft.h"

#include "model/Library.h"
#include "money/Calendar.h"
#include "ops/LibraryOperations.h"

namespace tobaru
{

GoalDraft::GoalDraft(std::optional<QUuid> goalID, const Library& library, Instant now, const Calendar& calendar)
    : date(calendar.addingYears(now, 1).value_or(now))
    , m_goalID(goalID)
{
    goal.id = QUuid::createUuid();
    goal.symbolName = QStringLiteral("star");
    goal.target = Decimal(1000);
    goal.saved = Decimal(0);
    // An id that is not found leaves the defaults and the fresh id, while isNew stays false.
    if (goalID) {
        if (const SavingsGoal* stored = library.goals.findById(*goalID)) {
            goal = *stored;
            hasDate = stored->targetDate.has_value();
            if (stored->targetDate) {
                date = *stored->targetDate;
            }
        }
    }
}

QString GoalDraft::title() const
{
    return isNew() ? QStringLiteral("New Savings Goal") : QStringLiteral("Edit Goal");
}

QString GoalDraft::actionName() const
{
    return isNew() ? QStringLiteral("New Goal") : QStringLiteral("Edit Goal");
}

bool GoalDraft::canSave() const
{
    // A target of 0 or less blocks saving; an unreadable date blocks it only while the date is
    // switched on.
    return !goal.name.isEmpty() && goal.target > Decimal(0) && !(hasDate && unreadableDate);
}

const QStringList& GoalDraft::symbolNames()
{
    static const QStringList names {QStringLiteral("star"), QStringLiteral("lifepreserver"), QStringLiteral("airplane"),
        QStringLiteral("car"), QStringLiteral("house"), QStringLiteral("graduationcap"), QStringLiteral("gift"),
        QStringLiteral("heart"), QStringLiteral("laptopcomputer"), QStringLiteral("pawprint"),
        QStringLiteral("bicycle"), QStringLiteral("ring")};
    return names;
}

SavingsGoal GoalDraft::saved() const
{
    SavingsGoal result = goal;
    // Turning the date off keeps date in the draft, so turning it back on restores it; only the
    // saved goal loses it.
    result.targetDate = hasDate ? std::optional<Instant>(date) : std::nullopt;
    return result;
}

void GoalDraft::apply(Library& library) const
{
    LibraryOperations::upsert(library, saved());
}

void GoalDraft::remove(Library& library) const
{
    const QUuid id = goal.id;
    // Removes by the draft's goal id; when no goal has that id, the library is left unchanged.
    library.goals.removeIf([&id](const SavingsGoal& g) { return g.id == id; });
}

} // namespace tobaru
