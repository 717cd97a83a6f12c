/*
 * Tests the locale-aware text that Formatting produces and reads back: currency amounts, compact
 * currency, percentages, plain numbers, dates in a calendar's zone, relative day descriptions,
 * plural counts, and parsing typed amounts into Decimals. Most tests are tables of locale, input
 * and exact expected string, run through a Formatting built by in(). The later tests generate
 * figures of every digit count up to Decimal::maxDigits. They check that formatting keeps every
 * stored digit, that compact forms never pad with zeros, and that parsing a shown number returns
 * the same value.
 */
#include "kit/Formatting.h"
#include "money/Calendar.h"
#include "support/TestDecimal.h"

#include <gtest/gtest.h>

#include <string>

#include <cmath>
#include <limits>

using namespace tobaru;

namespace
{

// Builds a Formatting for a locale name such as "fr_CA"; every case goes through it, so the locale
// is the only thing that varies.
Formatting in(const char* locale)
{
    return Formatting(QLocale(QString::fromLatin1(locale)));
}

// The no-break space ICU places between figures and symbols.
#define NBSP "\u00A0"

// An amount shown in a locale and currency.
struct MoneyCase {
    const char* locale;
    const char* code;
    const char* amount;
    const char* expected;
};

} // namespace

TEST(FormattingTest, CurrencyPerLocaleAndCode)
{
    // The same amounts across locales show each locale's own placement of the symbol and its own
    // separators. They also show whether the currency is the local one: CAD is "$" in en_CA but
    // "CA$" in en_US. JPY has no minor units, so 1234.5 rounds to 1,235.
    const MoneyCase cases[] = {
        {"en_US", "CAD", "1234.56", "CA$1,234.56"},
        {"en_US", "CAD", "-1234.5", "-CA$1,234.50"},
        {"en_US", "EUR", "0", "€0.00"},
        {"en_US", "JPY", "1234.5", "¥1,235"},
        {"en_US", "BRL", "1234567.891", "R$1,234,567.89"},
        {"en_CA", "CAD", "1234.56", "$1,234.56"},
        {"en_CA", "CAD", "-0.5", "-$0.50"},
        {"en_CA", "EUR", "1234.56", "€1,234.56"},
        {"en_CA", "JPY", "-1234", "-JP¥1,234"},
        {"en_CA", "BRL", "7", "R$7.00"},
        {"fr_CA", "CAD", "1234.56", "1" NBSP "234,56" NBSP "$"},
        {"fr_CA", "CAD", "-1234.5", "-1" NBSP "234,50" NBSP "$"},
        {"fr_CA", "EUR", "1234567.891", "1" NBSP "234" NBSP "567,89" NBSP "€"},
        {"fr_CA", "JPY", "1234.5", "1" NBSP "235" NBSP "¥"},
        {"fr_CA", "BRL", "0.5", "0,50" NBSP "R$"},
        {"de_DE", "CAD", "1234.56", "1.234,56" NBSP "CA$"},
        {"de_DE", "EUR", "-1234.5", "-1.234,50" NBSP "€"},
        {"de_DE", "JPY", "1234567.891", "1.234.568" NBSP "¥"},
        {"de_DE", "BRL", "0", "0,00" NBSP "R$"},
        {"ja_JP", "CAD", "1234.56", "CA$1,234.56"},
        {"ja_JP", "EUR", "-1234.5", "-€1,234.50"},
        {"ja_JP", "JPY", "1234.5", "￥1,235"},
        {"ja_JP", "BRL", "0.5", "R$0.50"},
        // Halves round away from zero, as every rounding of money here does.
        {"en_US", "CAD", "0.125", "CA$0.13"},
        {"en_US", "CAD", "-0.125", "-CA$0.13"},
        {"en_US", "JPY", "2.5", "¥3"},
        // Exact beyond what a double holds.
        {"en_US", "CAD", "12345678901234567890.12", "CA$12,345,678,901,234,567,890.12"},
        // Any three letters: lower case is the same code, an unknown code shows as itself.
        {"en_CA", "cad", "1", "$1.00"},
        {"en_US", "XYZ", "1234.5", "XYZ" NBSP "1,234.50"},
        {"fr_CA", "XYZ", "1234.5", "1" NBSP "234,50" NBSP "XYZ"},
        // Not a currency code at all: the plain number.
        {"en_US", "", "1234.5", "1,234.50"},
        {"en_US", "DOLLARS", "1234.5", "1,234.50"},
        {"de_DE", "C$", "-1234.5", "-1.234,50"},
    };
    for (const MoneyCase& c : cases) {
        EXPECT_EQ(in(c.locale).currency(dec(c.amount), QString::fromUtf8(c.code)).toStdString(), c.expected)
            << c.locale << " " << c.code << " " << c.amount;
    }
}

