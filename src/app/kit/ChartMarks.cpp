/*
 * Works out axis marks for Qt Charts: round values stepped by 1, 2 or 5 times a power of ten and
 * labelled in the compact currency form, and month, year and day marks stepped through the
 * Calendar. currencyMarks labels the values of fittedMarks, which calls roundMarks again with
 * fewer steps until the result fits, and monthMarks hands strides of a year or more to yearMarks.
 * apply puts marks on a category axis, while bareChart and styleAxis prepare the chart and axes
 * they go on. No state is kept between calls.
 */
#include "ChartMarks.h"

#include "kit/Color.h"
#include "kit/Typography.h"
#include "money/Decimal.h"

#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLegend>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace tobaru
{

std::vector<double> ChartMarks::roundMarks(double low, double high, int count, bool includesZero)
{
    // Infinite or NaN bounds would poison the logarithm below, so they get the fixed marks 0 and
    // 1.
    if (!std::isfinite(low) || !std::isfinite(high)) {
        return {0, 1};
    }
    if (high < low) {
        std::swap(low, high);
    }
    if (includesZero) {
        low = std::min(low, 0.0);
        high = std::max(high, 0.0);
    }
    if (high - low < 1e-9 * std::max(1.0, std::abs(high))) {
        // A flat line sits in the middle of a span of its own size.
        const double pad = std::max(1.0, std::abs(high) * 0.1);
        // A flat 50 pads by max(1, 5) = 5 to span 45 to 55; a flat 0 pads by 1.
        low -= pad;
        high += pad;
    }
    count = std::max(count, 1);
    // With low 0, high 730 and count 5: rough is 146 and magnitude 100, so 100 is too small and
    // 200 is the step, giving 0, 200, 400, 600, 800.
    const double rough = (high - low) / count;
    const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
    double step = magnitude * 10;
    for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
        if (magnitude * factor >= rough) {
            step = magnitude * factor;
            break;
        }
    }
    std::vector<double> marks;
    // The largest multiple of step at or below low, so marks fall on multiples of the step: low
    // -130 with step 200 starts at -200.
    const double first = std::floor(low / step) * step;
    // The loop stops at the first mark that reaches high, and never goes past 64 marks.
    for (int i = 0; marks.size() < 64; ++i) {
        // Multiplied rather than summed, so no rounding error piles up along the axis.
        const double mark = first + i * step;
        // A mark that should be zero but comes out as a tiny residue is snapped to exactly 0.
        marks.push_back(std::abs(mark) < step * 1e-9 ? 0.0 : mark);
        // The tolerance lets a mark a hair below high count as reaching it, rather than adding one
        // more mark past it.
        if (mark >= high - step * 1e-9) {
            break;
        }
    }
    return marks;
}

QString ChartMarks::currencyLabel(double value, QStringView currencyCode, const Formatting& formatting)
{
    if (!std::isfinite(value)) {
        return {};
    }
    char buffer[64];
    // Without a precision, std::to_chars writes the shortest digits that read back as the same
    // double, so 0.1 stays 0.1; a failed Decimal parse yields an empty label.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    const std::optional<Decimal> amount = Decimal::parse(std::string_view(buffer, result.ptr));
    return amount ? formatting.compactCurrency(*amount, currencyCode) : QString();
}

int ChartMarks::stepsFor(int height)
{
    // The time axis and the margins take about 40 pixels.
    return std::clamp((height - 40) / 28, 1, 5);
}

std::vector<double> ChartMarks::fittedMarks(double low, double high, int maxSteps, bool includesZero)
{
    maxSteps = std::max(maxSteps, 1);
    std::vector<double> marks;
    // Rounding the step can double the count asked for; ask for fewer until they fit.
    for (int count = maxSteps; count >= 1; --count) {
        marks = roundMarks(low, high, count, includesZero);
        // The marks minus one are the steps: low 1, high 11, maxSteps 5 first gives step 2 from 0
        // to 12, six steps, so count 4 is tried, giving 0, 5, 10, 15. If nothing fits, the count 1
        // result is returned.
        if (std::ssize(marks) - 1 <= maxSteps) {
            break;
        }
    }
    return marks;
}

QList<ChartMarks::Mark> ChartMarks::currencyMarks(
    double low, double high, int maxSteps, QStringView currencyCode, const Formatting& formatting, bool includesZero)
{
    QList<Mark> marks;
    for (const double value : fittedMarks(low, high, maxSteps, includesZero)) {
        marks.append(Mark {value, currencyLabel(value, currencyCode, formatting)});
    }
    return marks;
}

