/*
 * Checks the figures, orderings and lookups that LibraryIndex derives from a library built with
 * IndexTestLibrary: cash, cleared and reconciled balances, register order and running balances,
 * investment positions, category paths, payee memory, account grouping and worth. Each test fills
 * an IndexTestLibrary through its account, entry, add, category and invest helpers, calls index(),
 * then reads only from the resulting LibraryIndex. The cases treat 2024-06-15 as today: entries
 * after its last second count only in the ending figures. Two local helpers flatten index results
 * into strings, so a whole ordering compares in one assertion.
 */
#include "IndexTestLibrary.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace tobaru;
using namespace tobaru::test;

namespace
{

// Renders each entry as its payee then its amount, e.g. "Acme -5", so a register's order and
// amounts compare as one vector of strings.
std::vector<std::string> payeesOf(std::span<const Transaction* const> entries)
{
    std::vector<std::string> payees;
    for (const Transaction* t : entries) {
        payees.push_back(t->payee.toStdString() + " " + t->amount.toString());
    }
    return payees;
}

// Keeps only the names, in the order given, so tests compare sorting and filtering rather than
// whole accounts.
std::vector<std::string> names(const QList<Account>& accounts)
{
    std::vector<std::string> result;
    for (const Account& a : accounts) {
        result.push_back(a.name.toStdString());
    }
    return result;
}

} // namespace

// A default-built library and a default-constructed LibraryIndex both answer every query with
// empties, zeros or nullopt, even for ids never seen.
TEST(LibraryIndexTest, EmptyLibraryHasNothingAndNoWorth)
{
    const LibraryIndex index = IndexTestLibrary().index();
    EXPECT_TRUE(index.accounts().isEmpty());
    EXPECT_TRUE(index.categoryPaths().isEmpty());
    EXPECT_TRUE(index.holdings().isEmpty());
    EXPECT_TRUE(index.payees().isEmpty());
    EXPECT_TRUE(index.tags().isEmpty());
    EXPECT_TRUE(index.allHoldings().isEmpty());
    // A fresh random id matches nothing, so the per-account queries must cope with absence:
    // endingCash gives nullopt rather than zero.
    EXPECT_TRUE(index.transactionsByAccount(QUuid::createUuid()).empty());
    EXPECT_EQ(index.netWorth(), Decimal());
    EXPECT_EQ(index.totalAssets(), Decimal());
    EXPECT_EQ(index.totalLiabilities(), Decimal());
    EXPECT_EQ(index.endingCash(QUuid::createUuid()), std::nullopt);

    // An index built without a library still exposes an empty one, and balance falls back to zero.
    const LibraryIndex defaulted;
    EXPECT_TRUE(defaulted.library().accounts.isEmpty());
    EXPECT_EQ(defaulted.balance(QUuid::createUuid()), Decimal());
}