TEST(FormattingTest, CompactCurrencyUpToBillionsKeepsThreeSignificantDigits)
{
    // Figures keep three significant digits: 1234.56 gives 1.23K, and 999999 rounds up to 1M
    // rather than 1000K. de_DE writes thousands in full, rounded to 1230. ja_JP counts in
    // ten-thousands, so 12345678 is 1234.5678万, shown as 1230万.
    const MoneyCase cases[] = {
        {"en_CA", "CAD", "0.5", "$0.5"},
        {"en_CA", "CAD", "999", "$999"},
        {"en_CA", "CAD", "1234.56", "$1.23K"},
        {"en_CA", "CAD", "-4567", "-$4.57K"},
        {"en_CA", "CAD", "999999", "$1M"},
        {"en_CA", "CAD", "12345678", "$12.3M"},
        {"en_CA", "CAD", "1234567890", "$1.23B"},
        {"en_CA", "CAD", "123456789012", "$123B"},
        {"en_US", "CAD", "1234.56", "CA$1.23K"},
        {"en_US", "JPY", "1250000", "¥1.25M"},
        {"en_US", "XYZ", "1500", "XYZ" NBSP "1.5K"},
        {"fr_CA", "CAD", "1234.56", "1,23" NBSP "k$"},
        {"fr_CA", "EUR", "12345678", "12,3" NBSP "M€"},
        {"fr_CA", "CAD", "1234567890", "1,23" NBSP "G$"},
        {"de_DE", "EUR", "1234.56", "1230" NBSP "€"},
        {"de_DE", "EUR", "12345678", "12,3" NBSP "Mio." NBSP "€"},
        {"de_DE", "EUR", "1234567890", "1,23" NBSP "Mrd." NBSP "€"},
        {"ja_JP", "JPY", "1234.56", "￥1230"},
        {"ja_JP", "JPY", "12345678", "￥1230万"},
        {"ja_JP", "JPY", "1234567890", "￥12.3億"},
        // Not a currency code: the compact number alone.
        {"en_US", "", "1234567", "1.23M"},
    };
    for (const MoneyCase& c : cases) {
        EXPECT_EQ(in(c.locale).compactCurrency(dec(c.amount), QString::fromUtf8(c.code)).toStdString(), c.expected)
            << c.locale << " " << c.code << " " << c.amount;
    }
}

