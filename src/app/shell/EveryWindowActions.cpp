/*
 * Gives a fixed list of actions to each top-level window a person works in. Windows already
 * visible get them at construction, and later ones get them when an application-wide event filter
 * sees their Show event. QPointer entries let an action deleted elsewhere read as null and be
 * skipped.
 */
#include "EveryWindowActions.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace tobaru
{

EveryWindowActions::EveryWindowActions(const QList<QAction*>& actions, QObject* parent)
    : QObject(parent)
{
    for (QAction* action : actions) {
        m_actions.append(action);
    }
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (window->isVisible()) {
            give(window);
        }
    }
    qApp->installEventFilter(this);
}

EveryWindowActions::~EveryWindowActions()
{
    qApp->removeEventFilter(this);
}

bool EveryWindowActions::takes(const QWidget* window)
{
    const Qt::WindowType type = window->windowType();
    // Child widgets, pop-ups and tool windows fail this check; a menu, for example, is Qt::Popup.
    return window->isWindow() && (type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet);
}

bool EveryWindowActions::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        give(static_cast<QWidget*>(watched));
    }
    return QObject::eventFilter(watched, event);
}

void EveryWindowActions::give(QWidget* window) const
{
    if (!takes(window)) {
        return;
    }
    const QList<QAction*> held = window->actions();
    for (QAction* action : m_actions) {
        if (action && !held.contains(action)) {
            window->addAction(action);
        }
    }
}

} // namespace tobaru
