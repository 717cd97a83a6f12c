/*
 * Checks the register view of an account: its rows, their running balances, and the balances array
 * read in one pass. It also checks that investment activity enters a cash account's balances by
 * date, and covers the payment, deposit and cleared-sort helpers of RegisterRow. The first two
 * tests build a library with IndexTestLibrary, index it, and compare rows and balances against
 * worked figures.
 */
#include "IndexTestLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tobaru;
using namespace tobaru::test;

TEST(LibraryIndexRegisterTest, RowsCarryEntryFieldsAndRunningBalances)
{
    IndexTestLibrary lib;
    const QUuid chequing = lib.account("Chequing", AccountType::chequing, dec("100"));
    const QUuid savings = lib.account("Savings", AccountType::savings);
    const QUuid food = lib.category("Food");
    const QUuid groceries = lib.category("Groceries", CategoryKind::expense, food);
    const Instant noon = utc(2024, 3, 1, 12);
    lib.add(chequing, noon, "-30", "Grocer", groceries);
    Transaction deposit = lib.entry(chequing, noon, "50", "Employer");
    deposit.memo = "March";
    deposit.checkNumber = "101";
    deposit.cleared = ClearedState::reconciled;
    deposit.tags = {"b", "a"};
    // Both entries are dated noon, yet the deposit is rows[0]. Its balance is 100 + 50 = 150, and
    // the grocer's is then 120.
    lib.add(deposit);
    Transaction split = lib.entry(chequing, utc(2024, 3, 2), "-60", "Market");
    split.categoryID = food;
    // The three splits name a subcategory, the parent and no category. The row shows only their
    // count, and the −60 total brings the balance to 60.
    split.splits = {Split {lib.nextID(), groceries, {}, dec("-20")}, Split {lib.nextID(), food, {}, dec("-25")},
        Split {lib.nextID(), std::nullopt, {}, dec("-15")}};
    lib.add(split);
    lib.transfer(chequing, savings, utc(2024, 3, 3), "-10");
    const LibraryIndex index = lib.index();

    const QList<RegisterRow> rows = index.registerRows(chequing);
    ASSERT_EQ(rows.size(), 4);
    // An entry with no category shows "Uncategorized". The tags keep their given order rather than
    // being sorted.
    EXPECT_EQ(rows[0],
        (RegisterRow {deposit.id, noon, "101", "Employer", "Uncategorized", "March", dec("50"), dec("150"),
            ClearedState::reconciled, false, false, {"b", "a"}}));
    EXPECT_EQ(rows[1].payee, "Grocer");
    EXPECT_EQ(rows[1].categoryName, "Food: Groceries");
    EXPECT_EQ(rows[1].balance, dec("120"));
    EXPECT_TRUE(rows[2].isSplit);
    EXPECT_FALSE(rows[2].isTransfer);
    EXPECT_EQ(rows[2].categoryName, "— Split (3) —");
    EXPECT_EQ(rows[2].balance, dec("60"));
    EXPECT_TRUE(rows[3].isTransfer);
    EXPECT_EQ(rows[3].categoryName, "[Savings]");
    EXPECT_EQ(rows[3].balance, dec("50"));
    // The transfer appears in both accounts, each naming the other in brackets.
    EXPECT_EQ(index.registerRows(savings).front().categoryName, "[Chequing]");
    EXPECT_TRUE(index.registerRows(lib.nextID()).isEmpty());

    // The balances read in one pass are the rows' running balances; none for an unknown account.
    const LibraryIndex::RegisterBalances balances = index.registerBalances(chequing);
    ASSERT_EQ(balances.size(), 4u);
    for (std::size_t p = 0; p < balances.size(); ++p) {
        EXPECT_EQ(balances[p], rows[static_cast<qsizetype>(p)].balance) << p;
    }
    // Reading past the last position gives a zero Decimal rather than failing.
    EXPECT_EQ(balances[4], Decimal());
    EXPECT_EQ(index.registerBalances(lib.nextID()).size(), 0u);

    // A row from another index is equal only when its running balance is too.
    IndexTestLibrary richer = lib;
    // The copy is independent, so raising the first account's opening balance to 200 moves every
    // running balance in richer only.
    richer.library.accounts.modify(0, [](Account& a) { a.openingBalance = dec("200"); });
    const QList<RegisterRow> richerRows = richer.index().registerRows(chequing);
    EXPECT_NE(richerRows[0], rows[0]);
    EXPECT_EQ(lib.index().registerRows(chequing)[0], rows[0]);
    // Rows of equal content from two separate indexes compare and hash equal.
    EXPECT_EQ(qHash(lib.index().registerRows(chequing)[0]), qHash(rows[0]));
}

