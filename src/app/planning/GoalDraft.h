#pragma once

#include "model/SavingsGoal.h"
#include "money/Instant.h"

#include <QStringList>
#include <QUuid>

#include <optional>

namespace tobaru
{

class Calendar;
struct Library;

// The working copy of the goal editor. A new goal starts as "star", target 1000, saved 0, with
// a target date one year from now; a goal that no longer exists starts the same way but keeps
// editing's title and delete button.
class GoalDraft
{
public:
    GoalDraft(std::optional<QUuid> goalID, const Library& library, Instant now, const Calendar& calendar);

    SavingsGoal goal;
    bool hasDate = true;
    Instant date;
    // The date field holds text that is no date; it counts only while the goal has a date.
    bool unreadableDate = false;

    bool isNew() const { return !m_goalID; }
    QString title() const;
    QString actionName() const;
    // Save needs a name (as typed, spaces count), a target above zero and a date that reads.
    bool canSave() const;

    // The icons offered, in order.
    static const QStringList& symbolNames();

    // What Save stores: the goal with the target date when it has one.
    SavingsGoal saved() const;
    // Writes the goal in its place, or appends it when none has its id.
    void apply(Library& library) const;
    // Removes the goal.
    void remove(Library& library) const;

private:
    std::optional<QUuid> m_goalID;
};

} // namespace tobaru
