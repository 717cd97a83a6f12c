/*
 * Tests Decimal, a signed coefficient paired with a base-ten exponent that keeps at most 38
 * significant digits. The tests cover parsing from std::string_view and Qt strings, the stored
 * form of parsed amounts, rejection of bad text, the exponent limits, and half-even rounding of
 * excess digits. Further tests cover plain-notation output, the four rounding modes, arithmetic,
 * overflow and underflow, value-based equality, ordering and hashing, the cents helpers, and
 * conversion to double. Most expectations are written as the canonical text toString produces,
 * which makes differing exponents for the same value invisible unless a test reads coefficient()
 * and exponent() directly.
 */
#include "money/Decimal.h"
#include "support/TestDecimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

using namespace tobaru;

namespace
{

// nines(38) is the largest 38-digit coefficient, and nines(39) is one digit too many.
std::string nines(int count)
{
    return std::string(static_cast<std::size_t>(count), '9');
}

// Computes 10^n by repeated multiplication. Values up to 10^38 fit in __int128, since 2^127 is
// about 1.7 × 10^38.
__int128 pow10(int n)
{
    __int128 value = 1;
    for (int i = 0; i < n; ++i) {
        value *= 10;
    }
    return value;
}

} // namespace

// Each text is parsed twice, once as std::string_view and once as QString, and both must give the
// same canonical text. That text drops leading and trailing zeros and the sign of zero. Zero
// accepts any exponent, however long, and an exponent may carry leading zeros.
TEST(DecimalTest, ParsesPlainAndExponentFormsExactly)
{
    struct Case {
        std::string_view text;
        const char* shown;
    };
    const Case cases[] = {
        {"-12.34", "-12.34"},
        {"12.", "12"},
        {".5", "0.5"},
        {"+7", "7"},
        {"0.10", "0.1"},
        {"000123.4500", "123.45"},
        {"1.2e-3", "0.0012"},
        {"5E+2", "500"},
        {"5e2", "500"},
        {"-1.5E0", "-1.5"},
        {".5e1", "5"},
        {"12.e1", "120"},
        {"0.1", "0.1"},
        {"0.3", "0.3"},
        {"-0", "0"},
        {"-0.00", "0"},
        {"0e9999999999999999", "0"},
        {"-0e-9999999999999999", "0"},
        {"1e-20", "0.00000000000000000001"},
        {"123456789.123456789", "123456789.123456789"},
        {"1e000000000000000000000000000005", "100000"},
        // 38 significant digits are kept as written.
        {"12345678901234567890123456789012345678", "12345678901234567890123456789012345678"},
        {"-0.00012345678901234567890123456789012345678", "-0.00012345678901234567890123456789012345678"},
    };
    for (const auto& c : cases) {
        const auto value = Decimal::parse(c.text);
        ASSERT_TRUE(value.has_value()) << c.text;
        EXPECT_EQ(value->toString(), c.shown) << c.text;
        // The length is passed explicitly because a string_view need not end in a NUL.
        const auto fromQt = Decimal::parse(QString::fromLatin1(c.text.data(), qsizetype(c.text.size())));
        ASSERT_TRUE(fromQt.has_value()) << c.text;
        EXPECT_EQ(fromQt->toString(), c.shown) << c.text;
    }
    // Exactly, with no detour through binary floating point.
    EXPECT_EQ(dec("0.1") + dec("0.2"), dec("0.3"));
}

// Parsing pads the coefficient to at least two decimal places: "12.3" becomes 1230e-2 and "1200"
// becomes 120000e-2. More places are kept as written, as in "1.234" to 1234e-3. Padding is skipped
// when it would need more than 38 digits: 37 nines times 100 needs 39 digits, and 1e40 at exponent
// -2 would need 43.
TEST(DecimalTest, ParsedAmountsAreStoredWithAtLeastTwoPlaces)
{
    struct Case {
        std::string text;
        __int128 coefficient;
        int exponent;
    };
    const Case cases[] = {
        {"-12.34", -1234, -2},
        {"12.3", 1230, -2},
        {"1200", 120000, -2},
        {"5E+2", 50000, -2},
        {"0", 0, -2},
        {"0.000", 0, -3},
        {"1.234", 1234, -3},
        // No room for two more digits: kept as written.
        {nines(37), pow10(37) - 1, 0},
        {"1e40", 1, 40},
    };
    for (const auto& c : cases) {
        const Decimal value = dec(c.text);
        EXPECT_TRUE(value.coefficient() == c.coefficient) << c.text;
        EXPECT_EQ(value.exponent(), c.exponent) << c.text;
    }
}

