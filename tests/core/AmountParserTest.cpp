#include "io/AmountParser.h"
#include "model/LibraryJson.h"

#include <gtest/gtest.h>

#include <span>

using namespace tobaru;

namespace
{

struct AmountCase {
    const char16_t* text;
    const char* expected; // nullptr: no amount
};

void expectReads(std::span<const AmountCase> cases)
{
    for (const AmountCase& c : cases) {
        const std::optional<Decimal> value = AmountParser::parse(QStringView(c.text));
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        if (c.expected == nullptr) {
            EXPECT_FALSE(value.has_value());
        } else {
            ASSERT_TRUE(value.has_value());
            EXPECT_EQ(*value, *Decimal::parse(std::string_view(c.expected)));
        }
    }
}

} // namespace

TEST(AmountParserTest, ReadsSignsSeparatorsAndSymbols)
{
    const AmountCase cases[] = {
        {u"-4.50", "-4.50"},
        {u"(12.50)", "-12.50"},
        {u"12.50-", "-12.50"},
        {u"12.50 DR", "-12.50"},
        {u"12.50 CR", "12.50"},
        {u"12.50cr", "12.50"},
        {u"$1,234.56", "1234.56"},
        {u"1 234,56", "1234.56"},
        {u"1\u00A0234,56 \u20AC", "1234.56"},
        {u"1,234", "1234"},
        {u"1,234,567.89", "1234567.89"},
        {u"(-5)", "5"},
        {u"  7  ", "7"},
        {u"0", "0"},
        {u"-$3", "-3"},
        {u"CHF 1'234.50", "1234.50"},
        // Both separators: the one written last is the decimal separator.
        {u"1.234,56", "1234.56"},
        {u"-1.234.567,8", "-1234567.8"},
        // A lone comma followed by one or two digits is a decimal comma; three digits group.
        {u"12,5", "12.5"},
        {u"12,50", "12.50"},
        {u"-0,99", "-0.99"},
        // The minus sign U+2212, leading or trailing.
        {u"\u221212.50", "-12.50"},
        {u"12.50\u2212", "-12.50"},
        {u"12345678901234567890.12", "12345678901234567890.12"},
        {u"1.2.3", nullptr},
        {u"abc", nullptr},
        {u"-", nullptr},
        {u"", nullptr},
        {u"   ", nullptr},
        {u"12-34", nullptr},
        {u"()", nullptr},
    };
    expectReads(cases);
}

// An exponent scales the digits before it; without it "1e1200" would read as 11200. A number
// beyond any Decimal still reads, as one no library holds, so the line is counted as too large.
TEST(AmountParserTest, ReadsAnExponentAsWrittenAndCountsWhatNoLibraryHolds)
{
    const AmountCase exact[] = {
        {u"1e5", "100000"},
        {u"2.5E-3", "0.0025"},
        {u"1E+2", "100"},
        {u"-1e3", "-1000"},
        {u"(1e2)", "-100"},
        {u"1e2-", "-100"},
        {u"$1.5e3 CR", "1500"},
        {u"1,5e2", "150"},
        {u"1e\u22122", "0.01"},
        {u"1e1200", "1e1200"},
        // Letters that only stand near digits are still dropped.
        {u"12 EUR", "12"},
        {u"12EUR", "12"},
        {u"E12", "12"},
        {u"1e", "1"},
        {u"1e+", "1"},
        {u"1e5.5", nullptr},
        {u"1e5,000", nullptr},
        {u"1e5-3", nullptr},
    };
    expectReads(exact);

    const QString sevenThousandDigits = u'1' + QString(7000, u'0');
    const std::pair<QString, int> beyond[] = {
        {QStringLiteral("1e1200"), 1},
        {QStringLiteral("-1e99999"), -1},
        {QStringLiteral("1E999999999999999999999"), 1},
        {QStringLiteral("1e-99999"), 1},
        {sevenThousandDigits, 1},
        {u'(' + sevenThousandDigits + u')', -1},
        {QStringLiteral("0.") + QString(7000, u'0') + u'1', 1},
    };
    for (const auto& [text, sign] : beyond) {
        const std::optional<Decimal> value = AmountParser::parse(text);
        SCOPED_TRACE(text.left(40).toStdString());
        ASSERT_TRUE(value.has_value());
        EXPECT_FALSE(LibraryJson::isStorable(*value));
        EXPECT_EQ(value->signum(), sign);
    }
}
