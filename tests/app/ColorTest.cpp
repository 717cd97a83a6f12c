/*
 * Checks that chart series take a fixed twelve-colour palette in order, and that any index past
 * the end, or before it, wraps round onto that palette.
 */
#include "kit/Color.h"

#include <gtest/gtest.h>

using namespace tobaru;

TEST(ColorTest, ChartSeriesTakeThePaletteInOrderAndWrap)
{
    const auto& palette = Color::chartPalette();
    const QColor expected[] = {Color::blue(), Color::teal(), Color::orange(), Color::pink(), Color::purple(),
        Color::green(), Color::indigo(), Color::yellow(), Color::mint(), Color::brown(), Color::cyan(), Color::red()};
    ASSERT_EQ(palette.size(), std::size(expected));
    for (std::size_t i = 0; i < palette.size(); ++i) {
        EXPECT_EQ(palette[i], expected[i]) << i;
        // Index i, i + 12 and i + 36 all give the same colour: 13, for one, gives teal, as 1 does.
        EXPECT_EQ(Color::chartColor(static_cast<qsizetype>(i)), expected[i]) << i;
        EXPECT_EQ(Color::chartColor(static_cast<qsizetype>(i) + 12), expected[i]) << i;
        EXPECT_EQ(Color::chartColor(static_cast<qsizetype>(i) + 36), expected[i]) << i;
    }
    // Minus one gives red, the palette's last entry, so a negative index wraps back from the end.
    EXPECT_EQ(Color::chartColor(-1), Color::red());
}
