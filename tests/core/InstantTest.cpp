/*
 * Checks that Instant::seconds() floors toward negative infinity and that toIso8601 prints UTC
 * with a Z suffix, up to the distant past and distant future bounds.
 */
#include "money/Instant.h"

#include <gtest/gtest.h>

using namespace tobaru;

TEST(InstantTest, WholeSecondsFloorAndIsoTextIsUtc)
{
    struct Case {
        std::int64_t micros;
        std::int64_t seconds;
        const char* iso;
    };
    const Case cases[] = {
        {0, 0, "1970-01-01T00:00:00Z"},
        {1'999'999, 1, "1970-01-01T00:00:01Z"},
        {-1, -1, "1969-12-31T23:59:59Z"},
        {-1'000'000, -1, "1969-12-31T23:59:59Z"},
        {Instant::distantPast().microseconds(), -62135596800LL, "0001-01-01T00:00:00Z"},
        {Instant::distantFuture().microseconds(), 64092211200LL, "4001-01-01T00:00:00Z"},
    };
    for (const auto& c : cases) {
        const auto t = Instant::fromMicroseconds(c.micros);
        EXPECT_EQ(t.seconds(), c.seconds) << c.micros;
        EXPECT_EQ(t.toIso8601().toStdString(), c.iso) << c.micros;
    }
}