TEST(LibraryIndexTest, CashFiguresCountByDateAndClearedState)
{
    IndexTestLibrary lib;
    const QUuid chequing = lib.account("Chequing", AccountType::chequing, dec("100"));
    const QUuid idle = lib.account("Idle", AccountType::savings, dec("42.50"));
    // Adds a chequing entry with the given cleared state. On an account opening at 100 the four
    // entries are, by date, +5 reconciled (2019), +50 uncleared, -20 cleared at today's last
    // second, and -30 reconciled tomorrow.
    auto add = [&](Instant date, const char* amount, ClearedState cleared) {
        Transaction t = lib.entry(chequing, date, amount, "Shop");
        t.cleared = cleared;
        return lib.add(t);
    };
    add(utc(2024, 6, 15, 10), "50", ClearedState::uncleared);
    const QUuid lastSecond = add(utc(2024, 6, 15, 23, 59, 59), "-20", ClearedState::cleared);
    const QUuid tomorrow = add(utc(2024, 6, 16), "-30", ClearedState::reconciled);
    // Dated before the account opened: counts like any other.
    add(utc(2019, 12, 1), "5", ClearedState::reconciled);
    const LibraryIndex index = lib.index();

    // Holds each figure's optional result beside its expected text, so one loop checks them all
    // and labels any failure.
    struct Case {
        const char* figure;
        std::optional<Decimal> actual;
        const char* expected;
    };
    // Ending counts all four: 100 + 5 + 50 - 20 - 30 = 105. Current drops tomorrow's -30: 135.
    // Cleared keeps cleared and reconciled: 100 + 5 - 20 - 30 = 55. Reconciled keeps only
    // reconciled: 100 + 5 - 30 = 75. Running balances follow date order, so the 2019 entry is
    // already in after the -20: 135.
    const Case cases[] = {
        {"ending", index.endingCash(chequing), "105"},
        {"current (today's last second counts, tomorrow not)", index.currentCash(chequing), "135"},
        {"cleared (cleared and reconciled)", index.clearedBalance(chequing), "55"},
        {"reconciled", index.reconciledBalance(chequing), "75"},
        {"balance is current cash", index.balance(chequing), "135"},
        {"ending balance", index.endingBalance(chequing), "105"},
        {"running balance after the last second of today", index.runningBalance(lastSecond), "135"},
        {"running balance after tomorrow's entry", index.runningBalance(tomorrow), "105"},
        {"an idle account's figures are its opening", index.endingCash(idle), "42.50"},
        {"idle current", index.currentCash(idle), "42.5"},
        {"idle cleared", index.clearedBalance(idle), "42.5"},
        {"idle reconciled", index.reconciledBalance(idle), "42.5"},
    };
    for (const Case& c : cases) {
        // A missing value ends the test here, before the dereference below.
        ASSERT_TRUE(c.actual.has_value()) << c.figure;
        EXPECT_EQ(*c.actual, dec(c.expected)) << c.figure;
    }
    // The idle account's figures are its opening alone; 42.50 and 42.5 compare equal as decimals,
    // and no entries are listed for it.
    EXPECT_TRUE(index.transactionsByAccount(idle).empty());
}

TEST(LibraryIndexTest, RegisterOrderAtOneInstant)
{
    IndexTestLibrary lib;
    const QUuid chequing = lib.account("Chequing", AccountType::chequing, dec("100"));
    const Instant noon = utc(2024, 3, 1, 12);
    // Entries at one instant, added in a scrambled order, plus one a microsecond later and one a
    // month earlier.
    lib.add(chequing, noon, "-5", "acme");
    lib.add(chequing, noon, "-20", "Zed");
    lib.add(chequing, noon.addingMicroseconds(1), "-1", "sub-second later");
    lib.add(chequing, noon, "-5", "Acme");
    Transaction first = lib.entry(chequing, noon, "-5", "Acme");
    first.memo = "first of two equal";
    Transaction second = lib.entry(chequing, noon, "-5", "Acme");
    second.memo = "second of two equal";
    lib.add(first);
    lib.add(second);
    lib.add(chequing, noon, "100", "Deposit");
    lib.add(chequing, utc(2024, 2, 1), "-1", "earlier");
    const LibraryIndex index = lib.index();

    const auto entries = index.transactionsByAccount(chequing);
    // At noon the +100 deposit leads, then the four -5 entries with the three "Acme" before
    // "acme", then Zed's -20. The entry one microsecond later ends the list even though it was
    // added early.
    EXPECT_EQ(payeesOf(entries),
        (std::vector<std::string> {"earlier -1", "Deposit 100", "Acme -5", "Acme -5", "Acme -5", "acme -5", "Zed -20",
            "sub-second later -1"}));
    // Equal entries keep the order they were added in: index 2 is the first "Acme" added, and 3
    // and 4 are the two built with memos.
    EXPECT_EQ(entries[3]->memo, "first of two equal");
    EXPECT_EQ(entries[4]->memo, "second of two equal");
    // After the deposit: 100 - 1 + 100 = 199. After all eight: 199 - 4 × 5 - 20 - 1 = 158.
    EXPECT_EQ(index.runningBalance(entries[1]->id), dec("199"));
    EXPECT_EQ(index.runningBalance(entries.back()->id), dec("158"));
}

