#pragma once

#include "Formatting.h"
#include "money/Calendar.h"
#include "money/Instant.h"

#include <QString>
#include <QStringView>

namespace tobaru
{

// The one short date of the program: the full year, two-digit month and two-digit day, in the
// order and with the separators of the user's locale ("12/13/2026", "2026-12-13",
// "13/12/2026"). Tables write it with text(); date fields show and edit it in editFormat(),
// so a date reads the same in a list and in the field that changes it.
class ShortDate
{
public:
    static QString text(Instant t, const Calendar& calendar, const Formatting& formatting = Formatting());
    // The layout as an ICU pattern: the locale's short date style ("M/d/yy", "y-MM-dd") with
    // the month and day widened to two digits and the year in full.
    static QString pattern(const Formatting& formatting = Formatting());
    // The layout as a display format of Qt's date fields.
    static QString editFormat(const Formatting& formatting = Formatting());
    // An ICU date pattern in Qt's display-format letters: the year always in full (or two
    // digits where the pattern says so), months and days as the pattern has them, quoted
    // text kept, fields Qt cannot show (eras, weeks) left out.
    static QString editFormat(QStringView icuPattern);
};

} // namespace tobaru
