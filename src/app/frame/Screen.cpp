#include "Screen.h"

#include <QMetaObject>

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
    refresh();
}

} // namespace tobaru
