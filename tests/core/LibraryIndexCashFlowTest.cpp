/*
 * Checks how LibraryIndex clamps date intervals, how it builds per-month cash flow, and how it
 * works out budget actuals, using small libraries built with IndexTestLibrary. Each test fills a
 * library, calls index() once, and compares the query results with expected strings or decimals.
 * The listed helper turns each MonthlyCashFlow into a "yyyy-MM income expenses" string, so a whole
 * run of months compares in one check. Table tests put their cases in local structs and stream the
 * case name into each failure.
 */
#include "IndexTestLibrary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tobaru;
using namespace tobaru::test;

namespace
{

// Covers every instant, so clamp has to narrow it to the data and to now, as the cases below show.
const DateInterval allDates {Instant::distantPast(), Instant::distantFuture()};
// Ends at the year's last second, because both ends of an interval count; see "the end of the
// interval counts" in the actuals test.
const DateInterval year2024 {utc(2024, 1, 1), utc(2024, 12, 31, 23, 59, 59)};

// "yyyy-MM income expenses" per month.
std::vector<std::string> listed(const QList<MonthlyCashFlow>& flows)
{
    std::vector<std::string> result;
    for (const MonthlyCashFlow& f : flows) {
        // left(7) keeps only the year and month of the ISO text, for example "2024-06" out of a
        // June month start, and drops the day and time.
        result.push_back(
            f.month.toIso8601().left(7).toStdString() + " " + f.income.toString() + " " + f.expenses.toString());
    }
    return result;
}

} // namespace

TEST(LibraryIndexCashFlowTest, ClampNarrowsToTheDataAndNow)
{
    // opened is the account's opening date, or nullopt for a library with no account at all. Each
    // instant in entries adds a -10 line on that account. asked goes to both clamp and cashFlow.
    struct Case {
        const char* name;
        std::optional<Instant> opened;
        std::vector<Instant> entries;
        Instant now;
        DateInterval asked;
        DateInterval clamped;
        std::vector<std::string> flow;
    };
    // In the fourth case the asked end equals the first data date, so clamp keeps only that
    // instant. Its -10 entry shows as 10 of March expenses, and the entry one second later falls
    // outside.
    const Case cases[] = {
        {"one account opened in June, no entries", utc(2024, 6, 1), {}, utc(2024, 8, 10), year2024,
            {utc(2024, 6, 1), utc(2024, 8, 10)}, {"2024-06 0 0", "2024-07 0 0", "2024-08 0 0"}},
        {"nothing at all", std::nullopt, {}, utc(2024, 8, 10), year2024, {utc(2024, 8, 10), utc(2024, 8, 10)},
            {"2024-08 0 0"}},
        {"a period over before the first data date stays as asked and holds nothing", utc(2024, 3, 15, 9),
            {utc(2024, 3, 15, 9), utc(2024, 3, 15, 9, 0, 1)}, utc(2024, 8, 10), {utc(2024, 1, 1), utc(2024, 1, 31)},
            {utc(2024, 1, 1), utc(2024, 1, 31)}, {"2024-01 0 0"}},
        {"a period ending at the first data date keeps that instant", utc(2024, 3, 15, 9),
            {utc(2024, 3, 15, 9), utc(2024, 3, 15, 9, 0, 1)}, utc(2024, 8, 10), {utc(2024, 1, 1), utc(2024, 3, 15, 9)},
            {utc(2024, 3, 15, 9), utc(2024, 3, 15, 9)}, {"2024-03 0 10"}},
        {"a future entry stretches all dates", utc(2024, 6, 1), {utc(2024, 9, 2)}, utc(2024, 8, 10), allDates,
            {utc(2024, 6, 1), utc(2024, 9, 2)}, {"2024-06 0 0", "2024-07 0 0", "2024-08 0 0", "2024-09 0 10"}},
        {"all dates end at now without future data", utc(2024, 6, 1), {utc(2024, 5, 20)}, utc(2024, 8, 10), allDates,
            {utc(2024, 5, 20), utc(2024, 8, 10)}, {"2024-05 0 10", "2024-06 0 0", "2024-07 0 0", "2024-08 0 0"}},
        {"a period after the data ends at now", utc(2024, 6, 1), {}, utc(2024, 8, 10),
            {utc(2025, 1, 1), utc(2025, 2, 1)}, {utc(2025, 1, 1), utc(2025, 1, 1)}, {"2025-01 0 0"}},
    };
    for (const Case& c : cases) {
        // A fresh library for each case, so accounts and entries from one case never reach the
        // next.
        IndexTestLibrary lib;
        // now caps the clamped end unless an entry lies later, as the future-entry case shows by
        // stretching to 2 September.
        lib.now = c.now;
        // With no account, "nothing at all" clamps to [now, now] and still yields one empty month.
        if (c.opened) {
            const QUuid account = lib.account("Chequing", AccountType::chequing, Decimal(), *c.opened);
            for (const Instant date : c.entries) {
                // Each -10 line appears as 10 under expenses, so expenses are reported with the
                // sign turned over.
                lib.add(account, date, "-10");
            }
        }
        const LibraryIndex index = lib.index();
        EXPECT_EQ(index.clamp(c.asked), c.clamped) << c.name;
        // cashFlow gets the interval as asked, yet the expected months follow the clamped one:
        // June to August in the first case, not all of 2024.
        EXPECT_EQ(listed(index.cashFlow(c.asked, Calendar::utc())), c.flow) << c.name;
    }
}

