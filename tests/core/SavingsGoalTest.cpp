/*
 * Checks SavingsGoal's two derived values with table-driven cases: progress() as the saved share
 * of the target, and monthlyContributionNeeded() as the rest of the target spread over the whole
 * calendar months left before the target date, counted in the Toronto calendar. Amounts come from
 * strings through dec(), so each expected decimal is written exactly as it should compare.
 */
#include "model/SavingsGoal.h"
#include "support/TestCalendar.h"
#include "support/TestDecimal.h"

#include <gtest/gtest.h>

using namespace tobaru;

namespace
{

// Noon keeps the instant well inside the day. The optional from date() is dereferenced, so the
// test assumes every date it asks for exists.
Instant onDay(int year, int month, int day)
{
    return *toronto().date(year, month, day, 12);
}

} // namespace

TEST(SavingsGoalTest, ProgressIsTheSavedShareClampedToOneAndZero)
{
    struct Case {
        const char* target;
        const char* saved;
        double progress;
    };
    // A zero or negative target gives 0 instead of a division. The 1e±6000 rows keep the clamp
    // honest at magnitudes far outside a double's range: a share above 1, below 0 or not finite
    // would fail them.
    const Case cases[] = {
        {"1000", "250", 0.25},
        {"1000", "1500", 1},
        {"1000", "-5", 0},
        {"0", "50", 0},
        {"-10", "-50", 0},
        {"1000", "1000", 1},
        {"3", "1", 1.0 / 3},
        {"1e-6000", "1e6000", 1},
        {"1e6000", "1e-6000", 0},
    };
    for (const Case& c : cases) {
        const SavingsGoal goal {.target = dec(c.target), .saved = dec(c.saved)};
        EXPECT_DOUBLE_EQ(goal.progress(), c.progress) << c.saved << " of " << c.target;
    }
}

TEST(SavingsGoalTest, MonthlyContributionOverTheWholeMonthsLeft)
{
    struct Case {
        const char* name;
        const char* target;
        const char* saved;
        std::optional<Instant> targetDate;
        Instant from;
        std::optional<const char*> monthly;
    };
    const Instant jan15 = onDay(2027, 1, 15);
    // Worked example: a target of 1200 with 200 saved leaves 1000. Twelve whole months give
    // 83.333…, expected as 83.33, while ending one day earlier counts eleven, and 1000/11 =
    // 90.909… gives 90.91. Less than one whole month asks for the whole remainder. No target date,
    // or savings at or past the target, gives no value.
    const Case cases[] = {
        {"twelve months", "1200", "200", onDay(2028, 1, 15), jan15, "83.33"},
        {"a day short of twelve months counts eleven", "1200", "200", onDay(2028, 1, 14), jan15, "90.91"},
        {"a partial month does not count", "100", "0", onDay(2027, 3, 14), jan15, "100"},
        {"two whole months", "100", "0", onDay(2027, 3, 15), jan15, "50"},
        {"three months", "100", "0", onDay(2027, 4, 15), jan15, "33.33"},
        {"halves round away from zero", "200", "0", onDay(2027, 4, 15), jan15, "66.67"},
        // The target is a day: the hours of the two instants do not shorten the count.
        {"a year on at an earlier hour is twelve months", "9500", "0", *toronto().date(2028, 1, 15, 9),
            jan15.addingSeconds(5), "791.67"},
        {"from late evening to the morning two months on", "100", "0", *toronto().date(2027, 3, 15, 0, 30),
            *toronto().date(2027, 1, 15, 23, 59), "50"},
        {"the day before a month on is still no whole month", "100", "0", *toronto().date(2027, 2, 14, 23, 59),
            *toronto().date(2027, 1, 15, 0, 1), "100"},
        {"ten days ahead asks for everything", "1000", "0", onDay(2027, 1, 25), jan15, "1000"},
        {"a passed target date asks for everything", "1000", "0", onDay(2026, 6, 1), jan15, "1000"},
        {"no target date", "1000", "0", std::nullopt, jan15, std::nullopt},
        {"reached", "1000", "1000", onDay(2028, 1, 1), jan15, std::nullopt},
        {"passed", "1000", "1200", onDay(2028, 1, 1), jan15, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SavingsGoal goal {.target = dec(c.target), .saved = dec(c.saved), .targetDate = c.targetDate};
        const auto monthly = goal.monthlyContributionNeeded(c.from, toronto());
        // ASSERT stops the test at this case on a mismatch, so the dereference below never runs on
        // an empty optional.
        ASSERT_EQ(monthly.has_value(), c.monthly.has_value());
        if (monthly) {
            EXPECT_EQ(*monthly, dec(*c.monthly)) << monthly->toString();
        }
    }
}
