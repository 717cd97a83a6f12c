#include "PressRules.h"

#include "FocusRules.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleHints>
#include <QTextEdit>
#include <QWindow>

namespace tobaru
{

namespace
{

PressRules::Clock& clockSlot()
{
    static PressRules::Clock clock = [] {
        static const QElapsedTimer started = [] {
            QElapsedTimer timer;
            timer.start();
            return timer;
        }();
        return started.elapsed();
    };
    return clock;
}

// Whether `key` does something each time it comes: it presses, chooses, opens, closes or deletes.
bool actsWhenHeld(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space || key == Qt::Key_Delete
        || key == Qt::Key_Backspace || key == Qt::Key_Escape;
}

// Whether `key` presses what holds the keyboard.
bool presses(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
}

// Whether `key` types in `focus`, held down as well: Space, Delete and Backspace in any field
// that takes text, Return too in a text area.
bool typesWith(const QWidget& focus, int key)
{
    const bool multiLine
        = (qobject_cast<const QTextEdit*>(&focus) && !static_cast<const QTextEdit&>(focus).isReadOnly())
        || (qobject_cast<const QPlainTextEdit*>(&focus) && !static_cast<const QPlainTextEdit&>(focus).isReadOnly());
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        return multiLine;
    }
    const auto* line = qobject_cast<const QLineEdit*>(&focus);
    const auto* spin = qobject_cast<const QAbstractSpinBox*>(&focus);
    const auto* combo = qobject_cast<const QComboBox*>(&focus);
    return multiLine || (line && !line->isReadOnly()) || (spin && !spin->isReadOnly())
        || (combo && combo->isEditable());
}

// Where the keys go now, as the window delivers them.
QWidget* keyReceiver()
{
    if (QWidget* grabber = QWidget::keyboardGrabber()) {
        return grabber;
    }
    if (QWidget* popup = QApplication::activePopupWidget()) {
        return popup->focusWidget() ? popup->focusWidget() : popup;
    }
    return QApplication::focusWidget();
}

QWidget* widgetOf(const QObject* window)
{
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    for (QWidget* widget : windows) {
        if (widget->windowHandle() == window) {
            return widget;
        }
    }
    return nullptr;
}

} // namespace

bool PressRules::Target::isSame(const Target& other) const
{
    return isValid() && other.isValid() && object == other.object && key == other.key && row == other.row;
}

PressRules::PressRules(QObject* parent)
    : QObject(parent)
{
    QCoreApplication::instance()->installEventFilter(this);
}

void PressRules::setClock(Clock clock)
{
    clockSlot() = std::move(clock);
}

const PressRules::Clock& PressRules::clock()
{
    return clockSlot();
}

bool PressRules::admit(const Target& target)
{
    if (!target.isValid()) {
        return true;
    }
    const qint64 now = clock()();
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    if (m_last && now - m_lastAt < interval && !target.isSame(*m_last)) {
        return false;
    }
    m_last = target;
    m_lastAt = now;
    return true;
}

PressRules::Target PressRules::keyTarget(QWidget* focus, int key)
{
    if (const auto* own = dynamic_cast<const PressTarget*>(focus)) {
        const QString place = own->pressKey(std::nullopt);
        return place.isEmpty() ? Target {} : Target {focus, place, {}};
    }
    if (auto* button = qobject_cast<QAbstractButton*>(focus)) {
        if (key == Qt::Key_Space || FocusRules::takesReturn(*button)) {
            return {button, button->text(), {}};
        }
    } else if (auto* view = qobject_cast<QAbstractItemView*>(focus)) {
        const QModelIndex current = view->currentIndex();
        return current.isValid() ? Target {view, {}, current.siblingAtColumn(0)} : Target {};
    }
    if (key == Qt::Key_Space) {
        return {};
    }
    // Return in a field or on a choice presses its sheet's default button.
    const QList<QPushButton*> buttons = FocusRules::dialogButtons(*focus->window());
    for (QPushButton* button : buttons) {
        if (button->isDefault() && button->isVisible() && button->isEnabled()) {
            return {button, button->text(), {}};
        }
    }
    return {};
}

