/*
 * Checks how investment rows from a Quicken store become investment entries, securities and plain
 * cash transactions. The first two tests call QuickenTypeMapping::investmentAction directly with
 * decimal texts. The last two build a store with QuickenPackage, read it through the importer and
 * inspect the QuickenImport that comes back. withName lets the securities test find each security
 * by its name.
 */
#include "QuickenPackageFixture.h"

#include "io/QuickenTypeMapping.h"
#include "support/TestDecimal.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tobaru;
using namespace tobaru::testing;

namespace
{

// Builds a package whose only store, at "data", is the full fixture schema plus rows, then reads
// it; a QuickenImportError thrown by the read passes straight out to the test.
QuickenImport readStore(const QByteArray& rows)
{
    QuickenPackage package;
    package.addStore("data", rows);
    return package.read();
}

// Returns the first security with exactly that name, or nullptr when none matches; callers
// dereference the result directly, so every name they look up must be present.
const Security* withName(const QuickenImport& result, const QString& name)
{
    const auto found = std::find_if(
        result.securities.cbegin(), result.securities.cend(), [&name](const Security& s) { return s.name == name; });
    return found == result.securities.cend() ? nullptr : &*found;
}

} // namespace

// The action follows from the signs of units and amount. Positive units with cash out are a buy,
// negative units with cash in a sell, and positive units with cash in a reinvest. Units without
// cash are a share transfer, and cash in without units is a dividend with a security or interest
// without one.
TEST(QuickenInvestmentsTest, ActionsFollowFromShareAndCashMovements)
{
    const QUuid account = QUuid::createUuid();
    const QUuid security = QUuid::createUuid();
    struct Case {
        const char* units;
        const char* amount;
        const char* commission;
        bool withSecurity;
        // std::nullopt means investmentAction must return no entry; the expected texts after it
        // are then empty and never parsed, because the loop skips to the next case first.
        std::optional<InvestmentAction> action;
        const char* shares;
        const char* price;
        const char* fee;
        const char* cash;
    };
    // Price is the cash net of commission per share: (1005.00 − 5.00) / 10 = 100 for the buy and
    // (398.00 + 2.00) / 4 = 100 for the sell. A buy whose cash does not cover its commission (3.00
    // against 5.00) gets price 0. Reinvests divide the whole amount by the shares at four places:
    // 100 / 3 = 33.3333 and 200 / 3 = 66.6667. Only dividends and interest keep a cash amount.
    const Case cases[] = {
        {"10", "-1005.00", "5.00", true, InvestmentAction::buy, "10", "100", "5.00", "0"},
        {"10", "-3.00", "5.00", true, InvestmentAction::buy, "10", "0", "5.00", "0"},
        {"-4", "398.00", "2.00", true, InvestmentAction::sell, "4", "100", "2.00", "0"},
        {"3", "100.00", "0", true, InvestmentAction::reinvest, "3", "33.3333", "0", "0"},
        {"3", "200.00", "0", true, InvestmentAction::reinvest, "3", "66.6667", "0", "0"},
        {"5", "0", "0", true, InvestmentAction::sharesIn, "5", "0", "0", "0"},
        {"-5", "0", "0", true, InvestmentAction::sharesOut, "5", "0", "0", "0"},
        {"0", "12.34", "0", true, InvestmentAction::dividend, "0", "0", "0", "12.34"},
        {"0", "12.34", "0", false, InvestmentAction::interest, "0", "0", "0", "12.34"},
        {"0", "-7.50", "0", true, std::nullopt, "", "", "", ""},
        {"0", "0", "0", true, std::nullopt, "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.units) + " units, " + c.amount);
        // The security id goes in only for rows flagged withSecurity, which is all that separates
        // the dividend from the interest row of 12.34.
        const std::optional<InvestmentTransaction> entry
            = QuickenTypeMapping::investmentAction(account, c.withSecurity ? std::optional(security) : std::nullopt,
                instantOfDay("2024-01-02"), dec(c.amount), dec(c.units), dec(c.commission), "memo");
        // A mismatch here ends the whole test, so *c.action below is only read when the case
        // expects an entry.
        ASSERT_EQ(entry.has_value(), c.action.has_value());
        if (!entry) {
            continue;
        }
        EXPECT_EQ(entry->action, *c.action);
        EXPECT_EQ(entry->shares, dec(c.shares));
        EXPECT_EQ(entry->price, dec(c.price));
        EXPECT_EQ(entry->commission, dec(c.fee));
        EXPECT_EQ(entry->amount, dec(c.cash));
        EXPECT_EQ(entry->accountID, account);
        EXPECT_EQ(entry->securityID, c.withSecurity ? std::optional(security) : std::nullopt);
        EXPECT_EQ(entry->memo, "memo");
        EXPECT_FALSE(entry->id.isNull());
    }
}

TEST(QuickenInvestmentsTest, ATradesCashMatchesTheSourceToTheCent)
{
    // Prices that do not come out even: rounding them to four places would move the cash.
    struct Case {
        const char* units;
        const char* amount;
        const char* commission;
    };
    // The cases mix buys and sells with whole, fractional and tiny unit counts. For example, 7
    // units at −10000.01 with a 9.99 commission give a net of 9990.02 / 7 = 1427.145714…, which
    // does not divide evenly.
    const Case cases[] = {
        {"3", "-1000.00", "0"},
        {"7", "-10000.01", "9.99"},
        {"-3", "1000.00", "4.95"},
        {"123.456789", "-98765.43", "0"},
        {"-0.000001", "1.00", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.units) + " units, " + c.amount);
        const auto entry = QuickenTypeMapping::investmentAction(QUuid::createUuid(), QUuid::createUuid(),
            instantOfDay("2024-01-02"), dec(c.amount), dec(c.units), dec(c.commission), "");
        ASSERT_TRUE(entry);
        // Only the cash effect rounded plainly to two places is compared, so shares, price and
        // commission together must give back the source amount's cent.
        EXPECT_EQ(entry->cashEffect().rounded(2, RoundingMode::plain), dec(c.amount));
    }
}