TEST(DecimalTest, RejectsMalformedText)
{
    // Only bare ASCII digits are accepted, with one optional sign, one optional point and an
    // optional exponent that has at least one digit. Whitespace, group separators, hex,
    // infinities, NaN, suffixes and an embedded NUL are all rejected. The last entry is two bytes
    // long, so the NUL really is part of the input.
    const std::string_view rejected[] = {
        "",
        " ",
        " 1",
        "1 ",
        "1 000",
        "1,5",
        "1_000",
        ".",
        "-",
        "+",
        "-.",
        "--1",
        "+-1",
        "1-",
        "1.2.3",
        "1..2",
        "e5",
        ".e5",
        "1e",
        "1e+",
        "1e-",
        "1e+-2",
        "1e2.5",
        "1e2e3",
        "0x10",
        "inf",
        "-inf",
        "Infinity",
        "nan",
        "NaN",
        "1d",
        std::string_view("1\0", 2),
    };
    for (const auto text : rejected) {
        EXPECT_FALSE(Decimal::parse(text).has_value()) << '"' << text << '"';
    }
    // Digits outside ASCII (Arabic-Indic, full-width) are not numbers here.
    EXPECT_FALSE(Decimal::parse(QStringView(u"\u0661\u0662")).has_value());
    EXPECT_FALSE(Decimal::parse(QStringView(u"\uFF11")).has_value());
    EXPECT_FALSE(Decimal::parse(QStringView(u"1\u00A0000")).has_value());
}

