#include "model/Security.h"

#include <gtest/gtest.h>

using namespace tobaru;

namespace
{

Instant march(int day, int second = 0)
{
    return Instant::fromSeconds(1772323200 + (day - 1) * 86400 + second);
}

Decimal d(const char* text)
{
    return *Decimal::parse(text);
}

} // namespace

TEST(SecurityTest, PriceOnADateTakesTheLatestPointNotAfterIt)
{
    const Security security {
        .price = d("13"), .priceHistory = {{march(1), d("10")}, {march(8), d("11")}, {march(15), d("12")}}};
    struct Case {
        const char* name;
        Instant date;
        const char* price;
    };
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
        EXPECT_EQ(security.priceOn(c.date), d(c.price));
    }
}

TEST(SecurityTest, PriceWithoutHistoryOrWithTiedPoints)
{
    const Security empty {.price = d("12.5")};
    EXPECT_EQ(empty.priceOn(Instant::distantPast()), d("12.5"));
    EXPECT_EQ(empty.priceOn(Instant::distantFuture()), d("12.5"));

    const Security tied {.price = d("1"), .priceHistory = {{march(1), d("2")}, {march(2), d("3")}, {march(2), d("4")}}};
    EXPECT_EQ(tied.priceOn(march(2)), d("4"));
    EXPECT_EQ(tied.priceOn(march(3)), d("4"));
}