TEST(QuickenInvestmentsTest, SecuritiesTakeTheirNameSymbolKindHistoryAndPrice)
{
    // Security 42 has neither name nor symbol. Of the ETF's five quotes, one has an out-of-range
    // date (9e999), one has no date and one has a price that is not a number ('n/a'). Apple's only
    // quote is −1, and the last quote names no security.
    const QuickenImport result = readStore(
        "INSERT INTO ZSECURITY VALUES (1, 'Fidelity Contrafund', NULL, '12.34567'), (42, NULL, '', NULL),"
        "(3, 'Vanguard Total Bond Market ETF', 'vbmf', '1'), (4, 'Apple Inc.', 'aapl', 'x'),"
        "(5, 'Bitcoin Trust', 'BT', '7'), (6, 'e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301 fund', NULL, NULL);"
        "INSERT INTO ZSECURITYQUOTE (ZSECURITY, ZQUOTEDATE, ZCLOSINGPRICE) VALUES "
        "(3, "
        + storeDay("2024-05-03").toUtf8() + ", '10.00'), (3, " + storeDay("2024-05-01").toUtf8()
        + ", '9.50'), (3, 9e999, '11'), (3, " + storeDay("2024-05-02").toUtf8() + ", 'n/a'), (3, NULL, '11'), (5, "
        + storeDay("2024-06-01").toUtf8() + ", '1.23456'), (5, " + storeDay("2024-06-01").toUtf8() + ", '2.5'), (5, "
        + storeDay("2024-05-01").toUtf8() + ", '3'), (4, " + storeDay("2024-05-01").toUtf8()
        + ", '-1'), (NULL, 0, '1');");
    // Six ZSECURITY rows give six securities; the quote with no security adds none.
    ASSERT_EQ(result.securities.size(), 6);

    const Security& fund = *withName(result, "Fidelity Contrafund");
    // With no stored symbol, the symbol is the first six characters of the name in upper case.
    // Both names containing "fund" come out as mutual funds, and the stored 12.34567 is kept to
    // four places as 12.3457.
    EXPECT_EQ(fund.symbol, "FIDELI");
    EXPECT_EQ(fund.kind, SecurityKind::mutualFund);
    EXPECT_EQ(fund.price, dec("12.3457"));
    EXPECT_TRUE(fund.priceHistory.isEmpty());

    // Six characters, not six code units: each "é" here is two.
    const Security& accented
        = *withName(result, QString::fromUtf8("e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301 fund"));
    EXPECT_EQ(accented.symbol, QString::fromUtf8("E\u0301E\u0301E\u0301E\u0301E\u0301E\u0301"));
    EXPECT_EQ(accented.kind, SecurityKind::mutualFund);

    // A nameless security is named "Security" plus its key, and its symbol is taken from that
    // name; its NULL price reads as zero.
    const Security& unnamed = *withName(result, "Security 42");
    EXPECT_EQ(unnamed.symbol, "SECURI");
    EXPECT_EQ(unnamed.price, Decimal());

    const Security& etf = *withName(result, "Vanguard Total Bond Market ETF");
    // The stored symbol is upper-cased. Only the two ETF quotes with a real date and a numeric
    // price survive, and they are sorted by date rather than by row order. The latest quote's
    // 10.00 replaces the stored price of 1.
    EXPECT_EQ(etf.symbol, "VBMF");
    EXPECT_EQ(etf.kind, SecurityKind::etf);
    ASSERT_EQ(etf.priceHistory.size(), 2);
    EXPECT_EQ(etf.priceHistory[0], (PricePoint {instantOfDay("2024-05-01"), dec("9.50")}));
    EXPECT_EQ(etf.priceHistory[1], (PricePoint {instantOfDay("2024-05-03"), dec("10.00")}));
    EXPECT_EQ(etf.price, dec("10"));

    const Security& apple = *withName(result, "Apple Inc.");
    EXPECT_EQ(apple.kind, SecurityKind::stock);
    EXPECT_EQ(apple.price, Decimal()); // its only quote is not above 0, its latest price not a number

    // Two quotes of one day are both kept in row order; the later row gives the price.
    const Security& trust = *withName(result, "Bitcoin Trust");
    // The three quotes sort to 05-01 (3) and then the two 06-01 quotes. 1.23456 is kept to four
    // places as 1.2346, and the stored price of 7 gives way to the last quote.
    EXPECT_EQ(trust.kind, SecurityKind::crypto);
    ASSERT_EQ(trust.priceHistory.size(), 3);
    EXPECT_EQ(trust.priceHistory[1].price, dec("1.2346"));
    EXPECT_EQ(trust.priceHistory[2].price, dec("2.5"));
    EXPECT_EQ(trust.price, dec("2.5"));
}

