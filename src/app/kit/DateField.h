#pragma once

#include "Formatting.h"
#include "money/Calendar.h"
#include "money/Instant.h"

#include <QAbstractSpinBox>
#include <QDate>
#include <QPointer>

#include <optional>

class QCalendarWidget;
class QLabel;

namespace tobaru
{

// The program's date field: bound to an instant, it shows and edits only its calendar day, in a
// given calendar (the user's), in the short date of the user's locale. Picking another day keeps
// the instant's time of day. setValue shows the caller's instant without reporting it;
// valueEdited reports the user's.
//
// What is typed is read whole once editing ends (Return, focus leaving, or commit()), in any
// form ShortDate::read takes ("11/1/2026", "11/01/26", "2026-11-01"), so a date typed over the
// old one is the date taken (a digit typed on a digit, or a separator on a separator, takes its
// place; a whole date typed from the start replaces all of the old one). Text that is no date (or a day after the
// latest allowed) leaves the value as it was and stays in the field, drawn in red, with problem() beside it: an editor
// keeps its save disabled while the field has unreadable text (see unreadableChanged). Emptied text shows the value
// again when editing ends. Up and Down step the day, month or year under the caret; the calendar button, Alt+Down or F4
// open a calendar to pick the day from.
class DateField : public QAbstractSpinBox
{
    Q_OBJECT
public:
    explicit DateField(const Calendar& calendar = Calendar::system(), QWidget* parent = nullptr);
    ~DateField() override;

    Instant value() const { return m_value; }
    // Drops whatever was typed, unless it is the value already shown (a redraw while the user
    // types keeps what is typed).
    void setValue(Instant value);
    // The value's day.
    QDate date() const;
    // Takes a day as the user's own choice, as the calendar does: reported when it moves the value.
    void pickDay(QDate day);

    // The latest day that can be chosen; none (an invalid date) by default.
    QDate maximumDate() const { return m_maximum; }
    void setMaximumDate(QDate day);

    // Takes in what the user typed, as when editing ends; for actions that do not take the focus.
    void commit();
    // Whether the text in the field cannot be read as a day the field takes.
    bool hasUnreadableText() const { return m_unreadable; }
    // Why the text is not taken; empty while it is readable.
    QString problem() const;
    // A red label showing problem() while the text is unreadable, hidden otherwise, for the
    // editor to place under the field. Owned by `parent` (or by whoever lays it out).
    QLabel* makeProblemLabel(QWidget* parent = nullptr);
    // A new column holding the field with its problem label under it, for a form's row.
    QWidget* withProblemBelow();

    // Opens the calendar at the day the field shows.
    void showCalendar();
    // The open calendar, if any.
    QCalendarWidget* calendarPopup() const;

    // `time` moved to `day`, at the same wall time of day; none outside the calendar's range.
    static std::optional<Instant> onDay(Instant time, QDate day, const Calendar& calendar);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    void stepBy(int steps) override;

signals:
    void valueEdited(tobaru::Instant value);
    // The text became unreadable, or readable again.
    void unreadableChanged(bool unreadable);

protected:
    StepEnabled stepEnabled() const override;
    QValidator::State validate(QString& input, int& pos) const override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The typed text's day, when the field takes it.
    std::optional<QDate> typedDay() const;
    // The day the field shows: the typed one while editing (none while it does not read).
    std::optional<QDate> shownDay() const;
    bool allowed(QDate day) const;
    void userEdited(const QString& text);
    void showValue();
    // Moves the value to `day` and reports it.
    void take(QDate day);
    void setUnreadable(bool unreadable);

    Calendar m_calendar;
    Formatting m_formatting;
    Instant m_value;
    QDate m_maximum;
    bool m_edited = false;
    bool m_unreadable = false;
    QPointer<QWidget> m_popup;
    // What was typed from the field's start on, key after key, and where the caret stood after it.
    QString m_run;
    int m_runEnd = -1;
};

} // namespace tobaru
