/*
 * Checks LibraryIndex's category queries. These cover how a transaction's category is described,
 * which entries become category lines, and how a line is classed as income or spending. They also
 * cover totals per category and per payee, with their order and rounding, sorted category lists
 * and the top-level walk, and the uncategorised count and budgeted ids. The Spending fixture
 * builds a small food tree, with salary and rent, on one chequing account. The listed overloads
 * flatten results into strings so a whole ordered list compares in one check.
 */
#include "IndexTestLibrary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tobaru;
using namespace tobaru::test;

namespace
{

const DateInterval wholeRange {Instant::distantPast(), Instant::distantFuture()};

// "name total" per entry, in order.
std::vector<std::string> listed(const QList<CategoryTotal>& totals)
{
    std::vector<std::string> result;
    for (const CategoryTotal& t : totals) {
        result.push_back(t.name.toStdString() + " " + t.total.toString());
    }
    return result;
}

std::vector<std::string> listed(const QList<PayeeTotal>& totals)
{
    std::vector<std::string> result;
    for (const PayeeTotal& t : totals) {
        result.push_back(t.payee.toStdString() + " " + t.total.toString());
    }
    return result;
}

std::vector<std::string> listed(const QList<Category>& categories)
{
    std::vector<std::string> result;
    for (const Category& c : categories) {
        result.push_back(c.name.toStdString());
    }
    return result;
}

// A food tree with income, and an account to spend from.
struct Spending : IndexTestLibrary {
    QUuid chequing = account("Chequing");
    QUuid food = category("Food");
    QUuid groceries = category("Groceries", CategoryKind::expense, food);
    QUuid restaurants = category("Restaurants", CategoryKind::expense, food);
    QUuid salary = category("Salary", CategoryKind::income);
    QUuid rent = category("Rent");
};

} // namespace

TEST(LibraryIndexCategoryTest, DescriptionsOfTransfersSplitsAndCategories)
{
    Spending lib;
    const QUuid visa = lib.account("Visa", AccountType::creditCard);
    const QUuid deleted = lib.nextID();
    // A transfer that also carries a category is described by the other account in brackets, and
    // the category is ignored.
    Transaction transfer = lib.entry(lib.chequing, utc(2024, 1, 1), "-5");
    transfer.transferAccountID = visa;
    transfer.categoryID = lib.rent;
    Transaction orphanTransfer = transfer;
    // A transfer to an id with no account reads "[Deleted Account]".
    orphanTransfer.transferAccountID = lib.nextID();
    Transaction split = lib.entry(lib.chequing, utc(2024, 1, 1), "-5", {}, lib.rent);
    split.splits = {Split {lib.nextID(), lib.food, {}, dec("-2")}, Split {lib.nextID(), lib.rent, {}, dec("-3")}};
    // None of these entries is added to the library. Each description comes from the transaction
    // passed in, together with the indexed accounts and categories.
    const LibraryIndex index = lib.index();

    struct Case {
        Transaction transaction;
        const char* description;
    };
    const Case cases[] = {
        {transfer, "[Visa]"},
        {orphanTransfer, "[Deleted Account]"},
        {split, "— Split (2) —"},
        {lib.entry(lib.chequing, utc(2024, 1, 1), "-5"), "Uncategorized"},
        {lib.entry(lib.chequing, utc(2024, 1, 1), "-5", {}, lib.groceries), "Food: Groceries"},
        {lib.entry(lib.chequing, utc(2024, 1, 1), "-5", {}, deleted), "Uncategorized"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(index.categoryDescription(c.transaction).toStdString(), c.description);
    }
    EXPECT_EQ(index.categoryName(std::nullopt), "Uncategorized");
    EXPECT_EQ(index.categoryName(deleted), "Uncategorized");
    EXPECT_EQ(index.categoryName(lib.restaurants), "Food: Restaurants");
}

TEST(LibraryIndexCategoryTest, LinesSplitEntriesSkipTransfersAndIncludeBothEnds)
{
    Spending lib;
    const QUuid savings = lib.account("Savings", AccountType::savings);
    const Instant start = utc(2024, 3, 1);
    const Instant end = utc(2024, 3, 31, 23, 59, 59);
    // One second before the start, so it gives no line.
    lib.add(lib.chequing, start.addingSeconds(-1), "-1", "before");
    lib.add(lib.chequing, start, "-2", "at start", lib.rent);
    Transaction split = lib.entry(lib.chequing, utc(2024, 3, 10), "-60", "Market", lib.food);
    // Each split line becomes a line of its own, in order, including the uncategorised one and the
    // zero one. The entry's own food category gives no line.
    split.splits = {Split {lib.nextID(), lib.groceries, {}, dec("-20")},
        Split {lib.nextID(), std::nullopt, {}, dec("-40")}, Split {lib.nextID(), lib.food, {}, dec("0")}};
    lib.add(split);
    // A transfer gives no line.
    lib.transfer(lib.chequing, savings, utc(2024, 3, 11), "-500");
    // A zero amount at the end instant still makes a line.
    lib.add(lib.chequing, end, "0", "at end");
    // One microsecond past the end is already outside.
    lib.add(lib.chequing, end.addingMicroseconds(1), "-3", "after");
    const LibraryIndex index = lib.index();

    const QList<CategoryLine> lines = index.categoryLines({start, end});
    // Five lines: the one at the start, the three split lines, and the one at the end.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0].payee, "at start");
    EXPECT_EQ(lines[0].categoryID, lib.rent);
    // Split lines take the entry's id, date, payee and account.
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(lines[i].transactionID, split.id);
        EXPECT_EQ(lines[i].date, split.date);
        EXPECT_EQ(lines[i].payee, "Market");
        EXPECT_EQ(lines[i].accountID, lib.chequing);
    }
    EXPECT_EQ(lines[1], (CategoryLine {split.id, lib.chequing, split.date, "Market", lib.groceries, dec("-20")}));
    EXPECT_EQ(lines[2].categoryID, std::nullopt);
    EXPECT_EQ(lines[3].amount, Decimal());
    EXPECT_EQ(lines[4].payee, "at end");
}

