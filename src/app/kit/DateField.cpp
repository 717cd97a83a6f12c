#include "DateField.h"

#include "ShortDate.h"

namespace tobaru
{

DateField::DateField(const Calendar& calendar, QWidget* parent)
    : QDateEdit(parent)
    , m_calendar(calendar)
{
    setCalendarPopup(true);
    setDisplayFormat(ShortDate::editFormat());
    setValue(m_value);
    connect(this, &QDateEdit::dateChanged, this, &DateField::dayEdited);
}

void DateField::setValue(Instant value)
{
    m_value = value;
    const DateComponents day = m_calendar.components(value);
    m_showing = true;
    setDate(QDate(day.year, day.month, day.day));
    m_showing = false;
}

std::optional<Instant> DateField::onDay(Instant time, QDate day, const Calendar& calendar)
{
    if (!day.isValid()) {
        return std::nullopt;
    }
    const DateComponents wall = calendar.components(time);
    const std::optional<Instant> moved
        = calendar.date(day.year(), day.month(), day.day(), wall.hour, wall.minute, wall.second);
    if (!moved) {
        return std::nullopt;
    }
    // Keep the fraction of a second too, so an unchanged day gives back the same instant.
    return moved->addingMicroseconds(time.microseconds() - time.seconds() * 1'000'000);
}

void DateField::dayEdited(QDate day)
{
    if (m_showing) {
        return;
    }
    const std::optional<Instant> moved = onDay(m_value, day, m_calendar);
    if (!moved || *moved == m_value) {
        return;
    }
    m_value = *moved;
    emit valueEdited(m_value);
}

} // namespace tobaru
