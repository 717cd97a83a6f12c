#include "DateField.h"

#include "Color.h"
#include "Icons.h"
#include "ProblemLabel.h"
#include "ShortDate.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QVBoxLayout>

namespace tobaru
{

DateField::DateField(const Calendar& calendar, QWidget* parent)
    : QAbstractSpinBox(parent)
    , m_calendar(calendar)
{
    // The base keeps no value of its own: the text is ours, and Up and Down come to stepBy.
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    QAction* open = lineEdit()->addAction(Icons::icon(u"calendar"), QLineEdit::TrailingPosition);
    open->setToolTip(QStringLiteral("Choose a Date"));
    connect(open, &QAction::triggered, this, &DateField::showCalendar);
    connect(lineEdit(), &QLineEdit::textEdited, this, &DateField::userEdited);
    connect(this, &QAbstractSpinBox::editingFinished, this, &DateField::commit);
    showValue();
}

DateField::~DateField() = default;

void DateField::setValue(Instant value)
{
    if (m_edited && value == m_value) {
        return;
    }
    m_value = value;
    showValue();
}

QDate DateField::date() const
{
    const DateComponents day = m_calendar.components(m_value);
    return QDate(day.year, day.month, day.day);
}

void DateField::pickDay(QDate day)
{
    if (!day.isValid()) {
        return;
    }
    take(m_maximum.isValid() ? std::min(day, m_maximum) : day);
}

void DateField::setMaximumDate(QDate day)
{
    m_maximum = day;
    if (m_edited) {
        userEdited(lineEdit()->text());
    }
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

bool DateField::allowed(QDate day) const
{
    return !m_maximum.isValid() || day <= m_maximum;
}

std::optional<QDate> DateField::typedDay() const
{
    const std::optional<QDate> day = ShortDate::read(lineEdit()->text(), date(), m_formatting).day;
    if (!day || !allowed(*day) || !onDay(m_value, *day, m_calendar)) {
        return std::nullopt;
    }
    return day;
}

std::optional<QDate> DateField::shownDay() const
{
    return m_edited && !lineEdit()->text().trimmed().isEmpty() ? typedDay() : date();
}

void DateField::userEdited(const QString& text)
{
    m_edited = true;
    setUnreadable(!text.trimmed().isEmpty() && !typedDay());
    if (m_unreadable) {
        // The reason changes with the text while it stays unreadable (no date, then too late).
        setToolTip(problem());
    }
}

void DateField::commit()
{
    if (!m_edited) {
        return;
    }
    // Unreadable text stays as typed, so nothing the user cannot see is taken in its place.
    if (m_unreadable) {
        return;
    }
    const std::optional<QDate> day = typedDay();
    if (!day) {
        // Emptied: the value comes back.
        showValue();
        return;
    }
    take(*day);
}

void DateField::take(QDate day)
{
    const std::optional<Instant> moved = onDay(m_value, day, m_calendar);
    const bool changed = moved && *moved != m_value;
    if (changed) {
        m_value = *moved;
    }
    showValue();
    if (changed) {
        emit valueEdited(m_value);
    }
}

void DateField::showValue()
{
    m_edited = false;
    m_run.clear();
    m_runEnd = -1;
    setUnreadable(false);
    lineEdit()->setText(ShortDate::text(m_value, m_calendar, m_formatting));
}

QString DateField::problem() const
{
    if (!m_unreadable) {
        return {};
    }
    const std::optional<QDate> day = ShortDate::read(lineEdit()->text(), date(), m_formatting).day;
    if (day && !allowed(*day)) {
        const Instant latest = onDay(m_value, m_maximum, m_calendar).value_or(m_value);
        return QStringLiteral("Enter a date no later than %1.").arg(ShortDate::text(latest, m_calendar, m_formatting));
    }
    return QStringLiteral("Enter a date, such as %1.").arg(ShortDate::text(m_value, m_calendar, m_formatting));
}

QLabel* DateField::makeProblemLabel(QWidget* parent)
{
    return ProblemLabel::following(this, &DateField::unreadableChanged, lineEdit(), parent);
}

QWidget* DateField::withProblemBelow()
{
    auto* column = new QWidget;
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(2);
    stack->addWidget(this);
    stack->addWidget(makeProblemLabel());
    return column;
}

void DateField::setUnreadable(bool unreadable)
{
    if (unreadable == m_unreadable) {
        return;
    }
    m_unreadable = unreadable;
    Color::setTextColor(*lineEdit(), QPalette::Text, unreadable ? Color::red() : QColor());
    setToolTip(problem());
    emit unreadableChanged(unreadable);
}

QValidator::State DateField::validate(QString&, int&) const
{
    // Any text may be typed; it is read whole when editing ends. Never Acceptable, so the base
    // does not try to take a value of its own from it.
    return QValidator::Intermediate;
}

QAbstractSpinBox::StepEnabled DateField::stepEnabled() const
{
    if (m_unreadable) {
        return StepNone;
    }
    const std::optional<QDate> day = shownDay();
    if (!day) {
        return StepNone;
    }
    return allowed(day->addDays(1)) ? StepUpEnabled | StepDownEnabled : StepDownEnabled;
}

void DateField::stepBy(int steps)
{
    const std::optional<QDate> from = shownDay();
    if (!from) {
        return;
    }
    // The part of the date the caret is in, or the next one after it.
    const auto partAt = [this](int position) {
        const ShortDate::Reading shown = ShortDate::read(lineEdit()->text(), date(), m_formatting);
        for (const ShortDate::Section& section : shown.sections) {
            if (position <= section.end) {
                return section.field;
            }
        }
        return ShortDate::Field::day;
    };
    const ShortDate::Field part = partAt(lineEdit()->cursorPosition());
    QDate next;
    switch (part) {
    case ShortDate::Field::day:
        next = from->addDays(steps);
        break;
    case ShortDate::Field::month:
        next = from->addMonths(steps);
        break;
    case ShortDate::Field::year:
        next = from->addYears(steps);
        break;
    }
    if (!next.isValid() || next.year() < 1 || next.year() > 9999) {
        return;
    }
    pickDay(next);
    // The caret stays in the part it stepped.
    for (const ShortDate::Section& section : ShortDate::read(lineEdit()->text(), date(), m_formatting).sections) {
        if (section.field == part) {
            lineEdit()->setCursorPosition(static_cast<int>(section.end));
            break;
        }
    }
}

void DateField::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F4 || (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier))) {
        event->accept();
        showCalendar();
        return;
    }
    // A digit typed on a digit takes its place, as a separator on a separator does, so a month
    // typed on the month after Home reads as typed.
    QLineEdit* line = lineEdit();
    const QString typed = event->text();
    const int at = line->cursorPosition();
    const bool typing = typed.size() == 1 && typed.front().isPrint()
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const auto mark = [](QChar c) { return c.isPunct() || c.isSpace(); };
    // What is typed from the start of the field on, key after key, is kept aside: once it has
    // begun a second part it is a date typed whole, taken as typed with nothing of the old one
    // after it (so Home and "11/1" over "12/14/2026" is November 1, not November 14, and
    // "11/1/2026" is not "11/1/2026/2026"). A first part alone still takes the old one's place.
    const bool running = typing && !line->hasSelectedText() && (at == 0 || at == m_runEnd);
    if (!running || at == 0) {
        m_run.clear();
        m_runEnd = -1;
    }
    if (typing && !line->hasSelectedText() && at < line->text().size()) {
        const QChar c = typed.front();
        const QChar under = line->text().at(at);
        if ((c.isDigit() && under.isDigit()) || (mark(c) && mark(under))) {
            line->setSelection(at, 1);
        }
    }
    QAbstractSpinBox::keyPressEvent(event);
    if (!running) {
        return;
    }
    m_run += typed;
    m_runEnd = line->cursorPosition();
    int parts = 0;
    for (qsizetype i = 0; i < m_run.size(); ++i) {
        if (!mark(m_run[i]) && (i == 0 || mark(m_run[i - 1]))) {
            ++parts;
        }
    }
    if (parts >= 2 && line->text() != m_run) {
        line->setText(m_run);
        m_runEnd = line->cursorPosition();
        userEdited(m_run);
    }
}

