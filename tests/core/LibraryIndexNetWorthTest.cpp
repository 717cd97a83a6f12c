/*
 * Checks the index's balance of one account at an instant and the month-by-month net worth series
 * built from those balances. Each test sets the library's current instant or reads balances at
 * chosen instants, then compares against hand-worked figures. The helper listed() flattens points
 * into date, asset and liability strings so whole series compare at once.
 */
#include "IndexTestLibrary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tobaru;
using namespace tobaru::test;

namespace
{

// "date assets liabilities" per point.
std::vector<std::string> listed(const QList<NetWorthPoint>& points)
{
    std::vector<std::string> result;
    for (const NetWorthPoint& p : points) {
        result.push_back(
            p.date.toIso8601().toStdString() + " " + p.assets.toString() + " " + p.liabilities.toString());
    }
    return result;
}

} // namespace

TEST(LibraryIndexNetWorthTest, BalanceAsOfAnInstant)
{
    IndexTestLibrary lib;
    // The opening instant carries an hour, so the first cases can test a second either side of it.
    const Instant opened = utc(2024, 3, 15, 9);
    const QUuid chequing = lib.account("Chequing", AccountType::chequing, dec("100"), opened);
    Transaction atOpening = lib.entry(chequing, opened, "-10");
    atOpening.cleared = ClearedState::reconciled;
    lib.add(atOpening);
    lib.add(chequing, utc(2024, 3, 20), "25");
    lib.add(chequing, utc(2024, 3, 20, 0, 0, 1), "1000");
    lib.add(chequing, utc(2024, 3, 10), "-3");
    // Investment entries recorded against a chequing account never count here.
    lib.invest(chequing, std::nullopt, utc(2024, 3, 16), InvestmentAction::interest, "0", "0", "0", "500");

    const QUuid brokerage = lib.account("TFSA", AccountType::brokerage, Decimal(), utc(2024, 1, 10));
    const QUuid fund = lib.security("FUND", dec("7"),
        {PricePoint {utc(2024, 2, 1), dec("5")}, PricePoint {utc(2024, 3, 1), dec("6")}});
    lib.invest(brokerage, fund, utc(2024, 2, 1), InvestmentAction::buy, "10", "5", "1");
    lib.invest(brokerage, fund, utc(2024, 2, 10), InvestmentAction::dividend, "0", "0", "0", "12.5");
    // Worked figures: cheque at opening is 100 − 10 − 3 = 87, including the earlier −3. Adding 25
    // on 20 March gives 112, and the 1000 one second later makes 1112. The TFSA pays 51 for the
    // buy, and the dividend brings its cash to −38.5. Ten shares at 5 then give 11.5, or −1 before
    // the dividend; at March's price of 6 they give 21.5.
    const LibraryIndex index = lib.index();
    const Account cheq = index.accounts().value(chequing);
    const Account tfsa = index.accounts().value(brokerage);

    struct Case {
        const char* name;
        // The reference binds to cheq and tfsa above, which outlive the case array.
        const Account& account;
        Instant asOf;
        const char* balance;
    };
    const Case cases[] = {
        {"before opening: nothing, not even the opening balance", cheq, utc(2024, 3, 15, 8, 59, 59), "0"},
        {"at the opening instant: opening balance and what is dated then (earlier entries too)", cheq, opened,
            "87"},
        {"an entry exactly at the instant counts", cheq, utc(2024, 3, 20), "112"},
        {"one a second later does not", cheq, utc(2024, 3, 20, 0, 0, 0).addingMicroseconds(999999), "112"},
        {"after everything", cheq, utc(2024, 12, 31), "1112"},
        {"investment cash and shares at the price of the end of February", tfsa, utc(2024, 2, 29, 23, 59, 59),
            "11.5"},
        {"before the dividend", tfsa, utc(2024, 2, 9), "-1"},
        {"at the price of the end of March", tfsa, utc(2024, 3, 31, 23, 59, 59), "21.5"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(index.balance(c.account, c.asOf), dec(c.balance)) << c.name;
    }
}

TEST(LibraryIndexNetWorthTest, SeriesLengthsAndDates)
{
    struct Case {
        const char* name;
        std::vector<Instant> openings;
        int months;
        std::vector<std::string> dates;
    };
    // Full months end at 23:59:59. The series starts at the later of the earliest account opening
    // and the requested number of months back. An empty library still gets the current point,
    // while zero months gets none.
    const Case cases[] = {
        {"no months", {utc(2020, 1, 1)}, 0, {}},
        {"everything opened this month", {utc(2024, 12, 3), utc(2024, 12, 1)}, 12, {"2024-12-15T12:00:00Z"}},
        {"the first account opened in September",
            {utc(2024, 11, 1), utc(2024, 9, 20)},
            12,
            {"2024-09-30T23:59:59Z", "2024-10-31T23:59:59Z", "2024-11-30T23:59:59Z", "2024-12-15T12:00:00Z"}},
        {"accounts opened years ago", {utc(2015, 1, 1)}, 3,
            {"2024-10-31T23:59:59Z", "2024-11-30T23:59:59Z", "2024-12-15T12:00:00Z"}},
        {"an empty library has the current month", {}, 12, {"2024-12-15T12:00:00Z"}},
        {"a long request stops at the first opening", {utc(2024, 11, 5)}, 100000,
            {"2024-11-30T23:59:59Z", "2024-12-15T12:00:00Z"}},
    };
    for (const Case& c : cases) {
        IndexTestLibrary lib;
        // A fixed current instant makes the last point of every series fall on 15 December at
        // noon.
        lib.now = utc(2024, 12, 15, 12);
        for (const Instant opened : c.openings) {
            lib.account("Account", AccountType::chequing, Decimal(), opened);
        }
        std::vector<std::string> dates;
        for (const NetWorthPoint& p : lib.index().netWorthSeries(c.months, Calendar::utc())) {
            dates.push_back(p.date.toIso8601().toStdString());
            // None of these accounts has a balance, so every point nets to zero.
            EXPECT_EQ(p.netWorth(), Decimal()) << c.name;
        }
        EXPECT_EQ(dates, c.dates) << c.name;
    }

    // Month ends fall in the calendar's zone: 23:59:59 in Toronto is 04:59:59 UTC in winter.
    IndexTestLibrary zoned;
    zoned.now = utc(2024, 12, 15, 12);
    zoned.account("Chequing", AccountType::chequing, Decimal(), utc(2024, 11, 10));
    // The November month end in Toronto's winter offset lands at 04:59:59 UTC on 1 December. The
    // series still has two points: November's end and now.
    const QList<NetWorthPoint> points = zoned.index().netWorthSeries(12, Calendar("America/Toronto"));
    ASSERT_EQ(points.size(), 2);
    EXPECT_EQ(points[0].date, utc(2024, 12, 1, 4, 59, 59));
}

TEST(LibraryIndexNetWorthTest, PointsSplitBalancesBySignAndRound)
{
    IndexTestLibrary lib;
    lib.now = utc(2024, 12, 15, 12);
    const QUuid chequing = lib.account("Chequing", AccountType::chequing, dec("0.004"), utc(2024, 10, 1));
    lib.account("Savings", AccountType::savings, dec("100.001"), utc(2024, 10, 1));
    const QUuid card
        = lib.account("Old card", AccountType::creditCard, dec("-200"), utc(2024, 10, 1), /*closed*/ true);
    lib.account("Empty", AccountType::cash, Decimal(), utc(2024, 10, 1));
    lib.add(card, utc(2024, 11, 20), "200");
    lib.add(chequing, utc(2024, 12, 2), "-0.129");
    lib.add(chequing, utc(2024, 12, 16), "1000");
    const LibraryIndex index = lib.index();

    // Balances are summed by sign before rounding. At October's end, assets are 0.004 + 100.001 =
    // 100.005, which rounds to 100.01, and the closed card's −200 is a liability. By November the
    // card is paid to zero. On 15 December, chequing is 0.004 − 0.129 = −0.125, which rounds to
    // −0.13 as a liability. Its 1000 on 16 December lies after now and is left out.
    EXPECT_EQ(listed(index.netWorthSeries(12, Calendar::utc())),
        (std::vector<std::string> {"2024-10-31T23:59:59Z 100.01 -200", "2024-11-30T23:59:59Z 100.01 0",
            "2024-12-15T12:00:00Z 100 -0.13"}));
    // Net worth adds the negative liabilities to the assets: 1500.00 − 642.18 = 857.82.
    EXPECT_EQ((NetWorthPoint {Instant(), dec("1500.00"), dec("-642.18")}).netWorth(), dec("857.82"));
}