PressRules::Target PressRules::mouseTarget(QWidget* leaf, QPoint inLeaf)
{
    for (QWidget* widget = leaf; widget; widget = widget->isWindow() ? nullptr : widget->parentWidget()) {
        const QPoint at = leaf->mapTo(widget, inLeaf);
        if (const auto* own = dynamic_cast<const PressTarget*>(widget)) {
            const QString place = own->pressKey(at);
            return place.isEmpty() ? Target {} : Target {widget, place, {}};
        }
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            return button->isEnabled() ? Target {button, button->text(), {}} : Target {};
        }
        auto* view = qobject_cast<QAbstractItemView*>(widget->parentWidget());
        if (view && view->viewport() == widget) {
            const QModelIndex row = view->indexAt(at);
            return row.isValid() ? Target {view, {}, row.siblingAtColumn(0)} : Target {};
        }
    }
    return {};
}

bool PressRules::isRepeat(const QKeyEvent& key) const
{
    // The desktop marks a held key's repeats, but now and then the toolkit misses the mark of one,
    // when the machine is busy: a release and a press of the keyboard's same key (its scan code) at
    // the very same instant, which no hand makes.
    return key.isAutoRepeat()
        || (key.type() != QEvent::KeyRelease && key.nativeScanCode() != 0
            && m_released == Stroke {key.nativeScanCode(), key.timestamp()});
}

bool PressRules::filterKey(QKeyEvent& key)
{
    QWidget* focus = keyReceiver();
    const int code = key.key();
    const bool repeat = isRepeat(key);
    m_released = key.type() == QEvent::KeyRelease ? std::optional(Stroke {key.nativeScanCode(), key.timestamp()})
                                                  : std::nullopt;
    // A held key's repeats, its releases among them, go nowhere unless they type.
    if (repeat && actsWhenHeld(code)) {
        return !(focus && typesWith(*focus, code));
    }
    if (key.type() != QEvent::KeyPress || !presses(code) || (key.modifiers() & ~Qt::KeypadModifier) || !focus
        || QApplication::activePopupWidget()) {
        return false;
    }
    return !admit(keyTarget(focus, code));
}

bool PressRules::filterMouse(QObject* window, QMouseEvent& mouse)
{
    if (mouse.button() != Qt::LeftButton || QApplication::activePopupWidget()) {
        return false;
    }
    if (mouse.type() == QEvent::MouseButtonRelease && m_swallowRelease) {
        m_swallowRelease = false;
        return true;
    }
    QWidget* top = widgetOf(window);
    if (!top) {
        return false;
    }
    const QPoint inTop = mouse.position().toPoint();
    QWidget* leaf = QWidget::mouseGrabber();
    if (!leaf) {
        leaf = top->childAt(inTop);
    }
    if (!leaf) {
        leaf = top;
    }
    const QPoint inLeaf = leaf->mapFromGlobal(top->mapToGlobal(inTop));
    // With Shift or Ctrl held a click on a row extends the rows chosen; it presses nothing.
    const bool extends = mouse.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    const Target target = extends ? Target {} : mouseTarget(leaf, inLeaf);
    if (mouse.type() == QEvent::MouseButtonRelease) {
        // Let go off what it went down on, the click acted on nothing.
        if (m_pressing && m_last && !target.isSame(*m_last)) {
            m_last.reset();
        }
        m_pressing = false;
        return false;
    }
    if (!admit(target)) {
        m_swallowRelease = true;
        return true;
    }
    m_pressing = target.isValid();
    return false;
}

bool PressRules::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // A held key's repeats press no shortcut either: taken here, they come to the window as
        // keys, where they go no further.
        auto* key = static_cast<QKeyEvent*>(event);
        QWidget* focus = keyReceiver();
        if (isRepeat(*key) && actsWhenHeld(key->key()) && !(focus && typesWith(*focus, key->key()))) {
            event->accept();
            return true;
        }
        return false;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // The person's keys come to the window first, then to the widget holding its keyboard.
        return watched->isWindowType() && event->spontaneous() && filterKey(*static_cast<QKeyEvent*>(event));
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
        return watched->isWindowType() && event->spontaneous()
            && filterMouse(watched, *static_cast<QMouseEvent*>(event));
    default:
        return false;
    }
}

} // namespace tobaru
