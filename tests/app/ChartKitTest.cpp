#include "ChartText.h"

#include "kit/BarChart.h"
#include "kit/ChartLegend.h"
#include "kit/ChartMarks.h"
#include "kit/Color.h"
#include "kit/DonutChart.h"
#include "kit/LineChart.h"
#include "kit/Typography.h"
#include "support/TestDecimal.h"

#include <QApplication>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>
#include <gtest/gtest.h>

#include <cmath>

namespace tobaru
{
namespace
{

const Formatting english(QLocale(QLocale::English, QLocale::Canada));

Instant utc(int year, int month, int day)
{
    return *Calendar::utc().date(year, month, day);
}

QStringList labelsOf(const QList<ChartMarks::Mark>& marks)
{
    QStringList labels;
    for (const ChartMarks::Mark& mark : marks) {
        labels.append(mark.label);
    }
    return labels;
}

TEST(ChartMarks, ValueMarksKeepOrTakeInZero)
{
    EXPECT_EQ(ChartMarks::roundMarks(250'000, 260'000, 5),
        (std::vector<double> {250'000, 252'000, 254'000, 256'000, 258'000, 260'000}));
    EXPECT_EQ(ChartMarks::roundMarks(250, 900, 4, true), (std::vector<double> {0, 500, 1000}));
    EXPECT_EQ(ChartMarks::roundMarks(-300, -100, 4, true), (std::vector<double> {-300, -200, -100, 0}));
    // A short axis takes fewer steps, however the rounding falls, so no label is cut.
    EXPECT_EQ(ChartMarks::stepsFor(150), 3);
    EXPECT_EQ(ChartMarks::stepsFor(60), 1);
    EXPECT_EQ(ChartMarks::fittedMarks(258'000, 346'000, 3), (std::vector<double> {250'000, 300'000, 350'000}));
    EXPECT_EQ(ChartMarks::fittedMarks(258'000, 346'000, 5), (std::vector<double> {250'000, 300'000, 350'000}));
    EXPECT_EQ(labelsOf(ChartMarks::currencyMarks(0, 2'000'000, 2, u"CAD", english)),
        (QStringList {QStringLiteral("$0"), QStringLiteral("$1M"), QStringLiteral("$2M")}));
}

TEST(ChartMarks, MonthMarksFollowTheCalendarAcrossAYear)
{
    const Calendar calendar = Calendar::utc();
    // From a month end: the first mark is the next month's start.
    const QList<ChartMarks::Mark> marks
        = ChartMarks::monthMarks(utc(2025, 4, 30), utc(2026, 3, 15), 2, calendar, english);
    EXPECT_EQ(labelsOf(marks), (QStringList {"May", "Jul", "Sep", "Nov", "Jan", "Mar"}));
    EXPECT_EQ(marks.front().value, ChartMarks::chartTime(utc(2025, 5, 1)));
    EXPECT_EQ(marks.back().value, ChartMarks::chartTime(utc(2026, 3, 1)));
    // In another zone the month starts at its local midnight.
    const Calendar toronto(QByteArrayLiteral("America/Toronto"));
    const QList<ChartMarks::Mark> local
        = ChartMarks::monthMarks(*toronto.date(2026, 1, 1), *toronto.date(2026, 2, 1), 1, toronto, english);
    EXPECT_EQ(labelsOf(local), (QStringList {"Jan", "Feb"}));
    EXPECT_EQ(labelsOf(ChartMarks::dayMarks(utc(2026, 3, 1), utc(2026, 3, 31), 3, calendar, english)),
        (QStringList {"Mar 1", "Mar 11", "Mar 21", "Mar 31"}));
}

TEST(ChartMarks, LibraryTextIsEscapedForQtCharts)
{
    EXPECT_EQ(
        ChartMarks::escaped(u"<b>x</b> & <img src=a>"), QStringLiteral("&lt;b&gt;x&lt;/b&gt; &amp; &lt;img src=a&gt;"));
    EXPECT_EQ(ChartMarks::escaped(u"Food & Dining"), QStringLiteral("Food &amp; Dining"));
}

TEST(LineChartKit, MonthAxisAndOneLinearPath)
{
    LineChart chart;
    chart.setFormatting(english);
    chart.setCalendar(Calendar::utc());
    chart.setTimeScale(LineChart::TimeScale::months, 2);
    const QList<QAbstractSeries*> series = chart.chart()->series();
    chart.setPoints({{utc(2026, 1, 31), 250'000}, {utc(2026, 2, 28), 255'000}, {utc(2026, 3, 15), 260'000}});
    EXPECT_EQ(labelsOf(chart.timeMarks()), (QStringList {"Feb"}));
    // Far from zero the axis is not stretched down to it.
    EXPECT_EQ(chart.valueMarks().front(), 250'000);
    EXPECT_EQ(chart.valueLabels().front(), QStringLiteral("$250K"));

    // New data replaces the points of the same series.
    chart.setPoints({{utc(2026, 2, 1), -10}, {utc(2026, 3, 1), 10}});
    EXPECT_EQ(chart.chart()->series(), series);
    EXPECT_EQ(static_cast<QLineSeries*>(series[1])->count(), 2);

    const QList<LineChart::Point> points = chart.points();
    EXPECT_EQ(LineChart::valueAt(points, utc(2026, 2, 15)), std::optional(0.0));
    EXPECT_EQ(LineChart::valueAt(points, utc(2025, 1, 1)), std::optional(-10.0));
    EXPECT_EQ(LineChart::valueAt(points, utc(2027, 1, 1)), std::optional(10.0));
    EXPECT_EQ(LineChart::valueAt({}, utc(2027, 1, 1)), std::nullopt);
}

// Each date label, the one at the right end included, lies whole inside the chart.
TEST(LineChartKit, DateLabelsStayInsideTheChart)
{
    LineChart chart;
    chart.setFormatting(english);
    chart.setCalendar(Calendar::utc());
    chart.setTimeScale(LineChart::TimeScale::days);
    chart.setPoints({{utc(2026, 3, 15), 16'200}, {utc(2026, 4, 2), 16'800}, {utc(2026, 4, 14), 16'800}});
    chart.resize(560, 180);
    chart.show();
    QApplication::processEvents();
    ASSERT_FALSE(chart.timeMarks().isEmpty());
    const QRectF plot = chart.chart()->plotArea();
    const double start = static_cast<double>(utc(2026, 3, 15).microseconds()) / 1000;
    const double end = static_cast<double>(utc(2026, 4, 14).microseconds()) / 1000;
    ASSERT_NEAR(chart.timeMarks().back().value, end, 86'400'000.0);
    const QFontMetrics metrics(static_cast<QCategoryAxis*>(chart.chart()->axes(Qt::Horizontal).front())->labelsFont());
    for (const ChartMarks::Mark& mark : chart.timeMarks()) {
        const double centre = plot.left() + (mark.value - start) / (end - start) * plot.width();
        EXPECT_LE(centre + metrics.horizontalAdvance(mark.label) / 2.0, chart.width()) << mark.label.toStdString();
    }
}

TEST(BarChartKit, GroupedBarsKeepTheirSetsAndEscapeNames)
{
    BarChart chart(BarChart::Layout::grouped);
    chart.setLegendVisible(true);
    chart.setCategories({"Jan", "<b>Feb</b>"});
    chart.setSeries({{"Income", Color::green(), {100, 200}}, {"<i>Spending</i>", Color::orange(), {50, 300}}});
    const QList<QObject*> sets = chart.barSetObjects();
    ASSERT_EQ(sets.size(), 2);
    EXPECT_EQ(chart.categoryAxisLabels(), (QStringList {"Jan", "&lt;b&gt;Feb&lt;/b&gt;"}));
    EXPECT_EQ(chart.legendLabels(), (QStringList {"Income", "&lt;i&gt;Spending&lt;/i&gt;"}));
    EXPECT_EQ(chart.valueMarks().front().value, 0);
    EXPECT_GE(chart.valueMarks().back().value, 300);

    chart.setSeries({{"Income", Color::green(), {10, 20}}, {"<i>Spending</i>", Color::orange(), {-5, 30}}});
    EXPECT_EQ(chart.barSetObjects(), sets);
    EXPECT_LT(chart.valueMarks().front().value, 0);
}

// A month axis names every month while the names fit; over decades it shows the years instead,
// as many as fit whole, and the line drops points it has no room for.
// A month axis names every month where the names fit, every other month where only that fits,
// and past that the years, as many as fit.
TEST(BarChartKit, CrowdedMonthsAreLabelledByYear)
{
    const QStringList names = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    enum class Shown { everyMonth, everyOtherMonth, years };
    struct Case {
        int months;
        int width;
        Shown shown;
    };
    // 330 px: a report's plot in the smallest window.
    const Case cases[] = {{12, 700, Shown::everyMonth}, {12, 330, Shown::everyOtherMonth}, {360, 700, Shown::years}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 months, %2 px").arg(c.months).arg(c.width).toStdString());
        QStringList categories;
        QList<ChartMarks::Mark> years;
        QList<double> values;
        for (int i = 0; i < c.months; ++i) {
            categories.append(names[i % 12]);
            values.append(100 + i % 7);
            if (i % 12 == 0) {
                years.append({static_cast<double>(i), QString::number(1996 + i / 12)});
            }
        }
        BarChart chart(BarChart::Layout::grouped);
        chart.resize(c.width, 280);
        chart.setCategories(categories);
        chart.setCategoryMarks(years);
        chart.setSeries({{"Income", Color::green(), values}, {"Expenses", Color::orange(), values}});
        chart.setLine(BarChart::Line {"Net", Color::blue(), values});
        chart.show();
        QApplication::processEvents();

        const QStringList drawn = chartText::texts(chart);
        EXPECT_FALSE(drawn.join(QString()).contains(u'\u2026')) << drawn.join(u',').toStdString();
        EXPECT_EQ(chart.showsEveryCategory(), c.shown == Shown::everyMonth);
        const QStringList labels = chart.categoryAxisLabels();
        switch (c.shown) {
        case Shown::everyMonth:
            EXPECT_EQ(labels, names);
            EXPECT_TRUE(drawn.contains(QStringLiteral("Dec")));
            break;
        case Shown::everyOtherMonth:
            EXPECT_EQ(labels, (QStringList {"Jan", "Mar", "May", "Jul", "Sep", "Nov"}));
            EXPECT_TRUE(drawn.contains(QStringLiteral("Nov")));
            EXPECT_FALSE(drawn.contains(QStringLiteral("1996")));
            break;
        case Shown::years:
            // Years only, at least every few years across the thirty.
            EXPECT_GE(labels.size(), 5);
            for (const QString& label : labels) {
                EXPECT_TRUE(label.size() == 4 && label.toInt() >= 1996 && label.toInt() < 2026) << label.toStdString();
                EXPECT_TRUE(drawn.contains(label)) << label.toStdString();
            }
            EXPECT_FALSE(drawn.contains(QStringLiteral("Jan")));
            break;
        }
    }
}

TEST(BarChartKit, StackedBarsSpanTheirSumsAndTheLine)
{
    BarChart chart(BarChart::Layout::stacked);
    chart.setCategories({"Jan", "Feb"});
    chart.setSeries({{"Assets", Color::teal(), {700, 800}}, {"Liabilities", Color::red(), {-400, -450}}});
    chart.setLine(BarChart::Line {"Net Worth", Color::blue(), {300, 350}, 3, true});
    EXPECT_LE(chart.valueMarks().front().value, -450);
    EXPECT_GE(chart.valueMarks().back().value, 800);
    EXPECT_EQ(chart.legendLabels(), (QStringList {"Assets", "Liabilities", "Net Worth"}));
}

TEST(DonutChartKit, NegativeItemsKeepTheirColourButGetNoSector)
{
    const QList<DonutChart::Item> items
        = {{"Groceries", dec("300")}, {"Refunds", dec("-50")}, {"Zero", dec("0")}, {"Fuel", dec("100")}};
    const QList<DonutChart::Sector> sectors = DonutChart::sectorsFor(items);
    ASSERT_EQ(sectors.size(), 2);
    EXPECT_EQ(sectors[0].item, 0);
    EXPECT_EQ(sectors[0].startAngle, 0);
    EXPECT_DOUBLE_EQ(sectors[0].spanAngle, 270);
    EXPECT_EQ(sectors[1].item, 3);
    EXPECT_EQ(sectors[1].color, Color::chartColor(3));
    EXPECT_DOUBLE_EQ(sectors[1].startAngle + sectors[1].spanAngle, 360);
    EXPECT_TRUE(DonutChart::sectorsFor({{"Refunds", dec("-5")}}).isEmpty());

    // Neighbours are parted by the inset: the point on their shared edge is in neither.
    const DonutChart::Style style;
    const QPainterPath first = DonutChart::sectorPath(75, sectors[0], style);
    const QPainterPath second = DonutChart::sectorPath(75, sectors[1], style);
    const double middle = 75 * (1 + style.innerRadiusRatio) / 2;
    const QPointF edge(-middle, 0); // 270 degrees clockwise from twelve o'clock
    EXPECT_FALSE(first.contains(edge));
    EXPECT_FALSE(second.contains(edge));
    EXPECT_TRUE(first.contains(QPointF(middle, 0)));
    // A single item makes a whole ring.
    const QPainterPath ring = DonutChart::sectorPath(75, DonutChart::Sector {0, 0, 360, Color::blue()}, style);
    EXPECT_TRUE(ring.contains(QPointF(0, -middle)));
    EXPECT_FALSE(ring.contains(QPointF(0, 0)));
}

// Pixels painted in the colour (within a small tolerance for rounding).
int pixelsOf(const QImage& image, const QColor& color)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - color.red()) <= 4 && std::abs(pixel.green() - color.green()) <= 4
                && std::abs(pixel.blue() - color.blue()) <= 4) {
                ++count;
            }
        }
    }
    return count;
}

// Every positive item is painted, down to a sliver of a per cent, in each donut the program
// shows: the dashboard's, the reports' and the inspector's allocation.
TEST(DonutChartKit, EveryPositiveItemIsPaintedHoweverSmall)
{
    struct Case {
        const char* name;
        QSize size;
        DonutChart::Style style;
    };
    const std::vector<Case> cases = {
        {"spending card", {150, 150}, {0.62, 1.5, 3}},
        {"report", {240, 240}, {0.58, 1.5, 4}},
        {"allocation", {120, 180}, {0.6, 1, 3}},
    };
    const QList<DonutChart::Item> items = {{"Housing", dec("6000")}, {"Food", dec("2500")}, {"Refunds", dec("-40")},
        {"Health & Fitness", dec("180")}, {"Fees", dec("140")}, {"Gifts", dec("50")}, {"Stamps", dec("1")}};
    for (const Case& c : cases) {
        DonutChart donut;
        donut.setStyle(c.style);
        donut.setFixedSize(c.size);
        donut.setItems(items);
        const QImage image = donut.grab().toImage();
        for (qsizetype i = 0; i < items.size(); ++i) {
            const int painted = pixelsOf(image, Color::chartColor(i));
            if (items[i].value > Decimal()) {
                EXPECT_GE(painted, 12) << c.name << ": " << items[i].name.toStdString();
            } else {
                EXPECT_EQ(painted, 0) << c.name << ": " << items[i].name.toStdString();
            }
        }
        // The large items keep their order of size: the smallest give up nothing they need.
        EXPECT_GT(pixelsOf(image, Color::chartColor(0)), 2 * pixelsOf(image, Color::chartColor(1))) << c.name;
        EXPECT_GT(pixelsOf(image, Color::chartColor(3)), pixelsOf(image, Color::chartColor(6))) << c.name;
    }
}

// A chart painted again after its items, its style or its size changed shows the change: the
// sectors' outlines kept from one painting are not those of the next.
TEST(DonutChartKit, EachPaintingShowsTheItemsStyleAndSizeOfTheMoment)
{
    DonutChart donut;
    donut.setStyle({0.62, 1.5, 3});
    donut.setFixedSize(150, 150);
    donut.setItems({{"First", dec("50")}, {"Second", dec("50")}});
    const QImage even = donut.grab().toImage();
    EXPECT_NEAR(pixelsOf(even, Color::chartColor(0)), pixelsOf(even, Color::chartColor(1)), 60);

    donut.setItems({{"First", dec("90")}, {"Second", dec("10")}});
    const QImage uneven = donut.grab().toImage();
    EXPECT_GT(pixelsOf(uneven, Color::chartColor(0)), 5 * pixelsOf(uneven, Color::chartColor(1)));

    donut.setStyle({0.3, 1.5, 3});
    const QImage thicker = donut.grab().toImage();
    EXPECT_GT(pixelsOf(thicker, Color::chartColor(0)), pixelsOf(uneven, Color::chartColor(0)) * 5 / 4);

    donut.setFixedSize(300, 300);
    const QImage larger = donut.grab().toImage();
    EXPECT_GT(pixelsOf(larger, Color::chartColor(0)), 3 * pixelsOf(thicker, Color::chartColor(0)));
}

TEST(ChartLegendKit, RowsSharesAndLiteralNames)
{
    const QList<DonutChart::Item> items
        = {{"<b>Food</b> & more", dec("75")}, {"Refunds", dec("-25")}, {"Fuel", dec("50")}};
    const QList<ChartLegend::Row> rows = ChartLegend::rowsFor(items, true, u"CAD", english);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].name, QStringLiteral("<b>Food</b> & more"));
    EXPECT_EQ(rows[0].share, QStringLiteral("75%"));
    EXPECT_EQ(rows[1].share, QStringLiteral("-25%"));
    EXPECT_TRUE(rows[1].amountRed);
    EXPECT_EQ(rows[1].amount, QStringLiteral("-$25.00"));
    EXPECT_EQ(rows[2].dot, Color::chartColor(2));
    // No share of a total that is not above zero.
    const QList<ChartLegend::Row> none = ChartLegend::rowsFor({{"Refunds", dec("-25")}}, true, u"CAD", english);
    EXPECT_EQ(none[0].share, QString());
}

// A legend set to a narrower amount column than its largest figure widens the column: the
// figure stays whole and the names give way.
TEST(ChartLegendKit, TheLargestAmountWidensItsColumn)
{
    ChartLegend legend;
    legend.setFormatting(english);
    ChartLegend::Style style;
    style.showsShares = true;
    style.amountWidth = 110;
    legend.setStyle(style);
    legend.setItems({{"Auto & Transport", dec("999999999999.99")}, {"Fuel", dec("50")}});
    const QFontMetrics figures(Typography::withMonospacedDigits(Typography::callout()));
    const int amount = figures.horizontalAdvance(legend.rows()[0].amount);
    ASSERT_GT(amount, 110);
    const int least = style.dotSize + style.spacing + style.shareWidth + style.spacing + amount;
    EXPECT_GE(legend.minimumSizeHint().width(), least);
    const QFontMetrics names(Typography::callout());
    EXPECT_GE(legend.sizeHint().width(), least + names.horizontalAdvance(QStringLiteral("Auto & Transport")));
}

} // namespace
} // namespace tobaru