TEST(LibraryIndexTest, InvestmentCashMovesEveryFigureButReconciled)
{
    IndexTestLibrary lib;
    const QUuid brokerage = lib.account("TFSA", AccountType::brokerage, dec("1000"));
    const QUuid chequing = lib.account("Chequing", AccountType::chequing, dec("500"));
    const QUuid stock = lib.security("ACME", dec("13"));
    // A buy of 10 at 12.50 with 9.99 commission takes 134.99 of cash.
    lib.invest(brokerage, stock, utc(2024, 6, 1), InvestmentAction::buy, "10", "12.50", "9.99");
    // Dated after today: neither its cash nor its shares count yet.
    lib.invest(brokerage, stock, utc(2024, 7, 1), InvestmentAction::buy, "1", "12", "0");
    // Recorded against a chequing account: its cash still counts there.
    lib.invest(chequing, stock, utc(2024, 6, 2), InvestmentAction::buy, "2", "10", "1");
    // An interest entry with no security; its 4.25 is added to chequing's cash.
    lib.invest(chequing, std::nullopt, utc(2024, 6, 3), InvestmentAction::interest, "0", "0", "0", "4.25");
    const LibraryIndex index = lib.index();

    // Ending: 1000 - 134.99 - 12 = 853.01, and current leaves out July's 12: 865.01. Cleared
    // equals ending, so investment cash counts as cleared whatever its date, while reconciled
    // stays at the opening 1000.
    EXPECT_EQ(index.endingCash(brokerage), dec("853.01"));
    EXPECT_EQ(index.currentCash(brokerage), dec("865.01"));
    EXPECT_EQ(index.clearedBalance(brokerage), dec("853.01"));
    EXPECT_EQ(index.reconciledBalance(brokerage), dec("1000"));
    // Market value counts only the 10 shares held today, at 13: 130. Balance is current cash plus
    // that: 995.01. Ending balance adds all 11 shares to ending cash: 853.01 + 143 = 996.01.
    EXPECT_EQ(index.marketValue(brokerage), dec("130"));
    EXPECT_EQ(index.balance(brokerage), dec("995.01"));
    EXPECT_EQ(index.endingBalance(brokerage), dec("996.01"));

    // 500 - (2 × 10 + 1) + 4.25 = 483.25, and the shares bought through chequing appear as its
    // holding.
    EXPECT_EQ(index.endingCash(chequing), dec("483.25"));
    EXPECT_EQ(index.currentCash(chequing), dec("483.25"));
    EXPECT_EQ(index.clearedBalance(chequing), dec("483.25"));
    EXPECT_EQ(index.reconciledBalance(chequing), dec("500"));
    ASSERT_EQ(index.holdings(chequing).size(), 1);
    EXPECT_EQ(index.holdings(chequing).front().shares, dec("2"));
    // Investment entries never enter the register or its running balances.
    EXPECT_TRUE(index.registerRows(brokerage).isEmpty());
}

