/*
 * Checks the budget bar's static helpers and its painted widget. For each share of a budget it
 * checks the colour level, the fill width in a bar 200 pixels wide and the spoken label. It then
 * renders a bar and checks that the fill colour sits over a grey track and that the accessible
 * name matches the label.
 */
#include "kit/BudgetBar.h"
#include "kit/Color.h"

#include <QImage>

#include <gtest/gtest.h>

#include <limits>

using namespace tobaru;

namespace
{

const double notANumber = std::numeric_limits<double>::quiet_NaN();
const double endless = std::numeric_limits<double>::infinity();

} // namespace

TEST(BudgetBarTest, ColourFillAndLabelByFraction)
{
    using Level = BudgetBar::Level;
    struct Case {
        double fraction;
        Level level;
        double fill; // in a bar 200 wide
        const char* label;
    };
    // The level turns orange at 0.85 and red at 1.0. The fill never drops below 4, so 1 percent of
    // 200 still draws 4, and never passes 200. Labels truncate, so 0.857 reads 85, and the
    // infinities read as the int limits.
    const Case cases[] = {
        {0, Level::green, 4, "0 percent used"},
        {-0.5, Level::green, 4, "-50 percent used"},
        {0.01, Level::green, 4, "1 percent used"},
        {0.5, Level::green, 100, "50 percent used"},
        {0.84999, Level::green, 169.998, "84 percent used"},
        {0.85, Level::orange, 170, "85 percent used"},
        {0.857, Level::orange, 171.4, "85 percent used"},
        {0.99, Level::orange, 198, "99 percent used"},
        {1.0, Level::red, 200, "100 percent used"},
        {1.2, Level::red, 200, "120 percent used"},
        {1.7, Level::red, 200, "170 percent used"},
        // A share of a zero budget: nothing used reads as 0, anything used as beyond full.
        {notANumber, Level::green, 4, "0 percent used"},
        {endless, Level::red, 200, "2147483647 percent used"},
        {-endless, Level::green, 4, "-2147483648 percent used"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BudgetBar::level(c.fraction), c.level) << c.fraction;
        EXPECT_DOUBLE_EQ(BudgetBar::fillWidth(200, c.fraction), c.fill) << c.fraction;
        EXPECT_EQ(BudgetBar::accessibleText(c.fraction).toStdString(), c.label) << c.fraction;
    }
}

TEST(BudgetBarTest, PaintsTheFillOverTheTrack)
{
    struct Case {
        double fraction;
        QColor fill;
    };
    const Case cases[]
        = {{0.5, Color::green()}, {0.9, Color::orange()}, {notANumber, Color::green()}, {3, Color::red()}};
    for (const Case& c : cases) {
        BudgetBar bar(c.fraction);
        bar.resize(200, BudgetBar::barHeight);
        QImage image(bar.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        bar.render(&image);
        const double fill = BudgetBar::fillWidth(200, c.fraction);
        // The sample is taken at half the fill width and mid-height, and its hue only has to agree
        // within 8.
        const QColor inside = image.pixelColor(static_cast<int>(fill / 2), BudgetBar::barHeight / 2);
        EXPECT_LT(std::abs(inside.hue() - c.fill.hue()), 8) << c.fraction;
        // Once the fill reaches 195, x = 198 may still lie inside it, so the grey track is checked
        // only below that.
        if (fill < 195) {
            const QColor track = image.pixelColor(198, BudgetBar::barHeight / 2);
            EXPECT_EQ(track.saturation(), 0) << "the track beyond the fill is grey, at " << c.fraction;
        }
        EXPECT_EQ(bar.accessibleName(), BudgetBar::accessibleText(c.fraction));
    }
}

TEST(BudgetBarTest, ChangingToNaNAfterAValueRedraws)
{
    BudgetBar bar(0.9);
    bar.setFraction(notANumber);
    EXPECT_EQ(bar.accessibleName().toStdString(), "0 percent used");
    // The repeated NaN comes first, so the later change to 1.5 must still update the name.
    bar.setFraction(notANumber);
    bar.setFraction(1.5);
    EXPECT_EQ(bar.accessibleName().toStdString(), "150 percent used");
}