// In an account with investment entries the balances read in one pass (which the register
// sorts and sizes its column by) are the balances its rows show: the cash with the investment
// activity dated up to each row's own date, and none after it (the last row leaves out the buy
// of June, which the current cash holds).
TEST(LibraryIndexRegisterTest, TheBalancesReadInOnePassAreTheRowsInAnAccountWithInvestments)
{
    IndexTestLibrary lib;
    const QUuid brokerage = lib.account("RRSP", AccountType::brokerage, dec("100"));
    const QUuid stock = lib.security("ACME", dec("13"));
    lib.add(brokerage, utc(2024, 1, 10), "5000", "Contribution");
    lib.invest(brokerage, stock, utc(2024, 2, 1), InvestmentAction::buy, "100", "40", "9.99");
    lib.add(brokerage, utc(2024, 3, 10), "2000", "Contribution");
    lib.invest(brokerage, stock, utc(2024, 4, 1), InvestmentAction::sell, "50", "45", "9.99");
    lib.invest(brokerage, std::nullopt, utc(2024, 5, 1), InvestmentAction::interest, "0", "0", "0", "12.34");
    lib.add(brokerage, utc(2024, 5, 10), "-300", "Withdrawal");
    lib.invest(brokerage, stock, utc(2024, 6, 1), InvestmentAction::buy, "10", "41", "0");
    const LibraryIndex index = lib.index();

    // Investment entries are not register rows, so only the three cash entries appear.
    const QList<RegisterRow> rows = index.registerRows(brokerage);
    const LibraryIndex::RegisterBalances balances = index.registerBalances(brokerage);
    ASSERT_EQ(rows.size(), 3);
    ASSERT_EQ(balances.size(), 3u);
    // 100 + 5000 = 5100. The February buy costs 4009.99, so after 2000 more the balance is
    // 3090.01. The sale adds 2240.01 and the interest 12.34, and the withdrawal leaves 5042.36.
    const std::vector<Decimal> shown {dec("5100"), dec("3090.01"), dec("5042.36")};
    for (std::size_t p = 0; p < balances.size(); ++p) {
        EXPECT_EQ(rows[static_cast<qsizetype>(p)].balance, shown[p]) << p;
        EXPECT_EQ(balances[p], shown[p]) << p;
        EXPECT_EQ(index.registerBalance(brokerage, p), shown[p]) << p;
    }
    EXPECT_EQ(balances[3], Decimal());
    // The June buy of 10 at 41 falls after the last row's date. It is out of the row balances but
    // in the current cash.
    EXPECT_EQ(shown.back() - dec("410"), index.currentCash(brokerage));
}

TEST(LibraryIndexRegisterTest, PaymentAndDepositColumns)
{
    struct Case {
        const char* amount;
        const char* payment;
        const char* deposit;
    };
    // A negative amount shows its magnitude as a payment, a positive one is a deposit, and zero
    // fills neither column.
    const Case cases[] = {{"-45.10", "45.10", "0"}, {"1200", "0", "1200"}, {"0", "0", "0"}};
    for (const Case& c : cases) {
        RegisterRow row;
        row.amount = dec(c.amount);
        EXPECT_EQ(row.payment(), dec(c.payment)) << c.amount;
        EXPECT_EQ(row.deposit(), dec(c.deposit)) << c.amount;
    }
}

TEST(LibraryIndexRegisterTest, ClearedColumnSortsByCaseName)
{
    QList<RegisterRow> rows(3);
    rows[0].cleared = ClearedState::uncleared;
    rows[1].cleared = ClearedState::reconciled;
    rows[2].cleared = ClearedState::cleared;
    // The sort key puts cleared, then reconciled, then uncleared, regardless of the order they
    // were assigned in.
    std::stable_sort(rows.begin(), rows.end(),
        [](const RegisterRow& a, const RegisterRow& b) { return a.clearedSort() < b.clearedSort(); });
    EXPECT_EQ(rows[0].cleared, ClearedState::cleared);
    EXPECT_EQ(rows[1].cleared, ClearedState::reconciled);
    EXPECT_EQ(rows[2].cleared, ClearedState::uncleared);
}
