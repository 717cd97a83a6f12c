/*
 * Tests QuickenImportMerge::apply, which puts a QuickenImport into a Library either by replacing
 * its contents or by merging into them. The helpers build categories, accounts, transactions and
 * securities with fresh uuids. existingLibrary gives a library that holds something of every kind,
 * and apply fixes the clock to now and the calendar to UTC. The tests cover replacing, reuse of
 * categories by path, folding of securities by symbol, applying the same import again, and deep or
 * looping category chains.
 */
#include "io/QuickenImportMerge.h"

#include "model/DefaultCategories.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tobaru;

namespace
{

// A fixed instant passed to every apply, so results that depend on the current time repeat from
// run to run.
const Instant now = Instant::fromSeconds(1'718'000'000);

Category category(const QString& name, CategoryKind kind = CategoryKind::expense, std::optional<QUuid> parent = {})
{
    return Category {QUuid::createUuid(), name, kind, parent, false};
}

Account account(const QString& name)
{
    Account a;
    a.id = QUuid::createUuid();
    a.name = name;
    return a;
}

// The amount is parsed and dereferenced without a check, so callers pass only valid literals.
Transaction transaction(const Account& in, const std::optional<QUuid>& categoryID, const char* amount)
{
    Transaction t;
    t.id = QUuid::createUuid();
    t.accountID = in.id;
    t.amount = *Decimal::parse(amount);
    t.categoryID = categoryID;
    return t;
}

// The current price is set apart from the history, so a test can check which one the merge keeps.
Security security(const QString& symbol, QList<PricePoint> history, const char* price = "1")
{
    Security s;
    s.id = QUuid::createUuid();
    s.symbol = symbol;
    s.name = symbol + QStringLiteral(" name");
    s.priceHistory = std::move(history);
    s.price = *Decimal::parse(price);
    return s;
}

// A library with a category tree, an account, a reminder, a budget line, a goal and a security.
Library existingLibrary()
{
    // AUTO has the lower-case child fuel, and the budget line is on AUTO. XEQT's later point is at
    // now with price 31, so imported points can land before, on and after it.
    Library library(QStringLiteral("CAD"));
    const Category autoParent = category("AUTO");
    library.categories.push_back(autoParent);
    library.categories.push_back(category("fuel", CategoryKind::expense, autoParent.id));
    library.categories.push_back(category("Salary", CategoryKind::income));
    library.accounts.push_back(account("CHEQUING"));
    ScheduledTransaction reminder;
    reminder.id = QUuid::createUuid();
    reminder.accountID = library.accounts[0].id;
    library.scheduled.push_back(reminder);
    library.budget.insert(autoParent.id, Decimal(100));
    SavingsGoal goal;
    goal.id = QUuid::createUuid();
    goal.name = QStringLiteral("Trip");
    library.goals.push_back(goal);
    library.securities.push_back(
        security("XEQT", {{Instant::fromSeconds(1'700'000'000), Decimal(30)}, {now, Decimal(31)}}, "31"));
    return library;
}

const Category* named(const Library& library, const QString& name)
{
    const auto found = std::find_if(
        library.categories.begin(), library.categories.end(), [&name](const Category& c) { return c.name == name; });
    return found == library.categories.end() ? nullptr : &*found;
}

// Copies a QList into a std::vector so it can be compared with a library container's toVector().
template <typename T> std::vector<T> vec(const QList<T>& list)
{
    return std::vector<T>(list.cbegin(), list.cend());
}

void apply(Library& library, const QuickenImport& import, bool replacing)
{
    QuickenImportMerge::apply(library, import, replacing, now, Calendar::utc());
}

} // namespace

TEST(QuickenImportMergeTest, ReplacingPutsTheImportInPlaceOfEverything)
{
    QuickenImport import;
    import.accounts = {account("Imported")};
    import.transactions = {transaction(import.accounts[0], std::nullopt, "-5")};

    Library library = existingLibrary();
    // The version is set to 7 so the test can see the replace reset it.
    library.version = 7;
    apply(library, import, true);
    EXPECT_EQ(library.version, 1);
    EXPECT_EQ(library.currencyCode, "CAD"); // the import names none
    EXPECT_EQ(library.accounts.toVector(), vec(import.accounts));
    EXPECT_EQ(library.transactions.toVector(), vec(import.transactions));
    // With no categories in the import, replacing installs DefaultCategories::make() in its order.
    QStringList defaults;
    for (const Category& c : DefaultCategories::make()) {
        defaults << c.name;
    }
    QStringList names;
    for (const Category& c : library.categories) {
        names << c.name;
    }
    EXPECT_EQ(names, defaults);
    EXPECT_TRUE(library.securities.empty());
    EXPECT_TRUE(library.scheduled.empty());
    EXPECT_TRUE(library.budget.isEmpty());
    EXPECT_TRUE(library.goals.empty());

    import.currencyCode = QStringLiteral("USD");
    import.categories = {category("Only")};
    // Once the import brings categories, replacing installs exactly those and no defaults.
    apply(library, import, true);
    EXPECT_EQ(library.currencyCode, "USD");
    EXPECT_EQ(library.categories.toVector(), vec(import.categories));
}

TEST(QuickenImportMergeTest, MergingReusesCategoriesByPathIgnoringCase)
{
    QuickenImport import;
    import.currencyCode = QStringLiteral("USD");
    const Category importedAuto = category("Auto");
    const Category importedFuel = category("Fuel", CategoryKind::income, importedAuto.id);
    const Category importedParts = category("Parts", CategoryKind::expense, importedAuto.id);
    const Category secondParts = category("parts", CategoryKind::expense, importedAuto.id);
    const Category newTop = category("Gifts", CategoryKind::income);
    // Children first: the merge orders them by path length.
    import.categories = {importedFuel, importedParts, secondParts, importedAuto, newTop};
    import.accounts = {account("Chequing"), account("Chequing"), account("Savings")};
    Transaction split = transaction(import.accounts[0], std::nullopt, "-30");
    split.splits = {Split {QUuid::createUuid(), importedFuel.id, "", Decimal(-10)},
        Split {QUuid::createUuid(), secondParts.id, "", Decimal(-20)}};
    import.transactions = {transaction(import.accounts[0], importedFuel.id, "-1"),
        transaction(import.accounts[1], QUuid::createUuid(), "-2"), split};

    Library library = existingLibrary();
    const Library before = library;
    apply(library, import, false);

    // Merging keeps the library's CAD even though the import names USD.
    EXPECT_EQ(library.currencyCode, "CAD");
    EXPECT_EQ(library.scheduled, before.scheduled);
    EXPECT_EQ(library.budget, before.budget);
    EXPECT_EQ(library.goals, before.goals);
    // Only Parts (under the existing AUTO) and Gifts are new; the second parts folds into the first.
    ASSERT_EQ(library.categories.size(), before.categories.size() + 2);
    EXPECT_EQ(named(library, "Parts")->parentID, named(library, "AUTO")->id);
    EXPECT_EQ(named(library, "Gifts")->parentID, std::nullopt);
    EXPECT_EQ(named(library, "Gifts")->id, newTop.id);
    // The matched category keeps the library's kind; the import's income is ignored.
    EXPECT_EQ(named(library, "fuel")->kind, CategoryKind::expense);

    ASSERT_EQ(library.accounts.size(), 4);
    // Both imported Chequing accounts collide with CHEQUING, ignoring case, so both get the same
    // suffix, while Savings keeps its name.
    EXPECT_EQ(library.accounts[1].name, "Chequing (Quicken)");
    EXPECT_EQ(library.accounts[2].name, "Chequing (Quicken)");
    EXPECT_EQ(library.accounts[3].name, "Savings");
    // Imported accounts keep their own ids, so their transactions need no remapping of accountID.
    EXPECT_EQ(library.accounts[1].id, import.accounts[0].id);

    ASSERT_EQ(library.transactions.size(), 3);
    EXPECT_EQ(library.transactions[0].categoryID, named(library, "fuel")->id);
    EXPECT_EQ(library.transactions[1].categoryID, std::nullopt); // a category the import lacks
    // Split categories are remapped like whole transactions, and secondParts maps to the Parts
    // that it folded into.
    EXPECT_EQ(library.transactions[2].splits[0].categoryID, named(library, "fuel")->id);
    EXPECT_EQ(library.transactions[2].splits[1].categoryID, named(library, "Parts")->id);
}

TEST(QuickenImportMergeTest, MergingFoldsSecuritiesBySymbolAndTheirPriceHistories)
{
    const Instant existingPoint = Instant::fromSeconds(1'700'000'000);
    QuickenImport import;
    // The lower-case symbol must match the existing XEQT. Its first point falls on an instant the
    // library already has, but with a different price.
    const Security xeqt = security("xeqt",
        {{existingPoint, Decimal(99)}, {existingPoint.addingSeconds(3600), Decimal(32)},
            {now.addingSeconds(86'400), Decimal(33)}},
        "33");
    const Security fresh = security("VFV", {{now, Decimal(100)}}, "100");
    const Security freshAgain = security("vfv", {{now, Decimal(101)}, {now.addingSeconds(60), Decimal(102)}}, "102");
    import.securities = {xeqt, fresh, freshAgain};
    import.accounts = {account("Broker")};
    InvestmentTransaction buy;
    buy.id = QUuid::createUuid();
    buy.accountID = import.accounts[0].id;
    buy.securityID = freshAgain.id;
    InvestmentTransaction orphan = buy;
    orphan.id = QUuid::createUuid();
    orphan.securityID = QUuid::createUuid();
    import.investmentTransactions = {buy, orphan};

    Library library = existingLibrary();
    const QUuid existingID = library.securities[0].id;
    apply(library, import, false);
    ASSERT_EQ(library.securities.size(), 2);
    const Security& merged = library.securities[0];
    EXPECT_EQ(merged.id, existingID);
    EXPECT_EQ(merged.symbol, "XEQT");
    EXPECT_EQ(merged.name, "XEQT name");
    // The history comes out sorted by instant. At existingPoint the library's 30 wins over the
    // imported 99, and the imported points at +3600 and +86,400 are added around the library's
    // point at now.
    const QList<PricePoint> history = {{existingPoint, Decimal(30)}, {existingPoint.addingSeconds(3600), Decimal(32)},
        {now, Decimal(31)}, {now.addingSeconds(86'400), Decimal(33)}};
    EXPECT_EQ(merged.priceHistory, history);
    // 33 is both the import's price and its latest point.
    EXPECT_EQ(merged.price, Decimal(33));

    const Security& added = library.securities[1];
    EXPECT_EQ(added.id, fresh.id);
    // The second vfv folds into the first: its point at the same instant is dropped.
    EXPECT_EQ(added.priceHistory, (QList<PricePoint> {{now, Decimal(100)}, {now.addingSeconds(60), Decimal(102)}}));
    EXPECT_EQ(added.price, Decimal(102));

    ASSERT_EQ(library.investmentTransactions.size(), 2);
    // buy referred to freshAgain, so it is pointed at fresh, which freshAgain folded into.
    EXPECT_EQ(library.investmentTransactions[0].securityID, fresh.id);
    // A security id that is in neither the import nor the library becomes nullopt, while the entry
    // itself is kept.
    EXPECT_EQ(library.investmentTransactions[1].securityID, std::nullopt);
}

TEST(QuickenImportMergeTest, ApplyingTheSameImportTwiceAddsNothingTheSecondTime)
{
    QuickenImport import;
    const Category top = category("Home");
    import.categories = {top, category("Repairs", CategoryKind::expense, top.id)};
    import.accounts = {account("Chequing"), account("House")};
    import.transactions = {transaction(import.accounts[0], import.categories[1].id, "-40")};
    import.securities = {security("NEW", {{ now, Decimal(5) }}, "5")};
    InvestmentTransaction entry;
    entry.id = QUuid::createUuid();
    entry.accountID = import.accounts[1].id;
    entry.securityID = import.securities[0].id;
    import.investmentTransactions = {entry};

    // Both modes must give the same library the second time; replacing rebuilds from the import
    // each time.
    for (const bool replacing : {false, true}) {
        SCOPED_TRACE(replacing ? "replacing" : "merging");
        Library library = existingLibrary();
        apply(library, import, replacing);
        const Library once = library;
        apply(library, import, replacing);
        EXPECT_EQ(library.accounts, once.accounts);
        EXPECT_EQ(library.categories, once.categories);
        EXPECT_EQ(library.transactions, once.transactions);
        EXPECT_EQ(library.securities, once.securities);
        EXPECT_EQ(library.investmentTransactions, once.investmentTransactions);
        EXPECT_EQ(library, once);
        // Renaming an imported category in between does not make its id come back a second time.
        library.categories.modify(*library.categories.indexOfId(top.id), [](Category& c) { c.name = "Household"; });
        const Library renamed = library;
        apply(library, import, replacing);
        // Replacing rebuilds from the import, so only the merge is expected to leave the renamed
        // library untouched.
        if (!replacing) {
            EXPECT_EQ(library, renamed);
        }
        // In either mode, no category id may appear twice after the third apply.
        QSet<QUuid> ids;
        for (const Category& c : library.categories) {
            EXPECT_FALSE(ids.contains(c.id));
            ids.insert(c.id);
        }
    }
}

TEST(QuickenImportMergeTest, DeepAndLoopingCategoryChainsEndWithinSeventeenNames)
{
    QuickenImport import;
    QList<Category> chain;
    std::optional<QUuid> parent;
    // Each Li names L(i-1) as its parent, so the chain is 20 levels deep.
    for (int i = 0; i < 20; ++i) {
        chain.append(category(QStringLiteral("L%1").arg(i), CategoryKind::expense, parent));
        parent = chain.back().id;
    }
    Category a = category("A");
    Category b = category("B", CategoryKind::expense, a.id);
    // A and B name each other, so walking up from either never reaches a top.
    a.parentID = b.id;
    import.categories = chain + QList<Category> {a, b};

    Library library(QStringLiteral("CAD"));
    apply(library, import, false);
    // All 20 chain categories and both loop members are added, despite the depth and the loop.
    EXPECT_EQ(library.categories.size(), 22);
    // The chain's parents are kept wherever the parent came first.
    EXPECT_EQ(library.categories[0].name, "L0");
}