TEST(LibraryIndexCashFlowTest, MonthsCountIncomeAndNetSpendingButNoTransfers)
{
    IndexTestLibrary lib;
    const QUuid chequing = lib.account("Chequing", AccountType::chequing, Decimal(), utc(2023, 1, 1));
    const QUuid savings = lib.account("Savings", AccountType::savings, Decimal(), utc(2023, 1, 1));
    const QUuid salary = lib.category("Salary", CategoryKind::income);
    const QUuid groceries = lib.category("Groceries");
    // One second before the period starts, so it must stay out of January.
    lib.add(chequing, utc(2024, 1, 14, 23, 59, 59), "-1000", "before the period", groceries);
    // Exactly at the period start, so it counts and January income is 3000.
    lib.add(chequing, utc(2024, 1, 15), "3000", "Employer", salary);
    lib.add(chequing, utc(2024, 1, 16), "-200", "Grocer", groceries);
    // A positive line in an expense category nets against spending: 200 - 20 + 15 uncategorised =
    // 195 of January expenses.
    lib.add(chequing, utc(2024, 1, 17), "20", "Grocer refund", groceries);
    lib.add(chequing, utc(2024, 1, 18), "-15", "Unknown");
    // Transfers count in neither column, so January stays at 3000 income and 195 expenses.
    lib.transfer(chequing, savings, utc(2024, 1, 19), "-500");
    // Each rounds to nothing; their sum rounds to a cent.
    lib.add(chequing, utc(2024, 2, 3), "0.004", "Interest");
    // 0.004 + 0.004 = 0.008, which February shows as 0.01, so rounding to cents comes after
    // summing the month.
    lib.add(chequing, utc(2024, 2, 4), "0.004", "Interest");
    // A negative line in an income category lowers income to -40. It does not add to expenses.
    lib.add(chequing, utc(2024, 3, 5), "-40", "Payroll fix", salary);
    lib.add(chequing, utc(2024, 3, 10), "-7", "last day in", groceries);
    // One second past the period end, so it is left out. The -7 at the end instant counts, giving
    // March 7.
    lib.add(chequing, utc(2024, 3, 10, 0, 0, 1), "-1000", "after the period", groceries);
    const LibraryIndex index = lib.index();

    const QList<MonthlyCashFlow> flows = index.cashFlow({utc(2024, 1, 15), utc(2024, 3, 10)}, Calendar::utc());
    EXPECT_EQ(listed(flows), (std::vector<std::string> {"2024-01 3000 195", "2024-02 0.01 0", "2024-03 -40 7"}));
    // Net is income minus expenses: 3000 - 195 = 2805.
    EXPECT_EQ(flows[0].net(), dec("2805"));
    // A month's id is the instant its month starts.
    EXPECT_EQ(flows[0].id(), utc(2024, 1, 1));

    // Months begin where the calendar's zone says: 22:00 on 29 February in Toronto is 03:00 on
    // 1 March in UTC.
    IndexTestLibrary zoned;
    const QUuid account = zoned.account("Chequing", AccountType::chequing, Decimal(), utc(2024, 1, 1));
    zoned.add(account, utc(2024, 3, 1, 3), "-5");
    const Calendar toronto("America/Toronto");
    // 05:00 UTC on 1 February is midnight in Toronto, so the period begins on the local month
    // start.
    const QList<MonthlyCashFlow> local = zoned.index().cashFlow({utc(2024, 2, 1, 5), utc(2024, 3, 31, 12)}, toronto);
    EXPECT_EQ(listed(local), (std::vector<std::string> {"2024-02 0 5", "2024-03 0 0"}));
    // The first month is keyed by the local midnight of 1 February, expressed in UTC.
    EXPECT_EQ(local[0].month, utc(2024, 2, 1, 5));
}

