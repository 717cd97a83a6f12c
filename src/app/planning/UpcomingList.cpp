/*
 * Shows the upcoming reminder occurrences under day headings, painting each row itself, including
 * the Enter and Skip buttons drawn through the style on due occurrences. layoutEntries stores each
 * entry's top in m_tops, plus one trailing value for the total height, and painting, hit testing
 * and button geometry all read those offsets. Mouse state is kept as Hits (an entry index and an
 * optional action). The keyboard's place is kept as a ButtonPlace keyed by reminder, due date and
 * action, so it survives the entries being replaced. A click, Space or Return on a button emits
 * actionTriggered with the occurrence, and the context menu emits editRequested.
 */
#include "UpcomingList.h"

#include "kit/Color.h"
#include "kit/FocusRules.h"
#include "kit/Icons.h"
#include "kit/Typography.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QToolTip>

#include <algorithm>
#include <cstdlib>

namespace tobaru
{

namespace
{

// Pixel distances shared by layout, painting and button placement; entryHeight, buttonRect and
// paintEvent must agree on them.
constexpr int sectionSpacing = 14;
constexpr int itemSpacing = 4;
constexpr int rowPadding = 4;
constexpr int symbolSize = 22;
constexpr int columnSpacing = 12;
constexpr int amountWidth = 100;
constexpr int actionWidth = 104;
constexpr int buttonGap = 6;

QFont headingFont()
{
    QFont font = Typography::scaled(Typography::body(), 0.92);
    font.setWeight(QFont::DemiBold);
    return font;
}

QFont buttonFont()
{
    return Typography::scaled(Typography::body(), 0.9);
}

QString buttonText(UpcomingList::Action action)
{
    return action == UpcomingList::Action::enter ? QStringLiteral("Enter") : QStringLiteral("Skip");
}

} // namespace

UpcomingList::UpcomingList(QWidget* parent)
    : QWidget(parent)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Upcoming"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layoutEntries();
}

// Equal entries return early, so a refresh with nothing new keeps hover, press and the keyboard
// place untouched. The keyboard's stop index is recorded before the swap so that a replacement can
// be placed at the same position afterwards.
void UpcomingList::setEntries(const QList<Entry>& entries)
{
    if (entries == m_entries) {
        return;
    }
    const qsizetype wasAt = keyboardStop(keyboardStops());
    const std::optional<ButtonPlace> was = m_keyboard;
    const QList<std::pair<Hit, QString>> before = buttonKeys();
    m_entries = entries;
    // A button now where another due date's stood slid under the person's aim.
    for (const std::pair<Hit, QString>& now : buttonKeys()) {
        const auto stood = std::find_if(before.begin(), before.end(),
            [&now](const std::pair<Hit, QString>& old) { return old.first == now.first; });
        if (stood != before.end() && stood->second != now.second) {
            PressRules::noteSlid(this, now.second);
        }
    }
    m_hovered = {};
    m_pressed = {};
    // The keyboard place is matched by reminder, due date and action, so it is dropped only when
    // that exact button is gone or disabled.
    if (keyboardStop(keyboardStops()) < 0) {
        m_keyboard.reset();
        // Holding the keyboard, the list keeps a button marked: the one now in the place of the
        // button that went (its due date entered or skipped), else the first.
        if (window()->focusWidget() == this) {
            placeNear(std::max<qsizetype>(wasAt, 0), was ? was->reminderID : QUuid());
        }
    }
    layoutEntries();
    update();
}

// Both buttons share one size: the wider of the two labels plus 16 pixels, and the text height
// plus 6.
QSize UpcomingList::buttonSize() const
{
    const QFontMetrics metrics(buttonFont());
    const int text = std::max(
        metrics.horizontalAdvance(buttonText(Action::enter)), metrics.horizontalAdvance(buttonText(Action::skip)));
    return {text + 16, metrics.height() + 6};
}

