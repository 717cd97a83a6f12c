/*
 * Creates toolbar actions owned by a parent and finds them again by their object name.
 */
#include "ToolbarAction.h"

#include "kit/Icons.h"

#include <QAction>

namespace tobaru
{

QAction* ToolbarAction::make(
    QObject* parent, const QString& objectName, const QString& text, const QString& symbolName, const QString& help)
{
    auto* action = new QAction(Icons::icon(symbolName), text, parent);
    action->setObjectName(objectName);
    // With no help text the action keeps the tooltip QAction gives by default.
    if (!help.isEmpty()) {
        action->setToolTip(help);
    }
    return action;
}

QAction* ToolbarAction::find(const QList<QAction*>& actions, const QString& objectName)
{
    // A linear scan; when two actions share a name, the first in the list wins.
    for (QAction* action : actions) {
        if (action->objectName() == objectName) {
            return action;
        }
    }
    return nullptr;
}

} // namespace tobaru
