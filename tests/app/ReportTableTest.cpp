/*
 * Checks the tables and chart figures that reports build from a LibraryIndex: each report's exact
 * CSV, locale handling, empty libraries, subcategory grouping, shares, emphasis of total rows, the
 * donut and payee-bar limits, and month lists over very long ranges. Most tests get their
 * ReportSource from ReportTestLibrary::source, which dates every range from the fixture's fixed
 * now, so year to date ends in June 2024. The figure tests build their own source over a small
 * library from spending(). ReportTable::make turns a kind and a source into header and rows, and
 * csv() writes them out.
 */
#include "ReportTestLibrary.h"

#include "kit/ChartLegend.h"
#include "reports/ReportFigures.h"
#include "reports/ReportTable.h"

#include <gtest/gtest.h>

using namespace tobaru;
using namespace tobaru::test;

namespace
{

// The index is declared after the fixture library so it is built from a fully populated library.
class ReportTableTest : public ::testing::Test
{
protected:
    ReportTestLibrary fixture;
    LibraryIndex index = fixture.index();

    QString csv(ReportKind kind, const char* locale = "en_US", DateRangePreset range = DateRangePreset::yearToDate)
    {
        // Defaults to year to date in en_US, which matches every golden string below.
        return ReportTable::make(kind, fixture.source(index, range, locale)).csv();
    }
};

// The exported bytes of every report: amounts plain, text guarded against formulas and quoted.
TEST_F(ReportTableTest, EveryReportExportsItsGoldenCsv)
{
    // Spending's total 1774.84 is 1500 + 120.5 + 30 + 12.34 + 100 + 7 + 5. Food's 150.5 is its own
    // 30 plus Groceries' 120.5 rolled up, and Rent's share is 1500 / 1774.84 ≈ 84.5%. Quiet's
    // charge and refund net to zero and the transfer counts as no spending, so neither is listed.
    // In Income & Expense, February's 3000.004 shows as 3000, March's 112 is 100 + 5 + 7, and the
    // months run on to June with zeros.
    const std::vector<std::pair<ReportKind, const char*>> cases = {
        {ReportKind::spendingByCategory,
            "Category,Amount,Share\n"
            "\"Rent, Home\",1500,84.5%\n"
            "Food,150.5,8.5%\n"
            "Charity,100,5.6%\n"
            "'=SUM(A1),12.34,0.7%\n"
            "Banana,7,0.4%\n"
            "apple,5,0.3%\n"
            "Total,1774.84,\n"},
        {ReportKind::incomeExpense,
            "Month,Income,Expenses,Net\n"
            "January 2024,3000,1620.5,1379.5\n"
            "February 2024,3000,42.34,2957.66\n"
            "March 2024,0,112,-112\n"
            "April 2024,0,0,0\n"
            "May 2024,0,0,0\n"
            "June 2024,0,0,0\n"
            "Total,6000,1774.84,4225.16\n"},
        {ReportKind::netWorth,
            "Month,Assets,Liabilities,Net Worth\n"
            "January 2024,2500,-120.5,2379.5\n"
            "February 2024,5501.12,-150.5,5350.62\n"
            "March 2024,5238.62,0,5238.62\n"
            "April 2024,5238.62,0,5238.62\n"
            "May 2024,5238.62,0,5238.62\n"
            "June 2024,5238.62,0,5238.62\n"},
        {ReportKind::spendingByPayee,
            "Payee,Amount\n"
            "'@home,1500\n"
            "'=cmd|' /C calc'!A0,120.5\n"
            "\"Red \"\"Cross\"\"\",100\n"
            "'+plus,30\n"
            "'-minus,12.34\n"
            "Market,7\n"
            "Orchard,5\n"},
        {ReportKind::cashFlow,
            "Category,Amount\n"
            "INFLOWS,\n"
            "   Salary,6000\n"
            "Total Inflows,6000\n"
            "OUTFLOWS,\n"
            "\"   Rent, Home\",-1500\n"
            "   Food,-150.5\n"
            "   Charity,-100\n"
            "   =SUM(A1),-12.34\n"
            "   Banana,-7\n"
            "   apple,-5\n"
            "Total Outflows,-1774.84\n"
            "Net Cash Flow,4225.16\n"},
        {ReportKind::portfolio,
            "Symbol,Name,Shares,Price,Market Value,Cost Basis,Gain\n"
            "FND,\"Index, Fund\",12.3456,10,123.46,100,23.46\n"},
        {ReportKind::tax,
            "Category,Type,Amount\n"
            "Banana,Expense,7\n"
            "Charity,Expense,100\n"
            "Salary,Income,6000\n"
            "apple,Expense,5\n"},
    };
    // In net worth, January's assets of 2500 are chequing's 1000 + 3000 − 1500; March's transfer
    // of 150.50 clears the card, and assets fall by 262.5 (100 + 5 + 7 + 150.5). The portfolio's
    // 123.46 is 12.3456 shares at 10, against a cost of 100. Tax lists only tax-related categories
    // with a nonzero amount, so Quiet drops out, and "apple" sorts after "Salary".
    for (const auto& [kind, expected] : cases) {
        EXPECT_EQ(csv(kind), QString::fromUtf8(expected)) << rawName(kind);
    }
}

} // namespace

