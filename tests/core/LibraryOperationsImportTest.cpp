/*
 * Checks how statement lines are recognised as already recorded and how they are merged into the
 * library. ImportTest builds ImportedTransaction lines and gathers one account's stored
 * transactions. Each duplicate case goes to both Ops::isDuplicate and StatementDuplicates, and a
 * randomised run under a time zone with a clock change requires the two to agree line by line. The
 * merge tests check that importTransactions adds cleared entries only for lines not yet stored in
 * that account. They also check how it guesses a category from a category path or from the payee's
 * latest entry.
 */
#include "OperationsFixture.h"

#include "ops/LibraryOperations.h"
#include "ops/StatementDuplicates.h"

#include <random>

namespace tobaru::testing
{
namespace
{

using Ops = LibraryOperations;

class ImportTest : public OperationsFixture
{
protected:
    // Gives each line a fresh random id; import id, memo, check number and category name keep
    // their defaults, so each test sets only what it checks.
    ImportedTransaction line(std::string_view amount, QString payee, Instant date) const
    {
        ImportedTransaction l;
        l.id = QUuid::createUuid();
        l.date = date;
        l.payee = std::move(payee);
        l.amount = dec(amount);
        return l;
    }
    // Returns the stored transactions of the given account in library order, which is the list the
    // duplicate rule is checked against.
    std::vector<Transaction> account(const QUuid& id) const
    {
        std::vector<Transaction> result;
        for (const Transaction& t : library.transactions) {
            if (t.accountID == id) {
                result.push_back(t);
            }
        }
        return result;
    }
};

TEST_F(ImportTest, DuplicateRule)
{
    Transaction existing = entry(a, "-42.50", QStringLiteral("Maple Grocers"));
    existing.date = at(2026, 3, 10, 12);
    existing.importID = QStringLiteral("FIT-1");

    struct Case {
        const char* name;
        const char* amount;
        const char* payee;
        Instant date;
        std::optional<QString> importID;
        bool duplicate;
    };
    // The table fixes the rule: an import id equal to the stored one, letter case included, makes
    // a duplicate by itself; otherwise, whether the id is empty or unmatched, the amount must be
    // numerically equal with its sign, the payee equal apart from letter case but not whitespace,
    // and the dates less than four days apart either way.
    const std::vector<Case> cases = {
        {"same import id, nothing else alike", "99", "Other", at(2020, 1, 1), QStringLiteral("FIT-1"), true},
        {"import id differs in letter case", "99", "Other", at(2020, 1, 1), QStringLiteral("fit-1"), false},
        {"empty import id, fields alike", "-42.50", "Maple Grocers", at(2026, 3, 10), QString(), true},
        {"unknown import id, fields alike", "-42.50", "Maple Grocers", at(2026, 3, 10), QStringLiteral("FIT-2"), true},
        {"payee in other letter case, 3 days later", "-42.5", "MAPLE grocers", at(2026, 3, 13, 12), {}, true},
        {"3 days earlier", "-42.500", "maple grocers", at(2026, 3, 7, 12), {}, true},
        {"3 days and 12 hours later", "-42.50", "Maple Grocers", at(2026, 3, 14), {}, true},
        {"3 days 23:59 later", "-42.50", "Maple Grocers", at(2026, 3, 14, 11, 59), {}, true},
        {"exactly 4 days later", "-42.50", "Maple Grocers", at(2026, 3, 14, 12), {}, false},
        {"4 days earlier", "-42.50", "Maple Grocers", at(2026, 3, 6, 12), {}, false},
        {"trailing space", "-42.50", "Maple Grocers ", at(2026, 3, 10, 12), {}, false},
        {"other amount", "-42.51", "Maple Grocers", at(2026, 3, 10, 12), {}, false},
        {"opposite sign", "42.50", "Maple Grocers", at(2026, 3, 10, 12), {}, false},
    };
    const std::vector<Transaction> list = {existing};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ImportedTransaction l = line(test.amount, QString::fromUtf8(test.payee), test.date);
        l.importID = test.importID;
        EXPECT_EQ(Ops::isDuplicate(l, list, calendar), test.duplicate);
        // StatementDuplicates must give the same answer as the plain rule for every case.
        EXPECT_EQ(StatementDuplicates(list, calendar).contains(l), test.duplicate);
    }
    EXPECT_FALSE(Ops::isDuplicate(line("-42.50", QStringLiteral("Maple Grocers"), existing.date), {}, calendar));
}

TEST_F(ImportTest, TransferLegsAndSplitEntriesCountLikeAnyEntry)
{
    Ops::upsert(library, transfer(a, b, "-50"));
    // Built with amount 0, but upsert stores the sum of its lines, -30 + -20 = -50, so the -50
    // line with payee "store" below matches this entry by that sum and by payee ignoring case.
    Transaction split = entry(a, "0", QStringLiteral("Store"));
    split.splits = {Split {QUuid::createUuid(), groceries, {}, dec("-30")},
        Split {QUuid::createUuid(), std::nullopt, {}, dec("-20")}};
    Ops::upsert(library, split);
    const std::vector<Transaction> list = account(a);
    EXPECT_TRUE(Ops::isDuplicate(line("-50", QStringLiteral("move"), at(2026, 1, 16)), list, calendar));
    EXPECT_TRUE(Ops::isDuplicate(line("-50", QStringLiteral("store"), at(2026, 1, 14)), list, calendar));
}

// The prepared test must answer exactly like the plain one, also across a change of clocks.
TEST_F(ImportTest, PreparedTestAgreesWithThePlainRule)
{
    const Calendar toronto("America/Toronto");
    // The seed is fixed, so each run draws the same lines and a failure repeats.
    std::mt19937_64 random(11);
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    const QStringList payees = {QStringLiteral("Shop"), QStringLiteral("shop"), QStringLiteral("Cafe"),
        QStringLiteral("Shop "), QStringLiteral("Bakery")};
    const Instant start = toronto.date(2026, 2, 20).value();
    // Whole hours up to 60 days after 20 February plus up to an hour of seconds, so dates cross
    // the spring clock change and fall both within and beyond four days of each other.
    const auto someDate
        = [&] { return start.addingSeconds(static_cast<std::int64_t>(pick(60 * 24)) * 3600 + pick(3600)); };
    // Eight amounts from 0 down to -3.50 in steps of 0.50; for example pick(4) = 2 and a nonzero
    // second pick give -200 - 50 = -250 cents, so equal amounts are common.
    const auto someAmount = [&] { return Decimal::fromCents(-100 * pick(4) - (pick(2) == 0 ? 0 : 50)); };

    std::vector<Transaction> list;
    for (int i = 0; i < 60; ++i) {
        Transaction t = entry(a, "0", payees[pick(payees.size())]);
        t.amount = someAmount();
        t.date = someDate();
        if (pick(10) == 0) {
            t.importID = QStringLiteral("id%1").arg(pick(50));
        }
        list.push_back(t);
    }
    int duplicates = 0;
    for (int i = 0; i < 2000; ++i) {
        ImportedTransaction l = line("0", payees[pick(payees.size())], someDate());
        l.amount = someAmount();
        // Lines draw from id0 to id99 but stored entries only from id0 to id49, so a line's id
        // often names nothing stored and the field rule decides.
        if (pick(10) == 0) {
            l.importID = QStringLiteral("id%1").arg(pick(100));
        }
        const bool plain = Ops::isDuplicate(l, list, toronto);
        duplicates += plain ? 1 : 0;
        ASSERT_EQ(StatementDuplicates(list, toronto).contains(l), plain) << "line " << i;
    }
    // Both answers occur often enough for the comparison to mean something.
    EXPECT_GT(duplicates, 200);
    EXPECT_LT(duplicates, 1800);
}

TEST_F(ImportTest, MergeAddsClearedEntriesOnlyForNewLines)
{
    ImportedTransaction first = line("-12.30", QStringLiteral("Corner Cafe"), at(2026, 3, 1));
    first.memo = QStringLiteral("latte");
    first.checkNumber = QStringLiteral("1001");
    first.importID = QString();
    // Equal to the first line except for its id, yet both are added: lines are tested only against
    // what was stored before the call, not against each other.
    ImportedTransaction second = first;
    second.id = QUuid::createUuid();
    const std::vector<ImportedTransaction> statement = {first, second};
    const Instant now = at(2026, 3, 20);

    EXPECT_EQ(Ops::importTransactions(library, statement, a, now, calendar), 2);
    ASSERT_EQ(library.transactions.size(), 2u);
    for (const Transaction& t : library.transactions) {
        EXPECT_FALSE(t.id.isNull());
        EXPECT_EQ(t.accountID, a);
        EXPECT_EQ(t.date, first.date);
        EXPECT_EQ(t.payee, first.payee);
        EXPECT_EQ(t.amount, first.amount);
        EXPECT_EQ(t.memo, QStringLiteral("latte"));
        EXPECT_EQ(t.checkNumber, QStringLiteral("1001"));
        EXPECT_EQ(t.cleared, ClearedState::cleared);
        EXPECT_EQ(t.importID, QString());
        EXPECT_FALSE(t.isTransfer());
        EXPECT_TRUE(t.tags.isEmpty());
    }
    EXPECT_NE(library.transactions[0].id, library.transactions[1].id);

    // The same statement again matches what is now stored and adds nothing; in another account it
    // adds both, and an empty statement adds nothing, leaving four entries.
    EXPECT_EQ(Ops::importTransactions(library, statement, a, now, calendar), 0);
    EXPECT_EQ(Ops::importTransactions(library, statement, b, now, calendar), 2);
    EXPECT_EQ(Ops::importTransactions(library, {}, a, now, calendar), 0);
    EXPECT_EQ(library.transactions.size(), 4u);
}

TEST_F(ImportTest, MergeGuessesTheCategory)
{
    const QUuid fuel = QUuid::createUuid();
    const QUuid autoParent = QUuid::createUuid();
    library.categories.push_back(Category {autoParent, QStringLiteral("Auto"), CategoryKind::expense, {}, false});
    library.categories.push_back(Category {fuel, QStringLiteral("Fuel"), CategoryKind::expense, autoParent, false});
    const auto remember = [&](const QUuid& account, const char* payee, Instant date, std::optional<QUuid> category) {
        Transaction t = entry(account, "-1", QString::fromUtf8(payee));
        t.date = date;
        t.categoryID = category;
        library.transactions.push_back(t);
    };
    remember(b, "Gas Bar", at(2026, 1, 1), groceries);
    // A different spelling, surrounding whitespace and another account still count, because payees
    // are compared trimmed and lower-cased; this 1 February entry is the latest for the payee, so
    // "Gas bar" guesses fuel.
    remember(c, " gas bar\t", at(2026, 2, 1), fuel);
    remember(b, "GAS BAR", at(2026, 1, 15), groceries);
    // The same payee and date appear twice; the later one in library order decides, giving
    // groceries.
    remember(b, "Market", at(2026, 2, 1), fuel);
    remember(b, "Market", at(2026, 2, 1), groceries);
    Transaction moved = transfer(b, c, "-5");
    moved.payee = QStringLiteral("Mover");
    // Per the case below, this transfer leg is the payee's latest entry, and it yields no category
    // instead of falling back to the older groceries entry.
    Ops::upsert(library, moved);
    remember(b, "Mover", at(2026, 1, 1), groceries);

    struct Case {
        const char* name;
        const char* payee;
        std::optional<QString> categoryName;
        std::optional<QUuid> expected;
    };
    const std::vector<Case> cases = {
        {"latest entry of the payee, trimmed and lower-cased", "Gas bar", std::nullopt, fuel},
        {"a category path wins over the payee", "Gas Bar", QStringLiteral("groceries"), groceries},
        {"a path naming nothing falls back to the payee", "Gas Bar", QStringLiteral("Nothing"), fuel},
        {"an empty path falls back to the payee", "Gas Bar", QString(), fuel},
        {"equal dates: the later in library order", "market", std::nullopt, groceries},
        {"the payee's latest entry is a transfer", "mover", std::nullopt, std::nullopt},
        {"an unknown payee with a path", "New Place", QStringLiteral("Auto:Fuel"), fuel},
        {"an unknown payee", "New Place", std::nullopt, std::nullopt},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Each case imports into a copy, so its added entry cannot become the latest entry for a
        // later case's payee.
        Library edited = library;
        ImportedTransaction l = line("-77", QString::fromUtf8(test.payee), at(2026, 3, 1));
        l.categoryName = test.categoryName;
        ASSERT_EQ(Ops::importTransactions(edited, std::vector {l}, a, at(2026, 3, 2), calendar), 1);
        EXPECT_EQ(edited.transactions.back().categoryID, test.expected);
    }
}

} // namespace
} // namespace tobaru::testing