// A worked occurrence height with body 17, caption 14 and buttons 22 high: text is 17 + 1 + 14 =
// 32, content is max(32, 26, 22) = 32, and the entry is 4 + 32 + 4 + 4 + 1 + 4 = 49.
int UpcomingList::entryHeight(const Entry& entry) const
{
    if (entry.kind == Entry::Kind::day) {
        return QFontMetrics(headingFont()).height() + itemSpacing;
    }
    const int text = QFontMetrics(Typography::body()).height() + 1 + QFontMetrics(Typography::caption()).height();
    const int content = std::max({text, symbolSize + 4, buttonSize().height()});
    // The row, then its divider, each followed by the section's spacing.
    return rowPadding + content + rowPadding + itemSpacing + 1 + itemSpacing;
}

// m_tops ends up one longer than m_entries, its last value being the total height. For example,
// day(20), occurrence(49), day(20) gives tops 0, 20 and 79 (69 plus the extra 10 between days) and
// a total of 99. The height never drops below 1, even with no entries.
void UpcomingList::layoutEntries()
{
    m_tops.clear();
    int y = 0;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (i > 0 && m_entries[i].kind == Entry::Kind::day) {
            // Days are further apart than the rows within one.
            y += sectionSpacing - itemSpacing;
        }
        m_tops.append(y);
        y += entryHeight(m_entries[i]);
    }
    m_tops.append(y);
    setFixedHeight(std::max(y, 1));
    updateGeometry();
}

// m_tops is never empty, because the constructor lays out at once and every layout appends the
// total.
QSize UpcomingList::sizeHint() const
{
    return {480, m_tops.back()};
}

QSize UpcomingList::minimumSizeHint() const
{
    return {320, m_tops.back()};
}

// Input method and accessibility tools that ask for the cursor rectangle are given the keyboard's
// button.
QVariant UpcomingList::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (query == Qt::ImCursorRectangle) {
        if (const auto button = keyboardButton()) {
            return buttonRect(button->first, button->second);
        }
    }
    return QWidget::inputMethodQuery(query);
}

// The upper bound leaves out the trailing total. With tops 0, 20, 79 and total 99, y = 70 finds 79
// at index 2 and returns entry 1, so the gap before a day heading belongs to the row above it.
qsizetype UpcomingList::entryAt(QPoint point) const
{
    if (m_entries.isEmpty() || point.y() < 0 || point.y() >= m_tops.back()) {
        return -1;
    }
    const auto next = std::upper_bound(m_tops.begin(), m_tops.end() - 1, point.y());
    return static_cast<qsizetype>(next - m_tops.begin()) - 1;
}

// Non-due or out-of-range entries give an empty rectangle, which contains no point. The row height
// drops the divider and its spacing (entry height − 9), and the button is centred in it. Skip sits
// flush right, with Enter one gap to its left.
QRect UpcomingList::buttonRect(qsizetype entry, Action action) const
{
    if (entry < 0 || entry >= m_entries.size() || m_entries[entry].kind != Entry::Kind::occurrence
        || !m_entries[entry].dueForAction) {
        return {};
    }
    const QSize size = buttonSize();
    const int rowHeight = entryHeight(m_entries[entry]) - 2 * itemSpacing - 1;
    const int y = m_tops[entry] + (rowHeight - size.height()) / 2;
    const int skipLeft = width() - size.width();
    const int left = action == Action::skip ? skipLeft : skipLeft - buttonGap - size.width();
    return {QPoint(left, y), size};
}

// Skip is always available on a due occurrence; Enter is not when the entry carries an
// enterRefusal, whose text the tooltip shows.
bool UpcomingList::isButtonEnabled(qsizetype entry, Action action) const
{
    if (entry < 0 || entry >= m_entries.size()) {
        return false;
    }
    const Entry& shown = m_entries[entry];
    return shown.kind == Entry::Kind::occurrence && shown.dueForAction
        && (action == Action::skip || !shown.enterRefusal);
}

