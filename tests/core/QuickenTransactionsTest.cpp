/*
 * Checks how an imported store's cash-flow rows and their lines become transactions: amounts,
 * split lines, signs, categories, memos, cleared states, and the pairing of transfer legs into
 * linked transactions. Each test builds SQL text with rows() and entry() and appends it to the
 * shared account, payee and tag rows. It then reads the result through a fresh QuickenPackage.
 * Every row's cheque number is '#' plus its primary key, so byCheck can find the transaction a row
 * became whatever order the import returns them in. Expectations compare single transactions,
 * pairs through linked(), and the summary counts.
 */
#include "QuickenPackageFixture.h"
#include "support/TestDecimal.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tobaru;
using namespace tobaru::testing;

namespace
{

// A cash-flow row, labelled by its cheque number so tests can find what it became.
struct Row {
    // Primary key; it also becomes the cheque number '#pk' that byCheck searches for, so it must
    // be unique within one test.
    int pk;
    int account;
    // Day text handed to storeDay, together with extraSeconds, to build the stored entered date.
    const char* day;
    const char* amount; // SQL: a quoted decimal or NULL
    // The remaining text fields are raw SQL fragments placed unquoted into the statement, so
    // numbers stay bare, text must carry its own quotes, and "NULL" leaves the column empty;
    // target is the primary key of the account the row transfers to.
    const char* target = "NULL";
    const char* payee = "NULL";
    const char* note = "NULL";
    // Reconcile status number; the tests expect 3 to give reconciled, 1 cleared and -1 uncleared.
    const char* status = "NULL";
    // Seconds added on top of the day, used to push a leg just past a pairing window.
    int extraSeconds = 0;
};

// A line of a row: (parent, amount, category, note, transfer, guid).
QByteArray entry(int parent, const char* amount, const char* category = "NULL", const char* note = "NULL",
    const char* transfer = "NULL", const char* guid = "NULL", int sequence = 0)
{
    // Each arg call fills the lowest-numbered placeholders left, so the order of the calls decides
    // which value lands in which column: %1 from parent, %2 to %6 from the five strings, then %7
    // from sequence.
    return QStringLiteral("INSERT INTO ZCASHFLOWTRANSACTIONENTRY (ZPARENT, ZAMOUNT, ZCATEGORYTAG, ZNOTE, ZTRANSFER, "
                          "ZGUID, ZSEQUENCENUMBER) VALUES (%1, %2, %3, %4, %5, %6, %7);\n")
        .arg(parent)
        .arg(QLatin1StringView(amount), QLatin1StringView(category), QLatin1StringView(note),
            QLatin1StringView(transfer), QLatin1StringView(guid))
        .arg(sequence)
        .toUtf8();
}

QByteArray rows(std::initializer_list<Row> list)
{
    QByteArray sql;
    for (const Row& r : list) {
        // arg(r.pk) fills both %1 markers, so pk 4 gives Z_PK 4 and ZCHECKNUMBER '#4'; Z_ENT is
        // always 10, and the multi-argument call then fills %3 to %8 in one go.
        sql += QStringLiteral("INSERT INTO ZTRANSACTION (Z_PK, Z_ENT, ZACCOUNT, ZENTEREDDATE, ZAMOUNT, ZTARGETACCOUNT, "
                              "ZUSERPAYEE, ZNOTE, ZRECONCILESTATUS, ZCHECKNUMBER) VALUES (%1, 10, %2, %3, %4, %5, %6, "
                              "%7, %8, '#%1');\n")
                   .arg(r.pk)
                   .arg(r.account)
                   .arg(storeDay(r.day, r.extraSeconds), QLatin1StringView(r.amount), QLatin1StringView(r.target),
                       QLatin1StringView(r.payee), QLatin1StringView(r.note), QLatin1StringView(r.status))
                   .toUtf8();
    }
    return sql;
}

// Accounts 12 "Chequing" and 7 "Savings", a payee and the program's tags.
const QByteArray settingRows
    = "INSERT INTO ZACCOUNT (Z_PK, Z_ENT, ZNAME, ZGUID) VALUES (12, 1, 'Chequing', 'acct-12'), "
      "(7, 1, 'Savings', 'acct-7'), (3, 1, 'Card', NULL);"
      "INSERT INTO ZUSERPAYEE VALUES (1, 'Grocer');"
      "INSERT INTO ZTAG (Z_PK, Z_ENT, ZNAME, ZTYPE) VALUES (1, 8, 'Food', 1), (2, 8, 'Fuel', 1), "
      "(3, 8, 'Transfer', 0), (4, 8, 'Credit Card Payment', 0);";

// Each call builds its own package with one store named "data" holding the setting rows followed
// by the test's rows, so no state carries over between tests.
QuickenImport readRows(const QByteArray& sql)
{
    QuickenPackage package;
    package.addStore("data", settingRows + sql);
    return package.read();
}

// A missing row records a non-fatal failure naming the label and hands back one static default
// transaction, so the expectations that follow fail instead of reading past the end.
const Transaction& byCheck(const QuickenImport& result, int pk)
{
    const QString label = u'#' + QString::number(pk);
    const auto found = std::find_if(result.transactions.cbegin(), result.transactions.cend(),
        [&label](const Transaction& t) { return t.checkNumber == label; });
    EXPECT_NE(found, result.transactions.cend()) << label.toStdString();
    static const Transaction none;
    return found == result.transactions.cend() ? none : *found;
}

// Returns the id of the first category with exactly this name, or a null QUuid when none matches.
QUuid categoryNamed(const QuickenImport& result, const QString& name)
{
    for (const Category& category : result.categories) {
        if (category.name == name) {
            return category.id;
        }
    }
    return {};
}

// The same lookup over accounts.
QUuid accountNamed(const QuickenImport& result, const QString& name)
{
    for (const Account& account : result.accounts) {
        if (account.name == name) {
            return account.id;
        }
    }
    return {};
}

// Keeps the split order of the import, so comparisons also check line order.
std::vector<Decimal> splitAmounts(const Transaction& t)
{
    std::vector<Decimal> amounts;
    for (const Split& split : t.splits) {
        amounts.push_back(split.amount);
    }
    return amounts;
}

// Holds only when each side names the other's id and the other's account; a one-sided link or a
// wrong account fails.
bool linked(const Transaction& a, const Transaction& b)
{
    return a.transferID == b.id && b.transferID == a.id && a.transferAccountID == b.accountID
        && b.transferAccountID == a.accountID;
}

} // namespace