TEST(FormattingTest, PercentClampsWhatIsNotFinite)
{
    struct Case {
        const char* locale;
        double fraction;
        int digits;
        const char* expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // Fractions are multiplied by 100, so 12.5 shows as 1,250%. NaN shows as zero, and the
    // infinities come out as a fixed large figure with their sign instead of a symbol.
    const Case cases[] = {
        {"en_US", 0.456, 0, "46%"},
        {"en_US", 0.3, 0, "30%"},
        {"en_US", -0.125, 1, "-12.5%"},
        {"en_US", 12.5, 0, "1,250%"},
        {"fr_CA", 0.456, 0, "46" NBSP "%"},
        {"de_DE", 0.4567, 1, "45,7" NBSP "%"},
        {"ja_JP", 1, 0, "100%"},
        {"en_US", nan, 0, "0%"},
        {"en_US", infinity, 0, "100,000,000,000,000%"},
        {"en_US", -infinity, 0, "-100,000,000,000,000%"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(in(c.locale).percent(c.fraction, c.digits).toStdString(), c.expected)
            << c.locale << " " << c.fraction;
    }
}

TEST(FormattingTest, WholePercentCutsTowardZeroWithinIntRange)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        double fraction;
        int expected;
    };
    // Values are cut toward zero, not rounded: 0.857 is 85.7 and gives 85, while -0.019 is -1.9
    // and gives -1, not -2. NaN gives 0, and anything beyond int range, infinite or not, saturates
    // at the int limits.
    const Case cases[] = {
        {0.857, 85},
        {1.2, 120},
        {-0.019, -1},
        {0.0099, 0},
        {nan, 0},
        {infinity, std::numeric_limits<int>::max()},
        {-infinity, std::numeric_limits<int>::min()},
        {1e300, std::numeric_limits<int>::max()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Formatting::wholePercent(c.fraction), c.expected) << c.fraction;
    }
}

TEST(FormattingTest, NumberShowsEveryStoredDigitOrRoundsWhenAsked)
{
    const Formatting us = in("en_US");
    // The places asked for are a floor, not a limit: 1.005 keeps its third place, and -0.0000001
    // keeps every digit.
    EXPECT_EQ(us.number(dec("1234.5"), 2).toStdString(), "1,234.50");
    EXPECT_EQ(us.number(dec("1.005"), 2).toStdString(), "1.005");
    EXPECT_EQ(us.number(dec("-0.0000001"), 2).toStdString(), "-0.0000001");
    // The third argument caps the places, so 250.5 is rounded to a whole number, with the half
    // going away from zero.
    EXPECT_EQ(us.number(dec("250.5"), 0, 0).toStdString(), "251");
    EXPECT_EQ(in("fr_CA").number(dec("-1234567.8"), 2).toStdString(), "-1" NBSP "234" NBSP "567,80");
    EXPECT_EQ(in("de_DE").number(dec("1234"), 2).toStdString(), "1.234,00");
}

