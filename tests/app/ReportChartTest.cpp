/*
 * Tests ReportChart, which takes a ReportSource (index, interval, a flag, calendar and formatting)
 * and a currency code through update, then exposes the donut, legend, bars, annotations and
 * metrics it built for its report kind. A parameterised test runs every ReportKind over libraries
 * of zero, one and thirteen items and checks what each chart draws. Label tests show charts at two
 * widths, let Qt lay them out, and use the chartText helpers to check that drawn text is neither
 * cut nor past the chart's sides. Two small tests cover a library of debts only and a category
 * whose total is positive.
 */
#include "ChartText.h"
#include "ReportTestLibrary.h"

#include "kit/BarChart.h"
#include "kit/ChartLegend.h"
#include "kit/DonutChart.h"
#include "kit/Metric.h"
#include "reports/BarAnnotations.h"
#include "reports/ReportChart.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace tobaru;
using namespace tobaru::test;

namespace
{

// Libraries with no, one and many items for every chart: categories and payees
// (spending in February 2024), holdings (one security each, all of the same
// kind but the last).
IndexTestLibrary libraryWith(int items)
{
    // Item i spends i in February on category Ci and payee Pi, so the spending totals 1 to items
    // sum to items * (items + 1) / 2, which is 91 for 13.
    IndexTestLibrary library;
    const QUuid cash = library.account(QStringLiteral("Cash"), AccountType::cash, dec("0"), utc(2024, 1, 1));
    const QUuid brokerage
        = library.account(QStringLiteral("Broker"), AccountType::brokerage, dec("0"), utc(2024, 1, 1));
    for (int i = 1; i <= items; ++i) {
        // The angle brackets and ampersand check that names are escaped for Qt Charts yet shown as
        // typed.
        const QUuid category = library.category(QStringLiteral("<b>C%1</b> & co").arg(i));
        library.add(cash, utc(2024, 2, 1), std::to_string(-i), QStringLiteral("<i>P%1</i> & co").arg(i), category);
        const QUuid security = library.security(QStringLiteral("S%1").arg(i), dec("2"));
        // The first security keeps its kind and every later one becomes a bond, so the portfolio
        // has at most two groups.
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
    // The category and payee charts cap how many items they draw, so the expected counts are the
    // smaller of the count and the cap.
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
            // The portfolio groups by security kind, the spending chart by category.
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
                // The bar chart's height grows with the number of payee bars.
                EXPECT_EQ(chart.bars()->height(), ReportFigures::payeeChartHeight(payees));
                // The largest payee comes last, so it is drawn on top.
                EXPECT_EQ(chart.annotations()->texts().last(), QStringLiteral("CA$%1.00").arg(count));
                // Names reach Qt Charts escaped.
                EXPECT_FALSE(chart.bars()->categoryAxisLabels().join(QString()).contains(u'<'));
            }
            break;
        case ReportKind::incomeExpense:
            // Income and expense draws its months even with no transactions.
            EXPECT_FALSE(chart.showsEmptyState());
            EXPECT_EQ(chart.bars()->series().size(), 2);
            // January 1 to June 15 spans six months.
            EXPECT_EQ(chart.bars()->categories().size(), 6);
            ASSERT_TRUE(chart.bars()->line());
            // Index 1 is February, whose net is minus the total spent, e.g. -91 for 13 items.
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
            // Both metrics carry the total spent, 91 for 13 items, the third one negative.
            EXPECT_EQ(chart.metrics()[1]->amount(), Decimal(count * (count + 1) / 2));
            EXPECT_EQ(chart.metrics()[2]->amount(), -Decimal(count * (count + 1) / 2));
            break;
        case ReportKind::tax:
            ASSERT_EQ(chart.metrics().size(), 2);
            // This library holds nothing that makes the first tax metric other than zero.
            EXPECT_TRUE(chart.metrics()[0]->amount().isZero());
            break;
        }
    }
}

// Runs each chart empty, with a single item and with thirteen.
INSTANTIATE_TEST_SUITE_P(NoneOneMany, ReportChartTest, ::testing::Values(0, 1, 13));

// The chart's width in a window of 1400 by 900 and in one of 980 by 620.
constexpr int chartWidths[] = {850, 420};

