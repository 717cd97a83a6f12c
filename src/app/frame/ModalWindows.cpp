/*
 * Keeps one flag for whether any visible top-level window is modal. It rescans the top-level list
 * on every Show or Hide of a window, which it sees through an application-wide event filter. An
 * opening is reported at once, but a close is rechecked on a queued call, so a modal that the
 * closed one's answer shows first keeps the flag set. qApp must exist before construction.
 */
#include "ModalWindows.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <algorithm>

namespace tobaru
{

ModalWindows::ModalWindows(QObject* parent)
    : QObject(parent)
    , m_open(anyShown())
{
    qApp->installEventFilter(this);
}

ModalWindows::~ModalWindows()
{
    qApp->removeEventFilter(this);
}

bool ModalWindows::anyShown()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.cbegin(), windows.cend(),
        [](const QWidget* window) { return window->isVisible() && window->isModal(); });
}

QWidget* ModalWindows::inFront(QWidget* window)
{
    // The one shown last blocks the others over the same window, and nothing stands over it.
    QWidget* last = QApplication::activeModalWidget();
    for (const QWidget* under = last ? last->parentWidget() : nullptr; under; under = under->parentWidget()) {
        if (under == window) {
            return last;
        }
    }
    return window;
}

bool ModalWindows::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::Show || type == QEvent::Hide) && watched->isWidgetType()
        && static_cast<QWidget*>(watched)->isWindow()) {
        if (anyShown()) {
            setOpen(true);
        } else if (m_open && !m_closeQueued) {
            // The flag stops a second queued recheck while one is pending, and the recheck scans
            // the windows again rather than relying on this hide.
            m_closeQueued = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_closeQueued = false;
                    setOpen(anyShown());
                },
                Qt::QueuedConnection);
        }
    }
    return QObject::eventFilter(watched, event);
}

void ModalWindows::setOpen(bool open)
{
    if (open != m_open) {
        m_open = open;
        emit openChanged(open);
    }
}

} // namespace tobaru