TEST(LibraryIndexCashFlowTest, LongPeriodsReportTheLatest240Months)
{
    IndexTestLibrary lib;
    lib.now = utc(2024, 6, 15);
    const QUuid chequing = lib.account("Chequing", AccountType::chequing, Decimal(), utc(2000, 1, 1));
    lib.add(chequing, utc(2000, 1, 5), "-1");
    // 30 June and 1 July 2004 fall on either side of the cut. The latest 240 months begin with
    // July 2004, so the -2 drops and the -3 is the first month's expenses.
    lib.add(chequing, utc(2004, 6, 30), "-2");
    lib.add(chequing, utc(2004, 7, 1), "-3");
    lib.add(chequing, utc(2024, 6, 1), "-4");
    const LibraryIndex index = lib.index();

    const QList<MonthlyCashFlow> flows = index.cashFlow(allDates, Calendar::utc());
    ASSERT_EQ(flows.size(), 240);
    EXPECT_EQ(flows.front().month, utc(2004, 7, 1));
    EXPECT_EQ(flows.front().expenses, dec("3"));
    EXPECT_EQ(flows.back().month, utc(2024, 6, 1));
    EXPECT_EQ(flows.back().expenses, dec("4"));

    // Exactly 240 months need no shift.
    const QList<MonthlyCashFlow> exact = index.cashFlow({utc(2004, 7, 1), utc(2024, 6, 30)}, Calendar::utc());
    ASSERT_EQ(exact.size(), 240);
    EXPECT_EQ(exact.front().month, utc(2004, 7, 1));

    // A caller may ask for more: every month from the first, or the latest of a longer run.
    const QList<MonthlyCashFlow> every = index.cashFlow(allDates, Calendar::utc(), 1200);
    ASSERT_EQ(every.size(), 294);
    EXPECT_EQ(every.front().month, utc(2000, 1, 1));
    EXPECT_EQ(every.front().expenses, dec("1"));
    // A cap of 100 keeps the latest 100 months: 10 in 2016 from March, 84 over 2017 to 2023, and 6
    // in 2024.
    const QList<MonthlyCashFlow> latest = index.cashFlow(allDates, Calendar::utc(), 100);
    ASSERT_EQ(latest.size(), 100);
    EXPECT_EQ(latest.front().month, utc(2016, 3, 1));
}

TEST(LibraryIndexCashFlowTest, ActualsBySignOfTheCategoryKind)
{
    IndexTestLibrary lib;
    const QUuid chequing = lib.account("Chequing");
    const QUuid food = lib.category("Food");
    const QUuid groceries = lib.category("Groceries", CategoryKind::expense, food);
    // An income child under an expense parent.
    const QUuid bonus = lib.category("Bonus", CategoryKind::income, food);
    const QUuid salary = lib.category("Salary", CategoryKind::income);
    const QUuid gifts = lib.category("Gifts");
    // This id names no category, so its lines have no kind to read a sign from.
    const QUuid unknown = lib.nextID();
    const Instant march = utc(2024, 3, 10);
    lib.add(chequing, march, "-10", "", food);
    lib.add(chequing, march, "-40", "", groceries);
    lib.add(chequing, march, "5", "", bonus);
    Transaction split = lib.entry(chequing, march, "-30");
    // The split files -12 under groceries and -18 under gifts. The lines count by their own
    // categories, not by the entry's -30.
    split.splits = {Split {lib.nextID(), groceries, {}, dec("-12")}, Split {lib.nextID(), gifts, {}, dec("-18")}};
    lib.add(split);
    lib.add(chequing, march, "100", "", salary);
    lib.add(chequing, march, "-20", "", salary);
    lib.add(chequing, march, "-60", "", gifts);
    lib.add(chequing, march, "60", "", gifts);
    lib.add(chequing, march, "-7", "", unknown);
    // The first instant of April, which an interval ending exactly there still counts (1010).
    lib.add(chequing, utc(2024, 4, 1), "-1000", "", food);
    // A transfer adds nothing to any actual.
    lib.transfer(chequing, lib.account("Savings"), march, "-500");
    const LibraryIndex index = lib.index();

    const DateInterval month {utc(2024, 3, 1), utc(2024, 3, 31, 23, 59, 59)};
    struct Case {
        const char* name;
        QUuid category;
        DateInterval interval;
        bool includeChildren;
        const char* actual;
    };
    // Food with its subtree: 10 + 40 + 12 - 5 = 57, with the bonus subtracted because it takes the
    // expense parent's sign. Salary: 100 - 20 = 80. The unknown id keeps its raw -7.
    const Case cases[] = {
        {"top level with its subtree (an income child counts with the parent's sign)", food, month, true, "57"},
        {"top level alone", food, month, false, "10"},
        {"a subcategory adds nothing with the flag", groceries, month, true, "52"},
        {"income net of a correction", salary, month, false, "80"},
        {"a split line counts by its own category; a refund nets out", gifts, month, true, "18"},
        {"an id that names no category keeps its sign", unknown, month, false, "-7"},
        {"an id that names no category, with its subtree", unknown, month, true, "-7"},
        {"an id that nothing names", lib.nextID(), month, true, "0"},
        {"the end of the interval counts", food, {month.start, utc(2024, 4, 1)}, false, "1010"},
        {"the interval is not clamped", food, allDates, false, "1010"},
        {"an interval without lines", food, {utc(2025, 1, 1), utc(2025, 1, 31)}, true, "0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(index.actual(c.category, c.interval, c.includeChildren), dec(c.actual)) << c.name;
    }
}