// A report's chart over the interval at a width, shown and laid out by Qt Charts.
std::unique_ptr<ReportChart> laidOut(ReportKind kind, const LibraryIndex& index, DateInterval interval, int width)
{
    const ReportSource source {index, interval, true, Calendar::utc(), Formatting(QLocale(QStringLiteral("en_US")))};
    // Income and expense gets its own fixed height; every other kind is 400 pixels tall.
    auto chart = std::make_unique<ReportChart>(kind);
    chart->resize(width, kind == ReportKind::incomeExpense ? ReportChart::incomeExpenseHeight : 400);
    chart->update(source, QStringLiteral("CAD"));
    // Showing the chart and processing events lets Qt Charts lay out its text before the test
    // reads it.
    chart->show();
    QApplication::processEvents();
    return chart;
}

const DateInterval firstHalfOf2024 {utc(2024, 1, 1), utc(2024, 6, 15)};

// Every payee's name reads whole beside its bar, however few the bars.
TEST(ReportChartLabelsTest, PayeeNamesReadWhole)
{
    for (const int payees : {1, 2, 3, 12}) {
        const LibraryIndex index = libraryWith(payees).index();
        for (const int width : chartWidths) {
            SCOPED_TRACE(QStringLiteral("%1 payees, %2 px").arg(payees).arg(width).toStdString());
            const auto chart = laidOut(ReportKind::spendingByPayee, index, firstHalfOf2024, width);
            const QStringList drawn = chartText::texts(*chart->bars());
            for (const QString& text : drawn) {
                EXPECT_FALSE(chartText::isCut(text)) << text.toStdString();
            }
            // Every item's name must appear unescaped among the drawn texts.
            for (const ReportFigures::Item& item : chart->items()) {
                EXPECT_TRUE(drawn.contains(item.name)) << item.name.toStdString();
            }
            // No drawn text may extend past the chart's left or right edge.
            EXPECT_EQ(chartText::pastTheSides(*chart->bars()), QStringList());
        }
    }
    // A name too long for its share ends in "…", and is not cut at the chart's edge.
    IndexTestLibrary library;
    const QUuid cash = library.account(QStringLiteral("Cash"), AccountType::cash, dec("0"), utc(2024, 1, 1));
    const QString name = QStringLiteral("Metro Grocery Superstore & Pharmacy, Downtown Location");
    library.add(cash, utc(2024, 2, 1), "-1234.56", name);
    const LibraryIndex index = library.index();
    for (const int width : chartWidths) {
        SCOPED_TRACE(width);
        const auto chart = laidOut(ReportKind::spendingByPayee, index, firstHalfOf2024, width);
        const QStringList drawn = chartText::texts(*chart->bars());
        // Accepts the whole name, or a prefix of it ending in an ellipsis that still has at least
        // eight characters including the ellipsis.
        EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(), [&](const QString& text) {
            return text == name
                || (text.endsWith(QChar(0x2026)) && name.startsWith(text.chopped(1)) && text.size() > 8);
        })) << drawn.join(u',').toStdString();
        EXPECT_EQ(chartText::pastTheSides(*chart->bars()), QStringList());
    }
}