TEST(LibraryIndexCategoryTest, IncomeAndSpendingLinesBySignAndKind)
{
    Spending lib;
    const QUuid unknown = lib.nextID();
    const LibraryIndex index = lib.index();
    struct Case {
        std::optional<QUuid> category;
        const char* amount;
        bool income;
    };
    // A known category classes a line by its kind whatever the sign: salary -20 is still income
    // and rent +20 still spending. No category or an unknown id classes by sign, and zero counts
    // as spending.
    const Case cases[] = {
        {lib.salary, "100", true},
        {lib.salary, "-20", true},
        {lib.rent, "-50", false},
        {lib.rent, "20", false},
        {std::nullopt, "30", true},
        {std::nullopt, "-30", false},
        {std::nullopt, "0", false},
        {unknown, "5", true},
        {unknown, "-5", false},
    };
    for (const Case& c : cases) {
        // Built by hand with empty ids and fed straight to isIncomeLine, without adding anything
        // to the library.
        const CategoryLine line {QUuid(), QUuid(), Instant(), {}, c.category, dec(c.amount)};
        EXPECT_EQ(index.isIncomeLine(line), c.income) << c.amount;
    }
}

TEST(LibraryIndexCategoryTest, TotalsRollUpDropZeroSumsAndKeepRefunds)
{
    Spending lib;
    const QUuid refunded = lib.category("Electronics");
    const QUuid evened = lib.category("Gifts");
    const QUuid unknown = lib.nextID();
    const auto spend = [&](std::optional<QUuid> category, const char* amount) {
        lib.add(lib.chequing, utc(2024, 4, 2), amount, "Shop", category);
    };
    spend(lib.groceries, "-40");
    spend(lib.restaurants, "-25.5");
    spend(lib.food, "-10");
    spend(refunded, "-80");
    // -80 then +100 nets to a refund of 20. It stays listed as Electronics -20 instead of being
    // dropped.
    spend(refunded, "100");
    spend(evened, "-50");
    // -50 and +50 sum to exactly zero, and that total is dropped.
    spend(evened, "50");
    spend(std::nullopt, "-30");
    // Uncategorised lines class by sign, so -30 counts as 30 of spending and +30 as 30 of income
    // instead of cancelling. The zero line adds nothing.
    spend(std::nullopt, "30");
    spend(std::nullopt, "0");
    spend(unknown, "-7");
    // The unknown id splits the same way, 7 to spending and 9 to income, each listed as
    // "Uncategorized" but keyed by its own id.
    spend(unknown, "9");
    spend(lib.salary, "3000");
    // Income because salary is an income category. It leaves Salary at 3000 after rounding to
    // cents.
    spend(lib.salary, "-0.001");
    // 0.001 of rent rounds to 0 yet stays listed as "Rent 0", while the exactly-zero Gifts sum
    // drops.
    spend(lib.rent, "-0.001");
    const LibraryIndex index = lib.index();

    // Sorted by total, largest first, so the Electronics refund of -20 comes last.
    EXPECT_EQ(listed(index.spendingByCategory(wholeRange, false)),
        (std::vector<std::string> {"Food: Groceries 40", "Uncategorized 30", "Food: Restaurants 25.5", "Food 10",
            "Uncategorized 7", "Rent 0", "Electronics -20"}));
    // Rolled up, Food is 40 + 25.5 + 10 = 75.5.
    EXPECT_EQ(listed(index.spendingByCategory(wholeRange, true)),
        (std::vector<std::string> {"Food 75.5", "Uncategorized 30", "Uncategorized 7", "Rent 0", "Electronics -20"}));
    EXPECT_EQ(listed(index.incomeByCategory(wholeRange, true)),
        (std::vector<std::string> {"Salary 3000", "Uncategorized 30", "Uncategorized 9"}));

    const QList<CategoryTotal> rolled = index.spendingByCategory(wholeRange, true);
    EXPECT_EQ(rolled[0].categoryID, lib.food);
    // The uncategorised total's id is the fixed string "uncategorized". An unknown id's total uses
    // that id's text without braces, in upper case.
    EXPECT_EQ(rolled[1].id(), "uncategorized");
    EXPECT_EQ(rolled[2].categoryID, unknown);
    EXPECT_EQ(rolled[2].id(), unknown.toString(QUuid::WithoutBraces).toUpper());
    // Nothing outside the period counts.
    EXPECT_TRUE(index.spendingByCategory({utc(2024, 5, 1), utc(2024, 5, 31)}, false).isEmpty());
}

