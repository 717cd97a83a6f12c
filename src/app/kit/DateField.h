#pragma once

#include "money/Calendar.h"
#include "money/Instant.h"

#include <QDateEdit>

#include <optional>

namespace tobaru
{

// A date picker bound to an instant that shows and edits only its calendar day, in a given
// calendar (the user's). Picking another day keeps the instant's time of day. setValue shows
// the caller's instant without reporting it; valueEdited reports the user's.
class DateField : public QDateEdit
{
    Q_OBJECT
public:
    explicit DateField(const Calendar& calendar = Calendar::system(), QWidget* parent = nullptr);

    Instant value() const { return m_value; }
    void setValue(Instant value);

    // `time` moved to `day`, at the same wall time of day; none outside the calendar's range.
    static std::optional<Instant> onDay(Instant time, QDate day, const Calendar& calendar);

signals:
    void valueEdited(tobaru::Instant value);

private:
    void dayEdited(QDate day);

    Calendar m_calendar;
    Instant m_value;
    bool m_showing = false;
};

} // namespace tobaru