TEST(LibraryIndexTest, TodaysFiguresCountPositionsAsTheyCountCash)
{
    // A TFSA holding 20 ACME bought at 10 (now worth 13 each) beside a chequing account; one more
    // investment entry per case. What is dated after today moves neither its cash nor its shares
    // into today's figures; what is dated later today moves both.
    struct Case {
        const char* name;
        InvestmentAction action;
        Instant date;
        const char* shares;
        const char* price;
        const char* commission;
        bool countsToday;
    };
    const Case cases[] = {
        {"sale a week ahead", InvestmentAction::sell, utc(2024, 6, 22, 12), "10", "13.10", "4.95", false},
        {"buy a week ahead", InvestmentAction::buy, utc(2024, 6, 22, 12), "5", "12", "4.95", false},
        {"sale at tomorrow's first instant", InvestmentAction::sell, utc(2024, 6, 16), "20", "13", "0", false},
        {"sale later today", InvestmentAction::sell, utc(2024, 6, 15, 18), "10", "15", "5", true},
        {"buy later today", InvestmentAction::buy, utc(2024, 6, 15, 18), "4", "13", "1", true},
    };
    // The base buys 20 at 10, leaving 800 of cash; at 13 the shares are worth 260, so the balance
    // is 1060.
    IndexTestLibrary base;
    const QUuid tfsa = base.account("TFSA", AccountType::brokerage, dec("1000"));
    const QUuid chequing = base.account("Chequing", AccountType::chequing, dec("500"));
    const QUuid stock = base.security("ACME", dec("13"));
    base.invest(tfsa, stock, utc(2024, 6, 1), InvestmentAction::buy, "20", "10");
    const LibraryIndex before = base.index();
    ASSERT_EQ(before.balance(tfsa), dec("1060"));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a copy of the base, so no case sees another's entry.
        IndexTestLibrary lib = base;
        const QUuid entryID = lib.invest(tfsa, stock, c.date, c.action, c.shares, c.price, c.commission);
        const InvestmentTransaction& entry = lib.library.investmentTransactions.back();
        ASSERT_EQ(entry.id, entryID);
        const LibraryIndex index = lib.index();

        // The expected change is derived from the entry itself: its cash effect plus its share
        // change valued at 13 when it counts today, and nothing otherwise. For a sale of 10,
        // shares is -10, so market value falls by 130.
        const Decimal cash = entry.cashEffect();
        const Decimal shares = entry.action == InvestmentAction::sell ? -entry.shares : entry.shares;
        const Decimal moved = c.countsToday ? cash + shares * dec("13") : Decimal();
        // Current cash and market value move only for entries counted today.
        EXPECT_EQ(index.currentCash(tfsa), *before.currentCash(tfsa) + (c.countsToday ? cash : Decimal()));
        EXPECT_EQ(index.marketValue(tfsa), before.marketValue(tfsa) + (c.countsToday ? shares * dec("13") : Decimal()));
        EXPECT_EQ(index.balance(tfsa), before.balance(tfsa) + moved);
        EXPECT_EQ(index.netWorth(), before.netWorth() + moved);
        EXPECT_EQ(index.totalAssets(), before.totalAssets() + moved);
        if (!c.countsToday) {
            // An entry that does not count today must leave the holdings untouched; a counted one
            // changes share counts, so only uncounted cases compare holdings.
            EXPECT_EQ(index.holdings(tfsa), before.holdings(tfsa));
            EXPECT_EQ(index.allHoldings(), before.allHoldings());
        }
        // The chequing account beside it never moves.
        EXPECT_EQ(index.balance(chequing), dec("500"));
        // The ending figures count every entry whatever its date.
        EXPECT_EQ(index.endingCash(tfsa), *before.endingCash(tfsa) + cash);
        // Ending balance takes cash and shares at 13 whatever the date; e.g. the buy a week ahead
        // adds 5 × 13 = 65 plus its cash effect.
        EXPECT_EQ(index.endingBalance(tfsa), before.endingBalance(tfsa) + cash + shares * dec("13"));
        // The chart's point for now is the net worth shown.
        const QList<NetWorthPoint> series = index.netWorthSeries(12, Calendar::utc());
        ASSERT_FALSE(series.isEmpty());
        EXPECT_EQ(series.back().date, lib.now);
        EXPECT_EQ(series.back().netWorth(), index.netWorth());
    }
}

TEST(LibraryIndexTest, CategoryPathsStopAtMissingParentsAndCycles)
{
    IndexTestLibrary lib;
    const QUuid food = lib.category("Food & Dining");
    const QUuid groceries = lib.category("Groceries", CategoryKind::expense, food);
    const QUuid orphan = lib.category("Orphan", CategoryKind::expense, lib.nextID());
    const QUuid cycleA = lib.nextID();
    const QUuid cycleB = lib.nextID();
    // A and B each name the other as parent, using the ids made above, forming a two-step cycle.
    lib.category("A", CategoryKind::expense, cycleB, cycleA);
    lib.category("B", CategoryKind::expense, cycleA, cycleB);
    QUuid deepest = lib.category("L0");
    for (int level = 1; level < 10; ++level) {
        deepest = lib.category(QStringLiteral("L%1").arg(level), CategoryKind::expense, deepest);
    }
    const LibraryIndex index = lib.index();

    const auto path = [&](const QUuid& id) { return index.categoryPaths().value(id).toStdString(); };
    EXPECT_EQ(path(food), "Food & Dining");
    EXPECT_EQ(path(groceries), "Food & Dining: Groceries");
    // A parent id that matches no category ends the path at the child.
    EXPECT_EQ(path(orphan), "Orphan");
    // Both the cycle and the ten-level chain stop at nine names, keeping the nine nearest the
    // category: the cycle repeats A and B until nine names, and the chain drops L0.
    EXPECT_EQ(path(cycleA), "A: B: A: B: A: B: A: B: A");
    EXPECT_EQ(path(deepest), "L1: L2: L3: L4: L5: L6: L7: L8: L9");
}

