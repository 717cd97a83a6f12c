/*
 * Checks the reconciliation logic without widgets. Each test builds a Reconciliation over an index
 * of the worked example, changes the statement date, balance or ticks, then reads its rows,
 * figures and button wording. Finishing is applied to a copy of the library, so the fixture's own
 * library stays as the before picture for equality checks and for counting added transactions. The
 * reconciled balance is read back through a fresh LibraryIndex over the finished copy, at the same
 * now on the UTC calendar.
 */
#include "core/IndexTestLibrary.h"

#include "reconcile/Reconciliation.h"

#include <gtest/gtest.h>

using namespace tobaru;
using namespace tobaru::test;

namespace
{

// The worked example: opening balance 500.00; A +200.00 reconciled, B -50.00 cleared
// yesterday, C -30.00 uncleared today, D -10.00 cleared three days ahead. Today is
// 2024-06-15 (12:00 UTC).
class ReconciliationTest : public ::testing::Test
{
protected:
    ReconciliationTest()
    {
        // The opening balance is 500.00, so with A already reconciled the last reconciled balance
        // is 700.00.
        account = lib.account(QStringLiteral("Chequing"), AccountType::chequing, dec("500"));
        a = add(utc(2024, 6, 1), "200", ClearedState::reconciled, "A");
        b = add(utc(2024, 6, 14, 9), "-50", ClearedState::cleared, "B");
        c = add(utc(2024, 6, 15, 8), "-30", ClearedState::uncleared, "C");
        d = add(utc(2024, 6, 18, 9), "-10", ClearedState::cleared, "D");
    }

    QUuid add(Instant date, const char* amount, ClearedState state, const char* payee)
    {
        Transaction t = lib.entry(account, date, amount, QString::fromLatin1(payee));
        t.cleared = state;
        return lib.add(t);
    }

    Reconciliation opened(std::optional<QUuid> id = std::nullopt)
    {
        // Without an id the sheet opens on the example account; the clock is lib.now on UTC, so
        // today is the 15th.
        Reconciliation r(id.value_or(account), lib.now, Calendar::utc());
        // The index is built from the library as it stands at this call and shared read-only with
        // the sheet.
        r.load(std::make_shared<const LibraryIndex>(lib.index()));
        return r;
    }

    static QList<QString> payees(const Reconciliation& r)
    {
        QList<QString> names;
        for (const Transaction* row : r.rows()) {
            names.append(row->payee);
        }
        return names;
    }
    static QList<bool> ticks(const Reconciliation& r)
    {
        QList<bool> ticked;
        for (std::size_t i = 0; i < r.rows().size(); ++i) {
            ticked.append(r.isTicked(i));
        }
        return ticked;
    }

    // The library after finishing, and its reconciled balance.
    Library finished(const Reconciliation& r) const
    {
        // Finishing a copy leaves lib.library untouched for the before comparisons.
        Library after = lib.library;
        r.finish(after);
        return after;
    }
    Decimal reconciledBalance(const Library& library) const
    {
        // The optional balance is read unchecked, so the account has to exist in library.
        return *LibraryIndex(library, lib.now, Calendar::utc()).reconciledBalance(account);
    }
    ClearedState stateOf(const Library& library, const QUuid& id) const
    {
        return library.transactions.findById(id)->cleared;
    }

    IndexTestLibrary lib;
    QUuid account, a, b, c, d;
};

} // namespace

TEST_F(ReconciliationTest, WorkedExampleFinishesWithAnAdjustment)
{
    const Reconciliation r = opened();
    EXPECT_EQ(r.title(), "Reconcile Chequing");
    // A is reconciled and D falls after today, so only B and C are listed.
    EXPECT_EQ(payees(r), (QList<QString> {QStringLiteral("B"), QStringLiteral("C")}));
    EXPECT_EQ(ticks(r), (QList<bool> {true, false}));
    EXPECT_EQ(r.statementBalance(), dec("640.00"));
    EXPECT_EQ(r.lastReconciled(), dec("700.00"));
    EXPECT_EQ(r.clearedTotal(), dec("650.00"));
    // difference = 640.00 - 650.00 = -10.00.
    EXPECT_EQ(r.difference(), dec("-10.00"));
    EXPECT_FALSE(r.isBalanced());
    EXPECT_EQ(r.finishTitle(), "Finish with Adjustment");
    EXPECT_EQ(r.finishToolTip(), "Adds a balance adjustment for the difference");

    const Library after = finished(r);
    EXPECT_EQ(stateOf(after, b), ClearedState::reconciled);
    EXPECT_EQ(stateOf(after, c), ClearedState::uncleared);
    EXPECT_EQ(stateOf(after, d), ClearedState::cleared);
    ASSERT_EQ(after.transactions.size(), lib.library.transactions.size() + 1);
    const Transaction& adjustment = after.transactions.back();
    EXPECT_EQ(adjustment.payee, "Balance Adjustment");
    // The adjustment books the difference itself, dated now and already reconciled, bringing the
    // reconciled balance to 700.00 - 50.00 - 10.00 = 640.00.
    EXPECT_EQ(adjustment.amount, dec("-10.00"));
    EXPECT_EQ(adjustment.date, lib.now);
    EXPECT_EQ(adjustment.cleared, ClearedState::reconciled);
    EXPECT_EQ(adjustment.memo, "Created during reconciliation");
    EXPECT_EQ(reconciledBalance(after), dec("640.00"));
}

