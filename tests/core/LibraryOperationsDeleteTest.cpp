/*
 * Exercises the LibraryOperations routines that delete or bulk-edit records, using a Library and
 * names such as a, b, c, groceries, transfer, entry, stored, dec and at from OperationsFixture.
 * Each test seeds the library by pushing records directly or through Ops::upsert, then runs one
 * operation. It checks both what was removed and what had to survive unchanged, often against a
 * copy taken beforehand. Transfers recur throughout: upserting one yields two linked legs, and
 * several tests check how an operation on one leg treats its mirror.
 */
#include "OperationsFixture.h"

#include "ops/LibraryOperations.h"

namespace tobaru::testing
{
namespace
{

using Ops = LibraryOperations;

// Adds builders for scheduled and investment records on top of the fixture; each stamps a fresh id
// so records pushed in one test never collide.
class DeleteTest : public OperationsFixture
{
protected:
    // A reminder lives in account; passing target makes it a transfer into that account, which
    // deleteAccount treats as naming the target too. The fixed next date keeps runs repeatable.
    ScheduledTransaction reminder(const QUuid& account, std::optional<QUuid> target = std::nullopt,
        std::optional<QUuid> category = std::nullopt) const
    {
        ScheduledTransaction r;
        r.id = QUuid::createUuid();
        r.accountID = account;
        r.transferAccountID = target;
        r.categoryID = category;
        r.nextDate = at(2026, 2, 1);
        return r;
    }
    // An entry of 2 shares at 10 in account; a null security stands for a cash entry, which
    // deleteSecurity must leave alone.
    InvestmentTransaction investment(const QUuid& account, std::optional<QUuid> security) const
    {
        InvestmentTransaction entry;
        entry.id = QUuid::createUuid();
        entry.accountID = account;
        entry.securityID = security;
        entry.shares = 2;
        entry.price = 10;
        return entry;
    }
    // Lists transaction ids in stored order, so comparing against it checks both which entries
    // survive and that their order is kept.
    QList<QUuid> ids() const
    {
        QList<QUuid> result;
        for (const Transaction& t : library.transactions) {
            result.append(t.id);
        }
        return result;
    }
};

TEST_F(DeleteTest, DeletingAnAccountUnlinksTheOtherLegsAndDropsWhatNamesIt)
{
    // Going through upsert creates and links both legs; the test relies on the leg in b being
    // stored first.
    Ops::upsert(library, transfer(a, b, "-50"));
    const QUuid legInB = library.transactions[0].id;
    library.transactions.push_back(entry(a, "-5"));
    const Transaction inC = entry(c, "-7");
    library.transactions.push_back(inC);
    // One reminder owned by a, one transferring into a and one unrelated to a; only the last may
    // survive.
    const ScheduledTransaction ownReminder = reminder(a);
    const ScheduledTransaction intoA = reminder(b, a);
    const ScheduledTransaction elsewhere = reminder(b, c);
    for (const auto& r : {ownReminder, intoA, elsewhere}) {
        library.scheduled.push_back(r);
    }
    library.investmentTransactions.push_back(investment(a, std::nullopt));
    library.investmentTransactions.push_back(investment(b, std::nullopt));
    library.budget.insert(groceries, 100);
    library.goals.push_back(SavingsGoal {QUuid::createUuid(), QStringLiteral("Goal"), {}, 10, 1, {}});
    // Snapshot used below to show that categories, budget, goals and securities are untouched.
    const Library before = library;

    Ops::deleteAccount(library, a);

    ASSERT_EQ(library.accounts.size(), 2u);
    EXPECT_EQ(library.accounts[0].id, b);
    // The leg in a and the plain entry in a are gone, while the leg in b and the entry in c remain
    // in their order.
    ASSERT_EQ(ids(), (QList<QUuid> {legInB, inC.id}));
    const Transaction leg = library.transactions[0];
    // The surviving leg becomes an ordinary entry: both link fields cleared, its +50 amount and
    // memo kept, and no category put in place of the transfer.
    EXPECT_EQ(leg.transferAccountID, std::nullopt);
    EXPECT_EQ(leg.transferID, std::nullopt);
    EXPECT_EQ(leg.amount, Decimal(50));
    EXPECT_EQ(leg.categoryID, std::nullopt);
    EXPECT_EQ(leg.memo, QStringLiteral("memo"));
    // ownReminder goes because it lives in a, and intoA goes because its transfer target is a.
    ASSERT_EQ(library.scheduled.size(), 1u);
    EXPECT_EQ(library.scheduled[0].id, elsewhere.id);
    ASSERT_EQ(library.investmentTransactions.size(), 1u);
    EXPECT_EQ(library.investmentTransactions[0].accountID, b);
    EXPECT_EQ(library.categories, before.categories);
    EXPECT_EQ(library.budget, before.budget);
    EXPECT_EQ(library.goals, before.goals);
    EXPECT_EQ(library.securities, before.securities);
}

TEST_F(DeleteTest, DeletingTransactionsTakesTheirMirrorLegs)
{
    struct Case {
        const char* name;
        // Index 2 is the plain entry in a and index 4 the one in c.
        std::vector<int> deleted; // 0 leg in B, 1 its partner in A, 2 and 4 plain, 3 a copy of 1
        std::vector<int> left;
    };
    const std::vector<Case> cases = {
        {"one leg takes the other", {1}, {2, 3, 4}},
        {"the other leg likewise", {0}, {2, 3, 4}},
        {"both legs", {0, 1}, {2, 3, 4}},
        {"a plain entry alone", {2}, {0, 1, 3, 4}},
        {"nothing", {}, {0, 1, 2, 3, 4}},
        // A leg copied before copies got mirrors of their own still names the original's
        // partner: deleting it must leave that pair whole.
        {"a stray copy of a leg", {3}, {0, 1, 2, 4}},
        {"a copy and the original", {3, 1}, {2, 4}},
    };
    // Every case rebuilds the same five entries from an empty list, so ids differ per case but
    // each index means the same entry.
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        library.transactions.clear();
        Ops::upsert(library, transfer(a, b, "-50"));
        library.transactions.push_back(entry(a, "-5"));
        // The copy keeps leg 1's transfer link, so it points at leg 0 while leg 0 still points
        // back at leg 1.
        Transaction copy = library.transactions[1];
        copy.id = QUuid::createUuid();
        library.transactions.push_back(copy);
        library.transactions.push_back(entry(c, "-1"));
        const QList<QUuid> all = ids();

        QSet<QUuid> deleted;
        for (const int i : test.deleted) {
            deleted.insert(all[i]);
        }
        // A deleted leg takes its partner only when the two name each other, so the copy goes
        // alone and the empty set deletes nothing.
        Ops::deleteTransactions(library, deleted);
        QList<QUuid> expected;
        for (const int i : test.left) {
            expected.append(all[i]);
        }
        EXPECT_EQ(ids(), expected);
    }
}

TEST_F(DeleteTest, ClearingAndCategorisingLeaveTransfersAlone)
{
    Ops::upsert(library, transfer(a, b, "-50"));
    Transaction split = entry(a, "0");
    split.splits = {Split {QUuid::createUuid(), groceries, {}, dec("-30")},
        Split {QUuid::createUuid(), std::nullopt, {}, dec("-20")}};
    // The split's parts, -30 in groceries and -20 uncategorised, sit beside the transfer legs,
    // which stay at indices 0 and 1.
    Ops::upsert(library, split);
    Transaction plain = entry(a, "-4");
    plain.categoryID = groceries;
    library.transactions.push_back(plain);
    const Transaction legInB = library.transactions[0];
    const Transaction legInA = library.transactions[1];

    // Only the listed id changes; the mirror leg in b keeps its uncleared state.
    Ops::setCleared(library, ClearedState::cleared, {legInA.id});
    EXPECT_EQ(stored(legInA.id).cleared, ClearedState::cleared);
    EXPECT_EQ(stored(legInB.id).cleared, ClearedState::uncleared);

    const QUuid other = QUuid::createUuid();
    // The split collapses into one entry in the new category whose amount is the sum of its parts,
    // -30 + -20 = -50, while the transfer leg in the same request is skipped and keeps its link
    // and empty category.
    Ops::setCategory(library, other, {split.id, legInA.id});
    EXPECT_EQ(stored(split.id).categoryID, other);
    EXPECT_EQ(stored(split.id).amount, Decimal(-50));
    EXPECT_FALSE(stored(split.id).isSplit());
    EXPECT_EQ(stored(legInA.id).categoryID, std::nullopt);
    EXPECT_EQ(stored(legInA.id).transferID, legInB.id);

    // Passing no category uncategorises entries without touching their amounts.
    Ops::setCategory(library, std::nullopt, {split.id, plain.id});
    EXPECT_EQ(stored(split.id).categoryID, std::nullopt);
    EXPECT_EQ(stored(plain.id).categoryID, std::nullopt);
    EXPECT_EQ(stored(plain.id).amount, Decimal(-4));
}

TEST_F(DeleteTest, ReconcileMarksAndAdjusts)
{
    const Transaction first = entry(a, "-10");
    const Transaction second = entry(a, "-20");
    library.transactions.push_back(first);
    library.transactions.push_back(second);
    const Instant statementDate = at(2026, 1, 31, 23, 59);

    // Working on a copy keeps the first reconcile from affecting the second check.
    Library unadjusted = library;
    // With a zero difference no balancing entry is added, and only the listed entry becomes
    // reconciled.
    Ops::reconcile(unadjusted, a, {first.id}, statementDate, dec("0.00"));
    ASSERT_EQ(unadjusted.transactions.size(), 2u);
    EXPECT_EQ(unadjusted.transactions[0].cleared, ClearedState::reconciled);
    EXPECT_EQ(unadjusted.transactions[1].cleared, ClearedState::uncleared);

    // A nonzero difference appends one balancing entry at the end, dated at the statement, already
    // reconciled, uncategorised and neither a transfer nor an import.
    Ops::reconcile(library, a, {first.id, second.id}, statementDate, dec("-12.34"));
    ASSERT_EQ(library.transactions.size(), 3u);
    const Transaction& adjustment = library.transactions[2];
    EXPECT_EQ(library.transactions[1].cleared, ClearedState::reconciled);
    EXPECT_FALSE(adjustment.id.isNull());
    EXPECT_EQ(adjustment.accountID, a);
    EXPECT_EQ(adjustment.date, statementDate);
    EXPECT_EQ(adjustment.payee, QStringLiteral("Balance Adjustment"));
    EXPECT_EQ(adjustment.amount, dec("-12.34"));
    EXPECT_EQ(adjustment.memo, QStringLiteral("Created during reconciliation"));
    EXPECT_EQ(adjustment.cleared, ClearedState::reconciled);
    EXPECT_EQ(adjustment.categoryID, std::nullopt);
    EXPECT_FALSE(adjustment.isTransfer());
    EXPECT_EQ(adjustment.importID, std::nullopt);
}

TEST_F(DeleteTest, DeletingACategoryLiftsChildrenAndClearsReferences)
{
    const QUuid food = QUuid::createUuid();
    const QUuid dining = QUuid::createUuid();
    const QUuid coffee = QUuid::createUuid();
    // The three categories form a chain: food, then dining under it, then coffee under dining.
    library.categories.push_back(Category {food, QStringLiteral("Food"), CategoryKind::expense, {}, false});
    library.categories.push_back(Category {dining, QStringLiteral("Dining"), CategoryKind::expense, food, false});
    library.categories.push_back(Category {coffee, QStringLiteral("Coffee"), CategoryKind::expense, dining, false});

    struct Case {
        const char* name;
        QUuid deleted;
        std::optional<QUuid> diningParent;
        std::optional<QUuid> coffeeParent;
    };
    // Deleting food lifts dining to top level, since food has no parent, and leaves coffee under
    // dining; deleting dining moves coffee up to food.
    for (const Case& test :
        {Case {"top level", food, std::nullopt, dining}, Case {"subcategory", dining, food, food}}) {
        SCOPED_TRACE(test.name);
        // Each case edits a copy so the next case starts from the whole chain.
        Library edited = library;
        Transaction t = entry(a, "-3");
        t.categoryID = test.deleted;
        Transaction split = entry(a, "-3");
        // One part in the deleted category and one in groceries checks that only matching parts
        // are cleared.
        split.splits = {Split {QUuid::createUuid(), test.deleted, {}, dec("-1")},
            Split {QUuid::createUuid(), groceries, {}, dec("-2")}};
        edited.transactions.push_back(t);
        edited.transactions.push_back(split);
        ScheduledTransaction r;
        r.id = QUuid::createUuid();
        r.categoryID = test.deleted;
        edited.scheduled.push_back(r);
        edited.budget.insert(test.deleted, 40);
        edited.budget.insert(groceries, 50);

        Ops::deleteCategory(edited, test.deleted);

        EXPECT_EQ(edited.categories.findById(test.deleted), nullptr);
        EXPECT_EQ(edited.categories.size(), 3u);
        // In the subcategory case dining itself is deleted, hence the guard.
        if (const Category* d = edited.categories.findById(dining)) {
            EXPECT_EQ(d->parentID, test.diningParent);
        }
        EXPECT_EQ(edited.categories.findById(coffee)->parentID, test.coffeeParent);
        EXPECT_EQ(edited.transactions[0].categoryID, std::nullopt);
        EXPECT_EQ(edited.transactions[1].splits[0].categoryID, std::nullopt);
        EXPECT_EQ(edited.transactions[1].splits[1].categoryID, groceries);
        // Clearing a part's category leaves the entry's total at -3.
        EXPECT_EQ(edited.transactions[1].amount, Decimal(-3));
        EXPECT_EQ(edited.scheduled[0].categoryID, std::nullopt);
        // The deleted category's budget line is dropped and the groceries line kept.
        EXPECT_EQ(edited.budget, (QHash<QUuid, Decimal> {{groceries, 50}}));
    }
}

TEST_F(DeleteTest, DeletingAnUnknownCategoryChangesNothing)
{
    const QUuid gone = QUuid::createUuid();
    Transaction t = entry(a, "-3");
    t.categoryID = gone;
    library.transactions.push_back(t);
    library.budget.insert(gone, 10);
    const Library before = library;
    // An id with no category record changes nothing, not even the transaction and budget line that
    // name it.
    Ops::deleteCategory(library, gone);
    EXPECT_EQ(library, before);
}

TEST_F(DeleteTest, DeletingSecuritiesAndInvestmentEntries)
{
    const QUuid fund = QUuid::createUuid();
    const QUuid other = QUuid::createUuid();
    library.securities.push_back(Security {fund, QStringLiteral("F"), {}, SecurityKind::etf, 10, {}});
    library.securities.push_back(Security {other, QStringLiteral("O"), {}, SecurityKind::stock, 5, {}});
    const InvestmentTransaction buy = investment(a, fund);
    InvestmentTransaction dividend = investment(a, fund);
    dividend.action = InvestmentAction::dividend;
    const InvestmentTransaction cash = investment(a, std::nullopt);
    const InvestmentTransaction keep = investment(b, other);
    for (const auto& entry : {buy, dividend, cash, keep}) {
        library.investmentTransactions.push_back(entry);
    }

    // Removes the security and every entry naming it, whatever its action, so buy and dividend
    // both go while the cash entry stays.
    Ops::deleteSecurity(library, fund);
    ASSERT_EQ(library.securities.size(), 1u);
    EXPECT_EQ(library.securities[0].id, other);
    ASSERT_EQ(library.investmentTransactions.size(), 2u);
    EXPECT_EQ(library.investmentTransactions[0].id, cash.id);

    // The id that matches nothing is ignored, so only the cash entry is removed.
    Ops::deleteInvestmentTransactions(library, {cash.id, QUuid::createUuid()});
    ASSERT_EQ(library.investmentTransactions.size(), 1u);
    EXPECT_EQ(library.investmentTransactions[0].id, keep.id);
}

} // namespace
} // namespace tobaru::testing
