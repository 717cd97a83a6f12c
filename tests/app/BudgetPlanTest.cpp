/*
 * Tests the monthly budget plan on top of the planning fixture. It covers which category lines a
 * month shows and their actual, remaining and fraction figures, and month stepping across years
 * and a daylight-saving change. It also covers auto-fill from past monthly averages, and
 * committing or clearing amounts through the store. Each case loads a library derived from the
 * fixture's base, then reads the budget back from the store. Counting undo steps shows how many
 * edits were recorded.
 */
#include "PlanningFixture.h"

#include "planning/BudgetPlan.h"

namespace tobaru
{
namespace
{

using Line = BudgetPlan::Line;

class BudgetPlanTest : public PlanningFixture
{
protected:
    // The budget is replaced, not merged, so the default leaves no amounts at all; the new
    // transactions are appended to the base library's own.
    void withEntries(std::initializer_list<Transaction> entries, QHash<QUuid, Decimal> budget = {})
    {
        Library library = base;
        for (const Transaction& t : entries) {
            library.transactions.push_back(t);
        }
        library.budget = std::move(budget);
        load(library);
    }

    QList<Line> lines(Instant month, bool showAll = false) const
    {
        return BudgetPlan::lines(index(), month, showAll, calendar());
    }

    // Linear search by id. The pointer points into the given list, so that list must outlive it,
    // and it is null when the category has no line.
    const Line* line(const QList<Line>& list, const QUuid& id) const
    {
        for (const Line& l : list) {
            if (l.id == id) {
                return &l;
            }
        }
        return nullptr;
    }
};

TEST_F(BudgetPlanTest, LinesOfAMonth)
{
    // The transfer account keeps this -999 out of Food's figures: Food's actual below is 10, not
    // 1009.
    Transaction moved = entry(food, "-999", at(2026, 3, 10));
    moved.transferAccountID = savings;
    // For Groceries, -120 on the first plus a 15 refund in March's last minute gives 105 spent
    // against 100, so remaining is -5 and the fraction 1.05. Hydro's two entries fall one minute
    // before March and at the first instant after it.
    withEntries({entry(groceries, "-120", at(2026, 3, 1)), entry(groceries, "15", at(2026, 3, 31, 23, 59)),
                    entry(food, "-10", at(2026, 3, 12)), entry(salary, "3000", at(2026, 3, 13)),
                    entry(hydro, "-80", at(2026, 2, 28, 23, 59)), entry(hydro, "-1", at(2026, 4, 1)), moved},
        {{groceries, Decimal(100)}, {salary, Decimal(2500)}});
    const Instant march = at(2026, 3, 1);

    const QList<Line> shown = lines(march);
    QStringList names;
    for (const Line& l : shown) {
        names.append(l.name);
    }
    // Hydro had nothing in March: no row; Food counts only what was filed under it.
    EXPECT_EQ(names, (QStringList {"Food", "Groceries", "Salary"}));
    const Line* grocery = line(shown, groceries);
    ASSERT_TRUE(grocery);
    EXPECT_EQ(grocery->parent, QStringLiteral("Food"));
    EXPECT_EQ(grocery->actual, Decimal(105));
    EXPECT_EQ(grocery->remaining(), Decimal(-5));
    EXPECT_DOUBLE_EQ(grocery->fraction(), 1.05);
    const Line* foodLine = line(shown, food);
    EXPECT_EQ(foodLine->actual, Decimal(10));
    EXPECT_EQ(foodLine->budget, Decimal());
    EXPECT_EQ(foodLine->fraction(), 1.0) << "spending without a budget fills the bar";
    EXPECT_EQ(line(shown, salary)->remaining(), Decimal(-500)) << "more income than planned is below zero too";

    const QList<Line> all = lines(march, true);
    EXPECT_EQ(all.size(), 4);
    EXPECT_EQ(line(all, hydro)->fraction(), 0.0);

    const QList<Line> income = BudgetPlan::ofKind(all, CategoryKind::income);
    const QList<Line> spending = BudgetPlan::ofKind(all, CategoryKind::expense);
    // Spending totals 105 + 10 + Hydro's 0 = 115, against the only spending budget, Groceries'
    // 100, giving 1.15. Left to budget is planned income minus planned spending: 2500 - 100 =
    // 2400.
    EXPECT_EQ(BudgetPlan::totals(spending).actual, Decimal(115));
    EXPECT_DOUBLE_EQ(BudgetPlan::totals(spending).fraction(), 1.15);
    EXPECT_EQ(BudgetPlan::leftToBudget(income, spending), Decimal(2400));
    EXPECT_EQ(BudgetPlan::leftToBudget({}, {}), Decimal());
    EXPECT_EQ(BudgetPlan::totals({}).fraction(), 0.0);

    // May has no entries. Groceries and Salary still appear because they carry budgets; Food and
    // Hydro do not.
    EXPECT_EQ(lines(at(2026, 5, 1)).size(), 2) << "budgeted categories are listed in a quiet month";
}

TEST_F(BudgetPlanTest, PathsSortInPlainOrder)
{
    Library library = base;
    const QUuid zebra = QUuid::createUuid();
    const QUuid apple = QUuid::createUuid();
    library.categories.push_back(Category {zebra, QStringLiteral("Zebra"), CategoryKind::expense, {}, false});
    library.categories.push_back(Category {apple, QStringLiteral("apple"), CategoryKind::expense, {}, false});
    load(library);
    QStringList names;
    for (const Line& l : lines(at(2026, 3, 1), true)) {
        names.append(l.name);
    }
    // The order is not case-folded: capital "Zebra" comes before lowercase "apple".
    EXPECT_EQ(names, (QStringList {"Food", "Groceries", "Hydro", "Salary", "Zebra", "apple"}));
}

TEST_F(BudgetPlanTest, MonthSteps)
{
    struct Case {
        Instant from;
        int by;
        Instant to;
    };
    // Rolls over the year end in both directions and steps back a whole year.
    const Case cases[] = {
        {at(2025, 12, 1), 1, at(2026, 1, 1)},
        {at(2026, 1, 1), -1, at(2025, 12, 1)},
        {at(2026, 3, 1), 1, at(2026, 4, 1)},
        {at(2026, 3, 1), -12, at(2025, 3, 1)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BudgetPlan::shifted(c.from, c.by, calendar()), c.to);
    }
}

TEST_F(BudgetPlanTest, AutoFillFromAverages)
{
    struct Case {
        const char* name;
        int months;
        std::vector<std::pair<const char*, Instant>> entries;
        std::optional<int> before;
        std::optional<int> after;
    };
    // Now is 5 March 2026: the three months are December, January and February.
    const Case cases[] = {
        {"100 + 50 + 0", 3, {{"-100", at(2025, 12, 15)}, {"-50", at(2026, 1, 15)}}, std::nullopt, 50},
        {"100.01 rounds up", 3, {{"-100.01", at(2026, 2, 27)}}, std::nullopt, 34},
        {"current month ignored", 3, {{"-90", at(2026, 2, 28, 23, 59)}, {"-900", at(2026, 3, 1)}}, 7, 30},
        {"before the window ignored", 3, {{"-90", at(2025, 11, 30, 23, 59)}}, 7, 7},
        {"refunds exceed spending", 3, {{"-20", at(2026, 1, 3)}, {"50", at(2026, 1, 4)}}, 40, 40},
        // An average of -0.40 rounds up to zero, which never replaces an amount.
        {"small net refund", 3, {{"1.20", at(2026, 1, 10)}}, 40, 40},
        {"small net refund, no budget", 3, {{"1.20", at(2026, 1, 10)}}, std::nullopt, std::nullopt},
        {"no activity keeps none", 12, {}, std::nullopt, std::nullopt},
        {"one month of twelve", 12, {{"-100", at(2026, 2, 1)}}, std::nullopt, 9},
        {"replaces an old amount", 3, {{"-300", at(2026, 1, 1)}}, 500, 100},
    };
    // Worked averages: 150 over three months is 50, and 100.01 / 3 = 33.34 rounds up to 34. 100
    // over twelve months is 8.33, rounded up to 9. A net refund averages below zero and leaves the
    // amount as it was.
    for (const Case& c : cases) {
        Library library = base;
        for (const auto& [amount, date] : c.entries) {
            library.transactions.push_back(entry(hydro, amount, date));
        }
        if (c.before) {
            library.budget.insert(hydro, Decimal(*c.before));
        }
        load(library);
        // Only whole months before the one holding now are averaged, over the given count of
        // months.
        BudgetPlan::autofill(*store, c.months, clock.now(), calendar());
        const QHash<QUuid, Decimal>& budget = store->library().budget;
        EXPECT_EQ(budget.contains(hydro), c.after.has_value()) << c.name;
        if (c.after) {
            EXPECT_EQ(budget.value(hydro), Decimal(*c.after)) << c.name;
        }
        // The count is absolute, so each case's load must start from an empty undo history. An
        // unchanged budget, including none before and none after, records no step.
        EXPECT_EQ(undo.undoCount(), c.before == c.after ? 0u : 1u) << c.name;
        if (undo.canUndo()) {
            EXPECT_EQ(undo.undoActionName(), QStringLiteral("Auto-Fill Budget"));
        }
    }
}

TEST_F(BudgetPlanTest, NovemberEdgesAcrossTheAutumnClockChange)
{
    // Toronto's clocks go back on 1 November 2026 at 02:00: November is 30 days and one hour.
    withEntries({entry(hydro, "-1", at(2026, 10, 31, 23, 59)), entry(hydro, "-10", at(2026, 11, 1)),
        entry(hydro, "-100", at(2026, 11, 1, 1, 30)), entry(hydro, "-1000", at(2026, 11, 30, 23, 59)),
        entry(hydro, "-10000", at(2026, 12, 1))});
    // Months are stepped on the calendar, not by a fixed length, so this November runs 30 days and
    // 3600 seconds.
    const Instant november = at(2026, 11, 1);
    EXPECT_EQ(BudgetPlan::shifted(at(2026, 10, 1), 1, calendar()), november);
    EXPECT_EQ(BudgetPlan::shifted(november, 1, calendar()), at(2026, 12, 1));
    EXPECT_EQ(at(2026, 12, 1).seconds() - november.seconds(), 30 * 86400 + 3600);
    const QList<Line> shown = lines(november);
    const Line* hydroLine = line(shown, hydro);
    ASSERT_TRUE(hydroLine);
    // November gets 10 at midnight, 100 at 01:30 (an hour that happens twice that night) and 1000
    // in its last minute, for 1110. October and December take only their single entries.
    EXPECT_EQ(hydroLine->actual, Decimal(1110));
    EXPECT_EQ(line(lines(at(2026, 10, 1)), hydro)->actual, Decimal(1));
    EXPECT_EQ(line(lines(at(2026, 12, 1)), hydro)->actual, Decimal(10000));
}

TEST_F(BudgetPlanTest, AutoFillIncomeAndSubcategoriesOnTheirOwn)
{
    Library library = base;
    // Twelve salaries of 2000, one in each month from March 2025 to February 2026, fill the whole
    // window, so the average is exactly 2000.
    for (int k = 1; k <= 12; ++k) {
        library.transactions.push_back(entry(salary, "2000", calendar().addingMonths(at(2026, 3, 1), -k).value()));
    }
    library.transactions.push_back(entry(groceries, "-60", at(2026, 2, 10)));
    load(library);
    BudgetPlan::autofill(*store, 12, clock.now(), calendar());
    EXPECT_EQ(store->library().budget.value(salary), Decimal(2000));
    // 60 over twelve months is 5. Food, the parent, gets no amount from its subcategory's
    // spending.
    EXPECT_EQ(store->library().budget.value(groceries), Decimal(5));
    EXPECT_FALSE(store->library().budget.contains(food));
}

TEST_F(BudgetPlanTest, TypedAmountsCommitOnce)
{
    withEntries({}, {{hydro, Decimal(100)}});
    struct Case {
        const char* typed;
        const char* shown;
        std::optional<const char*> stored;
        bool recorded;
    };
    // The cases run in order on one store, each starting from whatever the case before left. Zero
    // or a negative amount removes the entry. Nothing is recorded when the result matches what was
    // shown, as with -20 over a shown 0, where there was already no entry.
    const Case cases[] = {
        {"100", "100", "100", false},
        {"120.5", "100", "120.5", true},
        {"120.5", "120.5", "120.5", false},
        {"0", "120.5", std::nullopt, true},
        {"-20", "0", std::nullopt, false},
        {"80", "0", "80", true},
        {"-20", "80", std::nullopt, true},
    };
    for (const Case& c : cases) {
        // Counted relative to the count before the commit, since earlier cases have already
        // recorded steps.
        const std::size_t steps = undo.undoCount();
        BudgetPlan::commit(*store, hydro, dec(c.typed), dec(c.shown));
        const QHash<QUuid, Decimal>& budget = store->library().budget;
        EXPECT_EQ(budget.contains(hydro), c.stored.has_value()) << c.typed;
        if (c.stored) {
            EXPECT_EQ(budget.value(hydro), dec(*c.stored)) << c.typed;
        }
        EXPECT_EQ(undo.undoCount(), steps + (c.recorded ? 1 : 0)) << c.typed << " over " << c.shown;
        if (c.recorded) {
            EXPECT_EQ(undo.undoActionName(), QStringLiteral("Change Budget"));
        }
    }
}

TEST_F(BudgetPlanTest, ClearIsOneUndoStep)
{
    withEntries({}, {{hydro, Decimal(100)}, {salary, Decimal(3000)}, {groceries, Decimal(40)}});
    BudgetPlan::clear(*store);
    EXPECT_TRUE(store->library().budget.isEmpty());
    EXPECT_EQ(undo.undoCount(), 1u);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Clear Budget"));
    undo.undo();
    EXPECT_EQ(store->library().budget.size(), 3);
    EXPECT_EQ(store->library().budget.value(salary), Decimal(3000));
    // After the undo no undo step remains, so the first clear records one. The second clear finds
    // nothing to clear, and the count stays at 1.
    BudgetPlan::clear(*store);
    BudgetPlan::clear(*store);
    EXPECT_EQ(undo.undoCount(), 1u) << "clearing an empty budget records nothing";
}

} // namespace
} // namespace tobaru
