/*
 * Checks how MoneyText shows an amount: its text in each locale, with a plus sign and red colour
 * only when those options are on, and that it follows changes of amount and currency.
 */
#include "kit/MoneyText.h"
#include "kit/Color.h"

#include <gtest/gtest.h>

using namespace tobaru;

TEST(MoneyTextTest, PlusSignAndRedOnlyWhereAsked)
{
    struct Case {
        const char* locale;
        const char* amount;
        bool colorsNegative;
        bool showsPositiveSign;
        const char* text;
        bool red;
    };
    // Zero gets neither a sign nor red, and -0.004 rounds to -0,00 yet is still drawn red.
    const Case cases[] = {
        {"en_CA", "12.5", false, true, "+$12.50", false},
        {"en_CA", "12.5", true, false, "$12.50", false},
        {"en_CA", "0", true, true, "$0.00", false},
        {"en_CA", "-3", true, true, "-$3.00", true},
        {"en_CA", "-3", false, true, "-$3.00", false},
        {"fr_CA", "12.5", false, true, "+12,50\u00A0$", false},
        {"de_DE", "-0.004", true, false, "-0,00\u00A0CA$", true},
    };
    for (const Case& c : cases) {
        MoneyText text(*Decimal::parse(std::string_view(c.amount)), c.colorsNegative, c.showsPositiveSign);
        text.setFormatting(Formatting(QLocale(QString::fromLatin1(c.locale))));
        EXPECT_EQ(text.text().toStdString(), c.text) << c.locale << " " << c.amount;
        EXPECT_EQ(text.isDrawnRed(), c.red) << c.amount;
        // The palette is checked too, so the flag and what is drawn agree.
        EXPECT_EQ(text.palette().color(QPalette::WindowText) == Color::red(), c.red) << c.amount;
        // Plain text, so an amount is never read as markup.
        EXPECT_EQ(text.textFormat(), Qt::PlainText);
    }
}

TEST(MoneyTextTest, FollowsChangesOfAmountAndCurrency)
{
    MoneyText text(Decimal(-5), true, false);
    text.setFormatting(Formatting(QLocale(QStringLiteral("en_CA"))));
    ASSERT_TRUE(text.isDrawnRed());
    text.setAmount(Decimal(5));
    EXPECT_NE(text.palette().color(QPalette::WindowText), Color::red());
    // With the sign option off, the amount 5 in euros reads €5.00, with no plus.
    text.setCurrencyCode(QStringLiteral("EUR"));
    EXPECT_EQ(text.text().toStdString(), "€5.00");
}