TEST(DecimalTest, ParsingHugeInputRoundsOrRefusesWithoutHanging)
{
    struct Case {
        std::string text;
        std::optional<std::string> shown; // no value: refused
    };
    // A 1 followed by 499 sevens. Keeping 38 digits leaves a 1 and 37 sevens, and the next digit,
    // 7, rounds the last one up to 8. The other 462 digits become zeros.
    const std::string fiveHundred = "1" + std::string(499, '7');
    // The table bounds the exponent. 1e6181 is accepted because a coefficient of 10^37 at exponent
    // 6144 represents it, while 1e6182 would need 10^38. At the small end, 1e-6143 is the smallest
    // value accepted and 100e-6145 reduces to it. 1e-6144 and 15e-6144 are refused rather than
    // rounded, and a 1 after 100000 zeros is refused. After "1." the same tiny digit only rounds
    // away.
    const Case cases[] = {
        // 500 digits: 38 kept, the rest round (...777|777 rounds up) and raise the exponent.
        {fiveHundred, "1" + std::string(36, '7') + "8" + std::string(462, '0')},
        {"0." + std::string(100000, '0') + "1", std::nullopt},
        {"1." + std::string(100000, '0') + "1", "1"},
        {"1e99999999999999999999999999999999", std::nullopt},
        {"1e-99999999999999999999999999999999", std::nullopt},
        {"1e6144", "1" + std::string(6144, '0')},
        // Padded into range: 38 digits times 10^6144 is the largest value.
        {nines(38) + "e6144", nines(38) + std::string(6144, '0')},
        {"1e6181", "1" + std::string(6181, '0')},
        {"1e6182", std::nullopt},
        {"1e-6143", "0." + std::string(6142, '0') + "1"},
        {"100e-6145", "0." + std::string(6142, '0') + "1"},
        {"1e-6144", std::nullopt},
        {"15e-6144", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto value = Decimal::parse(c.text);
        ASSERT_EQ(value.has_value(), c.shown.has_value()) << c.text.substr(0, 40);
        if (value) {
            EXPECT_EQ(value->toString(), *c.shown) << c.text.substr(0, 40);
        }
    }
}

// Digits past the 38th round half-even. For example, 37 ones then "25" keeps the even 2 and shows
// the dropped place as a zero, while "35" rounds up to 4. Any nonzero digit after the 5 rounds up.
// The last case rounds 39 nines up into the next place, giving 0.001.
TEST(DecimalTest, MoreThan38DigitsRoundHalfEven)
{
    struct Case {
        std::string text;
        std::string shown;
    };
    const std::string ones = std::string(37, '1'); // 37 digits, the 38th follows
    const Case cases[] = {
        {nines(38), nines(38)},
        {nines(39), "1" + std::string(39, '0')},
        {"-" + nines(39), "-1" + std::string(39, '0')},
        {ones + "2" + "5", ones + "20"}, // half, even digit: stays
        {ones + "3" + "5", ones + "40"}, // half, odd digit: up
        {ones + "2" + "5000000001", ones + "3" + "0000000000"}, // past half: up
        {ones + "2" + "4999999999", ones + "2" + "0000000000"},
        {ones + "2" + "6", ones + "30"},
        {"0." + ones + "25", "0." + ones + "2"},
        {"0." + ones + "251", "0." + ones + "3"},
        {"-0." + ones + "35", "-0." + ones + "4"},
        {"0.000" + nines(39), "0.001"},
    };
    for (const auto& c : cases) {
        const auto value = Decimal::parse(c.text);
        ASSERT_TRUE(value.has_value()) << c.text;
        EXPECT_EQ(value->toString(), c.shown) << c.text;
    }
    const auto rounded = dec(ones + "2" + "6");
    // The rounded coefficient equals the 38-digit one, so the dropped digit raises the exponent
    // instead of leaving a trailing zero in the coefficient.
    EXPECT_EQ(rounded.coefficient(), dec(ones + "3").coefficient());
}

// fromParts takes a coefficient and exponent as given. toString never uses exponent notation,
// strips trailing zeros, and prints zero as "0" at any exponent. For example, 10^37 at exponent
// -37 shows as "1".
TEST(DecimalTest, FormatsInShortestPlainNotation)
{
    struct Case {
        __int128 coefficient;
        int exponent;
        std::string shown;
    };
    const Case cases[] = {
        {0, 0, "0"},
        {0, -2, "0"},
        {0, 5, "0"},
        {-0, -3, "0"},
        {150, -2, "1.5"},
        {-150, -2, "-1.5"},
        {1500, -2, "15"},
        {1, -3, "0.001"},
        {-5, -2, "-0.05"},
        {12, 3, "12000"},
        {-7, 1, "-70"},
        {1000, 0, "1000"},
        {pow10(38) - 1, -38, "0." + nines(38)},
        {-(pow10(38) - 1), 0, "-" + nines(38)},
        {pow10(37), -37, "1"},
        {12345678901234567, -20, "0.00012345678901234567"},
    };
    for (const auto& c : cases) {
        const auto value = Decimal::fromParts(c.coefficient, c.exponent);
        EXPECT_EQ(value.toString(), c.shown);
        EXPECT_EQ(value.toQString(), QString::fromStdString(c.shown));
    }
}

TEST(DecimalTest, RandomValuesSurviveTextRoundTrip)
{
    // A fixed seed makes the 5000 draws the same on every run.
    std::mt19937_64 random(20260314);
    std::uniform_int_distribution<int> digitCount(1, 38);
    std::uniform_int_distribution<int> digit(0, 9);
    std::uniform_int_distribution<int> exponent(-45, 45);
    for (int i = 0; i < 5000; ++i) {
        const bool negative = random() % 2 == 0;
        __int128 coefficient = 0;
        std::string digits;
        // The digits may begin with zeros or all be zero, so this also covers zero and short
        // coefficients written with leading zeros.
        for (int d = digitCount(random); d > 0; --d) {
            digits += static_cast<char>('0' + digit(random));
            coefficient = coefficient * 10 + (digits.back() - '0');
        }
        const int e = exponent(random);
        const Decimal value = Decimal::fromParts(negative ? -coefficient : coefficient, e);
        // The exponent form reads to the same value.
        const std::string scientific = (negative ? "-" : "") + digits + "e" + std::to_string(e);
        // The exponent form built from the same digits must parse to the value fromParts made.
        EXPECT_EQ(Decimal::parse(scientific), value) << scientific;

        // The plain text must contain no exponent letter, must parse back to an equal value, and
        // must print again as the same text.
        const std::string plain = value.toString();
        ASSERT_EQ(plain.find_first_of("eE"), std::string::npos) << plain;
        const auto back = Decimal::parse(plain);
        ASSERT_TRUE(back.has_value()) << plain;
        EXPECT_EQ(*back, value) << plain;
        EXPECT_EQ(back->toString(), plain);
    }
}

TEST(DecimalTest, RoundsInEachModeAtHalvesAndElsewhere)
{
    struct Case {
        const char* value;
        int scale;
        const char* plain;
        const char* down;
        const char* up;
        const char* bankers;
    };
    // The table fixes each mode's meaning. plain rounds halves away from zero, down rounds toward
    // negative infinity, up rounds toward positive infinity, and bankers rounds halves to even.
    // For example, -2.345 gives -2.35 with down and -2.34 with up. The scale counts decimal places
    // kept, so a negative scale rounds to tens or hundreds, and 1250 at scale -2 becomes 1200 or
    // 1300.
    const Case cases[] = {
        {"2.345", 2, "2.35", "2.34", "2.35", "2.34"},
        {"-2.345", 2, "-2.35", "-2.35", "-2.34", "-2.34"},
        {"2.355", 2, "2.36", "2.35", "2.36", "2.36"},
        {"-2.355", 2, "-2.36", "-2.36", "-2.35", "-2.36"},
        {"2.3451", 2, "2.35", "2.34", "2.35", "2.35"},
        {"2.3449", 2, "2.34", "2.34", "2.35", "2.34"},
        {"-2.3449", 2, "-2.34", "-2.35", "-2.34", "-2.34"},
        {"1.5", 2, "1.5", "1.5", "1.5", "1.5"},
        {"-0.004", 2, "0", "-0.01", "0", "0"},
        {"0.005", 2, "0.01", "0", "0.01", "0"},
        {"-0.005", 2, "-0.01", "-0.01", "0", "0"},
        {"12.01", 0, "12", "12", "13", "12"},
        {"-12.99", 0, "-13", "-13", "-12", "-13"},
        {"2.5", 0, "3", "2", "3", "2"},
        {"3.5", 0, "4", "3", "4", "4"},
        {"-2.5", 0, "-3", "-3", "-2", "-2"},
        {"-3.5", 0, "-4", "-4", "-3", "-4"},
        {"0.5", 0, "1", "0", "1", "0"},
        {"7", 0, "7", "7", "7", "7"},
        {"1250", -2, "1300", "1200", "1300", "1200"},
        {"1350", -2, "1400", "1300", "1400", "1400"},
        {"-1250", -2, "-1300", "-1300", "-1200", "-1200"},
        {"1249.99", -2, "1200", "1200", "1300", "1200"},
        {"-49", -2, "0", "-100", "0", "0"},
        {"50", -2, "100", "0", "100", "0"},
        {"0.0000000000000000000000000000000000000000001", 2, "0", "0", "0.01", "0"},
        {"-0.0000000000000000000000000000000000000000001", 2, "0", "-0.01", "0", "0"},
        {"0", 2, "0", "0", "0", "0"},
    };
    const RoundingMode modes[] = {RoundingMode::plain, RoundingMode::down, RoundingMode::up, RoundingMode::bankers};
    for (const auto& c : cases) {
        const char* expected[] = {c.plain, c.down, c.up, c.bankers};
        const Decimal value = dec(c.value);
        for (int m = 0; m < 4; ++m) {
            EXPECT_EQ(value.rounded(c.scale, modes[m]).toString(), expected[m])
                << c.value << " scale " << c.scale << " mode " << m;
        }
        // rounded returns a new value and leaves the receiver as it was.
        EXPECT_EQ(value.toString(), dec(c.value).toString()) << "the receiver is unchanged";
    }
    // Rounding to an exponent past the range is reported, not wrapped.
    EXPECT_THROW(dec("1").rounded(-7000, RoundingMode::up), DecimalError);
    EXPECT_EQ(dec("1").rounded(-7000, RoundingMode::plain), 0);
    // The int extremes are accepted. The largest scale leaves 1.5 unchanged, and the smallest
    // floors it to 0.
    EXPECT_EQ(dec("1.5").rounded(std::numeric_limits<int>::max(), RoundingMode::plain), dec("1.5"));
    EXPECT_EQ(dec("1.5").rounded(std::numeric_limits<int>::min(), RoundingMode::down), 0);
}

TEST(DecimalTest, AddsAndSubtractsExactlyAcrossExponents)
{
    struct Case {
        std::string a;
        std::string b;
        std::string sum;
        std::string difference;
    };
    // The expected sums and differences are rounded half-even to 38 significant digits. For
    // example, 1e40 + 123456789 has 41 digits, so the last three, 789, are dropped and round
    // 123456 up to 123457. A far smaller operand only decides that rounding.
    const Case cases[] = {
        {"1.50", "2.25", "3.75", "-0.75"},
        {"1.5", "0.25", "1.75", "1.25"},
        {"-1.5", "0.25", "-1.25", "-1.75"},
        {"100", "0.01", "100.01", "99.99"},
        {"0.1", "-0.1", "0", "0.2"},
        // Scaling the coarser operand overflows 64 bits, or it never fitted: the wide path.
        {"0.000000000000000001", "10", "10.000000000000000001", "-9.999999999999999999"},
        {"0.01", "12345678901234567890123", "12345678901234567890123.01", "-12345678901234567890122.99"},
        {"1e20", "1e-17", "100000000000000000000.00000000000000001", "99999999999999999999.99999999999999999"},
        // Exact sums that need 39 digits round to 38.
        {nines(38), "1", "1" + std::string(38, '0'), nines(37) + "8"},
        {nines(38), "0.5", "1" + std::string(38, '0'), nines(37) + "8"},
        {"1" + std::string(37, '0'), "0.5", "1" + std::string(37, '0'), nines(37) + ".5"}, // sum halves to even
        {"1" + std::string(37, '0'), "1.5", "1" + std::string(35, '0') + "02", nines(36) + "8.5"},
        // A tiny operand far below the 38th digit only nudges the rounding.
        {"1e50", "1", "1" + std::string(50, '0'), "1" + std::string(50, '0')},
        {"1e50", "1e-3000", "1" + std::string(50, '0'), "1" + std::string(50, '0')},
        {"1e40", "123456789", "1" + std::string(31, '0') + "123457000", nines(31) + "876543200"},
        {"1e40", "12345678901234567890123456789012345678", "10012345678901234567890123456789012346000",
            "9987654321098765432109876543210987654300"},
    };
    for (const auto& c : cases) {
        const Decimal a = dec(c.a);
        const Decimal b = dec(c.b);
        EXPECT_EQ((a + b).toString(), c.sum) << c.a << " + " << c.b;
        // Both operand orders are checked because the operands are aligned differently depending
        // on which exponent is coarser.
        EXPECT_EQ((b + a).toString(), c.sum) << c.b << " + " << c.a;
        EXPECT_EQ((a - b).toString(), c.difference) << c.a << " - " << c.b;
        Decimal accumulated = a;
        // Compound subtraction must agree with the binary operator.
        accumulated -= b;
        EXPECT_EQ(accumulated, a - b);
    }
    // The common case keeps the operands' exponent.
    const Decimal sum = Decimal::fromCents(150) + Decimal::fromCents(275);
    EXPECT_EQ(sum.coefficient(), 425);
    EXPECT_EQ(sum.exponent(), -2);
    EXPECT_EQ((Decimal() + Decimal::fromCents(5)).exponent(), -2);
    EXPECT_EQ((Decimal(5) + Decimal::fromCents(5)).coefficient(), 505);
}

TEST(DecimalTest, MultipliesExactlyAndRoundsPast38Digits)
{
    struct Case {
        std::string a;
        std::string b;
        std::string product;
    };
    // Exact products are kept, and longer ones round half-even to 38 digits. For example, 38 nines
    // times 0.5 is 4 followed by 37 nines and then .5, which rounds to the even 5 followed by 37
    // zeros.
    const Case cases[] = {
        {"12.34", "5", "61.7"},
        {"-12.34", "0.5", "-6.17"},
        {"-3", "-4.25", "12.75"},
        {"0", "-5", "0"},
        {"1.1", "1.1", "1.21"},
        {"123.456", "0.001", "0.123456"},
        {"1e19", "1e19", "1" + std::string(38, '0')},
        // (10^19 + 1)^2 = 10^38 + 2*10^19 + 1: 39 digits, the last one dropped.
        {"10000000000000000001", "10000000000000000001", "1" + std::string(18, '0') + "2" + std::string(19, '0')},
        {nines(38), nines(38), nines(37) + "8" + std::string(38, '0')},
        {nines(38), "0.5", "5" + std::string(37, '0')}, // 4...9.5 halves to even
        {"0." + nines(38), "0." + nines(38), "0." + nines(37) + "8"},
    };
    for (const auto& c : cases) {
        const Decimal a = dec(c.a);
        const Decimal b = dec(c.b);
        EXPECT_EQ((a * b).toString(), c.product) << c.a << " * " << c.b;
        EXPECT_EQ((b * a).toString(), c.product) << c.b << " * " << c.a;
    }
    // Multiplying 1.50 by an integer keeps exponent -2, so the product is coefficient 300 at
    // exponent -2.
    const Decimal product = dec("1.50") * Decimal(2);
    EXPECT_EQ(product.coefficient(), 300);
    EXPECT_EQ(product.exponent(), -2);
}

TEST(DecimalTest, DividesTo38SignificantDigits)
{
    struct Case {
        std::string a;
        std::string b;
        std::string quotient;
    };
    // Inexact quotients round half-even to 38 significant digits, so 2/3 ends in 7. Exact ones
    // stop early, as 10/4 gives 2.5.
    const Case cases[] = {
        {"1", "3", "0." + std::string(38, '3')},
        {"2", "3", "0." + std::string(37, '6') + "7"},
        {"-2", "3", "-0." + std::string(37, '6') + "7"},
        {"10", "4", "2.5"},
        {"-7", "2", "-3.5"},
        {"1", "8", "0.125"},
        {"100", "0.01", "10000"},
        {"0", "7", "0"},
        {"1234.56", "-1", "-1234.56"},
        {"1", "7", "0.14285714285714285714285714285714285714"},
        {"1000", "7", "142.85714285714285714285714285714285714"},
        {nines(38), "0.3", "3" + std::string(37, '3') + "0"},
        {"1", nines(38), "0." + std::string(37, '0') + "1"},
        {"1" + std::string(37, '0'), "3", std::string(37, '3') + ".3"},
        // A divisor above 2^64 takes the long-division path.
        {"1", "30000000000000000000000", "0." + std::string(22, '0') + std::string(38, '3')},
        {"6e20", "30000000000000000000000", "0.02"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ((dec(c.a) / dec(c.b)).toString(), c.quotient) << c.a << " / " << c.b;
    }
    // An exact quotient keeps the simplest form its exponents allow.
    const Decimal six = dec("6") / dec("2");
    EXPECT_EQ(six.coefficient(), 3);
    EXPECT_EQ(six.exponent(), 0);
    const Decimal quarter = dec("1.00") / dec("4");
    EXPECT_EQ(quarter.coefficient(), 25);
    EXPECT_EQ(quarter.exponent(), -2);
    // Division by zero throws at any exponent of the zero, including zero divided by zero.
    EXPECT_THROW(dec("1") / Decimal(), DecimalError);
    EXPECT_THROW(Decimal() / dec("0.00"), DecimalError);
}

TEST(DecimalTest, ResultsBeyondTheExponentRangeAreReported)
{
    // largest is 38 nines at the top exponent, and smallest is 1 at the bottom exponent. Any
    // result past largest throws.
    const Decimal largest = Decimal::fromParts(pow10(38) - 1, Decimal::maxExponent);
    const Decimal smallest = Decimal::fromParts(1, Decimal::minExponent);
    EXPECT_THROW(largest * 10, DecimalError);
    EXPECT_THROW(largest + largest, DecimalError);
    EXPECT_THROW(-largest - largest, DecimalError);
    EXPECT_THROW(largest / dec("0.1"), DecimalError);
    EXPECT_THROW(dec("1e6144") * dec("1e6144"), DecimalError);
    EXPECT_THROW(dec("1e6144") / dec("1e-6143"), DecimalError);
    EXPECT_THROW(Decimal::fromParts(1, Decimal::maxExponent + 38), DecimalError);
    EXPECT_THROW(largest.rounded(-Decimal::maxExponent - 38, RoundingMode::plain), DecimalError);
    // Within range, though past the stored exponent: padded, not refused.
    EXPECT_EQ((Decimal::fromParts(1, Decimal::maxExponent) * 10).toString(), "1" + std::string(6145, '0'));
    EXPECT_EQ(largest - largest, 0);
    // Values too small for the range fade to zero gradually, rounding half-even.
    EXPECT_EQ(smallest * dec("0.4"), 0);
    EXPECT_EQ(smallest * dec("0.5"), 0);
    EXPECT_EQ(smallest * dec("1.5"), Decimal::fromParts(2, Decimal::minExponent));
    EXPECT_EQ(smallest / 3, 0);
    EXPECT_EQ(dec("1e-6000") * dec("1e-6000"), 0);
    // Dividing 1e-6140 by 3 keeps only the digits down to 10^-6143, leaving 333.
    EXPECT_EQ((dec("1e-6140") / 3).toString(), "0." + std::string(6140, '0') + "333");
    // Zero results take any exponent without complaint.
    EXPECT_EQ(Decimal::fromParts(0, Decimal::minExponent) * Decimal::fromParts(0, Decimal::minExponent), 0);
    EXPECT_EQ(Decimal::fromParts(0, Decimal::maxExponent) / smallest, 0);
    // Oversized coefficients round to 38 digits rather than wrapping.
    EXPECT_EQ(Decimal::fromParts(pow10(38), 0).toString(), "1" + std::string(38, '0'));
    // -(2^126) doubled is -2^127, the lowest __int128, reached without overflow because the value
    // is negated before doubling. Its 39 digits round to 38: ...105728 becomes ...10573 followed
    // by one zero.
    const __int128 lowest = -(static_cast<__int128>(1) << 126) * 2;
    EXPECT_EQ(Decimal::fromParts(lowest, 0).toString(), "-170141183460469231731687303715884105730");
}

TEST(DecimalTest, EqualityOrderAndHashAreByValue)
{
    // Each group holds one value written with different exponents or coefficients. Every pair must
    // be equal, order as equal, and hash alike.
    const std::vector<std::vector<Decimal>> sameValues = {
        {dec("1.5"), dec("1.50"), dec("15e-1"), dec("0.015e2"), Decimal::fromParts(1500000, -6)},
        {Decimal(), dec("0.00"), dec("-0"), dec("0e100"), Decimal::fromParts(0, Decimal::minExponent), 0},
        {dec("-12.34"), Decimal::fromCents(-1234), dec("-12.340000"), dec("-1234e-2")},
        {dec("1e40"), dec("10000000000000000000000000000000000000000"), Decimal::fromParts(pow10(37), 3)},
        {Decimal(100), dec("100.0"), dec("1e2"), Decimal::fromParts(pow10(37), -35)},
    };
    for (const auto& group : sameValues) {
        for (const auto& a : group) {
            for (const auto& b : group) {
                EXPECT_EQ(a, b) << a.toString() << " vs " << b.toString();
                EXPECT_EQ(a <=> b, std::strong_ordering::equal);
                EXPECT_EQ(a.hash(), b.hash()) << a.toString() << " vs " << b.toString();
                EXPECT_EQ(std::hash<Decimal>()(a), std::hash<Decimal>()(b));
            }
        }
    }
    // Ascending; every pair compares in line with its position.
    const std::vector<Decimal> ascending = {
        -Decimal::fromParts(1, Decimal::maxExponent),
        dec("-1e40"),
        dec("-" + nines(38)),
        dec("-2"),
        dec("-1.99"),
        dec("-1.5"),
        dec("-0.00001"),
        Decimal::fromParts(-1, Decimal::minExponent),
        Decimal(),
        Decimal::fromParts(1, Decimal::minExponent),
        dec("1e-40"),
        dec("0.001"),
        dec("0.01"),
        dec("0.1"),
        dec("1"),
        dec("1." + std::string(36, '0') + "1"),
        dec("1.0000001"),
        dec("1.01"),
        dec("10"),
        dec(nines(38)),
        dec("1e38"),
        dec("1e40"),
        Decimal::fromParts(1, Decimal::maxExponent),
    };
    // Comparing every ordered pair checks that <=> agrees with list position across signs,
    // magnitudes, the range extremes and values differing only in the 38th digit.
    for (std::size_t i = 0; i < ascending.size(); ++i) {
        for (std::size_t j = 0; j < ascending.size(); ++j) {
            const auto order = ascending[i] <=> ascending[j];
            EXPECT_EQ(order, i <=> j) << ascending[i].toString().substr(0, 45) << " vs "
                                      << ascending[j].toString().substr(0, 45);
            EXPECT_EQ(ascending[i] == ascending[j], i == j);
        }
    }
    // 1.000 and -0.0 equal members already in the set, so inserting them must not grow it.
    std::unordered_set<Decimal> distinct(ascending.begin(), ascending.end());
    distinct.insert(dec("1.000"));
    distinct.insert(dec("-0.0"));
    EXPECT_EQ(distinct.size(), ascending.size());
}

TEST(DecimalTest, MoneyHelpers)
{
    struct Case {
        std::int64_t cents;
        const char* shown;
    };
    // The int64 extremes convert exactly, with no loss in the last cent.
    const Case cases[] = {
        {1234, "12.34"},
        {-5, "-0.05"},
        {0, "0"},
        {100, "1"},
        {std::numeric_limits<std::int64_t>::max(), "92233720368547758.07"},
        {std::numeric_limits<std::int64_t>::min(), "-92233720368547758.08"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Decimal::fromCents(c.cents).toString(), c.shown);
    }

    const std::vector<std::int64_t> empty;
    // sum over an empty range gives zero, and it prints as "0".
    const auto none = sum(empty, [](std::int64_t cents) { return Decimal::fromCents(cents); });
    EXPECT_TRUE(none.isZero());
    EXPECT_EQ(none.toString(), "0");
    const std::vector<std::string> amounts = {"12.34", "-0.34", "100", "0.005"};
    // The sum is exact: 0.005 survives alongside amounts with two places.
    EXPECT_EQ(sum(amounts, [](const std::string& a) { return dec(a); }).toString(), "112.005");

    EXPECT_EQ(dec("-3.25").magnitude(), dec("3.25"));
    EXPECT_EQ(dec("3.25").magnitude(), dec("3.25"));
    // Negating zero gives zero, and zero is neither negative nor of nonzero signum.
    EXPECT_EQ(-Decimal(), Decimal());
    EXPECT_EQ(dec("-0.01").signum(), -1);
    EXPECT_EQ(dec("0.00").signum(), 0);
    EXPECT_TRUE(dec("0.00").isZero());
    EXPECT_FALSE(dec("0.00").isNegative());
    EXPECT_EQ(Decimal(7LL) * Decimal(6L), 42);
}

TEST(DecimalTest, DoubleValueIsCorrectlyRounded)
{
    struct Case {
        std::string text;
        double expected;
    };
    // Conversion rounds to the nearest double. 2^53 + 1 lies halfway between two doubles and goes
    // to the even 2^53, while 2^53 + 3 goes up to 2^53 + 4. Values beyond double's range become
    // infinities, those below it become 0, and subnormals such as 2.5e-320 are kept.
    const Case cases[] = {
        {"0", 0.0},
        {"0.1", 0.1},
        {"-12.34", -12.34},
        {"1234567.89", 1234567.89},
        {"0.3333333333333333333333333333333333333", 0.3333333333333333333333333333333333333},
        {"12345678901234567890123456789", 12345678901234567890123456789.0},
        {"9007199254740993", 9007199254740992.0}, // 2^53 + 1, a half: to even
        {"9007199254740995", 9007199254740996.0},
        {"1e-30", 1e-30},
        {"-1e300", -1e300},
        {"2.5e-320", 2.5e-320},
        {"1e400", std::numeric_limits<double>::infinity()},
        {"-1e400", -std::numeric_limits<double>::infinity()},
        {"1e-400", 0.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dec(c.text).doubleValue(), c.expected) << c.text;
    }
}