TEST(LibraryIndexCategoryTest, EqualTotalsComeInIdOrder)
{
    Spending lib;
    lib.add(lib.chequing, utc(2024, 4, 2), "-10", "a", lib.rent);
    lib.add(lib.chequing, utc(2024, 4, 2), "-10", "b", lib.food);
    lib.add(lib.chequing, utc(2024, 4, 2), "-10", "c", lib.salary);
    // Payee c also appears on the salary line, but that line is income, so c spends only this 10.
    lib.add(lib.chequing, utc(2024, 4, 2), "-10", "c");
    const LibraryIndex index = lib.index();
    const QList<CategoryTotal> totals = index.spendingByCategory(wholeRange, false);
    // The salary line is income, which leaves three spending totals.
    ASSERT_EQ(totals.size(), 3);
    // Equal totals fall back to id order, and the uncategorised total comes after the category
    // ids.
    EXPECT_EQ(totals[0].categoryID, lib.food);
    EXPECT_EQ(totals[1].categoryID, lib.rent);
    EXPECT_EQ(totals[2].categoryID, std::nullopt);
    EXPECT_EQ(listed(index.spendingByPayee(wholeRange)), (std::vector<std::string> {"a 10", "b 10", "c 10"}));
}

TEST(LibraryIndexCategoryTest, PayeeTotalsAsWritten)
{
    Spending lib;
    const auto spend = [&](const QString& payee, const char* amount, std::optional<QUuid> category = std::nullopt) {
        lib.add(lib.chequing, utc(2024, 4, 2), amount, payee, category);
    };
    spend("Cafe", "-4");
    spend("cafe", "-3");
    // Payees stay as written, so a change of case or a trailing space makes a separate total.
    spend("Cafe ", "-2");
    spend("   ", "-1");
    // An empty payee totals together with the literal "(No Payee)": 6 + 1 = 7. A payee of spaces
    // keeps a total of its own.
    spend("", "-6");
    spend("(No Payee)", "-1", lib.rent);
    // 12.345 rounds to 12.35.
    spend("Grocer", "-12.345", lib.groceries);
    spend("Returns", "-20", lib.rent);
    // Returns nets to zero and is not listed.
    spend("Returns", "20", lib.rent);
    // 0.004 rounds to nothing and this payee is not listed, unlike "Rent 0" in the category
    // totals.
    spend("Tiny", "-0.004", lib.rent);
    // Salary is an income category, so this payee spends nothing.
    spend("Employer", "-5", lib.salary);
    // An uncategorised +25 is income by sign, so it is absent from spending.
    spend("Refunder", "25");
    const LibraryIndex index = lib.index();

    EXPECT_EQ(listed(index.spendingByPayee(wholeRange)),
        (std::vector<std::string> {"Grocer 12.35", "(No Payee) 7", "Cafe 4", "cafe 3", "Cafe  2", "    1"}));
}

