#pragma once

#include "Formatting.h"
#include "money/Calendar.h"
#include "money/Instant.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace tobaru
{

// The one short date of the program: the full year, two-digit month and two-digit day, in the
// order and with the separators of the user's locale ("12/13/2026", "2026-12-13",
// "13/12/2026"). Tables and date fields write it with text() and date fields read what is typed
// with read(), so a date reads the same in a list and in the field that changes it.
class ShortDate
{
public:
    static QString text(Instant t, const Calendar& calendar, const Formatting& formatting = Formatting());
    // The layout as an ICU pattern: the locale's short date style ("M/d/yy", "y-MM-dd") with
    // the month and day widened to two digits and the year in full.
    static QString pattern(const Formatting& formatting = Formatting());

    // What a person typed as a date, read whole: the numbers in the layout's order with any
    // separators ("11/1/2026", "11-01-26", "11.01.2026"), a month by its name ("Nov 1, 2026"),
    // the year first in four digits ("2026-11-01") whatever the layout, or the month and day
    // alone (the reference's year). Two-digit years fall in the hundred years from fifty before
    // the reference's year. No day for anything else, nor for a day the calendar does not have.
    enum class Field { year, month, day };
    // Where one of the date's numbers (or its month's name) stands in the text.
    struct Section {
        Field field;
        qsizetype start;
        qsizetype end;
        friend bool operator==(const Section&, const Section&) = default;
    };
    struct Reading {
        std::optional<QDate> day;
        // The date's parts as read, in the text's order; empty when the text has no date's shape.
        QList<Section> sections;
    };
    static Reading read(QStringView text, QDate reference, const Formatting& formatting = Formatting());
};

} // namespace tobaru
