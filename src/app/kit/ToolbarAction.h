#pragma once

#include <QList>
#include <QString>

class QAction;
class QObject;

namespace tobaru
{

// A screen's toolbar item: a titled button with a symbol and a help text, named so tests and
// the window can find it.
class ToolbarAction
{
public:
    ToolbarAction() = delete;

    static QAction* make(QObject* parent, const QString& objectName, const QString& text, const QString& symbolName,
        const QString& help = {});
    // The item with that object name, or null.
    static QAction* find(const QList<QAction*>& actions, const QString& objectName);
};

} // namespace tobaru