QList<ChartMarks::Mark> ChartMarks::monthMarks(
    Instant start, Instant end, int stride, const Calendar& calendar, const Formatting& formatting)
{
    QList<Mark> marks;
    stride = std::max(stride, 1);
    // A stride of 18 months becomes yearly marks and one of 24 months marks every second year.
    if (stride >= 12) {
        return yearMarks(start, end, stride / 12, calendar, formatting);
    }
    Instant month = calendar.startOfMonth(start);
    // A start in the middle of a month moves the first mark to the next month; if the calendar
    // can't add the month, there are no marks.
    if (month < start) {
        const std::optional<Instant> next = calendar.addingMonths(month, 1);
        if (!next) {
            return marks;
        }
        month = *next;
    }
    const Instant first = month;
    // Each mark is offset from the first month by a whole multiple of the stride, capped at 600
    // marks, and stops at the first failed date or the first past end.
    for (int step = 0; marks.size() < 600; step += stride) {
        const std::optional<Instant> at = calendar.addingMonths(first, step);
        if (!at || *at > end) {
            break;
        }
        marks.append(Mark {chartTime(*at), monthName(*at, calendar, formatting)});
    }
    return marks;
}

QList<ChartMarks::Mark> ChartMarks::yearMarks(
    Instant start, Instant end, int stride, const Calendar& calendar, const Formatting& formatting)
{
    QList<Mark> marks;
    stride = std::max(stride, 1);
    // The first year that starts at or after `start` and is a multiple of the stride.
    int year = calendar.year(start);
    const std::optional<Instant> startOfYear = calendar.date(year, 1, 1);
    if (!startOfYear || *startOfYear < start) {
        ++year;
    }
    // Rounds up to the next multiple: 2013 with stride 10 gives (10 - 3) % 10 = 7, so 2020; 2020
    // itself stays.
    year += (stride - year % stride) % stride;
    for (; marks.size() < 600; year += stride) {
        const std::optional<Instant> at = calendar.date(year, 1, 1);
        if (!at || *at > end) {
            break;
        }
        marks.append(Mark {chartTime(*at), formatting.date(*at, calendar, u"y")});
    }
    return marks;
}

QList<ChartMarks::Mark> ChartMarks::dayMarks(
    Instant start, Instant end, int count, const Calendar& calendar, const Formatting& formatting)
{
    QList<Mark> marks;
    const Instant first = calendar.startOfDay(start);
    // Whole days of 86,400,000,000 microseconds from the start of start's day to end, never
    // negative; a partial last day is dropped.
    const int days
        = static_cast<int>(std::max<qint64>(0, (end.microseconds() - first.microseconds()) / 86'400'000'000));
    // With 30 days and count 7 the step is ceil(4.29) = 5, giving days 0, 5, and so on up to 30:
    // seven marks.
    const int step = std::max(1, static_cast<int>(std::ceil(static_cast<double>(days) / std::max(count, 1))));
    for (int day = 0; day <= days && marks.size() < 400; day += step) {
        const std::optional<Instant> at = calendar.addingDays(first, day);
        if (!at || *at > end) {
            break;
        }
        marks.append(Mark {chartTime(*at), formatting.date(*at, calendar, Formatting::monthDaySkeleton)});
    }
    return marks;
}

QString ChartMarks::monthName(Instant t, const Calendar& calendar, const Formatting& formatting)
{
    return formatting.date(t, calendar, u"MMM");
}

QString ChartMarks::escaped(QStringView text)
{
    return text.toString().toHtmlEscaped();
}

double ChartMarks::chartTime(Instant t)
{
    // Integer division truncates the microseconds toward zero before the conversion to double.
    return static_cast<double>(t.microseconds() / 1000);
}

void ChartMarks::apply(QCategoryAxis& axis, const QList<Mark>& marks)
{
    // Labels already on the axis are removed first, so the axis shows only the new marks.
    for (const QString& label : axis.categoriesLabels()) {
        axis.remove(label);
    }
    QStringList used;
    for (const Mark& mark : marks) {
        QString label = escaped(mark.label);
        // Each repeat gets one more zero-width space, so a third "Mar" ends in two of them.
        while (used.contains(label)) {
            label += QChar(0x200B);
        }
        used.append(label);
        axis.append(label, mark.value);
    }
    if (!marks.isEmpty()) {
        // The first category then begins at the first mark; with no marks the axis keeps its old
        // start value.
        axis.setStartValue(marks.front().value);
    }
}

QChart* ChartMarks::bareChart(QChartView& view)
{
    // setChart gives the view ownership of the chart; the caller uses the returned pointer to add
    // series and axes.
    auto* chart = new QChart;
    chart->legend()->hide();
    chart->setBackgroundVisible(false);
    chart->setMargins(QMargins(0, 0, 0, 0));
    chart->setBackgroundRoundness(0);
    view.setChart(chart);
    view.setRenderHint(QPainter::Antialiasing);
    view.setFrameShape(QFrame::NoFrame);
    // With the chart background hidden too, whatever lies behind the view shows through.
    view.setStyleSheet(QStringLiteral("background: transparent"));
    return chart;
}

void ChartMarks::styleAxis(QAbstractAxis& axis, const QPalette& palette)
{
    // The axis line and the grid share the separator colour.
    const QColor grid = Color::separator(palette);
    axis.setLabelsColor(Color::secondary(palette));
    axis.setGridLineColor(grid);
    axis.setLinePenColor(grid);
    axis.setLabelsFont(Typography::caption());
    // Qt Charts would cut a label to an even share of the axis, whatever room it has: the
    // marks are chosen to fit and long names shortened before they get here.
    axis.setTruncateLabels(false);
}

} // namespace tobaru
