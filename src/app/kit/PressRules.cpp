#include "PressRules.h"

#include "FocusRules.h"
#include "PickerSearch.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleHints>
#include <QTextEdit>
#include <QWindow>

#include <algorithm>

namespace tobaru
{

namespace
{

PressRules::Clock& clockSlot()
{
    static PressRules::Clock clock = &PressRules::stampOf;
    return clock;
}

// The rules watching the application, while they do.
QPointer<PressRules>& watchingRules()
{
    static QPointer<PressRules> rules;
    return rules;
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
// that takes text or a picker's search going on, Return too in a text area.
bool typesWith(const QWidget& focus, int key, quint64 at)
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
    return multiLine || (line && !line->isReadOnly()) || (spin && !spin->isReadOnly()) || (combo && combo->isEditable())
        || PickerSearch::isSearching(focus, at);
}

// Whether `key` types or acts where the keyboard is, rather than only moving it.
bool typesOrActs(const QKeyEvent& key)
{
    return actsWhenHeld(key.key()) || (!key.text().isEmpty() && key.text().front().isPrint());
}

// Whether `key` may move the keyboard's place as the person means it to (Tab, the arrows, a letter
// in a list, Escape closing what is open), rather than press or delete what holds it.
bool movesKeyboard(const QKeyEvent& key)
{
    switch (key.key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        return false;
    default:
        return !presses(key.key()) || (key.modifiers() & ~Qt::KeypadModifier);
    }
}

// Where the keys go now, as the window delivers them.
QWidget* keyReceiver()
{
    if (QWidget* grabber = QWidget::keyboardGrabber()) {
        return grabber;
    }
    if (QWidget* popup = QApplication::activePopupWidget()) {
        QWidget* inner = popup->focusWidget() ? popup->focusWidget() : popup;
        // A field's suggestions pass the keys on to the field.
        while (inner->focusProxy()) {
            inner = inner->focusProxy();
        }
        return inner;
    }
    return QApplication::focusWidget();
}

// Whether an open menu or list (a picker's, a field's suggestions) takes the presses now: they
// choose from it, and are left to it. A pop-up panel with buttons of its own is a window as any.
bool listOpen()
{
    QWidget* popup = QApplication::activePopupWidget();
    return popup
        && (qobject_cast<QMenu*>(popup) || qobject_cast<QAbstractItemView*>(popup)
            || qobject_cast<QAbstractItemView*>(popup->focusWidget()));
}

// Whether `at` falls within the double-click interval after `since`. A stamp before it (the
// desktop's clock wraps every 49 days or so) is long after it.
bool withinInterval(qint64 since, qint64 at)
{
    return at >= since && at - since < QGuiApplication::styleHints()->mouseDoubleClickInterval();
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

bool PressRules::Place::isOn(const Target& target) const
{
    return target.isValid() && widget.data() == target.object.data() && row == target.row
        && (key.isEmpty() || key == target.key);
}

bool PressRules::Target::isSame(const Target& other) const
{
    return isValid() && other.isValid() && object == other.object && key == other.key && row == other.row;
}

PressRules::PressRules(QObject* parent)
    : QObject(parent)
{
    QCoreApplication::instance()->installEventFilter(this);
    watchingRules() = this;
}

PressRules::~PressRules()
{
    if (watchingRules() == this) {
        watchingRules() = nullptr;
    }
}

void PressRules::setClock(Clock clock)
{
    clockSlot() = std::move(clock);
}

const PressRules::Clock& PressRules::clock()
{
    return clockSlot();
}

qint64 PressRules::stampOf(const QInputEvent& event)
{
    return static_cast<qint64>(event.timestamp());
}

void PressRules::noteSlid(QObject* object, const QString& key)
{
    PressRules* rules = watchingRules();
    if (!rules || !rules->m_last || !object) {
        return;
    }
    const qint64 at = rules->m_last->at;
    const qint64 now = rules->m_latest;
    // No press to come falls within the interval of one the person's input has gone past (a stamp
    // before it, the desktop's clock wrapped, is long after it too).
    if (!withinInterval(at, now)) {
        rules->m_slid.clear();
        return;
    }
    if (at != rules->m_slidFor) {
        // Marks made for an earlier press go once no press to come can fall within their interval.
        rules->m_slidFor = at;
        for (auto it = rules->m_slid.begin(); it != rules->m_slid.end();) {
            it = !it->object || !withinInterval(it->at, now) ? rules->m_slid.erase(it) : std::next(it);
        }
    }
    rules->m_slid.insert(SlidKey(object, key), Slid {object, at});
}

qsizetype PressRules::slidMarks()
{
    const PressRules* rules = watchingRules();
    return rules ? rules->m_slid.size() : 0;
}

bool PressRules::hasSlid(const Target& target, qint64 at) const
{
    // Marked as itself, or as the whole control.
    for (const QString& key : {target.key, QString()}) {
        const auto found = m_slid.constFind(SlidKey(target.object.data(), key));
        if (found != m_slid.cend() && found->object == target.object && withinInterval(found->at, at)) {
            return true;
        }
    }
    return false;
}

bool PressRules::admit(const Target& target, qint64 at, std::optional<QPoint> pointer)
{
    if (!target.isValid()) {
        return true;
    }
    if (hasSlid(target, at)) {
        return false;
    }
    if (m_last && withinInterval(m_last->at, at) && !target.isSame(m_last->target)) {
        bool aimed = false;
        if (pointer) {
            // The person moved the pointer, or it still rests on what lay under it.
            const bool still = m_last->pointer
                && (*pointer - *m_last->pointer).manhattanLength()
                    <= QGuiApplication::styleHints()->mouseDoubleClickDistance();
            aimed = !still || target.isSame(m_last->underPointer);
        } else {
            // The keyboard is where the person put it: where their keys or a click left it, or on
            // what their click chose (a symbol given the keyboard as the click chose it).
            const Place now = keyboardPlace();
            aimed = now == m_place || (m_last->byMouse && now.isOn(m_last->target));
        }
        if (!aimed) {
            return false;
        }
    }
    notePress(target, at, pointer);
    return true;
}

void PressRules::notePress(const Target& target, qint64 at, std::optional<QPoint> pointer)
{
    // Where the pointer was, and what a click there acted on: by the keys, what lay under it.
    const std::optional<QPoint> aim = pointer ? pointer : m_pointer;
    m_last = Press {target, at, aim, pointer ? target : (aim ? targetAt(*aim) : Target {}), pointer.has_value()};
}

PressRules::Target PressRules::keyTarget(QWidget* focus, int key)
{
    if (const auto* own = dynamic_cast<const PressTarget*>(focus)) {
        const QString place = own->pressKey(std::nullopt);
        return place.isEmpty() ? Target {} : Target {focus, place, {}};
    }
    auto* button = qobject_cast<QAbstractButton*>(focus);
    if (button && (key == Qt::Key_Space || FocusRules::takesReturn(*button))) {
        return {button, button->text(), {}};
    }
    if (auto* view = qobject_cast<QAbstractItemView*>(focus)) {
        const QModelIndex current = view->currentIndex();
        return current.isValid() ? Target {view, {}, current.siblingAtColumn(0)} : Target {};
    }
    if (key == Qt::Key_Space) {
        return {};
    }
    // Return in a field, or on a choice in a place with a primary action, presses the place's
    // default button.
    const QList<QPushButton*> buttons = FocusRules::placeButtons(*focus);
    for (QPushButton* each : buttons) {
        if (each->isDefault() && each->isVisible() && each->isEnabled()) {
            return {each, each->text(), {}};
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

PressRules::Target PressRules::targetAt(QPoint global)
{
    QWidget* leaf = QApplication::widgetAt(global);
    return leaf ? mouseTarget(leaf, leaf->mapFromGlobal(global)) : Target {};
}

PressRules::Place PressRules::keyboardPlace()
{
    QWidget* focus = keyReceiver();
    if (!focus) {
        return {};
    }
    Place place {focus, {}, {}};
    if (const auto* own = dynamic_cast<const PressTarget*>(focus)) {
        place.key = own->pressKey(std::nullopt);
    } else if (const auto* view = qobject_cast<const QAbstractItemView*>(focus)) {
        place.row = view->currentIndex().siblingAtColumn(0);
    }
    return place;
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

bool PressRules::dropsRepeat(const QKeyEvent& key) const
{
    QWidget* focus = keyReceiver();
    // Nothing of it reaches a window that came since it went down, nor types or acts in another
    // control than the one it went down on.
    if (const auto down = m_held.constFind(heldKey(key)); down != m_held.cend()) {
        if (!focus || focus->window() != down->window || (typesOrActs(key) && focus != down->control)) {
            return true;
        }
    }
    return actsWhenHeld(key.key()) && !(focus && typesWith(*focus, key.key(), key.timestamp()));
}

quint64 PressRules::heldKey(const QKeyEvent& key)
{
    // The keyboard's key, whatever it types with the modifiers held as it repeats; tests and other
    // senders without scan codes by the key's code.
    return key.nativeScanCode() != 0 ? (quint64(1) << 32) | key.nativeScanCode() : quint64(quint32(key.key()));
}

void PressRules::noteInput(const QInputEvent& event, qint64 at)
{
    m_latest = at;
    // What the person's last key or click moved the keyboard to, now that it has been handled.
    if (m_placeMoving) {
        m_placeMoving = false;
        m_place = keyboardPlace();
    }
    switch (event.type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
        m_pointer = static_cast<const QMouseEvent&>(event).globalPosition().toPoint();
        // A key tried as a shortcut went nowhere (its window took no keys): it is no press to come.
        m_shortcutKey.reset();
        break;
    default:
        break;
    }
}

qint64 PressRules::noted(const QInputEvent& event)
{
    const qint64 at = clock()(event);
    noteInput(event, at);
    return at;
}

bool PressRules::filterKey(QKeyEvent& key, qint64 at)
{
    QWidget* focus = keyReceiver();
    const int code = key.key();
    const bool repeat = isRepeat(key);
    m_released = key.type() == QEvent::KeyRelease ? std::optional(Stroke {key.nativeScanCode(), key.timestamp()})
                                                  : std::nullopt;
    if (repeat) {
        // A held key's repeats, its releases among them, go nowhere unless they type. Those that go
        // on move the keyboard as the person means to, as the key's first press did.
        if (dropsRepeat(key)) {
            return true;
        }
        m_placeMoving = m_placeMoving || (key.type() == QEvent::KeyPress && movesKeyboard(key));
        return false;
    }
    if (key.type() != QEvent::KeyPress) {
        return false;
    }
    // Tried as no shortcut, or none took it: it comes as a key.
    m_shortcutKey.reset();
    // Where it went down: its repeats go nowhere else.
    m_held.insert(heldKey(key), Down {focus, focus ? focus->window() : nullptr});
    if (!presses(code) || (key.modifiers() & ~Qt::KeypadModifier) || !focus || listOpen()) {
        // Delete on a list's row acts on it (RowKeys), as a press does.
        const bool deletes = (code == Qt::Key_Delete || code == Qt::Key_Backspace) && !key.modifiers() && focus
            && qobject_cast<QAbstractItemView*>(focus) && !listOpen();
        if (deletes) {
            notePress(keyTarget(focus, code), at);
            // What it sets off moves the keyboard by the program's doing, not the person's.
            m_place = keyboardPlace();
        } else {
            m_placeMoving = m_placeMoving || movesKeyboard(key);
        }
        return false;
    }
    const Target target = keyTarget(focus, code);
    if (!admit(target, at, std::nullopt)) {
        return true;
    }
    if (target.isValid()) {
        // What the press sets off moves the keyboard by the program's doing, not the person's.
        m_place = keyboardPlace();
    }
    return false;
}

bool PressRules::filterMouse(QObject* window, QMouseEvent& mouse, qint64 at)
{
    if (mouse.button() != Qt::LeftButton) {
        return false;
    }
    if (listOpen()) {
        // A menu's item chosen with a click acts as it lets go, as a shortcut acts: a press for the
        // clicks that follow, whatever it opens under the pointer.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        const QPoint global = mouse.globalPosition().toPoint();
        QAction* item = menu && mouse.type() == QEvent::MouseButtonRelease ? menu->actionAt(menu->mapFromGlobal(global))
                                                                           : nullptr;
        if (item && item->isEnabled() && !item->isSeparator() && !item->menu()) {
            notePress({item, item->text(), {}}, at, global);
            m_place = keyboardPlace();
        }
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
        if (m_pressing && m_last && !target.isSame(m_last->target)) {
            m_last.reset();
        }
        m_pressing = false;
        return false;
    }
    if (!admit(target, at, mouse.globalPosition().toPoint())) {
        m_swallowRelease = true;
        return true;
    }
    m_pressing = target.isValid();
    // The click puts the keyboard where the person clicked.
    m_placeMoving = true;
    return false;
}

bool PressRules::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // A held key's repeats press no shortcut either: taken here, they come to the window as
        // keys, where they go no further.
        auto* key = static_cast<QKeyEvent*>(event);
        if (isRepeat(*key) && dropsRepeat(*key)) {
            event->accept();
            return true;
        }
        // The person's key, tried as a shortcut before it comes to the window as a key.
        if (watched->isWindowType() && event->spontaneous() && !isRepeat(*key)) {
            m_shortcutKey = noted(*key);
        }
        return false;
    }
    case QEvent::Shortcut:
        // A key of the person's that acts as a shortcut (a window or question opened, a row
        // deleted) is a press for those that follow it: a click soon after on what came under the
        // pointer resting where it was is no click the person aimed.
        if (const std::optional<qint64> at = std::exchange(m_shortcutKey, std::nullopt)) {
            notePress({watched, static_cast<QShortcutEvent*>(event)->key().toString(), {}}, *at);
            m_place = keyboardPlace();
        }
        return false;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // The person's keys come to the window first, then to the widget holding its keyboard.
        if (!watched->isWindowType() || !event->spontaneous()) {
            return false;
        }
        return filterKey(*static_cast<QKeyEvent*>(event), noted(*static_cast<QInputEvent*>(event)));
    case QEvent::MouseMove:
        if (watched->isWindowType() && event->spontaneous()) {
            noted(*static_cast<QInputEvent*>(event));
        }
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
        if (!watched->isWindowType() || !event->spontaneous()) {
            return false;
        }
        return filterMouse(watched, *static_cast<QMouseEvent*>(event), noted(*static_cast<QInputEvent*>(event)));
    default:
        return false;
    }
}

} // namespace tobaru