TEST(LibraryIndexCategoryTest, CategoryListsAndTopLevelWalk)
{
    IndexTestLibrary lib;
    const QUuid bills = lib.category("Bills");
    const QUuid auto_ = lib.category("Auto");
    lib.category("Insurance", CategoryKind::expense, auto_);
    lib.category("fuel", CategoryKind::expense, auto_);
    lib.category("Bananas");
    lib.category("apples");
    const QUuid firstTwin = lib.category("Twin");
    const QUuid secondTwin = lib.category("twin");
    lib.category("Wages", CategoryKind::income);
    lib.category("Bonus", CategoryKind::income, bills);
    QUuid deepest = lib.category("L0");
    std::vector<QUuid> chain {deepest};
    for (int level = 1; level <= 10; ++level) {
        // A chain L0 to L10, each level a child of the one before.
        deepest = lib.category(QStringLiteral("L%1").arg(level), CategoryKind::expense, deepest);
        chain.push_back(deepest);
    }
    const QUuid unknown = lib.nextID();
    // Its parent id names no category.
    const QUuid orphan = lib.category("Orphan", CategoryKind::expense, unknown);
    const LibraryIndex index = lib.index();

    // Expense categories sort by name regardless of case, each parent followed by its children.
    // resize keeps the first nine, up to L2.
    std::vector<std::string> expenses = listed(index.sortedCategories(CategoryKind::expense));
    expenses.resize(9);
    EXPECT_EQ(expenses,
        (std::vector<std::string> {"apples", "Auto", "fuel", "Insurance", "Bananas", "Bills", "L0", "L1", "L2"}));
    // Positions 5 and 6 of the top-level expense list hold the two twins, whose names differ only
    // in case. firstTwin must come before secondTwin.
    const QList<Category> twins = index.topLevelCategories(CategoryKind::expense).mid(5, 2);
    EXPECT_EQ(twins[0].id, firstTwin);
    EXPECT_EQ(twins[1].id, secondTwin);
    // Bonus is income under the expense category Bills. It shows in the income list and among
    // Bills' children, but not as top-level income.
    EXPECT_EQ(listed(index.sortedCategories(CategoryKind::income)), (std::vector<std::string> {"Bonus", "Wages"}));
    EXPECT_EQ(listed(index.children(auto_)), (std::vector<std::string> {"fuel", "Insurance"}));
    EXPECT_EQ(listed(index.children(bills)), (std::vector<std::string> {"Bonus"}));
    EXPECT_EQ(listed(index.topLevelCategories(CategoryKind::income)), (std::vector<std::string> {"Wages"}));

    EXPECT_EQ(index.topLevelID(bills), bills);
    // From L10 the walk stops at L2, eight steps up. From L8 it reaches L0, also eight steps up.
    EXPECT_EQ(index.topLevelID(chain[10]), chain[2]);
    EXPECT_EQ(index.topLevelID(chain[8]), chain[0]);
    // An id with no category returns itself, and an orphan's walk ends at its unknown parent.
    EXPECT_EQ(index.topLevelID(unknown), unknown);
    EXPECT_EQ(index.topLevelID(orphan), unknown);
}

TEST(LibraryIndexCategoryTest, UncategorizedCountAndBudgetedCategories)
{
    Spending lib;
    lib.add(lib.chequing, utc(2024, 1, 1), "-1");
    lib.add(lib.chequing, utc(2030, 1, 1), "-1");
    lib.add(lib.chequing, utc(2024, 1, 1), "-1", {}, lib.rent);
    Transaction split = lib.entry(lib.chequing, utc(2024, 1, 1), "-1");
    split.splits = {Split {lib.nextID(), std::nullopt, {}, dec("-1")}};
    lib.add(split);
    lib.transfer(lib.chequing, lib.account("Savings"), utc(2024, 1, 1), "-1");
    lib.library.budget.insert(lib.rent, dec("1200"));
    // Budget amounts of zero or below do not count as budgeted, so food at 0 and groceries at -5
    // are missing from the list. Salary at 0.01 stays.
    lib.library.budget.insert(lib.food, dec("0"));
    lib.library.budget.insert(lib.groceries, dec("-5"));
    lib.library.budget.insert(lib.salary, dec("0.01"));
    const LibraryIndex index = lib.index();

    EXPECT_EQ(index.uncategorizedCount(), 2);
    EXPECT_EQ(index.budgetedCategoryIDs(), (QList<QUuid> {lib.salary, lib.rent}));
}