TEST(FormattingTest, DatesFollowTheLocaleOrderInTheCalendarsZone)
{
    const Calendar toronto(QByteArrayLiteral("America/Toronto"));
    // 2026-03-05 23:30 in Toronto is already the 6th in UTC.
    const Instant t = *toronto.date(2026, 3, 5, 23, 30);
    struct Case {
        const char* locale;
        QStringView skeleton;
        const char* expected;
    };
    // Each skeleton names fields, and each locale orders and spells them its own way, such as the
    // day before the month in fr_CA and de_DE.
    const Case cases[] = {
        {"en_US", Formatting::monthDaySkeleton, "Mar 5"},
        {"en_CA", Formatting::monthDaySkeleton, "Mar 5"},
        {"fr_CA", Formatting::monthDaySkeleton, "5 mars"},
        {"de_DE", Formatting::monthDaySkeleton, "5. März"},
        {"ja_JP", Formatting::monthDaySkeleton, "3月5日"},
        {"en_US", Formatting::monthYearSkeleton, "March 2026"},
        {"fr_CA", Formatting::monthYearSkeleton, "mars 2026"},
        {"en_US", Formatting::abbreviatedDateSkeleton, "Mar 5, 2026"},
        {"de_DE", Formatting::numericDateSkeleton, "5.3.2026"},
        {"ja_JP", Formatting::numericDateSkeleton, "2026/3/5"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(in(c.locale).date(t, toronto, c.skeleton).toStdString(), c.expected) << c.locale;
    }
    // The same instant, formatted with the UTC calendar, moves to the next day, showing the date
    // follows the calendar passed in.
    EXPECT_EQ(in("en_US").date(t, Calendar::utc(), Formatting::monthDaySkeleton).toStdString(), "Mar 6");
}

TEST(FormattingTest, RelativeDayCountsCalendarDaysAcrossDstAndMonthEnds)
{
    const Calendar toronto(QByteArrayLiteral("America/Toronto"));
    const auto at
        = [&](int y, int m, int d, int h = 0, int min = 0, int s = 0) { return *toronto.date(y, m, d, h, min, s); };
    struct Case {
        Instant now;
        Instant date;
        const char* expected;
    };
    // The cases trace these rules. The same calendar day in Toronto is Today, and one day either
    // way is Tomorrow or Yesterday. Earlier days count as overdue with no upper limit. Later days
    // read "In N days" up to six, and from seven on they show the month and day.
    const Case cases[] = {
        // Any time of the same day, earlier or later.
        {at(2026, 6, 10, 12), at(2026, 6, 10, 0), "Today"},
        {at(2026, 6, 10, 0), at(2026, 6, 10, 23, 59, 59), "Today"},
        {at(2026, 6, 10, 23, 59), at(2026, 6, 11, 0, 0, 1), "Tomorrow"},
        {at(2026, 6, 10, 0, 1), at(2026, 6, 11, 23, 59), "Tomorrow"},
        {at(2026, 6, 10, 8), at(2026, 6, 9, 23), "Yesterday"},
        {at(2026, 6, 10, 8), at(2026, 6, 8, 23), "2 days overdue"},
        {at(2026, 6, 10, 8), at(2026, 6, 16, 23), "In 6 days"},
        {at(2026, 6, 10, 8), at(2026, 6, 17, 0), "Jun 17"},
        {at(2026, 6, 10, 8), at(2025, 6, 10, 8), "365 days overdue"},
        // The spring-forward day has 23 hours, the fall-back day 25.
        {at(2026, 3, 7, 23, 30), at(2026, 3, 8, 23, 30), "Tomorrow"},
        {at(2026, 3, 8, 0, 30), at(2026, 3, 8, 23, 59), "Today"},
        {at(2026, 3, 7, 12), at(2026, 3, 13, 23, 59), "In 6 days"},
        {at(2026, 3, 7, 12), at(2026, 3, 14), "Mar 14"},
        {at(2026, 11, 1, 0, 30), at(2026, 11, 1, 23, 30), "Today"},
        {at(2026, 11, 2, 0, 30), at(2026, 11, 1, 0, 30), "Yesterday"},
        {at(2026, 11, 3, 12), at(2026, 10, 31, 23), "3 days overdue"},
        // Month and year ends.
        {at(2026, 1, 31, 22), at(2026, 2, 1, 0, 30), "Tomorrow"},
        {at(2026, 3, 1, 8), at(2026, 2, 28, 8), "Yesterday"},
        {at(2026, 3, 1, 8), at(2026, 2, 27, 8), "2 days overdue"},
        {at(2028, 3, 1, 8), at(2028, 2, 28, 8), "2 days overdue"},
        {at(2025, 12, 30, 20), at(2026, 1, 5), "In 6 days"},
        {at(2025, 12, 30, 20), at(2026, 1, 6), "Jan 6"},
    };
    const Formatting us = in("en_US");
    for (const Case& c : cases) {
        EXPECT_EQ(us.relativeDayDescription(c.date, c.now, toronto).toStdString(), c.expected)
            << c.now.toIso8601().toStdString() << " -> " << c.date.toIso8601().toStdString();
    }
    // Beyond the six-day window, other locales give their own month-and-day form of the date.
    EXPECT_EQ(in("fr_CA").relativeDayDescription(at(2026, 1, 6), at(2025, 12, 30), toronto).toStdString(), "6 janv.");
    EXPECT_EQ(in("ja_JP").relativeDayDescription(at(2026, 1, 6), at(2025, 12, 30), toronto).toStdString(), "1月6日");
}

TEST(FormattingTest, ParseAmountPerLocale)
{
    struct Case {
        const char* locale;
        const char* text;
        const char* expected; // nullptr: not an amount
    };
    // One significant digit, but 1000 zeros after the point: beyond what a library file holds.
    const std::string tooSmallToStore = "0." + std::string(1000, '0') + "1";
    // Grouping is validated, not stripped. After the first group, en_US groups must be exactly
    // three digits, so "1,5" and "12,34" are refused rather than read as 15 or 1234. A sign may be
    // "-", "+" or U+2212, before the figure only, optionally followed by a space. Full-width and
    // Arabic-Indic digits are read as their values. A figure of 39 digits, or one too small to
    // store, fails.
    const Case cases[] = {
        {"en_US", "1,234.56", "1234.56"},
        {"en_US", "  -1,234.5 ", "-1234.5"},
        {"en_US", "\u221212.30", "-12.3"},
        {"en_US", "+7", "7"},
        {"en_US", "- 7", "-7"},
        {"en_US", ".5", "0.5"},
        {"en_US", "12.", "12"},
        {"en_US", "0.10", "0.1"},
        {"en_US", "-0", "0"},
        {"en_US", "1,234,567.891", "1234567.891"},
        {"en_US", "12345678901234567890.123456789012345678", "12345678901234567890.123456789012345678"},
        {"en_US", "0.000000000000000000000000000000000000000001", "0.000000000000000000000000000000000000000001"},
        {"en_US", "\uFF11\uFF0C\uFF12\uFF13\uFF14\uFF0E\uFF15", "1234.5"}, // full-width
        {"en_US", "\u0661\u0662\u0663", "123"}, // Arabic-Indic digits
        {"en_US", "1,5", nullptr}, // a misplaced separator, not fifteen
        {"en_US", "12,34", nullptr},
        {"en_US", "1,2345", nullptr},
        {"en_US", ",123", nullptr},
        {"en_US", "1,,234", nullptr},
        {"en_US", "1,234,", nullptr},
        {"en_US", "1.234,5", nullptr},
        {"en_US", "1.2.3", nullptr},
        {"en_US", "12 34", nullptr},
        {"en_US", "$12", nullptr},
        {"en_US", "1e5", nullptr},
        {"en_US", "12-", nullptr},
        {"en_US", "--1", nullptr},
        {"en_US", "", nullptr},
        {"en_US", "-", nullptr},
        {"en_US", ".", nullptr},
        {"en_US", "abc", nullptr},
        {"en_US", "123456789012345678901234567890123456789", nullptr}, // 39 digits
        {"en_US", tooSmallToStore.c_str(), nullptr}, // would save a file that cannot be read back
        {"en_CA", "-1,234.56", "-1234.56"},
        {"de_DE", "1.234,56", "1234.56"},
        {"de_DE", "1234,5", "1234.5"},
        {"de_DE", "-0,01", "-0.01"},
        {"de_DE", ",5", "0.5"},
        {"de_DE", "12.5", nullptr},
        {"de_DE", "1,234.56", nullptr},
        {"fr_CA", "1 234,56", "1234.56"},
        {"fr_CA", "1\u00A0234,56", "1234.56"},
        {"fr_CA", "1\u202F234\u202F567,8", "1234567.8"},
        {"fr_CA", "\u22125,25", "-5.25"},
        {"fr_CA", "12.50", "12.5"}, // a point is no grouping here, so it can only be the decimal mark
        {"fr_CA", "1 23,4", nullptr},
        {"ja_JP", "1,234", "1234"},
        {"ja_JP", "\uFF11\uFF12\uFF13\uFF14", "1234"},
        {"ja_JP", "\uFF0D\uFF15\uFF10", "-50"},
        {"en_IN", "12,34,567.5", "1234567.5"},
        {"en_IN", "1,00,000", "100000"},
        {"en_IN", "123,456", nullptr},
        {"de_CH", "1\u2019234.50", "1234.5"},
        {"de_CH", "1'234.50", "1234.5"},
    };
    // In de_DE the point is the group mark, so "12.5", with a short group, fails. en_IN groups by
    // two after the last three, so "123,456" fails there. de_CH takes both the typographic and the
    // plain apostrophe as group marks.
    for (const Case& c : cases) {
        const std::optional<Decimal> parsed = in(c.locale).parseAmount(QString::fromUtf8(c.text));
        // A null expected value marks text that must not parse.
        if (c.expected) {
            ASSERT_TRUE(parsed) << c.locale << " '" << c.text << "'";
            EXPECT_EQ(parsed->toString(), c.expected) << c.locale << " '" << c.text << "'";
        } else {
            EXPECT_FALSE(parsed) << c.locale << " '" << c.text << "' read as " << parsed->toString();
        }
    }
}

TEST(FormattingTest, ParsingWhatWasShownGivesTheValueBack)
{
    // The values include 1.005, which number(…, 2) shows with all three places, plus zero and a
    // negative cent. The round trip therefore covers digits past the requested places, signs, and
    // each listed locale's grouping of a thirteen-digit figure.
    const char* values[] = {"0", "-0.01", "1234.5", "-9876543.21", "1.005", "1000000000000"};
    for (const char* locale : {"en_US", "en_CA", "fr_CA", "de_DE", "ja_JP", "en_IN", "de_CH"}) {
        const Formatting f = in(locale);
        for (const char* value : values) {
            const QString shown = f.number(dec(value), 2);
            const std::optional<Decimal> parsed = f.parseAmount(shown);
            ASSERT_TRUE(parsed) << locale << " " << shown.toStdString();
            EXPECT_EQ(*parsed, dec(value)) << locale << " " << shown.toStdString();
        }
    }
}

// Every figure a library holds shows with its own digits, however many it has: whole, rounded
// once to the currency's places, grouped by the locale. Digits from 1 to 38, each at every
// place the point can stand, with a five at the rounding place.
TEST(FormattingTest, CurrencyAndNumberShowEveryDigitOfThirtyEightDigitFigures)
{
    const Formatting us = in("en_US");
    // Removes the grouping commas and the CA$ symbol, leaving sign, digits and point, so the shown
    // figures compare directly with Decimal::toString output.
    const auto ungrouped = [](QString text) {
        text.remove(u',');
        text.remove(QStringLiteral("CA$"));
        return text.toStdString();
    };
    for (int digits = 1; digits <= Decimal::maxDigits; ++digits) {
        std::string coefficient;
        for (int i = 0; i < digits; ++i) {
            // The digit at position i is (i*7 + digits) % 9 + 1, always between 1 and 9, so no
            // coefficient has zeros that could hide a dropped digit. For digits = 3 this gives 4,
            // 2, 9, so "429".
            coefficient += static_cast<char>('1' + (i * 7 + digits) % 9);
        }
        // Places run to two past the digit count, so the point can also stand before every digit
        // with leading zeros: 429 with five places is 0.00429.
        for (int places = 0; places <= digits + 2; ++places) {
            for (const char last : {'5', '9'}) {
                std::string written = coefficient;
                written.back() = last;
                // __int128 reaches about 1.7e38, enough for any 38-digit coefficient.
                __int128 whole = 0;
                for (const char digit : written) {
                    whole = whole * 10 + (digit - '0');
                }
                const Decimal value = Decimal::fromParts(whole, -places);
                SCOPED_TRACE(value.toString());
                for (const Decimal& signedValue : {value, -value}) {
                    // The expected currency text is the value rounded once to two places with the
                    // same rounding, then padded to exactly two places: 12 becomes 12.00 and 1.5
                    // becomes 1.50.
                    const Decimal cents = signedValue.rounded(2, RoundingMode::plain);
                    std::string expected = cents.toString();
                    if (expected.find('.') == std::string::npos) {
                        expected += ".";
                    }
                    expected.resize(expected.find('.') + 3, '0');
                    // A negative value that rounds to zero may or may not keep its sign, so both
                    // sides fold "-0.00" into "0.00".
                    if (expected == "-0.00") {
                        expected = "0.00";
                    }
                    std::string shown = ungrouped(us.currency(signedValue, u"CAD"));
                    if (shown == "-0.00") {
                        shown = "0.00";
                    }
                    EXPECT_EQ(shown, expected);
                    // number with zero places asked shows every stored digit, so it must match
                    // toString exactly.
                    EXPECT_EQ(ungrouped(us.number(signedValue, 0)), signedValue.toString());
                }
            }
        }
    }
}

// Where a figure is too wide to show whole, its compact form shows its own leading digits and
// no others: past the locale's largest abbreviation it turns scientific rather than pad three
// digits with zeros that read as the figure's. Digits from 1 to 38, in several locales.
TEST(FormattingTest, CompactCurrencyNeverPadsTheFigureWithZeros)
{
    for (const char* locale : {"en_US", "en_CA", "fr_CA", "de_DE", "ja_JP", "en_IN"}) {
        const Formatting f = in(locale);
        for (int digits = 1; digits <= Decimal::maxDigits; ++digits) {
            __int128 whole = 0;
            for (int i = 0; i < digits; ++i) {
                // The digits cycle from 1 to 9, so every coefficient starts with 123 and has no
                // zeros; any zero among the shown figures could only be padding.
                whole = whole * 10 + (i % 9 + 1);
            }
            for (const Decimal& value : {Decimal::fromParts(whole, 0), Decimal::fromParts(-whole, 0)}) {
                const QString shown = f.compactCurrency(value, u"CAD");
                SCOPED_TRACE(locale + (" " + value.toString()) + " " + shown.toStdString());
                // The digits before any exponent: at most three significant ones (four where the
                // locale writes thousands in full, "1230 €"), never a run of padding zeros.
                const QString mantissa = shown.section(QStringLiteral("E"), 0, 0);
                QString figures;
                for (const QChar c : mantissa) {
                    if (c.isDigit()) {
                        // Each digit, in whatever script, is converted to its ASCII form through
                        // digitValue so the checks read them uniformly.
                        figures += QChar(u'0' + c.digitValue());
                    }
                }
                EXPECT_LE(figures.size(), 4);
                // One-digit values need only start with 1; every longer one must start with 12,
                // its own leading digits.
                EXPECT_TRUE(figures.startsWith(QStringLiteral("123").left(std::min<qsizetype>(digits, 2))));
            }
        }
    }
    // A 38-digit figure is beyond every abbreviation, so it turns scientific with three
    // significant digits and keeps its sign.
    EXPECT_EQ(in("en_US").compactCurrency(dec("-12345678901234567890123456789012345678"), u"CAD").toStdString(),
        "-CA$1.23E37");
    EXPECT_EQ(in("en_CA").compactCurrency(dec("123456789012345678"), u"CAD").toStdString(), "$1.23E17");
}

// A count takes the form the locale's plural rules give it, its figure grouped as the locale
// groups numbers.
TEST(FormattingTest, CountsTakeThePluralFormOfTheirWords)
{
    struct Case {
        const char* locale;
        qint64 count;
        const char* expected;
    };
    // In en_US both 1 and -1 take the singular. fr_FR keeps the English words and their English
    // plural, but groups the figure with a narrow no-break space.
    const Case cases[] = {
        {"en_US", 0, "0 transactions found"},
        {"en_US", 1, "1 transaction found"},
        {"en_US", 2, "2 transactions found"},
        {"en_US", 1234, "1,234 transactions found"},
        {"en_US", -1, "-1 transaction found"},
        // The words stay English, and so does their plural; the figure is grouped as French groups it.
        {"fr_FR", 0, "0 transactions found"},
        {"fr_FR", 1, "1 transaction found"},
        {"fr_FR", 2, "2 transactions found"},
        {"fr_FR", 1234, "1\u202F234 transactions found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + std::to_string(c.count));
        EXPECT_EQ(
            in(c.locale).count(c.count, u"%1 transaction found", u"%1 transactions found").toStdString(), c.expected);
    }
}
