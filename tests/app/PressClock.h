#pragma once

#include "kit/PressRules.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QStyleHints>

namespace tobaru
{

// Stands still the clock that times presses, while it lives: presses then come as quickly one after
// another as the test says, whatever the machine's speed.
class PressClock
{
public:
    // From the clock's reading now, so what the last press acted on counts as long ago or not as
    // that clock says.
    PressClock()
        : m_before(PressRules::clock())
        , m_now(m_before(QKeyEvent(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier)))
    {
        PressRules::setClock([this](const QInputEvent&) { return m_now; });
    }
    ~PressClock() { PressRules::setClock(m_before); }
    PressClock(const PressClock&) = delete;
    PressClock& operator=(const PressClock&) = delete;

    void advance(qint64 milliseconds) { m_now += milliseconds; }
    static int doubleClickInterval() { return QGuiApplication::styleHints()->mouseDoubleClickInterval(); }

private:
    PressRules::Clock m_before;
    qint64 m_now;
};

} // namespace tobaru
