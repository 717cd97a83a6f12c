#include "io/DateParser.h"
#include "support/TestCalendar.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tobaru;

namespace
{

// "Today" is 13 December 2026, so two-digit years run from 1976 to 2075.
DateParser parser()
{
    return DateParser(toronto(), *toronto().date(2026, 12, 13, 15, 0));
}

// The day (or day and time) in the parser's zone, or "none".
std::string describe(std::optional<Instant> date)
{
    if (!date) {
        return "none";
    }
    const DateComponents c = toronto().components(*date);
    char text[32];
    if (c.hour == 0 && c.minute == 0 && c.second == 0) {
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", c.year, c.month, c.day);
    } else {
        std::snprintf(
            text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", c.year, c.month, c.day, c.hour, c.minute, c.second);
    }
    return text;
}

struct DateCase {
    const char16_t* text;
    const char* expected;
};

std::optional<std::string_view> best(std::initializer_list<const char16_t*> texts)
{
    std::vector<QStringView> samples;
    for (const char16_t* text : texts) {
        samples.emplace_back(text);
    }
    return parser().bestFormat(samples);
}

} // namespace

TEST(DateParserTest, ReadsEachPatternOfTheTableWholly)
{
    const DateCase cases[] = {
        {u"2024-03-05", "2024-03-05"},
        {u" \t2024-01-05  ", "2024-01-05"},
        {u"03/05/2024", "2024-03-05"},
        {u"3/5/2024", "2024-03-05"},
        {u"13/05/2024", "2024-05-13"},
        {u"2024/03/05", "2024-03-05"},
        {u"05-03-2024", "2024-03-05"},
        {u"20240305", "2024-03-05"},
        {u"5 Mar 2024", "2024-03-05"},
        {u"5 mar 2024", "2024-03-05"},
        {u"Jan 5, 2024", "2024-01-05"},
        {u"05-Mar-2024", "2024-03-05"},
        {u"2024-03-05T14:30:00", "2024-03-05 14:30:00"},
        // Two-digit years take the century that puts them within fifty years back and
        // forty-nine ahead of today; a four-digit pattern never reads them as year 24.
        {u"03/05/24", "2024-03-05"},
        {u"1/2/75", "2075-01-02"},
        {u"1/2/76", "1976-01-02"},
        {u"12/31/99", "1999-12-31"},
        // Four-digit patterns take exactly four digits.
        {u"03/05/02024", "none"},
        {u"02/30/2024", "none"},
        {u"2024-13-01", "none"},
        {u"2024-03-05 trailing", "none"},
        {u"", "none"},
        {u"   ", "none"},
        {u"not a date", "none"},
    };
    for (const DateCase& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        EXPECT_EQ(describe(parser().parse(QStringView(c.text))), c.expected);
    }
}

TEST(DateParserTest, ChoosesTheFirstPatternThatReadsTheWholeColumn)
{
    EXPECT_EQ(best({u"03/05/2024", u"04/06/2024"}), "MM/dd/yyyy");
    EXPECT_EQ(best({u"01/02/2024", u"13/02/2024"}), "dd/MM/yyyy");
    EXPECT_EQ(best({u"", u"03/05/24"}), "MM/dd/yy");
    EXPECT_EQ(best({u"2024-01-31", u"not a date"}), std::nullopt);
    EXPECT_EQ(best({u"", u""}), std::nullopt);
    EXPECT_EQ(best({}), std::nullopt);

    // The column's pattern is tried first, so 01/02/2024 in a day-first column is 1 February.
    const DateParser dates = parser();
    EXPECT_EQ(describe(dates.parse(u"01/02/2024", best({u"01/02/2024", u"13/02/2024"}))), "2024-02-01");
    EXPECT_EQ(describe(dates.parse(u"01/02/2024")), "2024-01-02");
}

TEST(DateParserTest, ReadsQifAndOfxDates)
{
    const DateCase qif[] = {
        {u"12/31/99", "1999-12-31"},
        {u"1/5'05", "2005-01-05"},
        {u"1/ 5'05", "2005-01-05"},
        {u"01-05-2024", "2024-01-05"},
        {u"12/31/69", "2069-12-31"},
        {u"12/31/70", "1970-12-31"},
        // A first number of four digits is a year: year, month, day.
        {u"2024-12-31", "2024-12-31"},
        {u"2024/1/5", "2024-01-05"},
        {u"31 Dec 2024", "2024-12-31"},
        {u"13/01/2024", "none"},
        {u"1/32/2024", "none"},
        // A day past the month's end runs on rather than losing the record.
        {u"2/30/2024", "2024-03-01"},
        {u"1/2/3/4", "none"},
        {u"", "none"},
    };
    for (const DateCase& c : qif) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        EXPECT_EQ(describe(parser().parseQIF(QStringView(c.text))), c.expected);
    }
    const DateCase ofx[] = {
        {u"20240305120000[-5:EST]", "2024-03-05"},
        {u"20240305", "2024-03-05"},
        {u"20240305120000.000", "2024-03-05"},
        {u"2024030", "none"},
        {u"2024-03-05", "none"},
        {u"20241305", "none"},
    };
    for (const DateCase& c : ofx) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        EXPECT_EQ(describe(parser().parseOFX(QStringView(c.text))), c.expected);
    }
}
