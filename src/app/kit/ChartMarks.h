#pragma once

#include "kit/Formatting.h"
#include "money/Calendar.h"
#include "money/Instant.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <vector>

class QAbstractAxis;
class QCategoryAxis;
class QChart;
class QChartView;
class QPalette;

namespace tobaru
{

// The marks of the charts' axes, worked out here rather than by Qt Charts: round values
// labelled in the compact currency form, month and day marks labelled through ICU, and the
// escaping every text needs before Qt Charts sees it (it reads axis, legend and slice labels as
// HTML, so a payee named "<b>x</b>" would otherwise turn bold).
class ChartMarks
{
public:
    struct Mark {
        // On a value axis the value; on a time axis milliseconds since 1970.
        double value = 0;
        // As the reader sees it (not escaped).
        QString label;

        friend bool operator==(const Mark&, const Mark&) = default;
    };

    ChartMarks() = delete;

    // Evenly spaced round values (a step of 1, 2 or 5 times a power of ten, about `count`
    // steps across) from at or below low to at or above high; a flat range gets a span around
    // its value. With includesZero the range is first widened to take in zero.
    static std::vector<double> roundMarks(double low, double high, int count, bool includesZero = false);
    // The value as a decimal in the compact currency form ("$2.5K"); empty for a value that is
    // not a finite number.
    static QString currencyLabel(double value, QStringView currencyCode, const Formatting& formatting);
    // How many steps a value axis of that height can take with every label readable: one per
    // 28 pixels of plot, one to five.
    static int stepsFor(int height);
    // roundMarks with no more than maxSteps steps between the first mark and the last.
    static std::vector<double> fittedMarks(double low, double high, int maxSteps, bool includesZero = false);
    // fittedMarks, each labelled by currencyLabel.
    static QList<Mark> currencyMarks(double low, double high, int maxSteps, QStringView currencyCode,
        const Formatting& formatting, bool includesZero = false);

    // A mark at the first instant of every `stride`-th month from the first month that starts at
    // or after `start`, up to `end`, labelled with the abbreviated month name ("Mar"). A stride of
    // a year or more gives yearMarks instead (whole years of it), so repeated names never hide
    // which year is which.
    static QList<Mark> monthMarks(
        Instant start, Instant end, int stride, const Calendar& calendar, const Formatting& formatting);
    // A mark at the first instant of every year from `start` to `end` whose number is a multiple
    // of `stride` (2010, 2020 for ten), labelled with the year.
    static QList<Mark> yearMarks(
        Instant start, Instant end, int stride, const Calendar& calendar, const Formatting& formatting);
    // About `count` marks at the starts of evenly spaced days from start's day to end,
    // labelled with the month and day ("Mar 5").
    static QList<Mark> dayMarks(
        Instant start, Instant end, int count, const Calendar& calendar, const Formatting& formatting);
    // The abbreviated month name of t ("Mar").
    static QString monthName(Instant t, const Calendar& calendar, const Formatting& formatting);

    // Text from the library made safe for a Qt Charts label: shown literally, never as markup.
    static QString escaped(QStringView text);
    // Milliseconds since 1970, the time axes' unit.
    static double chartTime(Instant t);

    // Replaces the axis's labels with the marks (escaped; marks that read alike are told apart
    // by invisible trailing characters, since the axis keys its labels by text); the axis's
    // range stays the caller's to set.
    static void apply(QCategoryAxis& axis, const QList<Mark>& marks);

    // Gives the view a chart of its own with no background, margins or legend, on a
    // transparent, frameless, antialiased view.
    static QChart* bareChart(QChartView& view);
    // Axis labels in the caption style and the secondary text colour, never cut by Qt Charts;
    // hairline axis and grid.
    static void styleAxis(QAbstractAxis& axis, const QPalette& palette);
};

} // namespace tobaru