// The entry may be −1 off the list. The action is set whenever the point lies in a drawn button,
// disabled or not, so callers check isButtonEnabled themselves.
UpcomingList::Hit UpcomingList::hitAt(QPoint point) const
{
    const qsizetype entry = entryAt(point);
    for (const Action action : {Action::enter, Action::skip}) {
        if (buttonRect(entry, action).contains(point)) {
            return {entry, action};
        }
    }
    return {entry, std::nullopt};
}

// Only entries from the one at the exposed top down to the exposed bottom are painted.
void UpcomingList::paintEvent(QPaintEvent* event)
{
    if (m_entries.isEmpty()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette pal = palette();
    const QRect exposed = event->rect();
    // The action column is at least actionWidth, and wider if two buttons and their gap need more.
    const int actionArea = std::max(actionWidth, 2 * buttonSize().width() + buttonGap);
    const QFontMetrics body(Typography::body());
    const QFontMetrics caption(Typography::caption());
    const QFont amountFont = Typography::withMonospacedDigits(Typography::body());

    // The focus ring is drawn only while the widget has focus, even though the keyboard place is
    // kept when focus leaves.
    const auto keyboard = hasFocus() ? keyboardButton() : std::nullopt;
    qsizetype first = std::max<qsizetype>(entryAt(QPoint(0, exposed.top())), 0);
    for (qsizetype i = first; i < m_entries.size() && m_tops[i] <= exposed.bottom(); ++i) {
        const Entry& entry = m_entries[i];
        const int top = m_tops[i];
        if (entry.kind == Entry::Kind::day) {
            painter.setFont(headingFont());
            painter.setPen(entry.overdue ? Color::red() : Color::secondary(pal));
            const int height = QFontMetrics(headingFont()).height();
            painter.drawText(QRect(0, top, width(), height), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(headingFont()).elidedText(entry.text, Qt::ElideRight, width()));
            continue;
        }
        const int rowHeight = entryHeight(entry) - 2 * itemSpacing - 1;
        const QRect row(0, top, width(), rowHeight);

        const qreal ratio = devicePixelRatioF();
        const QPixmap symbol = Icons::pixmap(entry.symbolName, symbolSize, entry.symbolColor, ratio);
        painter.drawPixmap(QPoint(0, row.center().y() - symbolSize / 2), symbol);

        const int textLeft = symbolSize + columnSpacing;
        const int amountRight = width() - actionArea - columnSpacing;
        // The figure keeps its whole width, more than the usual column if it needs it; the
        // names give way.
        const int amountColumn = std::max(amountWidth, QFontMetrics(amountFont).horizontalAdvance(entry.amountText));
        const int textWidth = std::max(0, amountRight - amountColumn - columnSpacing - textLeft);
        const int textHeight = body.height() + 1 + caption.height();
        const int textTop = row.center().y() - textHeight / 2;
        painter.setFont(Typography::body());
        painter.setPen(pal.color(QPalette::WindowText));
        painter.drawText(QRect(textLeft, textTop, textWidth, body.height()), Qt::AlignLeft | Qt::AlignVCenter,
            body.elidedText(entry.text, Qt::ElideRight, textWidth));
        painter.setFont(Typography::caption());
        painter.setPen(Color::secondary(pal));
        painter.drawText(QRect(textLeft, textTop + body.height() + 1, textWidth, caption.height()),
            Qt::AlignLeft | Qt::AlignVCenter, caption.elidedText(entry.subtitle, Qt::ElideRight, textWidth));

        painter.setFont(amountFont);
        painter.setPen(pal.color(QPalette::WindowText));
        const int amountLeft = textLeft + textWidth + columnSpacing;
        // The amount is right-aligned so that it ends at amountRight whatever the width of the
        // names.
        painter.drawText(QRect(amountLeft, row.top(), std::max(amountColumn, amountRight - amountLeft), row.height()),
            Qt::AlignRight | Qt::AlignVCenter, entry.amountText);

        if (entry.dueForAction) {
            for (const Action action : {Action::enter, Action::skip}) {
                QStyleOptionButton option;
                option.initFrom(this);
                option.rect = buttonRect(i, action);
                option.text = buttonText(action);
                option.state = QStyle::State_Raised;
                if (isButtonEnabled(i, action)) {
                    option.state |= QStyle::State_Enabled;
                    if (m_hovered == Hit {i, action}) {
                        option.state |= QStyle::State_MouseOver;
                    }
                    if (m_pressed == Hit {i, action} && m_hovered == m_pressed) {
                        option.state |= QStyle::State_Sunken;
                    }
                    if (keyboard == std::pair(i, action)) {
                        option.state |= QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
                    }
                } else {
                    // A disabled button is drawn without State_Enabled and in the disabled colour
                    // group, and it never shows hover, press or focus.
                    option.palette.setCurrentColorGroup(QPalette::Disabled);
                }
                painter.setFont(buttonFont());
                option.fontMetrics = QFontMetrics(buttonFont());
                style()->drawControl(QStyle::CE_PushButton, &option, &painter, this);
            }
        } else {
            // An occurrence that is not yet due shows a muted "Scheduled" label in place of the
            // buttons.
            painter.setFont(Typography::caption());
            painter.setPen(Color::tertiary(pal));
            painter.drawText(QRect(width() - actionWidth, row.top(), actionWidth, row.height()), Qt::AlignCenter,
                QStringLiteral("Scheduled"));
        }

        painter.setPen(Color::separator(pal));
        const int divider = row.bottom() + 1 + itemSpacing;
        painter.drawLine(QPoint(0, divider), QPoint(width(), divider));
    }
}

void UpcomingList::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const Hit hit = hitAt(event->position().toPoint());
    // A press counts only on an enabled button; a press anywhere else clears any earlier pressed
    // state.
    m_pressed = hit.action && isButtonEnabled(hit.entry, *hit.action) ? hit : Hit {};
    if (m_pressed.action) {
        // The keyboard goes where the mouse went, so Return next acts on what was clicked.
        placeKeyboard(m_pressed);
    }
    update();
}