TEST(QuickenInvestmentsTest, InvestmentRowsBecomeEntriesOrCashTransactions)
{
    const auto day = [](const char* iso) { return storeDay(iso).toUtf8(); };
    // Row 1 (entity 6) is a buy, and rows 2 to 8 (entity 5) carry cash only. Rows 2 and 3 sit on
    // the position holding Apple, row 4 on a position whose security 77 is not in ZSECURITY, and
    // row 5 in account 2 with no position. Rows 6, 7 and 8 lack an account, a date or an account
    // the store has.
    const QuickenImport result = readStore(
        "INSERT INTO ZACCOUNT (Z_PK, Z_ENT, ZNAME) VALUES (1, 1, 'Broker'), (2, 1, 'Cash');"
        "INSERT INTO ZSECURITY VALUES (9, 'Apple Inc.', 'AAPL', '150');"
        "INSERT INTO ZPOSITION VALUES (1, 1, 9), (2, 1, 77);"
        "INSERT INTO ZUSERPAYEE VALUES (1, 'Broker Co');"
        "INSERT INTO ZTAG (Z_PK, Z_ENT, ZNAME, ZTYPE) VALUES (1, 8, 'Fees', 1);"
        "INSERT INTO ZTRANSACTION (Z_PK, Z_ENT, ZACCOUNT, ZENTEREDDATE, ZAMOUNT, ZUNITS, ZCOMMISSION, ZPOSITION, "
        "ZNOTE, ZUSERPAYEE, ZRECONCILESTATUS) VALUES "
        "(1, 6, 1, "
        + day("2024-02-01") + ", '-1005.00', '10', '-5', 1, 'buy', NULL, NULL)," + "(2, 5, 1, " + day("2024-02-02")
        + ", '-7.50', '0', NULL, 1, NULL, NULL, NULL)," + "(3, 5, 1, " + day("2024-02-03")
        + ", '0', '0', NULL, 1, NULL, NULL, NULL)," + "(4, 5, 1, " + day("2024-01-15")
        + ", '-3.00', NULL, NULL, 2, 'fee', 1, 2)," + "(5, 5, 2, " + day("2024-03-01")
        + ", '4.00', NULL, NULL, NULL, NULL, NULL, 1)," + "(6, 5, NULL, " + day("2024-03-01")
        + ", '4.00', NULL, NULL, NULL, NULL, NULL, NULL),"
        + "(7, 5, 1, NULL, '4.00', NULL, NULL, NULL, NULL, NULL, NULL)," + "(8, 5, 8, " + day("2024-03-01")
        + ", '4.00', NULL, NULL, NULL, NULL, NULL, NULL);"
        + "INSERT INTO ZCASHFLOWTRANSACTIONENTRY (ZPARENT, ZAMOUNT, ZCATEGORYTAG) VALUES (4, '-3.00', 1);");
    // Only row 1 becomes an investment entry; row 3, with neither shares nor cash, shows up in no
    // list at all.
    ASSERT_EQ(result.investmentTransactions.size(), 1);
    const InvestmentTransaction& buy = result.investmentTransactions[0];
    EXPECT_EQ(buy.action, InvestmentAction::buy);
    EXPECT_EQ(buy.commission, dec("5.00")); // the magnitude
    // 100 is (1005.00 − 5.00) / 10, just as if the commission had been stored positive.
    EXPECT_EQ(buy.price, dec("100"));
    EXPECT_EQ(buy.memo, "buy");
    // The buy points at the only security and the only account it names. Holding a position with a
    // known security makes Broker a brokerage account.
    EXPECT_EQ(buy.securityID, result.securities[0].id);
    EXPECT_EQ(buy.accountID, result.accounts[0].id);
    EXPECT_EQ(result.accounts[0].type, AccountType::brokerage);

    // Rows 2, 4 and 5 become plain transactions, in that key order.
    ASSERT_EQ(result.transactions.size(), 3);
    // A cash movement with a security but no action: cleared, without counting.
    const Transaction& activity = result.transactions[0];
    EXPECT_EQ(activity.payee, "Investment Activity");
    EXPECT_EQ(activity.amount, dec("-7.50"));
    EXPECT_EQ(activity.cleared, ClearedState::cleared);
    // A position whose security is unknown: a transaction with the payee, category and status.
    const Transaction& fee = result.transactions[1];
    EXPECT_EQ(fee.payee, "Broker Co");
    EXPECT_EQ(fee.amount, dec("-3.00"));
    EXPECT_EQ(fee.memo, "fee");
    // ZRECONCILESTATUS 2 gives reconciled and 1 (row 5) gives cleared; the category comes from the
    // row's cash-flow line tagged Fees.
    EXPECT_EQ(fee.cleared, ClearedState::reconciled);
    EXPECT_EQ(fee.categoryID, result.categories[0].id);
    EXPECT_EQ(fee.checkNumber, "");
    // Row 5 has no position, yet it still gets the investment payee, in the Cash account.
    const Transaction& interest = result.transactions[2];
    EXPECT_EQ(interest.payee, "Investment Activity");
    EXPECT_EQ(interest.accountID, result.accounts[1].id);
    EXPECT_EQ(interest.cleared, ClearedState::cleared);

    // Two transactions are counted because the actionless activity row is not, and the three
    // skipped rows are rows 6 to 8. The date range runs from row 4 on 2024-01-15 to row 5 on
    // 2024-03-01.
    EXPECT_EQ(result.summary.investmentTransactions, 1);
    EXPECT_EQ(result.summary.transactions, 2);
    EXPECT_EQ(result.summary.skippedInvalid, 3);
    EXPECT_EQ(result.summary.firstDate, instantOfDay("2024-01-15"));
    EXPECT_EQ(result.summary.lastDate, instantOfDay("2024-03-01"));
}
