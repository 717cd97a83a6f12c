#include "io/Exporter.h"

#include <gtest/gtest.h>

using namespace tobaru;

TEST(ExporterTest, PlainNumbersAreRoundedToCentsWithoutTrailingZerosOrGrouping)
{
    const std::pair<const char*, const char*> cases[] = {
        {"12.50", "12.5"},
        {"3.00", "3"},
        {"-0.125", "-0.13"},
        {"0.125", "0.13"},
        {"-0.004", "0"},
        {"1234567.891", "1234567.89"},
        {"25.5", "25.5"},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(Exporter::plain(*Decimal::parse(std::string_view(input))).toStdString(), expected) << input;
    }
}