// Income and expense over a year names its months; over decades it names years, each whole
// and each one of the period's.
TEST(ReportChartLabelsTest, MonthsAndYearsReadWhole)
{
    const Instant now = utc(2026, 12, 15);
    for (const int months : {12, 370, 924, 1200}) {
        IndexTestLibrary library;
        library.now = now;
        // Steps back months - 1 months from December 1, 2026, so 12 months start January 2026 and
        // the chart has exactly months categories.
        const Instant first = *Calendar::utc().addingMonths(utc(2026, 12, 1), 1 - months);
        const int firstYear = Calendar::utc().year(first);
        const QUuid cash = library.account(QStringLiteral("Cash"), AccountType::cash, dec("0"), first);
        for (int year = firstYear; year <= 2026; ++year) {
            // In the first year the January dates are moved up to the first day when the period
            // begins later in that year.
            library.add(cash, std::max(first, utc(year, 1, 10)), "250", QStringLiteral("Employer"));
            library.add(cash, std::max(first, utc(year, 1, 20)), "-100", QStringLiteral("Grocer"));
        }
        const LibraryIndex index = library.index();
        for (const int width : chartWidths) {
            SCOPED_TRACE(QStringLiteral("%1 months, %2 px").arg(months).arg(width).toStdString());
            const auto chart = laidOut(
                ReportKind::incomeExpense, index, DateInterval {Instant::distantPast(), utc(2026, 12, 31)}, width);
            const BarChart& bars = *chart->bars();
            ASSERT_EQ(bars.categories().size(), months);
            const QStringList drawn = chartText::belowPlot(bars);
            for (const QString& text : chartText::texts(bars)) {
                EXPECT_FALSE(chartText::isCut(text)) << text.toStdString();
            }
            EXPECT_EQ(chartText::pastTheSides(bars), QStringList());
            QStringList labels = bars.categoryAxisLabels();
            for (QString& label : labels) {
                // Zero-width spaces in axis labels are removed before comparing with the drawn
                // text.
                label.remove(QChar(0x200B));
                EXPECT_TRUE(drawn.contains(label))
                    << label.toStdString() << " among " << drawn.join(u',').toStdString();
            }
            // Over a year the axis names months, over decades only years.
            if (months == 12) {
                // Every month, or every other one where only that fits.
                EXPECT_GE(labels.size(), 6);
                EXPECT_TRUE(labels.contains(QStringLiteral("Jan")));
            } else {
                EXPECT_GE(labels.size(), 3);
                for (const QString& label : labels) {
                    // Each label must be a four-digit year within the period.
                    EXPECT_TRUE(label.size() == 4 && label.toInt() >= firstYear && label.toInt() <= 2026)
                        << label.toStdString();
                }
            }
        }
    }
}

// Debts only: the liabilities hang below zero and the net line follows them.
TEST(ReportChartNetWorthTest, DebtsHangBelowZero)
{
    IndexTestLibrary library;
    // A loan opening at -5000 and nothing else.
    library.account(QStringLiteral("Loan"), AccountType::loan, dec("-5000"), utc(2024, 1, 1));
    const LibraryIndex index = library.index();
    const ReportSource source {index, DateInterval {utc(2024, 1, 1), utc(2024, 6, 15)}, true, Calendar::utc(),
        Formatting(QLocale(QStringLiteral("en_US")))};
    ReportChart chart(ReportKind::netWorth);
    chart.update(source, QStringLiteral("CAD"));
    ASSERT_EQ(chart.bars()->series().size(), 2);
    // Series 1 holds the liabilities, -5000 at every date.
    for (const double value : chart.bars()->series()[1].values) {
        EXPECT_EQ(value, -5000);
    }
    // With no assets the net line follows the liabilities exactly.
    EXPECT_EQ(chart.bars()->line()->values, chart.bars()->series()[1].values);
    // The lowest value mark reaches below the debt, so the axis covers it.
    EXPECT_LT(chart.bars()->valueMarks().front().value, -4999);
}

// A negative category total stays in the legend but draws no sector.
TEST(ReportChartDonutTest, ANegativeTotalIsListedWithoutASector)
{
    IndexTestLibrary library;
    const QUuid cash = library.account(QStringLiteral("Cash"), AccountType::cash, dec("0"), utc(2024, 1, 1));
    library.add(cash, utc(2024, 2, 1), "-40", QStringLiteral("Shop"), library.category(QStringLiteral("Food")));
    // Food totals -40 and Refunds +15, so the two categories have opposite signs.
    library.add(cash, utc(2024, 2, 1), "15", QStringLiteral("Shop"), library.category(QStringLiteral("Refunds")));
    const LibraryIndex index = library.index();
    const ReportSource source {index, DateInterval {utc(2024, 1, 1), utc(2024, 6, 15)}, true, Calendar::utc(),
        Formatting(QLocale(QStringLiteral("en_US")))};
    ReportChart chart(ReportKind::spendingByCategory);
    chart.update(source, QStringLiteral("CAD"));
    EXPECT_EQ(chart.legend()->rows().size(), 2);
    // Only Food gets a sector, and it refers to item 0, while the legend still lists both
    // categories.
    ASSERT_EQ(chart.donut()->sectors().size(), 1);
    EXPECT_EQ(chart.donut()->sectors().first().item, 0);
}

} // namespace