TEST(LibraryIndexTest, PayeeMemoryKeepsTheLatestEntryPerTrimmedLowerCasedPayee)
{
    IndexTestLibrary lib;
    const QUuid chequing = lib.account("Chequing");
    const QUuid card = lib.account("Visa", AccountType::creditCard);
    lib.add(chequing, utc(2024, 5, 3), "-4", "coffee bar");
    // This is the same payee once trimmed and lower-cased, but it is dated before the chequing
    // entry, so the 5/3 entry is the one remembered.
    lib.add(card, utc(2024, 5, 1), "-3", " Coffee Bar\t");
    // At equal dates the later entry in the library is remembered.
    lib.add(card, utc(2024, 5, 2), "-9", "Grocer");
    lib.add(chequing, utc(2024, 5, 2), "-8", "Grocer");
    // A payee of only spaces is never remembered or listed, but its tags still count.
    Transaction blank = lib.entry(chequing, utc(2024, 5, 4), "-1", "   ");
    blank.tags = {"Work", "home"};
    lib.add(blank);
    Transaction tagged = lib.entry(chequing, utc(2024, 5, 5), "-1", "Bakery");
    tagged.tags = {"Alpha", "Work"};
    lib.add(tagged);
    const LibraryIndex index = lib.index();

    // Lookups trim and lower-case the key too, so upper case and padding still match.
    const auto remembered = index.memorized(u"COFFEE BAR");
    ASSERT_TRUE(remembered);
    EXPECT_EQ(remembered->date, utc(2024, 5, 3));
    const auto grocer = index.memorized(u"  Grocer ");
    ASSERT_TRUE(grocer);
    EXPECT_EQ(grocer->amount, dec("-8"));
    EXPECT_EQ(index.memorized(u"   "), std::nullopt);
    EXPECT_EQ(index.memorized(u"Unknown"), std::nullopt);
    // Payees are listed in the spelling of the remembered entry and sorted without regard to case.
    // Tags are de-duplicated and sorted case-sensitively, so "Work" precedes "home".
    EXPECT_EQ(index.payees(), (QStringList {"Bakery", "coffee bar", "Grocer"}));
    EXPECT_EQ(index.tags(), (QStringList {"Alpha", "Work", "home"}));
}

TEST(LibraryIndexTest, OpenAccountsDecideTheWorthBySignOfBalance)
{
    IndexTestLibrary lib;
    lib.account("Chequing", AccountType::chequing, dec("1000"));
    lib.account("Visa", AccountType::creditCard, dec("-642.18"));
    lib.account("Overdrawn", AccountType::chequing, dec("-10"));
    lib.account("Card in credit", AccountType::creditCard, dec("15"));
    lib.account("Old", AccountType::chequing, dec("99999"), utc(2020, 1, 1), true);
    lib.account("apples", AccountType::savings);
    lib.account("Bananas", AccountType::cash);
    lib.account("Chequing", AccountType::savings);
    const LibraryIndex index = lib.index();

    // Only open accounts count, each by the sign of its balance. Assets: 1000 + 15 = 1015, since
    // the card in credit is an asset. Liabilities: -642.18 - 10 = -652.18, since the overdrawn
    // chequing account is one. Worth: 362.82. The closed 99999 adds nothing.
    EXPECT_EQ(index.totalAssets(), dec("1015"));
    EXPECT_EQ(index.totalLiabilities(), dec("-652.18"));
    EXPECT_EQ(index.netWorth(), dec("362.82"));
    // openAccounts keeps library order and duplicate names; the grouped lists below sort by name
    // without regard to case.
    EXPECT_EQ(names(index.openAccounts()),
        (std::vector<std::string> {
            "Chequing", "Visa", "Overdrawn", "Card in credit", "apples", "Bananas", "Chequing"}));
    EXPECT_EQ(names(index.accounts(AccountGroup::banking, false)),
        (std::vector<std::string> {"apples", "Bananas", "Chequing", "Chequing", "Overdrawn"}));
    EXPECT_EQ(names(index.accounts(AccountGroup::banking, true)),
        (std::vector<std::string> {"apples", "Bananas", "Chequing", "Chequing", "Old", "Overdrawn"}));
    // Of the two accounts named Chequing, the chequing one, added first, sorts first.
    EXPECT_EQ(index.accounts(AccountGroup::banking, true)[2].type, AccountType::chequing);
    EXPECT_EQ(
        names(index.accounts(AccountGroup::credit, false)), (std::vector<std::string> {"Card in credit", "Visa"}));
    EXPECT_TRUE(index.accounts(AccountGroup::investing, true).isEmpty());
}

