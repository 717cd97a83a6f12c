/*
 * Checks how LibraryIndex::computeHoldings turns a list of investment entries into per-security
 * holdings under average cost. It also checks how a cut-off instant picks both the entries and the
 * price, the ordering of the result, and Holding's gain arithmetic. Entries are built from compact
 * Step rows by entries(). Each test works against the fixed pair of listed securities that
 * securities() returns, so a third id stays unlisted.
 */
#include "IndexTestLibrary.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tobaru;
using namespace tobaru::test;

namespace
{

const QUuid acme(1u, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
const QUuid bolt(2u, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
const QUuid unlisted(3u, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
const Instant day1 = utc(2024, 1, 1);

// A Step reads as action, shares and price, with commission, security, date and amount defaulting
// to zero, ACME, day1 and zero. Most cases therefore name only what matters to them.
struct Step {
    InvestmentAction action;
    const char* shares;
    const char* price;
    const char* commission = "0";
    std::optional<QUuid> security = acme;
    Instant date = day1;
    const char* amount = "0";
};

// Each entry gets a fresh random id. Only the step's values and its position in the list
// distinguish entries.
std::vector<InvestmentTransaction> entries(std::initializer_list<Step> steps)
{
    std::vector<InvestmentTransaction> result;
    for (const Step& s : steps) {
        InvestmentTransaction t;
        t.id = QUuid::createUuid();
        t.securityID = s.security;
        t.date = s.date;
        t.action = s.action;
        t.shares = dec(s.shares);
        t.price = dec(s.price);
        t.commission = dec(s.commission);
        t.amount = dec(s.amount);
        result.push_back(t);
    }
    return result;
}

// ACME's current price is 10, which is why every expected holding in AverageCostWalks carries
// price 10.
QHash<QUuid, Security> securities()
{
    QHash<QUuid, Security> map;
    map.insert(acme, Security {acme, "ACME", "Acme", SecurityKind::stock, dec("10"), {}});
    map.insert(bolt, Security {bolt, "BOLT", "Bolt", SecurityKind::stock, dec("50"), {}});
    return map;
}

} // namespace

TEST(LibraryIndexHoldingsTest, AverageCostWalks)
{
    using A = InvestmentAction;
    struct Expected {
        const char* shares;
        const char* costBasis;
        const char* realized;
    };
    struct Case {
        const char* name;
        std::vector<InvestmentTransaction> entries;
        std::optional<Expected> holding;
    };
    // Worked examples: buying 10 at 5 with commission 1 costs 51; selling 4 at 8 takes out 4 ×
    // 5.10 = 20.40 against proceeds of 31, realising 10.60. The oversale is cut to the 6 held: 58
    // − 30.60 adds 27.40, for 38.00 in all. Shares out remove 3 × 5.10 of cost.
    const Case cases[] = {
        {"a buy adds its commission to the cost", entries({{A::buy, "10", "5", "1"}}), Expected {"10", "51.00", "0"}},
        {"a partial sale takes the average cost out",
            entries({{A::buy, "10", "5", "1"}, {A::sell, "4", "8", "1"}}), Expected {"6", "30.60", "10.60"}},
        {"an oversale is cut to the shares held and stays listed",
            entries({{A::buy, "10", "5", "1"}, {A::sell, "4", "8", "1"}, {A::sell, "15", "10", "2"}}),
            Expected {"0", "0", "38.00"}},
        {"shares out take cost without realising",
            entries({{A::buy, "10", "5", "1"}, {A::sell, "4", "8", "1"}, {A::sharesOut, "3", "0"}}),
            Expected {"3", "15.30", "10.60"}},
        {"a sale of nothing realises minus its commission", entries({{A::sell, "1", "10", "4.95"}}),
            Expected {"0", "0", "-4.95"}},
        {"a sale of nothing without commission leaves nothing", entries({{A::sell, "1", "10"}}), std::nullopt},
        {"a reinvest adds no commission", entries({{A::reinvest, "2", "20", "1"}}), Expected {"2", "40", "0"}},
        {"shares in at no cost", entries({{A::sharesIn, "5", "0"}}), Expected {"5", "0", "0"}},
        {"dividends and interest hold nothing",
            entries({{A::dividend, "0", "0", "0", acme, day1, "12.5"}, {A::interest, "0", "0", "0", acme, day1, "1"}}),
            std::nullopt},
        {"at one instant the list order rules: a sale before the buy finds nothing",
            entries({{A::sell, "10", "6", "2"}, {A::buy, "10", "5", "1"}}), Expected {"10", "51.00", "-2"}},
        {"earlier dates go first whatever the list order",
            entries({{A::sell, "10", "6", "2", acme, utc(2024, 1, 2)}, {A::buy, "10", "5", "1"}}),
            Expected {"0", "0", "7"}},
        {"entries without a security or of an unlisted one hold nothing",
            entries({{A::buy, "1", "1", "0", std::nullopt}, {A::buy, "1", "1", "0", unlisted}}), std::nullopt},
        {"the basis rounds half away from zero", entries({{A::buy, "1", "10.005"}}), Expected {"1", "10.01", "0"}},
        {"a realised loss rounds half away from zero", entries({{A::buy, "1", "1"}, {A::sell, "1", "0.875"}}),
            Expected {"0", "0", "-0.13"}},
        {"shares never round", entries({{A::buy, "0.3333", "3"}}), Expected {"0.3333", "1.00", "0"}},
    };
    for (const Case& c : cases) {
        // With no cut-off, every entry counts and the security's current price is used.
        const QList<Holding> holdings = LibraryIndex::computeHoldings(c.entries, securities(), std::nullopt);
        // A case with no expected holding requires an empty list. This covers both a holding with
        // no shares and no realised amount and entries that never make a holding.
        if (!c.holding) {
            EXPECT_TRUE(holdings.isEmpty()) << c.name;
            continue;
        }
        ASSERT_EQ(holdings.size(), 1) << c.name;
        EXPECT_EQ(holdings[0], (Holding {acme, dec(c.holding->shares), dec(c.holding->costBasis), dec("10"),
                                   dec(c.holding->realized)}))
            << c.name;
    }
}

TEST(LibraryIndexHoldingsTest, CutOffIsInclusiveAndPricesFollowIt)
{
    using A = InvestmentAction;
    QHash<QUuid, Security> map = securities();
    map[acme].priceHistory = {PricePoint {utc(2024, 1, 1), dec("5")}, PricePoint {utc(2024, 2, 1), dec("6")}};
    const auto list = entries({{A::buy, "10", "5", "1", acme, utc(2024, 1, 15)},
        {A::buy, "1", "5", "0", acme, utc(2024, 1, 15, 0, 0, 1)}, {A::buy, "2", "1", "0", bolt, utc(2024, 3, 1)}});

    // At the cut-off instant only the first ACME buy counts: the second is one second later and
    // BOLT's buy is in March. Its price comes from the January point, 5, not the current 10.
    const QList<Holding> atCut = LibraryIndex::computeHoldings(list, map, utc(2024, 1, 15));
    ASSERT_EQ(atCut.size(), 1);
    EXPECT_EQ(atCut[0], (Holding {acme, dec("10"), dec("51"), dec("5"), Decimal()}));

    // By mid-February both ACME buys count, and the February point sets the price.
    const QList<Holding> later = LibraryIndex::computeHoldings(list, map, utc(2024, 2, 15));
    ASSERT_EQ(later.size(), 1);
    EXPECT_EQ(later[0].price, dec("6"));
    EXPECT_EQ(later[0].shares, dec("11"));

    // Without a cut-off every entry counts at the current price, largest market value first.
    const QList<Holding> all = LibraryIndex::computeHoldings(list, map, std::nullopt);
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].securityID, acme);
    // ACME holds 11 shares at 10, giving 110. BOLT holds 2 shares at 50, giving 100, so ACME comes
    // first.
    EXPECT_EQ(all[0].marketValue(), dec("110"));
    EXPECT_EQ(all[1].marketValue(), dec("100"));
}

TEST(LibraryIndexHoldingsTest, LargestMarketValueFirst)
{
    using A = InvestmentAction;
    QHash<QUuid, Security> map = securities();
    map[acme].price = dec("3");
    // ACME is 100 × 3 = 300 and BOLT is 10 × 50 = 500, so BOLT leads despite being listed second.
    const QList<Holding> holdings = LibraryIndex::computeHoldings(
        entries({{A::buy, "100", "3"}, {A::buy, "10", "50", "0", bolt}}), map, std::nullopt);
    ASSERT_EQ(holdings.size(), 2);
    EXPECT_EQ(holdings[0].securityID, bolt);
    EXPECT_EQ(holdings[1].securityID, acme);
}

TEST(LibraryIndexHoldingsTest, GainAndGainPercent)
{
    struct Case {
        const char* shares;
        const char* costBasis;
        const char* price;
        const char* gain;
        double percent;
    };
    // Gain is shares × price − cost basis: 100 − 80 = 20, and percent 20 / 80 = 0.25. With a zero
    // or negative basis, the percent is 0 rather than a division.
    const Case cases[] = {
        {"10", "80", "10", "20", 0.25},
        {"10", "125", "10", "-25", -0.2},
        {"5", "0", "10", "50", 0.0},
        {"5", "-1", "10", "51", 0.0},
    };
    for (const Case& c : cases) {
        const Holding h {acme, dec(c.shares), dec(c.costBasis), dec(c.price), Decimal()};
        EXPECT_EQ(h.gain(), dec(c.gain)) << c.costBasis;
        EXPECT_DOUBLE_EQ(h.gainPercent(), c.percent) << c.costBasis;
        EXPECT_EQ(h.id(), acme);
    }
}