void UpcomingList::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // The pressed state is cleared before emitting, and the action fires only when the release
    // lands on the same button as the press, as with a push button.
    const Hit pressed = m_pressed;
    m_pressed = {};
    update();
    if (pressed.action && hitAt(event->position().toPoint()) == pressed) {
        emit actionTriggered(m_entries[pressed.entry].occurrence, *pressed.action);
    }
}

void UpcomingList::mouseMoveEvent(QMouseEvent* event)
{
    // Only buttons count as hovered, so moving across text or amounts repaints nothing.
    const Hit hit = hitAt(event->position().toPoint());
    const Hit hovered = hit.action ? hit : Hit {};
    if (hovered != m_hovered) {
        m_hovered = hovered;
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void UpcomingList::leaveEvent(QEvent* event)
{
    m_hovered = {};
    update();
    QWidget::leaveEvent(event);
}

// Stops run in reading order: rows from top to bottom, Enter before Skip within each row, with
// refused Enter buttons left out. Both Left/Right stepping and the keyboard index depend on this
// order.
QList<UpcomingList::Hit> UpcomingList::keyboardStops() const
{
    QList<Hit> stops;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        for (const Action action : {Action::enter, Action::skip}) {
            if (isButtonEnabled(i, action)) {
                stops.append(Hit {i, action});
            }
        }
    }
    return stops;
}

// The place is found by identity, not by position, so it follows its button when the rows above it
// change; −1 means no place or a button that is no longer there.
qsizetype UpcomingList::keyboardStop(const QList<Hit>& stops) const
{
    if (!m_keyboard) {
        return -1;
    }
    const auto found = std::find_if(stops.begin(), stops.end(), [this](const Hit& stop) {
        const Entry& entry = m_entries[stop.entry];
        return entry.reminderID == m_keyboard->reminderID && entry.due == m_keyboard->due
            && stop.action == m_keyboard->action;
    });
    return found == stops.end() ? -1 : static_cast<qsizetype>(found - stops.begin());
}

UpcomingList::ButtonPlace UpcomingList::placeOf(const Hit& stop) const
{
    return {m_entries[stop.entry].reminderID, m_entries[stop.entry].due, *stop.action};
}

void UpcomingList::placeKeyboard(const Hit& stop)
{
    m_keyboard = placeOf(stop);
}

// Example: stops A-Enter, A-Skip, B-Enter, B-Skip, at 0, passing over A. The forward search lands
// on index 2, B-Enter. If every stop belongs to A, the clamped index itself is used.
void UpcomingList::placeNear(qsizetype at, const QUuid& passOver)
{
    const QList<Hit> stops = keyboardStops();
    if (stops.isEmpty()) {
        return;
    }
    at = std::clamp<qsizetype>(at, 0, stops.size() - 1);
    // A second Return must not book the next due date of the reminder just entered: another
    // reminder's button, after the place or else before it, when there is one.
    const auto other = [&](qsizetype i) { return m_entries[stops[i].entry].reminderID != passOver; };
    qsizetype found = -1;
    for (qsizetype i = at; found < 0 && i < stops.size(); ++i) {
        found = other(i) ? i : -1;
    }
    for (qsizetype i = at - 1; found < 0 && i >= 0; --i) {
        found = other(i) ? i : -1;
    }
    placeKeyboard(stops[found < 0 ? at : found]);
}

// Returns the key of the enabled button under a point, or of the keyboard's button when no point
// is given, and empty text when there is none.
QString UpcomingList::pressKey(std::optional<QPoint> at) const
{
    std::optional<Hit> stop;
    if (at) {
        const Hit hit = hitAt(*at);
        if (hit.action && isButtonEnabled(hit.entry, *hit.action)) {
            stop = hit;
        }
    } else if (const auto button = keyboardButton()) {
        stop = Hit {button->first, button->second};
    }
    if (!stop) {
        return {};
    }
    return keyOf(*stop);
}

QList<std::pair<UpcomingList::Hit, QString>> UpcomingList::buttonKeys() const
{
    QList<std::pair<Hit, QString>> keys;
    for (const Hit& stop : keyboardStops()) {
        keys.append({stop, keyOf(stop)});
    }
    return keys;
}

// The key joins reminder id, due time in microseconds and action, so one button keeps its key
// across entry swaps and differs from any other.
QString UpcomingList::keyOf(const Hit& stop) const
{
    const ButtonPlace place = placeOf(stop);
    return QStringLiteral("%1 %2 %3")
        .arg(place.reminderID.toString(), QString::number(place.due.microseconds()),
            place.action == Action::enter ? QStringLiteral("enter") : QStringLiteral("skip"));
}

std::optional<std::pair<qsizetype, UpcomingList::Action>> UpcomingList::keyboardButton() const
{
    const QList<Hit> stops = keyboardStops();
    const qsizetype at = keyboardStop(stops);
    if (at < 0) {
        return std::nullopt;
    }
    return std::pair(stops[at].entry, *stops[at].action);
}

// Column steps walk the flat stop list, so Right from a row's Skip goes on to the next row's
// Enter. With no place yet, any step just lands on the first stop, or the last when moving back.
void UpcomingList::moveKeyboard(int rows, int columns)
{
    const QList<Hit> stops = keyboardStops();
    if (stops.isEmpty()) {
        return;
    }
    qsizetype at = keyboardStop(stops);
    if (at < 0) {
        // Without a place, the first step lands on the first button, or the last going back.
        at = rows < 0 || columns < 0 ? stops.size() - 1 : 0;
        rows = 0;
        columns = 0;
    }
    if (columns != 0) {
        at = std::clamp<qsizetype>(at + columns, 0, stops.size() - 1);
    }
    // A row step goes to the nearest stop of the next row with buttons, the same button where
    // it has one.
    for (int step = 0; step < std::abs(rows); ++step) {
        // The scan runs from the current stop in the step's direction up to the first stop of
        // another entry. That row's stop with the same action is then preferred, else the scan's
        // stop is kept. At the first or last row the loop stops without moving.
        const qsizetype row = stops[at].entry;
        const Action action = *stops[at].action;
        qsizetype next = at;
        for (qsizetype k = at; k >= 0 && k<stops.size(); k += rows> 0 ? 1 : -1) {
            if (stops[k].entry != row) {
                next = k;
                break;
            }
        }
        if (next == at) {
            break;
        }
        const qsizetype nextRow = stops[next].entry;
        at = next;
        for (qsizetype k = 0; k < stops.size(); ++k) {
            if (stops[k].entry == nextRow && stops[k].action == action) {
                at = k;
            }
        }
    }
    placeKeyboard(stops[at]);
    FocusRules::scrollIntoView(this, buttonRect(stops[at].entry, *stops[at].action));
    update();
}

// Arrow keys move the keyboard place; Space, Return and Enter act on its button. Other keys go to
// QWidget so that they can reach the parents.
void UpcomingList::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
        moveKeyboard(-1, 0);
        return;
    case Qt::Key_Down:
        moveKeyboard(1, 0);
        return;
    case Qt::Key_Left:
        moveKeyboard(0, -1);
        return;
    case Qt::Key_Right:
        moveKeyboard(0, 1);
        return;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (const auto button = keyboardButton()) {
            // A button scrolled out of sight (with the wheel, say) is brought back first: the
            // key never acts on one the user can't see.
            const QRect place = buttonRect(button->first, button->second);
            if (!FocusRules::isInView(this, place)) {
                FocusRules::scrollIntoView(this, place);
                return;
            }
            emit actionTriggered(m_entries[button->first].occurrence, button->second);
        }
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void UpcomingList::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // However the keyboard comes, it lands on a button that shows: the first when none is placed
    // (the last going back); a click then places its own.
    if (!m_keyboard) {
        // With no stops, a Backtab gives −1 here, but placeNear returns before using it.
        placeNear(event->reason() == Qt::BacktabFocusReason ? keyboardStops().size() - 1 : 0, QUuid());
    }
    // Reached other than by a click, the list shows the button the keys act on, wherever the
    // rule for the whole widget left the page.
    const auto button = keyboardButton();
    if (button && FocusRules::scrollsOnFocus(event->reason())) {
        FocusRules::scrollIntoView(this, buttonRect(button->first, button->second));
    }
    update();
}

