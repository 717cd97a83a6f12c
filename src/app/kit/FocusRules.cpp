#include "FocusRules.h"

#include "DefaultKeys.h"
#include "RowKeys.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QTextEdit>
#include <QToolButton>

namespace tobaru
{

namespace
{

// Whether the wheel steps the value of `widget`: a spin box (a date, a number) or a picker.
bool changesWithWheel(const QObject* widget)
{
    return qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QComboBox*>(widget);
}

// Whether the style draws `button` without any mark of the focus.
bool marksNoFocus(const QAbstractButton& button)
{
    // A style sheet draws its own focus rectangle.
    if (!button.styleSheet().isEmpty()) {
        return false;
    }
    // A flat button draws no frame to mark. The kit's style marks the focus on a default button
    // inside its fill, where a ring in the accent colour would not show.
    if (const auto* push = qobject_cast<const QPushButton*>(&button)) {
        return push->isFlat();
    }
    const auto* tool = qobject_cast<const QToolButton*>(&button);
    return tool && tool->autoRaise();
}

// Whether the focus moves for `reason` only to come back as it was: the window losing or regaining
// the activation, a pop-up opening or closing.
bool comesBack(Qt::FocusReason reason)
{
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

// What one window remembers for the keyboard's return: the widget holding its focus (while
// another window is active too), and a control that lost it by being disabled, with where the
// focus went then.
class KeyboardMemory : public QObject
{
public:
    static KeyboardMemory* find(QWidget* window)
    {
        return static_cast<KeyboardMemory*>(window->findChild<QObject*>(name(), Qt::FindDirectChildrenOnly));
    }
    static KeyboardMemory& of(QWidget* window)
    {
        if (KeyboardMemory* memory = find(window)) {
            return *memory;
        }
        auto* memory = new KeyboardMemory;
        memory->setObjectName(name());
        memory->setParent(window);
        return *memory;
    }

    QPointer<QWidget> last;
    // The widget holding the focus the person put there.
    QPointer<QWidget> chosen;
    QPointer<QWidget> away;
    QPointer<QWidget> movedTo;
    // The place (a sheet, an alert, a panel, a gate screen) whose default look a button holding
    // the keyboard has, with the place's own default button, to be given back to it.
    QPointer<QWidget> lentFrom;
    QPointer<QPushButton> primary;
    // The widget the keyboard went to first, as the window first opened, once it has.
    QPointer<QWidget> opening;
    bool opened = false;

private:
    static QString name() { return QStringLiteral("keyboardMemory"); }
};

// The place around `widget` whose push buttons Return chooses among: a sheet or alert, or a part
// of a window that keeps a default button of its own (a pop-up panel, a gate screen). Null when
// it is in none, as in the main window's screens.
QWidget* placeOf(QWidget* widget)
{
    for (QWidget* up = widget; up; up = up->isWindow() ? nullptr : up->parentWidget()) {
        if ((up->isWindow() && qobject_cast<QDialog*>(up))
            || up->findChild<DefaultKeys*>(QString(), Qt::FindDirectChildrenOnly)) {
            return up;
        }
    }
    return nullptr;
}

// In each place the default look goes with Return: to the push button holding the keyboard, back
// to the place's own once a field holds it, or once the keyboard has left the place.
void followDefault(QWidget* widget, KeyboardMemory& memory)
{
    QWidget* place = placeOf(widget);
    const auto* button = qobject_cast<QAbstractButton*>(widget);
    const bool pressed = place && button && FocusRules::takesReturn(*button);
    if (memory.lentFrom && (memory.lentFrom != place || !pressed)) {
        const QList<QPushButton*> buttons = FocusRules::placeButtons(*memory.lentFrom);
        for (QPushButton* each : buttons) {
            each->setDefault(each == memory.primary);
        }
        memory.lentFrom = nullptr;
    }
    if (!pressed) {
        return;
    }
    const QList<QPushButton*> buttons = FocusRules::placeButtons(*place);
    if (!memory.lentFrom) {
        const auto found
            = std::find_if(buttons.begin(), buttons.end(), [](const QPushButton* each) { return each->isDefault(); });
        memory.primary = found == buttons.end() ? nullptr : *found;
        memory.lentFrom = place;
    }
    for (QPushButton* each : buttons) {
        each->setDefault(each == widget);
    }
}

} // namespace

bool FocusRules::takesReturn(const QAbstractButton& button)
{
    // One of a choice (an option, a segment, a sheet's type or symbol), chosen with the arrows or
    // Space, is a field where its window has a primary action, a default button that shows: Return
    // runs that. Elsewhere Return chooses it, as Space does.
    const bool choice
        = button.isCheckable() && (button.autoExclusive() || (button.group() && button.group()->exclusive()));
    if (choice) {
        const QList<QPushButton*> buttons = placeButtons(const_cast<QAbstractButton&>(button));
        return std::none_of(buttons.begin(), buttons.end(),
            [](const QPushButton* each) { return each->isDefault() && each->isVisible(); });
    }
    // A check box, or an option of its own, is a field.
    return !qobject_cast<const QCheckBox*>(&button) && !qobject_cast<const QRadioButton*>(&button);
}

QList<QPushButton*> FocusRules::placeButtons(QWidget& widget)
{
    QWidget* place = placeOf(&widget);
    if (!place) {
        return {};
    }
    QList<QPushButton*> buttons = place->findChildren<QPushButton*>();
    // Not those of a window over it, nor of a place of their own inside it.
    buttons.removeIf([place](QPushButton* button) { return placeOf(button) != place; });
    return buttons;
}

void FocusRules::followFocus(QWidget* widget, QEvent* event)
{
    QWidget* window = widget->window();
    switch (event->type()) {
    case QEvent::FocusIn: {
        KeyboardMemory& memory = KeyboardMemory::of(window);
        memory.last = widget;
        if (!memory.opened) {
            memory.opened = true;
            memory.opening = widget;
        }
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (isPersonsChoice(reason)) {
            memory.chosen = widget;
        } else if (!comesBack(reason)) {
            memory.chosen = nullptr;
        }
        // Return and Space act on what holds the keyboard, however it came there: it shows.
        window->setAttribute(Qt::WA_KeyboardFocusChange);
        followDefault(widget, memory);
        // The keyboard moved on: the control that went away no longer gets it back.
        if (memory.away && widget != memory.movedTo && widget != memory.away) {
            memory.away = nullptr;
        }
        break;
    }
    case QEvent::FocusOut: {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (KeyboardMemory* memory = KeyboardMemory::find(window); memory && !comesBack(reason)) {
            if (memory->last == widget) {
                memory->last = nullptr;
            }
            // A list opening from a picker takes the focus twice, the window's staying on the picker.
            if (memory->chosen == widget && window->focusWidget() != widget) {
                memory->chosen = nullptr;
            }
        }
        // Qt moves the focus off a control as it disables it, before telling it so.
        m_disabling = widget->isEnabled() ? nullptr : widget;
        break;
    }
    case QEvent::EnabledChange: {
        KeyboardMemory* memory = KeyboardMemory::find(window);
        if (!memory) {
            break;
        }
        if (!widget->isEnabled()) {
            // In a window behind a question the focus moves without events: the control still
            // held it, and the window's focus is elsewhere now.
            const bool leaving = m_disabling == widget;
            if (leaving) {
                m_disabling = nullptr;
            }
            const bool held = leaving || (memory->last == widget && window->focusWidget() != widget);
            if (held) {
                memory->away = widget;
                memory->movedTo = window->focusWidget();
            }
        } else if (memory->away == widget && window->focusWidget() == memory->movedTo && widget->isVisible()
            && (widget->focusPolicy() & Qt::TabFocus)) {
            memory->away = nullptr;
            widget->setFocus(Qt::OtherFocusReason);
        }
        break;
    }
    default:
        break;
    }
}

void FocusRules::noteInput(const QEvent& event)
{
    const Input was = m_input;
    if (event.type() == QEvent::KeyRelease) {
        // A button acts as its key comes up: the focus it gives then is the program's.
        m_input = Input::none;
        return;
    }
    if (event.type() != QEvent::KeyPress) {
        return;
    }
    const int key = static_cast<const QKeyEvent&>(event).key();
    m_input = key == Qt::Key_Tab || key == Qt::Key_Backtab ? Input::tab : Input::key;
    // What the program does once this key is handled is its own doing.
    if (was == Input::none) {
        QMetaObject::invokeMethod(
            this, [this] { m_input = Input::none; }, Qt::QueuedConnection);
    }
}

void FocusRules::noteClick(QWidget* widget)
{
    // A click on what holds the keyboard moves no focus, so no focus event tells: the focus the
    // program gave becomes the person's choice here.
    QWidget* window = widget->window();
    QWidget* focus = window->focusWidget();
    if (focus && focus->hasFocus() && (focus == widget || focus->isAncestorOf(widget))) {
        KeyboardMemory::of(window).chosen = focus;
    }
}

void FocusRules::openAnew(QWidget* window)
{
    // A window shown again opens anew: the keyboard goes where it went as the window first opened,
    // not back where it was. A pop-up's opener places its keyboard itself, each time.
    KeyboardMemory* memory = KeyboardMemory::find(window);
    if (!memory || !memory->opened || (window->windowType() != Qt::Window && window->windowType() != Qt::Dialog)) {
        return;
    }
    QWidget* opening = memory->opening;
    if (opening && opening->isVisibleTo(window) && opening->isEnabled() && (opening->focusPolicy() & Qt::TabFocus)) {
        opening->setFocus(Qt::OtherFocusReason);
    } else if (QWidget* focus = window->focusWidget()) {
        // Gone or out of reach: the window's activation gives the keyboard to its first stop.
        focus->clearFocus();
    }
}

bool FocusRules::isPersonsChoice(Qt::FocusReason reason) const
{
    switch (reason) {
    case Qt::MouseFocusReason:
        // Given by Qt alone, as the button goes down.
        return true;
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
        // The program gives these too, as when a button moves the caret on to what it made.
        return m_input == Input::tab;
    case Qt::ShortcutFocusReason:
        // A label's key, pressed to go to its field.
        return m_input == Input::key;
    default:
        return false;
    }
}

void FocusRules::scrollIntoView(QWidget* widget, QRect rect)
{
    if (rect.isEmpty()) {
        rect = widget->rect();
    }
    // From the innermost page out: each scrolls the part of the ones inside it that shows.
    for (QWidget* outer = widget; outer && !outer->isWindow(); outer = outer->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(outer->parentWidget());
        if (!area || !area->widget() || !area->widget()->isAncestorOf(widget)) {
            continue;
        }
        QRect inPage(widget->mapTo(area->widget(), rect.topLeft()), rect.size());
        // A rectangle larger than the page shows from its top: the page would otherwise stop at
        // whichever edge it reached first, its bottom when coming from above.
        inPage.setWidth(std::min(inPage.width(), area->viewport()->width()));
        inPage.setHeight(std::min(inPage.height(), area->viewport()->height()));
        // Margins as small as the rectangle allows.
        const int xMargin = std::clamp((area->viewport()->width() - inPage.width()) / 2, 0, 12);
        const int yMargin = std::clamp((area->viewport()->height() - inPage.height()) / 2, 0, 12);
        area->ensureVisible(
            inPage.center().x(), inPage.center().y(), inPage.width() / 2 + xMargin, inPage.height() / 2 + yMargin);
    }
}

bool FocusRules::isInView(QWidget* widget, QRect rect)
{
    if (rect.isEmpty()) {
        rect = widget->rect();
    }
    for (QWidget* outer = widget; outer && !outer->isWindow(); outer = outer->parentWidget()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(outer->parentWidget());
        if (!area || !area->viewport()->isAncestorOf(widget)) {
            continue;
        }
        const QRect inViewport(widget->mapTo(area->viewport(), rect.topLeft()), rect.size());
        const QRect seen = inViewport & area->viewport()->rect();
        if (seen.isEmpty() || (inViewport.height() <= area->viewport()->height() && seen.height() < inViewport.height())
            || (inViewport.width() <= area->viewport()->width() && seen.width() < inViewport.width())) {
            return false;
        }
    }
    return true;
}

void FocusRules::giveFocus(QWidget* widget, Qt::FocusReason reason)
{
    QList<QWidget*> waiting;
    for (QWidget* inner = widget; inner && !inner->isWindow(); inner = inner->parentWidget()) {
        if (inner->isHidden() && !inner->testAttribute(Qt::WA_WState_ExplicitShowHide)) {
            waiting.prepend(inner);
        }
    }
    for (QWidget* part : std::as_const(waiting)) {
        part->show();
    }
    widget->setFocus(reason);
}

bool FocusRules::scrollsOnFocus(Qt::FocusReason reason)
{
    return reason != Qt::MouseFocusReason && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}

FocusRules::FocusRules(QObject* parent)
    : QObject(parent)
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool FocusRules::eventFilter(QObject* watched, QEvent* event)
{
    if (event->spontaneous()) {
        noteInput(*event);
    }
    if (event->type() == QEvent::MouseButtonPress && event->spontaneous() && watched->isWidgetType()) {
        noteClick(static_cast<QWidget*>(watched));
    }
    if (event->type() == QEvent::Show && !event->spontaneous() && watched->isWidgetType()
        && static_cast<QWidget*>(watched)->isWindow()) {
        openAnew(static_cast<QWidget*>(watched));
        return false;
    }
    if (event->type() == QEvent::Hide && !event->spontaneous() && watched->isWidgetType()
        && static_cast<QWidget*>(watched)->isWindow()) {
        // A window shown again opens anew: the focus it gives back as it is activated is the
        // program's, not the choice the person had made before it was hidden.
        if (KeyboardMemory* memory = KeyboardMemory::find(static_cast<QWidget*>(watched))) {
            memory->chosen = nullptr;
        }
        return false;
    }
    if (event->type() == QEvent::Wheel && changesWithWheel(watched)) {
        auto* field = static_cast<QWidget*>(watched);
        const KeyboardMemory* memory = KeyboardMemory::find(field->window());
        // Passed on unhandled, the wheel goes to what holds the field: the page scrolls.
        if (!field->hasFocus() || !memory || memory->chosen != field) {
            event->ignore();
            return true;
        }
        return false;
    }
    if (event->type() == QEvent::Polish && changesWithWheel(watched)) {
        auto* field = static_cast<QWidget*>(watched);
        // The wheel gives no focus, or it would change the field it passes over.
        if (field->focusPolicy() == Qt::WheelFocus) {
            field->setFocusPolicy(Qt::StrongFocus);
        }
        return false;
    }
    if (event->type() == QEvent::Polish) {
        if (auto* view = qobject_cast<QAbstractItemView*>(watched)) {
            // Arrows move in a list; Tab leaves it.
            view->setTabKeyNavigation(false);
            // A table whose rows can't be chosen and have no keys of their own only shows
            // figures: Tab passes it as it passes a page.
            if (view->selectionMode() == QAbstractItemView::NoSelection
                && !view->findChild<RowKeys*>(QString(), Qt::FindDirectChildrenOnly)) {
                view->setFocusPolicy(Qt::NoFocus);
            }
            return false;
        }
        auto* area = qobject_cast<QAbstractScrollArea*>(watched);
        const bool control = qobject_cast<QTextEdit*>(watched) || qobject_cast<QPlainTextEdit*>(watched);
        if (area && !control) {
            area->setFocusPolicy(Qt::NoFocus);
        }
        return false;
    }
    if ((event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut
            || event->type() == QEvent::EnabledChange)
        && watched->isWidgetType()) {
        followFocus(static_cast<QWidget*>(watched), event);
    }
    if (event->type() == QEvent::FocusIn && watched->isWidgetType()) {
        // A mouse click lands on what shows already; a pop-up closing gives back the focus it took.
        if (scrollsOnFocus(static_cast<QFocusEvent*>(event)->reason())) {
            scrollIntoView(static_cast<QWidget*>(watched));
        }
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        // A button scrolled out of sight (with the wheel, say) is brought back first: the keys
        // never press one the user can't see.
        auto* button = qobject_cast<QAbstractButton*>(watched);
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool press = key->key() == Qt::Key_Space || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (button && press && button->hasFocus() && !isInView(button)) {
            scrollIntoView(button);
            return true;
        }
        // Taken before the button's own keys and its dialog's default button.
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (button && enter && !(key->modifiers() & ~Qt::KeypadModifier) && button->hasFocus()
            && takesReturn(*button)) {
            // Once a press, as Space: a key held down does not press again as it repeats.
            if (!key->isAutoRepeat()) {
                button->click();
            }
            return true;
        }
        return false;
    }
    if (event->type() != QEvent::Paint || watched == m_painting) {
        return false;
    }
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (!button || !button->hasFocus() || !button->window()->testAttribute(Qt::WA_KeyboardFocusChange)
        || !marksNoFocus(*button)) {
        return false;
    }
    // The button draws itself first, then the ring goes over it.
    m_painting = button;
    QCoreApplication::sendEvent(button, event);
    m_painting = nullptr;
    QPainter painter(button);
    QStyleOptionFocusRect option;
    option.initFrom(button);
    button->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, button);
    return true;
}

} // namespace tobaru