void DateField::showCalendar()
{
    if (calendarPopup()) {
        return;
    }
    // The calendar opens on what is typed, when it reads.
    commit();
    auto* popup = new QFrame(this, Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* calendar = new QCalendarWidget;
    calendar->setObjectName(QStringLiteral("calendar"));
    if (m_maximum.isValid()) {
        calendar->setMaximumDate(m_maximum);
    }
    calendar->setSelectedDate(date());
    layout->addWidget(calendar);
    // A click, or Return on the day the arrows reached, takes the day; Escape closes.
    const auto chosen = [this, popup](QDate day) {
        popup->close();
        pickDay(day);
    };
    connect(calendar, &QCalendarWidget::clicked, popup, chosen);
    connect(calendar, &QCalendarWidget::activated, popup, chosen);

    popup->adjustSize();
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen* shown = screen()) {
        const QRect room = shown->availableGeometry();
        if (at.y() + popup->height() > room.bottom()) {
            at.setY(mapToGlobal(QPoint(0, 0)).y() - popup->height());
        }
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - popup->width())));
    }
    popup->move(at);
    m_popup = popup;
    popup->show();
    calendar->setFocus(Qt::PopupFocusReason);
}

QCalendarWidget* DateField::calendarPopup() const
{
    // A closed calendar is deleted once the event loop comes round.
    return m_popup && m_popup->isVisible() ? m_popup->findChild<QCalendarWidget*>() : nullptr;
}

QSize DateField::sizeHint() const
{
    ensurePolished();
    // The widest day the layout shows (two-digit days and months, a four-digit year), with
    // room for the calendar button.
    const Instant wide = m_calendar.date(2088, 12, 28, 12).value_or(m_value);
    const QFontMetrics metrics = fontMetrics();
    const int text = metrics.horizontalAdvance(ShortDate::text(wide, m_calendar, m_formatting));
    const int button = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this) + 8;
    const QSize contents(text + metrics.horizontalAdvance(u' ') * 2 + button, lineEdit()->sizeHint().height());
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_SpinBox, &option, contents, this);
}

QSize DateField::minimumSizeHint() const
{
    return sizeHint();
}

} // namespace tobaru