// Rows in account 12 with no transfer targets, one per case: two lines with no amount, positive
// lines under a negative amount, lines netting to zero, a single line, an unknown payee, and
// unusable or missing amounts.
TEST(QuickenTransactionsTest, AmountsSplitLinesSignsCategoriesAndClearedStates)
{
    const QuickenImport result = readRows(rows({
                                              {1, 12, "2024-01-01", "NULL"},
                                              {2, 12, "2024-01-02", "'-30.00'"},
                                              {3, 12, "2024-01-03", "'0'"},
                                              {4, 12, "2024-01-04", "'-12.345'", "NULL", "1", "NULL", "3"},
                                              {5, 12, "2024-01-05", "'-8'", "NULL", "9", "'own memo'", "1"},
                                              {6, 12, "2024-01-06", "NULL", "NULL", "NULL", "NULL", "-1"},
                                              {7, 12, "2024-01-07", "'bad'", "NULL", "NULL", "NULL", "0"},
                                          })
        + entry(1, "'10.00'", "1", "'a'") + entry(1, "'5.50'", "2", "'b'", "NULL", "NULL", 1)
        + entry(2, "'10.00'", "2", "NULL", "NULL", "NULL", 1) + entry(2, "'20.00'", "1") + entry(3, "'5'", "1")
        + entry(3, "'-5'", "2", "NULL", "NULL", "NULL", 1) + entry(4, "'-12.35'", "1", "'line note'")
        + entry(5, "'-8'", "NULL", "'ignored'"));

    // With no amount on the row the lines supply it, 10.00 + 5.50 = 15.50; two lines make a split,
    // so the transaction carries no category of its own.
    const Transaction& noAmount = byCheck(result, 1);
    EXPECT_EQ(noAmount.amount, dec("15.50"));
    EXPECT_EQ(splitAmounts(noAmount), std::vector<Decimal>({dec("10.00"), dec("5.50")}));
    EXPECT_EQ(noAmount.splits[0].categoryID, categoryNamed(result, "Food"));
    EXPECT_EQ(noAmount.splits[1].memo, "b");
    EXPECT_EQ(noAmount.categoryID, std::nullopt);

    // Lines stored positive under a negative entry take its sign; sequence order is kept.
    const Transaction& flipped = byCheck(result, 2);
    EXPECT_EQ(flipped.amount, dec("-30.00"));
    // The entries were written 10.00 at sequence 1 and 20.00 at sequence 0, so in order they read
    // 20, 10, and each takes the minus sign.
    EXPECT_EQ(splitAmounts(flipped), std::vector<Decimal>({dec("-20.00"), dec("-10.00")}));

    const Transaction& zero = byCheck(result, 3);
    // A zero total leaves the lines' own signs alone, so 5 and -5 stay as stored.
    EXPECT_EQ(zero.amount, Decimal());
    EXPECT_EQ(splitAmounts(zero), std::vector<Decimal>({dec("5"), dec("-5")}));

    // One line: its category, and its note when the entry has none; amounts to the cent.
    const Transaction& single = byCheck(result, 4);
    // Row amount -12.345 and line -12.35 both end at -12.35; a single line is folded into the
    // transaction rather than kept as a split, payee 1 resolves to Grocer and status 3 to
    // reconciled.
    EXPECT_EQ(single.amount, dec("-12.35"));
    EXPECT_TRUE(single.splits.isEmpty());
    EXPECT_EQ(single.categoryID, categoryNamed(result, "Food"));
    EXPECT_EQ(single.memo, "line note");
    EXPECT_EQ(single.payee, "Grocer");
    EXPECT_EQ(single.cleared, ClearedState::reconciled);

    // The row's note wins over the line's 'ignored', status 1 gives cleared, and the line's
    // missing category leaves the transaction uncategorised.
    const Transaction& ownMemo = byCheck(result, 5);
    EXPECT_EQ(ownMemo.memo, "own memo");
    EXPECT_EQ(ownMemo.payee, ""); // payee 9 does not exist
    EXPECT_EQ(ownMemo.cleared, ClearedState::cleared);
    EXPECT_EQ(ownMemo.categoryID, std::nullopt);

    EXPECT_EQ(byCheck(result, 6).amount, Decimal()); // no amount, no lines
    // A negative status counts as uncleared.
    EXPECT_EQ(byCheck(result, 6).cleared, ClearedState::uncleared);
    // The unparsable amount 'bad', with no lines, yields zero instead of failing the import.
    EXPECT_EQ(byCheck(result, 7).amount, Decimal());

    // Seven rows give seven transactions; only rows 1 to 3 have more than one line, hence three
    // splits, and the dates span the rows' first and last days.
    EXPECT_EQ(result.summary.transactions, 7);
    EXPECT_EQ(result.summary.splitTransactions, 3);
    EXPECT_EQ(result.summary.firstDate, instantOfDay("2024-01-01"));
    EXPECT_EQ(result.summary.lastDate, instantOfDay("2024-01-07"));
    // Nothing in these rows sets tags or import ids, so every transaction leaves them empty.
    for (const Transaction& t : result.transactions) {
        EXPECT_TRUE(t.tags.isEmpty());
        EXPECT_EQ(t.importID, std::nullopt);
    }
}

