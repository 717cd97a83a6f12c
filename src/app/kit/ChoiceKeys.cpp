#include "ChoiceKeys.h"

#include "FocusRules.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QEvent>
#include <QKeyEvent>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace tobaru
{

namespace
{

QRect inWindow(const QWidget* widget)
{
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

bool sameRow(const QRect& a, const QRect& b)
{
    return a.top() <= b.bottom() && b.top() <= a.bottom();
}

} // namespace

ChoiceKeys::ChoiceKeys(QButtonGroup* group)
    : QObject(group)
    , m_group(group)
{
    for (QAbstractButton* button : group->buttons()) {
        m_policies.insert(button, button->focusPolicy());
        button->setFocusPolicy(Qt::FocusPolicy(button->focusPolicy() & ~Qt::TabFocus));
        button->installEventFilter(this);
    }
    setStop(restingStop());
    connect(group, &QButtonGroup::buttonToggled, this, [this](QAbstractButton* button, bool checked) {
        if (!checked) {
            return;
        }
        if (!holdsFocus()) {
            setStop(button);
            return;
        }
        // With the keyboard in a choice, the ring is on the chosen button: chosen with a click on
        // a button that takes no focus (a symbol), or by the program, it takes the keyboard.
        if (m_group->exclusive() && !button->hasFocus() && button->isVisible() && button->isEnabled()) {
            button->setFocus(Qt::OtherFocusReason);
        }
    });
}

ChoiceKeys& ChoiceKeys::of(QButtonGroup* group)
{
    if (auto* keys = group->findChild<ChoiceKeys*>(QString(), Qt::FindDirectChildrenOnly)) {
        return *keys;
    }
    return *new ChoiceKeys(group);
}

bool ChoiceKeys::holdsFocus() const
{
    auto* focus = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
    return focus && m_policies.contains(focus);
}

void ChoiceKeys::join(const QList<QAbstractButton*>& buttons, bool choice)
{
    if (buttons.isEmpty()) {
        return;
    }
    auto* group = new QButtonGroup(buttons.front());
    group->setExclusive(choice);
    for (QAbstractButton* button : buttons) {
        group->addButton(button);
    }
    of(group);
}

QAbstractButton* ChoiceKeys::restingStop() const
{
    if (QAbstractButton* chosen = m_group->checkedButton()) {
        return chosen;
    }
    if (!m_group->exclusive() && m_stop) {
        return m_stop;
    }
    const QList<QAbstractButton*> buttons = m_group->buttons();
    return buttons.isEmpty() ? nullptr : buttons.front();
}

void ChoiceKeys::setStop(QAbstractButton* button)
{
    if (!button || button == m_stop) {
        return;
    }
    QAbstractButton* old = m_stop;
    m_stop = button;
    button->setFocusPolicy(Qt::FocusPolicy(m_policies.value(button) | Qt::TabFocus));
    if (old) {
        // The new stop takes the old one's place in the Tab chain, which was set in the order
        // the window reads.
        if (old->window() == button->window()) {
            QWidget::setTabOrder(old, button);
        }
        old->setFocusPolicy(Qt::FocusPolicy(m_policies.value(old) & ~Qt::TabFocus));
    }
}

QAbstractButton* ChoiceKeys::neighbour(QAbstractButton* from, int key) const
{
    QList<QAbstractButton*> buttons;
    for (QAbstractButton* button : m_group->buttons()) {
        if (button == from || (button->isVisible() && button->isEnabled())) {
            buttons.append(button);
        }
    }
    const QRect here = inWindow(from);
    const bool forward = key == Qt::Key_Right || key == Qt::Key_Down;
    const bool oneRow = std::all_of(
        buttons.begin(), buttons.end(), [&here](QAbstractButton* b) { return sameRow(inWindow(b), here); });
    if (key == Qt::Key_Left || key == Qt::Key_Right || oneRow) {
        const qsizetype next = buttons.indexOf(from) + (forward ? 1 : -1);
        return next >= 0 && next < buttons.size() ? buttons[next] : nullptr;
    }
    // The nearest button in the next row up or down.
    QAbstractButton* nearest = nullptr;
    std::pair<int, int> nearestDistance;
    for (QAbstractButton* button : buttons) {
        const QRect there = inWindow(button);
        if (forward ? there.top() <= here.bottom() : there.bottom() >= here.top()) {
            continue;
        }
        const std::pair<int, int> distance(
            std::abs(there.center().y() - here.center().y()), std::abs(there.center().x() - here.center().x()));
        if (!nearest || distance < nearestDistance) {
            nearest = button;
            nearestDistance = distance;
        }
    }
    return nearest;
}

bool ChoiceKeys::eventFilter(QObject* watched, QEvent* event)
{
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (!button || !m_policies.contains(button)) {
        return false;
    }
    switch (event->type()) {
    case QEvent::FocusIn:
        setStop(button);
        return false;
    case QEvent::FocusOut: {
        // Left for another control: Tab comes back to the chosen button.
        if (!holdsFocus()) {
            setStop(restingStop());
        }
        return false;
    }
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & ~Qt::KeypadModifier) {
            return false;
        }
        switch (key->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
            // At the last button the focus stays: the arrows never leave the group.
            if (QAbstractButton* next = neighbour(button, key->key())) {
                const bool forward = key->key() == Qt::Key_Right || key->key() == Qt::Key_Down;
                next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                // In a choice the arrows choose, as between option buttons: the button the
                // keyboard lands on is clicked, as a click or Space would, so its window follows.
                if (m_group->exclusive() && next->hasFocus()) {
                    next->click();
                }
            }
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // FocusRules says what Return presses (and presses it first, where its rules watch): a
            // row of a list opens, one of a choice is chosen where its window has no primary
            // action to run. Once a press, as Space.
            if (!FocusRules::takesReturn(*button)) {
                return false;
            }
            if (!key->isAutoRepeat()) {
                button->click();
            }
            return true;
        default:
            return false;
        }
    }
    default:
        return false;
    }
}

} // namespace tobaru