TEST(LibraryIndexTest, AllHoldingsMergesAccountsAndDropsWhatNobodyHolds)
{
    IndexTestLibrary lib;
    const QUuid tfsa = lib.account("TFSA", AccountType::brokerage);
    const QUuid rrsp = lib.account("RRSP", AccountType::retirement, Decimal(), utc(2020, 1, 1), true);
    const QUuid fund = lib.security("FUND", dec("12"));
    const QUuid gone = lib.security("GONE", dec("50"));
    const QUuid same = lib.security("SAME", dec("20"));
    const QUuid missing = lib.nextID();
    // TFSA holds FUND (3 for 30), a security bought and fully sold for a gain of 5, and 100 shares
    // of an id with no security. The closed RRSP holds FUND (2 for 25) and SAME (3 for 60).
    lib.invest(tfsa, fund, utc(2024, 1, 1), InvestmentAction::buy, "3", "10");
    lib.invest(rrsp, fund, utc(2024, 1, 2), InvestmentAction::buy, "2", "12.50");
    lib.invest(tfsa, gone, utc(2024, 1, 3), InvestmentAction::buy, "1", "40");
    lib.invest(tfsa, gone, utc(2024, 1, 4), InvestmentAction::sell, "1", "45");
    lib.invest(rrsp, same, utc(2024, 1, 5), InvestmentAction::buy, "3", "20");
    lib.invest(tfsa, missing, utc(2024, 1, 6), InvestmentAction::buy, "100", "1");
    const LibraryIndex index = lib.index();

    const QList<Holding> merged = index.allHoldings();
    // Only FUND and SAME remain: GONE has no shares left and the unknown security is dropped. The
    // closed RRSP's holdings still count.
    ASSERT_EQ(merged.size(), 2);
    // FUND and SAME are both worth 60; the tie goes by id.
    EXPECT_EQ(merged[0], (Holding {fund, dec("5"), dec("55"), dec("12"), Decimal()}));
    EXPECT_EQ(merged[1].securityID, same);
    // The account's own list keeps the sold-out security with its realised gain.
    const QList<Holding> own = index.holdings(tfsa);
    ASSERT_EQ(own.size(), 2);
    // The account's own list has two entries, so the unknown security is dropped there too. GONE
    // shows no shares, its price of 50 and the 45 - 40 gain.
    EXPECT_EQ(own[1], (Holding {gone, Decimal(), Decimal(), dec("50"), dec("5")}));
}