// A row with a target account is a transfer leg; it pairs with a leg in that account pointing back
// at most seven days away, the nearest first and then the earlier row.
TEST(QuickenTransactionsTest, TransferLegsPairWithinAWeekNearestFirst)
{
    const QuickenImport result = readRows(rows({
        // Exactly seven days apart: paired.
        {1, 12, "2024-03-01", "'-100.00'", "7"},
        {2, 7, "2024-03-08", "'100.00'", "12", "1"},
        // Seven days and one second apart: not paired.
        {3, 12, "2024-05-01", "'-60.00'", "7", "NULL", "'rent'"},
        {4, 7, "2024-05-08", "'60.00'", "12", "NULL", "NULL", "NULL", 1},
        // The nearer of two candidates.
        {5, 12, "2024-06-10", "'-50.00'", "7"},
        {6, 7, "2024-06-13", "'50.00'", "12"},
        {7, 7, "2024-06-11", "'50.00'", "12"},
        // Two candidates equally far: the earlier in row order.
        {8, 12, "2024-07-10", "'-40.00'", "7"},
        {9, 7, "2024-07-11", "'40.00'", "12"},
        {10, 7, "2024-07-09", "'40.00'", "12"},
        // The same route and amount twice is never a pair.
        {11, 12, "2024-08-01", "'-5.00'", "7"},
        {12, 12, "2024-08-01", "'5.00'", "7"},
        // A row naming its own account is an ordinary entry.
        {13, 12, "2024-08-02", "'-1.00'", "12"},
        // A target that is not among the accounts: ordinary, not counted.
        {14, 12, "2024-08-03", "'-2.00'", "99"},
    }));
    EXPECT_TRUE(linked(byCheck(result, 1), byCheck(result, 2)));
    // A paired leg without a payee is given "Transfer"; one that has a payee keeps it.
    EXPECT_EQ(byCheck(result, 1).payee, "Transfer");
    EXPECT_EQ(byCheck(result, 2).payee, "Grocer");

    // Row 4's extra second puts it seven days and one second after row 3, just past the window, so
    // both stay unpaired with no links set.
    EXPECT_EQ(byCheck(result, 3).transferID, std::nullopt);
    EXPECT_EQ(byCheck(result, 3).transferAccountID, std::nullopt);
    // An unpaired leg gains a memo naming the other account, joined to any existing note with " ·
    // ".
    EXPECT_EQ(byCheck(result, 3).memo, "rent · Transfer with Savings");
    EXPECT_EQ(byCheck(result, 4).memo, "Transfer with Chequing");

    // Row 7 is one day from row 5 and row 6 is three days, so row 7 wins and row 6 is left over.
    EXPECT_TRUE(linked(byCheck(result, 5), byCheck(result, 7)));
    EXPECT_EQ(byCheck(result, 6).transferID, std::nullopt);
    // Rows 9 and 10 are each one day from row 8; row 9 comes first in row order and wins.
    EXPECT_TRUE(linked(byCheck(result, 8), byCheck(result, 9)));
    EXPECT_EQ(byCheck(result, 10).transferID, std::nullopt);

    // Rows 11 and 12 both run from account 12 to 7, so neither points back at the other.
    EXPECT_EQ(byCheck(result, 11).transferID, std::nullopt);
    EXPECT_EQ(byCheck(result, 12).transferID, std::nullopt);
    // A row targeting its own account, or an account id not in the store, is a plain entry: no
    // payee and no transfer memo are added.
    EXPECT_EQ(byCheck(result, 13).transferID, std::nullopt);
    EXPECT_EQ(byCheck(result, 13).payee, "");
    EXPECT_EQ(byCheck(result, 13).memo, "");
    EXPECT_EQ(byCheck(result, 14).memo, "");

    // Pairs 1-2, 5-7 and 8-9.
    EXPECT_EQ(result.summary.linkedTransfers, 3);
    // 3, 4, 6, 10, 11 and 12.
    EXPECT_EQ(result.summary.unlinkedTransfers, 6);
    // Linked legs keep their amounts and accounts.
    EXPECT_EQ(byCheck(result, 1).accountID, accountNamed(result, "Chequing"));
    EXPECT_EQ(byCheck(result, 1).transferAccountID, accountNamed(result, "Savings"));
}

