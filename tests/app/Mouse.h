#pragma once

#include "PressClock.h"
#include "Settle.h"

#include <QPoint>
#include <QTest>
#include <QWindow>

namespace tobaru::mouse
{

// A double-click at `at` in `window`, as the toolkit reports one: the second press comes as a
// double-click. What the first click set off runs before it, as in the time a person takes
// between the two.
inline void doubleClick(QWindow* window, QPoint at)
{
    // Within the double-click interval, as the toolkit's timestamps say.
    const PressClock quick;
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at);
    events::settle();
    // QTest keeps its clicks a double-click interval apart: this one follows at once.
    QTest::lastMouseTimestamp -= QTest::mouseDoubleClickInterval;
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at);
}

} // namespace tobaru::mouse
