#include "ReportTestLibrary.h"

#include "kit/BarChart.h"
#include "kit/ChartLegend.h"
#include "kit/DonutChart.h"
#include "kit/Metric.h"
#include "reports/BarAnnotations.h"
#include "reports/ReportChart.h"

#include <gtest/gtest.h>

using namespace tobaru;
using namespace tobaru::test;

namespace
{

// Libraries with no, one and many items for every chart: categories and payees
// (spending in February 2024), holdings (one security each, all of the same
// kind but the last).
IndexTestLibrary libraryWith(int items)
{
    IndexTestLibrary library;
    const QUuid cash = library.account(QStringLiteral("Cash"), AccountType::cash, dec("0"), utc(2024, 1, 1));
    const QUuid brokerage
        = library.account(QStringLiteral("Broker"), AccountType::brokerage, dec("0"), utc(2024, 1, 1));
    for (int i = 1; i <= items; ++i) {
        const QUuid category = library.category(QStringLiteral("<b>C%1</b> & co").arg(i));
        library.add(cash, utc(2024, 2, 1), std::to_string(-i), QStringLiteral("<i>P%1</i> & co").arg(i), category);
        const QUuid security = library.security(QStringLiteral("S%1").arg(i), dec("2"));
        if (i > 1) {
            library.library.securities.modify(
                library.library.securities.size() - 1, [](Security& s) { s.kind = SecurityKind::bond; });
        }
        library.invest(brokerage, security, utc(2024, 2, 2), InvestmentAction::buy, std::to_string(i), "2");
    }
    return library;
}

class ReportChartTest : public ::testing::TestWithParam<int>
{
};

TEST_P(ReportChartTest, EveryKindDrawsWhatItIsGiven)
{
    const int count = GetParam();
    const IndexTestLibrary library = libraryWith(count);
    const LibraryIndex index = library.index();
    const ReportSource source {index, DateInterval {utc(2024, 1, 1), utc(2024, 6, 15)}, true, Calendar::utc(),
        Formatting(QLocale(QStringLiteral("en_US")))};
    const int categories = std::min(count, ReportFigures::maxCategorySlices);
    const int payees = std::min(count, ReportFigures::maxPayeeBars);
    const int groups = std::min(count, 2);
    for (const ReportKind kind : allCases<ReportKind>()) {
        SCOPED_TRACE(rawName(kind));
        ReportChart chart(kind);
        chart.resize(900, 400);
        chart.update(source, QStringLiteral("CAD"));
        switch (kind) {
        case ReportKind::spendingByCategory:
        case ReportKind::portfolio: {
            const int drawn = kind == ReportKind::portfolio ? groups : categories;
            EXPECT_EQ(chart.showsEmptyState(), count == 0);
            EXPECT_EQ(chart.donut()->sectors().size(), drawn);
            EXPECT_EQ(chart.legend()->rows().size(), drawn);
            EXPECT_EQ(chart.donut()->size(), QSize(ReportChart::donutSize, ReportChart::donutSize));
            break;
        }
        case ReportKind::spendingByPayee:
            EXPECT_EQ(chart.showsEmptyState(), count == 0);
            EXPECT_EQ(chart.bars()->categories().size(), payees);
            EXPECT_EQ(chart.annotations()->texts().size(), payees);
            if (count > 0) {
                EXPECT_EQ(chart.bars()->height(), ReportFigures::payeeChartHeight(payees));
                // The largest payee comes last, so it is drawn on top.
                EXPECT_EQ(chart.annotations()->texts().last(), QStringLiteral("CA$%1.00").arg(count));
                // Names reach Qt Charts escaped.
                EXPECT_FALSE(chart.bars()->categoryAxisLabels().join(QString()).contains(u'<'));
            }
            break;
        case ReportKind::incomeExpense:
            EXPECT_FALSE(chart.showsEmptyState());
            EXPECT_EQ(chart.bars()->series().size(), 2);
            EXPECT_EQ(chart.bars()->categories().size(), 6);
            ASSERT_TRUE(chart.bars()->line());
            EXPECT_EQ(chart.bars()->line()->values[1], -static_cast<double>(count * (count + 1) / 2));
            EXPECT_EQ(chart.bars()->height(), ReportChart::incomeExpenseHeight);
            break;
        case ReportKind::netWorth:
            EXPECT_FALSE(chart.showsEmptyState());
            EXPECT_EQ(chart.bars()->layout(), BarChart::Layout::stacked);
            ASSERT_TRUE(chart.bars()->line());
            EXPECT_EQ(chart.bars()->line()->width, ReportChart::netWorthLineWidth);
            EXPECT_EQ(chart.bars()->height(), ReportChart::netWorthHeight);
            break;
        case ReportKind::cashFlow:
            ASSERT_EQ(chart.metrics().size(), 3);
            EXPECT_EQ(chart.metrics()[1]->amount(), Decimal(count * (count + 1) / 2));
            EXPECT_EQ(chart.metrics()[2]->amount(), -Decimal(count * (count + 1) / 2));
            break;
        case ReportKind::tax:
            ASSERT_EQ(chart.metrics().size(), 2);
            EXPECT_TRUE(chart.metrics()[0]->amount().isZero());
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(NoneOneMany, ReportChartTest, ::testing::Values(0, 1, 13));

// Debts only: the liabilities hang below zero and the net line follows them.
TEST(ReportChartNetWorthTest, DebtsHangBelowZero)
{
    IndexTestLibrary library;
    library.account(QStringLiteral("Loan"), AccountType::loan, dec("-5000"), utc(2024, 1, 1));
    const LibraryIndex index = library.index();
    const ReportSource source {index, DateInterval {utc(2024, 1, 1), utc(2024, 6, 15)}, true, Calendar::utc(),
        Formatting(QLocale(QStringLiteral("en_US")))};
    ReportChart chart(ReportKind::netWorth);
    chart.update(source, QStringLiteral("CAD"));
    ASSERT_EQ(chart.bars()->series().size(), 2);
    for (const double value : chart.bars()->series()[1].values) {
        EXPECT_EQ(value, -5000);
    }
    EXPECT_EQ(chart.bars()->line()->values, chart.bars()->series()[1].values);
    EXPECT_LT(chart.bars()->valueMarks().front().value, -4999);
}

// A negative category total stays in the legend but draws no sector.
TEST(ReportChartDonutTest, ANegativeTotalIsListedWithoutASector)
{
    IndexTestLibrary library;
    const QUuid cash = library.account(QStringLiteral("Cash"), AccountType::cash, dec("0"), utc(2024, 1, 1));
    library.add(cash, utc(2024, 2, 1), "-40", QStringLiteral("Shop"), library.category(QStringLiteral("Food")));
    library.add(cash, utc(2024, 2, 1), "15", QStringLiteral("Shop"), library.category(QStringLiteral("Refunds")));
    const LibraryIndex index = library.index();
    const ReportSource source {index, DateInterval {utc(2024, 1, 1), utc(2024, 6, 15)}, true, Calendar::utc(),
        Formatting(QLocale(QStringLiteral("en_US")))};
    ReportChart chart(ReportKind::spendingByCategory);
    chart.update(source, QStringLiteral("CAD"));
    EXPECT_EQ(chart.legend()->rows().size(), 2);
    ASSERT_EQ(chart.donut()->sectors().size(), 1);
    EXPECT_EQ(chart.donut()->sectors().first().item, 0);
}

} // namespace
