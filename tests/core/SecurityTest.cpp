/*
 * Checks Security::priceOn(), which picks a price from the history for an instant and falls back
 * to the current price when the history is empty.
 */
#include "model/Security.h"
#include "support/TestDecimal.h"

#include <gtest/gtest.h>

using namespace tobaru;

namespace
{

// Instants a whole number of days apart from one fixed base, plus an offset in seconds. For
// example, march(8, -1) is base + 7·86400 − 1, one second before the second point.
Instant march(int day, int second = 0)
{
    return Instant::fromSeconds(1772323200 + (day - 1) * 86400 + second);
}

} // namespace

TEST(SecurityTest, PriceOnADateTakesTheLatestPointNotAfterIt)
{
    const Security security {
        .price = dec("13"), .priceHistory = {{march(1), dec("10")}, {march(8), dec("11")}, {march(15), dec("12")}}};
    struct Case {
        const char* name;
        Instant date;
        const char* price;
    };
    // The current price 13 never appears. Outside the history's span, the nearest end point is
    // used.
    const Case cases[] = {
        {"before every point: the oldest, not the current price", march(1, -86400), "10"},
        {"exactly at a point", march(8), "11"},
        {"one second before a point", march(8, -1), "10"},
        {"between points", march(10), "11"},
        {"after the newest point: the newest, not the current price", march(31), "12"},
        {"at the first point", march(1), "10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(security.priceOn(c.date), dec(c.price));
    }
}

TEST(SecurityTest, PriceWithoutHistoryOrWithTiedPoints)
{
    const Security empty {.price = dec("12.5")};
    EXPECT_EQ(empty.priceOn(Instant::distantPast()), dec("12.5"));
    EXPECT_EQ(empty.priceOn(Instant::distantFuture()), dec("12.5"));

    // Two points share march(2). The later one in the list, 4, wins, both at that instant and
    // after it.
    const Security tied {
        .price = dec("1"), .priceHistory = {{march(1), dec("2")}, {march(2), dec("3")}, {march(2), dec("4")}}};
    EXPECT_EQ(tied.priceOn(march(2)), dec("4"));
    EXPECT_EQ(tied.priceOn(march(3)), dec("4"));
}
