#include "Screen.h"

#include "kit/FocusChain.h"
#include "kit/FocusRules.h"

#include <QMetaObject>
#include <QPointer>

namespace tobaru
{

Screen::Screen(QWidget* parent)
    : QWidget(parent)
{
}

void Screen::markStale()
{
    m_stale = true;
    if (m_scheduled || !isVisible()) {
        return;
    }
    m_scheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_scheduled = false;
            if (isVisible()) {
                refreshIfStale();
            }
        },
        Qt::QueuedConnection);
}

void Screen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refreshIfStale();
}

void Screen::refreshIfStale()
{
    if (!m_stale) {
        return;
    }
    m_stale = false;
    // The window's own focus widget: a sheet over the window holds the application's focus.
    QWidget* focus = window()->focusWidget();
    const bool heldKeyboard = focus && isAncestorOf(focus);
    const QPointer<QWidget> held = focus;
    refresh();
    // A control only disabled meanwhile takes the keyboard back itself once enabled again.
    if (heldKeyboard && (!held || !held->isVisible() || held->focusPolicy() == Qt::NoFocus)) {
        keepKeyboard();
    }
}

void Screen::keepKeyboard()
{
    // Left alone, a deleted control leaves the keyboard nowhere, and a hidden one hands it on to
    // whatever stop comes next in the window (the toolbar, the sidebar) once the window is active.
    const QWidget* focus = window()->focusWidget();
    if (focus && isAncestorOf(focus) && focus->isVisible() && focus->focusPolicy() != Qt::NoFocus) {
        return;
    }
    if (QWidget* home = keyboardHome()) {
        FocusRules::giveFocus(home);
    }
}

QWidget* Screen::keyboardStart()
{
    // A change that came this turn (the library just opened, say) shows first.
    if (isVisible()) {
        refreshIfStale();
    }
    return startingControl();
}

QWidget* Screen::keyboardHome()
{
    return FocusChain::first(this);
}

} // namespace tobaru