TEST_F(ReconciliationTest, MovingTheDateListsRowsUntickedAndBalancesTheExample)
{
    Reconciliation r = opened();
    // Moving to the 18th lists D, unticked even though it is cleared.
    r.setStatementDate(utc(2024, 6, 18, 12));
    EXPECT_EQ(payees(r), (QList<QString> {QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")}));
    EXPECT_EQ(ticks(r), (QList<bool> {true, false, false}));
    EXPECT_EQ(r.clearedTotal(), dec("650.00"));
    r.setTicked(2, true);
    // Ticking D gives 650.00 - 10.00 = 640.00, equal to the statement balance, so no adjustment is
    // added.
    EXPECT_EQ(r.clearedTotal(), dec("640.00"));
    EXPECT_TRUE(r.isBalanced());
    EXPECT_EQ(r.finishTitle(), "Finish");
    EXPECT_EQ(r.finishToolTip(), "Mark ticked transactions as reconciled");

    const Library after = finished(r);
    EXPECT_EQ(after.transactions.size(), lib.library.transactions.size());
    EXPECT_EQ(stateOf(after, b), ClearedState::reconciled);
    EXPECT_EQ(stateOf(after, d), ClearedState::reconciled);
    EXPECT_EQ(reconciledBalance(after), dec("640.00"));
}

TEST_F(ReconciliationTest, ListsUpToTheLastSecondOfTheStatementDay)
{
    const QUuid lastSecond = add(utc(2024, 6, 16, 23, 59, 59), "-1", ClearedState::uncleared, "last second");
    add(utc(2024, 6, 17), "-2", ClearedState::uncleared, "next midnight");
    add(utc(2024, 6, 2), "-3", ClearedState::reconciled, "old reconciled");
    Reconciliation r = opened();
    // One second into the 16th still lists everything up to 23:59:59 that day; midnight of the
    // 17th falls outside, and the older reconciled entry is not listed.
    r.setStatementDate(utc(2024, 6, 16, 0, 0, 1));
    EXPECT_EQ(payees(r), (QList<QString> {QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("last second")}));
    EXPECT_EQ(r.rows().back()->id, lastSecond);
}

TEST_F(ReconciliationTest, OnlyListedTicksCountAndAreReconciled)
{
    Reconciliation r = opened();
    r.setTicked(1, true); // C, today
    // C's -30.00 takes cleared from 650.00 to 620.00.
    EXPECT_EQ(r.clearedTotal(), dec("620.00"));
    // Yesterday hides C: its tick stops counting and is not reconciled by a finish.
    r.setStatementDate(utc(2024, 6, 14, 12));
    EXPECT_EQ(payees(r), (QList<QString> {QStringLiteral("B")}));
    EXPECT_EQ(r.clearedTotal(), dec("650.00"));
    EXPECT_EQ(r.tickedListed(), (QSet<QUuid> {b}));
    const Library after = finished(r);
    EXPECT_EQ(stateOf(after, c), ClearedState::uncleared);
    // With C left out and nothing added for it, the reconciled balance still ends at the statement
    // balance.
    EXPECT_EQ(reconciledBalance(after), r.statementBalance());

    // Back to today: the tick kept on C counts again, until Mark All replaces every tick.
    r.setStatementDate(lib.now);
    EXPECT_EQ(ticks(r), (QList<bool> {true, true}));
    r.setTicked(0, false);
    r.setStatementDate(utc(2024, 6, 14, 12));
    // Mark All on the 14th ticks only B, the one listed row, and drops the tick left on C.
    r.markAll();
    r.setStatementDate(lib.now);
    EXPECT_EQ(ticks(r), (QList<bool> {true, false}));
    EXPECT_EQ(r.clearedTotal(), dec("650.00"));
}

TEST_F(ReconciliationTest, FinishWithNothingTickedBooksOnlyTheDifference)
{
    struct Case {
        const char* name;
        const char* statement;
        std::size_t added;
    };
    // With nothing ticked cleared stays at 700.00: a statement of 700 balances, while 725 is off
    // by +25.
    for (const Case& c : {Case {"balanced", "700", 0}, Case {"off by 25", "725", 1}}) {
        SCOPED_TRACE(c.name);
        Reconciliation r = opened();
        r.setTicked(0, false);
        r.setStatementBalance(dec(c.statement));
        const Library after = finished(r);
        EXPECT_EQ(after.transactions.size(), lib.library.transactions.size() + c.added);
        EXPECT_EQ(stateOf(after, b), ClearedState::cleared);
        if (c.added == 0) {
            // Balanced with nothing ticked, finishing leaves the library exactly as it was.
            EXPECT_TRUE(after == lib.library);
        } else {
            EXPECT_EQ(after.transactions.back().amount, dec("25"));
        }
    }
}

TEST_F(ReconciliationTest, AnAccountThatIsGoneShowsNothingAndFinishesWithoutAChange)
{
    // A fresh id names no account in the library.
    Reconciliation r = opened(QUuid::createUuid());
    EXPECT_EQ(r.title(), "Reconcile ");
    EXPECT_TRUE(r.rows().empty());
    EXPECT_EQ(r.lastReconciled(), Decimal());
    EXPECT_EQ(r.statementBalance(), Decimal());
    r.setStatementBalance(dec("5"));
    // Even with a statement balance of 5 against 0, nothing is booked for a missing account.
    EXPECT_TRUE(finished(r) == lib.library);
}