void UpcomingList::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

// The menu is offered on every occurrence row, due or not, but not on day headings. The reminder
// id is copied before the menu runs, because the entries may change while it is open.
void UpcomingList::contextMenuEvent(QContextMenuEvent* event)
{
    const qsizetype entry = entryAt(event->pos());
    if (entry < 0 || m_entries[entry].kind != Entry::Kind::occurrence) {
        return;
    }
    const QUuid reminderID = m_entries[entry].reminderID;
    QMenu menu(this);
    connect(menu.addAction(QStringLiteral("Edit Reminder…")), &QAction::triggered, this,
        [this, reminderID] { emit editRequested(reminderID); });
    menu.exec(event->globalPos());
}

// Tooltips are always taken here. The refusal text shows only over an Enter button that has one;
// anywhere else the tooltip is hidden and the event ignored. hit.action is set only inside a real
// button's rectangle, so the entry index is valid there.
bool UpcomingList::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const Hit hit = hitAt(help->pos());
        if (hit.action == Action::enter && m_entries[hit.entry].enterRefusal) {
            QToolTip::showText(help->globalPos(), *m_entries[hit.entry].enterRefusal, this);
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    return QWidget::event(event);
}

// Heights come from font metrics, so a font or style change lays the rows out again.
void UpcomingList::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        layoutEntries();
    }
}

} // namespace tobaru