TEST(LibraryIndexTest, DanglingReferencesAreToleratedAndRepeatedIdsResolved)
{
    IndexTestLibrary lib;
    const QUuid chequing = lib.account("Chequing", AccountType::chequing, dec("10"));
    // An account id that has entries but no account.
    const QUuid ghost = lib.nextID();
    lib.add(ghost, utc(2024, 2, 1), "-3", "later");
    lib.add(ghost, utc(2024, 1, 1), "-4", "earlier");
    Transaction first = lib.entry(chequing, utc(2024, 1, 1), "1", "first");
    Transaction second = first;
    second.payee = "second";
    second.amount = dec("2");
    lib.add(first);
    lib.add(second);
    // A second account sharing chequing's id, opening at 0 and placed after the original.
    Account twin;
    twin.id = chequing;
    twin.name = "Twin";
    lib.library.accounts.push_back(twin);
    const LibraryIndex index = lib.index();

    // An id with no account lists its entries in library order, not by date. It has no ending cash
    // and a zero balance, and its register rows show zero balances.
    EXPECT_EQ(payeesOf(index.transactionsByAccount(ghost)), (std::vector<std::string> {"later -3", "earlier -4"}));
    EXPECT_EQ(index.endingCash(ghost), std::nullopt);
    EXPECT_EQ(index.balance(ghost), Decimal());
    const QList<RegisterRow> ghostRows = index.registerRows(ghost);
    ASSERT_EQ(ghostRows.size(), 2);
    EXPECT_EQ(ghostRows[0].balance, Decimal());
    // A name lookup keeps the first account with an id, while the figures use the last.
    // transactionByID keeps the later of two entries that share an id.
    EXPECT_EQ(index.accounts().value(chequing).name, "Chequing");
    ASSERT_NE(index.transactionByID(first.id), nullptr);
    EXPECT_EQ(index.transactionByID(first.id)->payee, "second");
    EXPECT_EQ(index.transactionByID(ghost), nullptr);
    // The account's figures come from its last copy in the list, which opens at 0.
    EXPECT_EQ(index.endingCash(chequing), dec("3"));
    // Each row shows the balance after itself, even when two entries share an id.
    const QList<RegisterRow> rows = index.registerRows(chequing);
    ASSERT_EQ(rows.size(), 2);
    // The rows run 0 + 2 = 2 and then 2 + 1 = 3, so the entry of 2 comes first at their shared
    // instant.
    EXPECT_EQ(rows[0].balance, dec("2"));
    EXPECT_EQ(rows[1].balance, dec("3"));
    // For the shared id, runningBalance gives 3, the balance after the later row.
    EXPECT_EQ(index.runningBalance(first.id), dec("3"));

    // With an id repeated no entry's place in the library is vouched for; with each id once,
    // every entry's is.
    EXPECT_EQ(index.libraryPosition(first.id), std::nullopt);
    // Even the ghost entry at position 0, whose id is unique, gets no position while any id
    // repeats.
    EXPECT_EQ(index.libraryPosition(lib.library.transactions[0].id), std::nullopt);
    // Removing the entry at index 3 leaves every id once, so each position is reported.
    lib.library.transactions.erase(3);
    const LibraryIndex unique = lib.index();
    for (std::size_t p = 0; p < lib.library.transactions.size(); ++p) {
        EXPECT_EQ(unique.libraryPosition(lib.library.transactions[p].id), p);
    }
    // ghost is an account id, not a transaction id, so it has no position.
    EXPECT_EQ(unique.libraryPosition(ghost), std::nullopt);
}

TEST(LibraryIndexTest, FirstReadsFromManyThreadsAgree)
{
    IndexTestLibrary lib;
    const QUuid chequing = lib.account("Chequing");
    std::vector<QUuid> ids;
    for (int i = 0; i < 500; ++i) {
        Transaction t = lib.entry(
            chequing, utc(2024, 1, 1).addingSeconds(i * 3600), "-1", QStringLiteral("Payee %1").arg(i % 37));
        t.tags = {QStringLiteral("t%1").arg(i % 11)};
        ids.push_back(lib.add(t));
    }
    const LibraryIndex index = lib.index();
    // The readers alternate between the index and a copy of it, and all make their first reads at
    // once.
    const LibraryIndex copy = index;

    std::vector<std::thread> readers;
    std::vector<int> found(8, 0);
    for (int r = 0; r < 8; ++r) {
        readers.emplace_back([&, r] {
            const LibraryIndex& mine = r % 2 ? copy : index;
            // Each reader expects 37 payees (i % 37), 11 tags (i % 11) and three hits: "payee 3"
            // found despite its case, its own id found, and a running balance of -500 after 500
            // entries of -1 from a zero opening.
            found[static_cast<std::size_t>(r)] = static_cast<int>(mine.payees().size() + mine.tags().size())
                + (mine.memorized(u"payee 3") ? 1 : 0)
                + (mine.transactionByID(ids[static_cast<std::size_t>(r)]) ? 1 : 0)
                + (mine.runningBalance(ids.back()) == dec("-500") ? 1 : 0);
        });
    }
    for (std::thread& reader : readers) {
        reader.join();
    }
    EXPECT_EQ(found, std::vector<int>(8, 37 + 11 + 3));
}
