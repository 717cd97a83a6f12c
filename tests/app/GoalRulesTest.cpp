/*
 * Checks the savings-goal rules apart from any screen. GoalProgress gives advice, a default
 * contribution and texts for a goal at a pinned time in the Toronto calendar, and its adjust step
 * changes a goal's saved amount by id inside a Library. GoalDraft loads a goal for editing or
 * starts a new one, then writes it back or removes it. Every goal comes from the goal helper with
 * a fresh id, the name Trip and the airplane symbol, so cases differ only in target, saved amount
 * and date.
 */
#include "core/IndexTestLibrary.h"

#include "kit/Formatting.h"
#include "model/Library.h"
#include "planning/GoalDraft.h"
#include "planning/GoalProgress.h"
#include "support/TestCalendar.h"

#include <gtest/gtest.h>

using namespace tobaru;
using namespace tobaru::test;

namespace
{

// Midday unless an hour is given; the optional from toronto().date is dereferenced, so the date
// asked for must exist in that calendar.
Instant torontoTime(int y, int m, int d, int h = 12)
{
    return *toronto().date(y, m, d, h);
}

SavingsGoal goal(const char* target, const char* saved, std::optional<Instant> date = std::nullopt)
{
    SavingsGoal g;
    g.id = QUuid::createUuid();
    g.name = QStringLiteral("Trip");
    g.symbolName = QStringLiteral("airplane");
    g.target = dec(target);
    g.saved = dec(saved);
    g.targetDate = date;
    return g;
}

} // namespace

TEST(GoalRulesTest, AdviceAndTheAmountThePopupOpensWith)
{
    const Instant now = torontoTime(2026, 3, 15);
    const Formatting english(QLocale(QLocale::English, QLocale::Canada));
    // Each case gives the advice, the amount the contribution popup starts with, and the advice
    // sentence. A reached goal gets no advice even with a date, and without monthly advice the
    // popup starts at 100. With a date, 1200 over twelve months asks 100 a month, while the 750
    // left with under two months to go, or the 600 left for a date already past, is asked all at
    // once.
    const struct {
        const char* name;
        SavingsGoal goal;
        GoalProgress::Advice advice;
        const char* contribution;
        QString text;
    } cases[] = {
        {"reached, even with a date", goal("1000", "1000", torontoTime(2027, 3, 15)), GoalProgress::Advice::reached,
            "100", ""},
        {"no date", goal("1000", "200"), GoalProgress::Advice::none, "100", ""},
        {"twelve months ahead", goal("1200", "0", torontoTime(2027, 3, 15)), GoalProgress::Advice::saveMonthly, "100",
            "Save $100.00 a month to stay on track."},
        {"under two months ahead", goal("1000", "250", torontoTime(2026, 5, 1)), GoalProgress::Advice::saveMonthly,
            "750", "Save $750.00 a month to stay on track."},
        {"in the past", goal("1000", "400", torontoTime(2025, 1, 1)), GoalProgress::Advice::saveMonthly, "600",
            "Save $600.00 a month to stay on track."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GoalProgress::advice(c.goal, now, toronto()), c.advice);
        EXPECT_EQ(GoalProgress::defaultContribution(c.goal, now, toronto()), dec(c.contribution));
        EXPECT_EQ(GoalProgress::adviceText(c.goal, now, toronto(), u"CAD", english), c.text);
    }
    // targetText shows the month and year of the target date, and is empty for a goal without one.
    EXPECT_EQ(GoalProgress::targetText(goal("1", "0", torontoTime(2027, 12, 1)), toronto(), english),
        QStringLiteral("Target Dec 2027"));
    EXPECT_EQ(GoalProgress::targetText(goal("1", "0"), toronto(), english), QString());
}