namespace
{

// Months and shares follow the locale; amounts stay plain, so the file reads the same anywhere.
TEST_F(ReportTableTest, AmountsStayLocaleFreeUnderFrenchCanadian)
{
    // The percent sign follows a no-break space.
    EXPECT_EQ(csv(ReportKind::spendingByCategory, "fr_CA"),
        QString::fromUtf8("Category,Amount,Share\n"
                          "\"Rent, Home\",1500,\"84,5\u00A0%\"\n"
                          "Food,150.5,\"8,5\u00A0%\"\n"
                          "Charity,100,\"5,6\u00A0%\"\n"
                          "'=SUM(A1),12.34,\"0,7\u00A0%\"\n"
                          "Banana,7,\"0,4\u00A0%\"\n"
                          "apple,5,\"0,3\u00A0%\"\n"
                          "Total,1774.84,\n"));
    // Month names are spelled in French and in lower case, while amounts keep a point decimal. In
    // the spending case above, each French share holds a comma and so is written quoted.
    EXPECT_EQ(csv(ReportKind::incomeExpense, "fr_CA"),
        QString::fromUtf8("Month,Income,Expenses,Net\n"
                          "janvier 2024,3000,1620.5,1379.5\n"
                          "f\u00E9vrier 2024,3000,42.34,2957.66\n"
                          "mars 2024,0,112,-112\n"
                          "avril 2024,0,0,0\n"
                          "mai 2024,0,0,0\n"
                          "juin 2024,0,0,0\n"
                          "Total,6000,1774.84,4225.16\n"));
}

TEST_F(ReportTableTest, AnEmptyLibraryKeepsEachReportsClosingRows)
{
    const IndexTestLibrary empty;
    const LibraryIndex emptyIndex = empty.index();
    // The source still comes from the fixture, so its now stays in June 2024 even though the index
    // is empty.
    const ReportSource source = fixture.source(emptyIndex, DateRangePreset::allTime);
    const std::vector<std::pair<ReportKind, const char*>> cases = {
        {ReportKind::spendingByCategory, "Category,Amount,Share\nTotal,0,\n"},
        {ReportKind::spendingByPayee, "Payee,Amount\n"},
        {ReportKind::cashFlow,
            "Category,Amount\nINFLOWS,\nTotal Inflows,0\nOUTFLOWS,\nTotal Outflows,0\nNet Cash Flow,0\n"},
        {ReportKind::portfolio, "Symbol,Name,Shares,Price,Market Value,Cost Basis,Gain\n"},
        {ReportKind::tax, "Category,Type,Amount\n"},
        // The index still gives the current month, at zero.
        {ReportKind::netWorth, "Month,Assets,Liabilities,Net Worth\nJune 2024,0,0,0\n"},
    };
    for (const auto& [kind, expected] : cases) {
        EXPECT_EQ(ReportTable::make(kind, source).csv(), QString::fromUtf8(expected)) << rawName(kind);
    }
    // Only the closing row is checked for Income & Expense; every column of its Total row must
    // read zero.
    const ReportTable flows = ReportTable::make(ReportKind::incomeExpense, source);
    ASSERT_FALSE(flows.rows.isEmpty());
    EXPECT_EQ(flows.rows.last(), (QStringList {"Total", "0", "0", "0"}));
}

TEST_F(ReportTableTest, SubcategoriesStandAloneWithoutGrouping)
{
    // Passing false for rollUp lists Groceries on its own as "Food: Groceries", and Food keeps
    // only its own 30.
    const ReportSource source = fixture.source(index, DateRangePreset::yearToDate, "en_US", false);
    const ReportTable table = ReportTable::make(ReportKind::spendingByCategory, source);
    QStringList names;
    for (const QStringList& row : table.rows) {
        // Rows hold the plain text, so "=SUM(A1)" shows without the apostrophe that only csv()
        // adds.
        names.append(row[0] + u'=' + row[1]);
    }
    EXPECT_EQ(names,
        (QStringList {"Rent, Home=1500", "Food: Groceries=120.5", "Charity=100", "Food=30", "=SUM(A1)=12.34",
            "Banana=7", "apple=5", "Total=1774.84"}));
}

// Refunds beyond spending leave a negative total: it is listed, and with a sum at or below zero
// no share is shown.
TEST_F(ReportTableTest, SharesAreEmptyWhenSpendingSumsToNothing)
{
    IndexTestLibrary refunds;
    // The account opens at zero, and a +25 under an expense category has no spending to offset, so
    // the category and the total both read −25.
    const QUuid cash = refunds.account(QStringLiteral("Cash"), AccountType::cash, dec("0"), utc(2024, 1, 1));
    const QUuid shop = refunds.category(QStringLiteral("Shop"));
    refunds.add(cash, utc(2024, 2, 1), "25", QStringLiteral("Store"), shop);
    const LibraryIndex refundIndex = refunds.index();
    const ReportTable table
        = ReportTable::make(ReportKind::spendingByCategory, fixture.source(refundIndex, DateRangePreset::allTime));
    EXPECT_EQ(table.csv(), QStringLiteral("Category,Amount,Share\nShop,-25,\nTotal,-25,\n"));
    // Given the same negative slice, the legend also leaves its share empty.
    const QList<ChartLegend::Row> legend = ChartLegend::rowsFor(
        {{"Shop", dec("-25")}}, true, QStringLiteral("CAD"), Formatting(QLocale(QStringLiteral("en_US"))));
    ASSERT_EQ(legend.size(), 1);
    EXPECT_TRUE(legend.first().share.isEmpty());
}

TEST(ReportTableEmphasisTest, TotalsAndSectionTitlesAreEmphasized)
{
    // Emphasis matches the whole first cell exactly: case and leading spaces count, so an indented
    // "   Total" and "total" stay plain.
    for (const char* first : {"Total", "Total Inflows", "Total Outflows", "Net Cash Flow", "INFLOWS", "OUTFLOWS"}) {
        EXPECT_TRUE(ReportTable::isEmphasized({QString::fromLatin1(first), "1"})) << first;
    }
    for (const char* first : {"   Total", "total", "Net", ""}) {
        EXPECT_FALSE(ReportTable::isEmphasized({QString::fromLatin1(first), "1"})) << first;
    }
}

class ReportFiguresTest : public ::testing::Test
{
protected:
    // Category Ci gets a single charge of −i in February, paid to "Anyone"; payee Pi gets a single
    // uncategorised charge of −i in March. The amounts therefore run from 1 to n, and the last one
    // made is the largest.
    static IndexTestLibrary spending(int categories, int payees)
    {
        IndexTestLibrary library;
        const QUuid cash = library.account(QStringLiteral("Cash"), AccountType::cash, dec("0"), utc(2024, 1, 1));
        for (int i = 1; i <= categories; ++i) {
            const QUuid c = library.category(QStringLiteral("C%1").arg(i));
            library.add(cash, utc(2024, 2, 1), std::to_string(-i), QStringLiteral("Anyone"), c);
        }
        for (int i = 1; i <= payees; ++i) {
            library.add(cash, utc(2024, 3, 1), std::to_string(-i), QStringLiteral("P%1").arg(i));
        }
        return library;
    }
};

// The donut shows the ten largest; the legend's shares are of those ten (65), not of all (66).
TEST_F(ReportFiguresTest, TheDonutTakesTheTenLargestAndItsSharesAreOfThoseTen)
{
    const IndexTestLibrary library = spending(11, 0);
    const LibraryIndex index = library.index();
    // Built directly, without ReportTestLibrary: January 1 to June 1 2024, grouped, UTC, English.
    const ReportSource source {index, DateInterval {utc(2024, 1, 1), utc(2024, 6, 1)}, true, Calendar::utc(),
        Formatting(QLocale(QLocale::English))};
    const QList<ReportFigures::Item> slices = ReportFigures::categorySlices(source);
    ASSERT_EQ(slices.size(), 10);
    EXPECT_EQ(slices.first(), (ReportFigures::Item {"C11", dec("11")}));
    // Slices run from largest to smallest, so C1, the smallest at 1, is the one left out.
    EXPECT_EQ(slices.last(), (ReportFigures::Item {"C2", dec("2")}));
    const QList<ChartLegend::Row> legend = ChartLegend::rowsFor(slices, true, QStringLiteral("CAD"), source.formatting);
    EXPECT_EQ(legend.first().share, QStringLiteral("17%")); // 11 / 65
    EXPECT_EQ(legend.last().share, QStringLiteral("3%")); // 2 / 65
}

TEST_F(ReportFiguresTest, PayeeBarsStopAtTwelveAndSetTheChartHeight)
{
    // Thirteen payees still give 12 bars. The two heights differ by 308 across 11 more bars, which
    // is 28 per bar, and the first bar is the largest payee: P13, or P1 when it is alone.
    for (const auto& [payees, bars, height] : std::vector<std::tuple<int, int, int>> {{13, 12, 356}, {1, 1, 48}}) {
        const IndexTestLibrary library = spending(0, payees);
        const LibraryIndex index = library.index();
        const ReportSource source {index, DateInterval {utc(2024, 1, 1), utc(2024, 6, 1)}, true, Calendar::utc(),
            Formatting(QLocale(QLocale::English))};
        const QList<ReportFigures::Item> items = ReportFigures::payeeBars(source);
        EXPECT_EQ(items.size(), bars);
        EXPECT_EQ(ReportFigures::payeeChartHeight(items.size()), height);
        EXPECT_EQ(items.first().name, QStringLiteral("P%1").arg(payees));
    }
}

// Holdings are grouped by their security's kind and valued exactly; the index leaves out the
// position in the deleted security.
TEST_F(ReportTableTest, PortfolioGroupsByKind)
{
    // 12.3456 shares at 10 give 123.456, kept unrounded; the holding in GONE adds nothing.
    EXPECT_EQ(ReportFigures::portfolioGroups(index), (QList<ReportFigures::Item> {{"ETF", dec("123.456")}}));
}

TEST_F(ReportTableTest, CashFlowAndTaxFiguresTotalTheirLines)
{
    const ReportSource source = fixture.source(index, DateRangePreset::yearToDate);
    EXPECT_EQ(ReportFigures::cashFlow(source),
        (ReportFigures::CashFlowFigures {dec("6000"), dec("1774.84"), dec("4225.16")}));
    // Tax income keeps the salary's exact 6000.004. Tax expenses of 112 are Charity's 100,
    // Banana's 7 and apple's 5, with Quiet's ±9 cancelling out.
    EXPECT_EQ(ReportFigures::tax(source), (ReportFigures::TaxFigures {dec("6000.004"), dec("112")}));
    // Last year ends before the first entry, so both figure sets equal their default-constructed
    // values.
    const ReportSource lastYear = fixture.source(index, DateRangePreset::lastYear);
    EXPECT_EQ(ReportFigures::cashFlow(lastYear), ReportFigures::CashFlowFigures {});
    EXPECT_EQ(ReportFigures::tax(lastYear), ReportFigures::TaxFigures {});
}

// "All Dates" over a long library lists every month of it, so Income & Expense totals what Cash
// Flow totals; only a runaway date past a century cuts the list, and the period line then says
// which months are shown.
TEST(ReportLongRangeTest, AllDatesListsEveryMonthOrSaysWhichAreShown)
{
    struct Case {
        const char* name;
        Instant first;
        const char* firstRow;
        // The number of month rows, not counting the closing Total row.
        qsizetype rows;
        const char* income;
        QString description;
    };
    // Thirty years, from March 1996 to June 2024, is 28 × 12 + 4 = 340 months. An 1850 start keeps
    // only the last 1200 months, from July 1924 to June 2024, so its income of 100 falls out of
    // the rows and leaves 250 + 1000 = 1250.
    const std::vector<Case> cases = {
        {"thirty years", utc(1996, 3, 8), "March 1996", 340, "1350",
            "All Dates \u00B7 Mar 8, 1996 \u2013 Jun 15, 2024"},
        {"a runaway date", utc(1850, 3, 8), "July 1924", 1200, "1250",
            "All Dates \u00B7 Mar 8, 1850 \u2013 Jun 15, 2024 (months shown: Jul 1924 \u2013 Jun 2024)"},
    };
    for (const Case& c : cases) {
        IndexTestLibrary library;
        // Setting now fixes the end of All Dates at June 15 2024 in both cases.
        library.now = utc(2024, 6, 15, 12);
        const QUuid chequing = library.account(QStringLiteral("Chequing"), AccountType::chequing, Decimal(), c.first);
        const QUuid salary = library.category(QStringLiteral("Salary"), CategoryKind::income);
        const QUuid food = library.category(QStringLiteral("Food"));
        library.add(chequing, c.first, "100", QStringLiteral("Early"), salary);
        library.add(chequing, utc(2001, 5, 5), "250", QStringLiteral("Acme"), salary);
        library.add(chequing, utc(2001, 5, 6), "-40", QStringLiteral("Grocer"), food);
        library.add(chequing, utc(2024, 6, 1), "1000", QStringLiteral("Acme"), salary);
        const LibraryIndex index = library.index();
        const Calendar calendar = Calendar::utc();
        const Formatting english(QLocale(QLocale::English, QLocale::UnitedStates));
        const DateInterval all = ReportPeriod::interval(DateRangePreset::allTime, index, library.now, calendar);
        const ReportSource source {index, all, true, calendar, english};

        const ReportTable months = ReportTable::make(ReportKind::incomeExpense, source);
        // The +1 is for the Total row.
        ASSERT_EQ(months.rows.size(), c.rows + 1) << c.name;
        EXPECT_EQ(months.rows.first().first(), QString::fromUtf8(c.firstRow)) << c.name;
        EXPECT_EQ(months.rows.last()[1], QString::fromUtf8(c.income)) << c.name;
        EXPECT_EQ(months.rows.last()[2], QStringLiteral("40")) << c.name;
        // Cash Flow's inflows over the same period hold every month.
        EXPECT_EQ(ReportFigures::cashFlow(source).inflows, dec("1350")) << c.name;
        EXPECT_EQ(
            ReportPeriod::description(ReportKind::incomeExpense, DateRangePreset::allTime, all, calendar, english),
            c.description)
            << c.name;
        // The other reports cover the whole period and say nothing of months.
        EXPECT_EQ(ReportPeriod::description(ReportKind::cashFlow, DateRangePreset::allTime, all, calendar, english),
            c.description.section(QStringLiteral(" ("), 0, 0))
            << c.name;
    }
}

} // namespace