// A row's target can also come from its lines: a line's transfer field may hold an account GUID,
// or the GUID of a line in another account's transaction. A categorised line keeps a row from
// being a leg, while the uncategorised lines of a leg fold into one amount.
TEST(QuickenTransactionsTest, TransferTargetsFromLinesAndLegsWithCategorisedLines)
{
    const QuickenImport result = readRows(rows({
                                              // The line names the other account's GUID.
                                              {1, 12, "2024-03-01", "'-25.00'"},
                                              {2, 7, "2024-03-01", "'25.00'", "12"},
                                              // The line names a line of a transaction in the other account.
                                              {3, 12, "2024-04-01", "NULL"},
                                              {4, 7, "2024-04-02", "'70.00'"},
                                              // A transfer whose lines carry categories: not a leg.
                                              {5, 12, "2024-05-01", "'-9.00'", "7", "NULL", "'x'"},
                                              // A leg with three uncategorised lines.
                                              {6, 12, "2024-06-01", "NULL", "7"},
                                          })
        + entry(1, "'-25.00'", "NULL", "NULL", "'acct-7'") + entry(3, "'-70.00'", "NULL", "NULL", "'line-4'")
        + entry(4, "'70.00'", "NULL", "NULL", "NULL", "'line-4'") + entry(5, "'-9.00'", "1")
        + entry(6, "'-1'", "NULL", "NULL", "NULL", "NULL", 0) + entry(6, "'-2'", "NULL", "NULL", "NULL", "NULL", 1)
        + entry(6, "'-3'", "NULL", "NULL", "NULL", "NULL", 2));
    // Row 1's line names 'acct-7', the GUID of Savings, and row 2 targets Chequing, so the two
    // pair on the same day.
    EXPECT_TRUE(linked(byCheck(result, 1), byCheck(result, 2)));
    // Row 4 names no target: row 3 stays an unpaired leg.
    EXPECT_EQ(byCheck(result, 3).transferID, std::nullopt);
    // Row 3's line names 'line-4', the GUID of row 4's line, which puts the target in Savings;
    // with no amount of its own, row 3 takes the line's -70.00.
    EXPECT_EQ(byCheck(result, 3).memo, "Transfer with Savings");
    EXPECT_EQ(byCheck(result, 3).amount, dec("-70.00"));

    // Row 5 has a target, but its line is categorised Food, so it stays an ordinary transaction
    // with its category and its memo unchanged.
    const Transaction& categorised = byCheck(result, 5);
    EXPECT_EQ(categorised.transferID, std::nullopt);
    EXPECT_EQ(categorised.categoryID, categoryNamed(result, "Food"));
    EXPECT_EQ(categorised.memo, "x");

    // The three uncategorised lines of a leg collapse, -1 + -2 + -3 = -6, leaving no splits and no
    // category, and the unpaired-leg memo is added.
    const Transaction& threeLines = byCheck(result, 6);
    EXPECT_TRUE(threeLines.splits.isEmpty());
    EXPECT_EQ(threeLines.categoryID, std::nullopt);
    EXPECT_EQ(threeLines.amount, dec("-6"));
    EXPECT_EQ(threeLines.memo, "Transfer with Savings");

    // Row 6 is not counted as a split once its lines are folded into a leg.
    EXPECT_EQ(result.summary.linkedTransfers, 1);
    EXPECT_EQ(result.summary.unlinkedTransfers, 3);
    EXPECT_EQ(result.summary.splitTransactions, 0);
}

