#pragma once

#include "Settle.h"

#include <QCoreApplication>
#include <QSpontaneKeyEvent>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <cstdlib>

namespace tobaru
{

// Turns the wheel by `notches` (up when positive) with the pointer over the middle of `target`,
// as the desktop does: the event comes to the window, which passes it to the widget under the
// pointer, and on up to its parents while none takes it.
inline void turnWheel(QWidget* target, int notches)
{
    QWidget* window = target->window();
    const QPoint middle = target->rect().center();
    for (int i = 0; i < std::abs(notches); ++i) {
        QWheelEvent wheel(QPointF(target->mapTo(window, middle)), QPointF(target->mapToGlobal(middle)), QPoint(),
            QPoint(0, notches > 0 ? 120 : -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        QCoreApplication::instance()->notify(window->windowHandle(), &wheel);
    }
    events::settle();
}

} // namespace tobaru
