/*
 * Watches every object in the application for its first polish, and takes the Tab stop away from
 * each scroll area that is not an item view, a rich text edit or a plain text edit.
 */
#include "ScrollAreaFocus.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace tobaru
{

ScrollAreaFocus::ScrollAreaFocus(QObject* parent)
    : QObject(parent)
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool ScrollAreaFocus::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Polish) {
        auto* area = qobject_cast<QAbstractScrollArea*>(watched);
        const bool control = qobject_cast<QAbstractItemView*>(watched) || qobject_cast<QTextEdit*>(watched)
            || qobject_cast<QPlainTextEdit*>(watched);
        if (area && !control) {
            area->setFocusPolicy(Qt::NoFocus);
        }
    }
    // It never swallows an event; it only changes the focus policy as the event passes.
    return false;
}

} // namespace tobaru