TEST(GoalRulesTest, AdjustingWorksOnTheGoalAsTheLibraryHoldsItNow)
{
    Library library(QStringLiteral("CAD"));
    const SavingsGoal opened = goal("1000", "300");
    // The goal under test is second, so index 1 checks it while the first goal shows adjust finds
    // it by id, not by position.
    library.goals.push_back(goal("50", "5"));
    library.goals.push_back(opened);

    // Another edit raised the saved amount after the popup opened: it is kept.
    library.goals.modify(1, [](SavingsGoal& g) { g.saved = dec("500"); });
    // adjust adds to the saved amount the library holds now, 500 + 100 = 600, not to the 300 the
    // popup opened with, and leaves the name alone.
    GoalProgress::adjust(library, opened.id, dec("100"));
    EXPECT_EQ(library.goals[1].saved, dec("600"));
    EXPECT_EQ(library.goals[1].name, opened.name);

    // A withdrawal past zero leaves zero.
    GoalProgress::adjust(library, opened.id, dec("-1000.50"));
    // 600 - 1000.50 would go below zero, so saved stops at 0.
    EXPECT_EQ(library.goals[1].saved, dec("0"));

    // A goal deleted meanwhile is not brought back.
    library.goals.erase(1);
    // The id is no longer there, so adjust does nothing and the library still holds only the first
    // goal.
    GoalProgress::adjust(library, opened.id, dec("100"));
    EXPECT_EQ(library.goals.size(), 1u);

    // Any negative amount, even one cent, is a withdrawal; zero counts as a contribution.
    EXPECT_EQ(GoalProgress::actionName(dec("-0.01")), QStringLiteral("Withdraw from Goal"));
    EXPECT_EQ(GoalProgress::actionName(dec("0")), QStringLiteral("Contribute to Goal"));
}

TEST(GoalRulesTest, DraftDefaultsLoadingAndSaving)
{
    const Instant now = torontoTime(2026, 3, 15, 9);
    Library library(QStringLiteral("CAD"));
    const SavingsGoal stored = goal("5000", "120");
    library.goals.push_back(stored);

    // No id means a new goal: star symbol, target 1000, nothing saved, and a date one year after
    // now at the same hour; it starts unsaveable.
    const GoalDraft fresh(std::nullopt, library, now, toronto());
    EXPECT_EQ(fresh.title(), QStringLiteral("New Savings Goal"));
    EXPECT_EQ(fresh.goal.symbolName, QStringLiteral("star"));
    EXPECT_EQ(fresh.goal.target, dec("1000"));
    EXPECT_EQ(fresh.goal.saved, dec("0"));
    EXPECT_TRUE(fresh.hasDate);
    EXPECT_EQ(fresh.date, torontoTime(2027, 3, 15, 9));
    EXPECT_FALSE(fresh.canSave());

    const struct {
        QString name;
        const char* target;
        bool canSave;
    } rules[] = {{"Fund", "1000", true}, {"   ", "1", true}, {"Fund", "0", false}, {"Fund", "-5", false}};
    for (const auto& r : rules) {
        GoalDraft draft(std::nullopt, library, now, toronto());
        draft.goal.name = r.name;
        draft.goal.target = dec(r.target);
        EXPECT_EQ(draft.canSave(), r.canSave) << r.name.toStdString() << " " << r.target;
    }

    // Loading an existing id copies the stored goal as it is; with no stored date hasDate is off,
    // but date still holds the default a year ahead, which apply writes once hasDate is switched
    // on.
    GoalDraft edit(stored.id, library, now, toronto());
    EXPECT_EQ(edit.title(), QStringLiteral("Edit Goal"));
    EXPECT_EQ(edit.goal, stored);
    EXPECT_FALSE(edit.hasDate);
    edit.hasDate = true;
    // A negative saved amount is written as given; apply does not hold it at zero the way adjust
    // does.
    edit.goal.saved = dec("-20");
    edit.apply(library);
    ASSERT_EQ(library.goals.size(), 1u);
    EXPECT_EQ(library.goals[0].saved, dec("-20"));
    EXPECT_EQ(library.goals[0].targetDate, torontoTime(2027, 3, 15, 9));
    // remove takes the goal out of the library, leaving it empty.
    edit.remove(library);
    EXPECT_TRUE(library.goals.empty());

    // An id that is gone starts like a new goal but keeps editing's title, and appends.
    GoalDraft gone(QUuid::createUuid(), library, now, toronto());
    EXPECT_EQ(gone.actionName(), QStringLiteral("Edit Goal"));
    EXPECT_EQ(gone.goal.target, dec("1000"));
    gone.goal.name = QStringLiteral("Car");
    // No goal has that id, so apply appends, and the count goes from zero to one.
    gone.apply(library);
    EXPECT_EQ(library.goals.size(), 1u);
}