// Rows with no target but with lines tagged Transfer or Credit Card Payment pair across different
// accounts when at most three days apart. Paired rows lose the category, and unpaired ones keep it
// as an ordinary category.
TEST(QuickenTransactionsTest, TransferCategoryEntriesPairWithinThreeDays)
{
    const QuickenImport result = readRows(rows({
                                              {1, 12, "2024-03-01", "'-50.00'"},
                                              {2, 7, "2024-03-03", "'50.00'"},
                                              // Four days apart: left as they are.
                                              {3, 12, "2024-04-01", "'-80.00'"},
                                              {4, 7, "2024-04-05", "'80.00'"},
                                              // A split of two transfer lines, linked later in the day order.
                                              {5, 3, "2024-05-02", "NULL"},
                                              {6, 12, "2024-05-01", "'20.00'"},
                                              // The same account on both sides is never a pair.
                                              {7, 12, "2024-06-01", "'-5.00'"},
                                              {8, 12, "2024-06-01", "'5.00'"},
                                          })
        + entry(1, "'-50.00'", "3") + entry(2, "'50.00'", "3") + entry(3, "'-80.00'", "4") + entry(4, "'80.00'", "4")
        + entry(5, "'-15.00'", "3") + entry(5, "'-5.00'", "4", "NULL", "NULL", "NULL", 1) + entry(6, "'20.00'", "3")
        + entry(7, "'-5.00'", "3") + entry(8, "'5.00'", "3"));
    // Chequing and Savings, two days apart with opposite amounts: linked, and the transfer
    // category is dropped from both.
    EXPECT_TRUE(linked(byCheck(result, 1), byCheck(result, 2)));
    EXPECT_EQ(byCheck(result, 1).categoryID, std::nullopt);
    EXPECT_EQ(byCheck(result, 2).categoryID, std::nullopt);

    // Four days is outside the window, so both keep Credit Card Payment as their category and are
    // not counted as unlinked transfers.
    EXPECT_EQ(byCheck(result, 3).transferID, std::nullopt);
    EXPECT_EQ(byCheck(result, 3).categoryID, categoryNamed(result, "Credit Card Payment"));
    EXPECT_EQ(byCheck(result, 4).categoryID, categoryNamed(result, "Credit Card Payment"));

    // Row 5 in account 3 has two transfer-tagged lines, -15.00 and -5.00; they fold into -20.00
    // and pair with row 6's +20.00 from the day before.
    EXPECT_TRUE(linked(byCheck(result, 5), byCheck(result, 6)));
    EXPECT_TRUE(byCheck(result, 5).splits.isEmpty());
    EXPECT_EQ(byCheck(result, 5).amount, dec("-20.00"));
    // Rows 7 and 8 are both in Chequing, so they do not pair.
    EXPECT_EQ(byCheck(result, 7).transferID, std::nullopt);

    // Only pairs 1-2 and 5-6 are linked; the leftover category entries add nothing to the unlinked
    // count.
    EXPECT_EQ(result.summary.linkedTransfers, 2);
    EXPECT_EQ(result.summary.unlinkedTransfers, 0);
    // The split stays counted though it became a transfer.
    EXPECT_EQ(result.summary.splitTransactions, 1);
}
