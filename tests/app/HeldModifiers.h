#pragma once

#include <QGuiApplication>
#include <QTest>
#include <QWidget>

namespace tobaru::keys
{

// QTest presses a stroke's modifiers before its key and lets them go after, but each of those
// releases carries the modifier it lets go of, so the application goes on believing the last one
// is held (QGuiApplication::keyboardModifiers()): a later click on a table then extends or toggles
// the selection rather than choosing a row. Every stroke with a modifier goes through here, and
// ends with the modifiers as they were before it.

// Puts the application's modifiers back to `before` with a release that carries them, sent to a
// widget of its own that is never shown, so no widget of the program hears it.
inline void restoreModifiers(Qt::KeyboardModifiers before)
{
    const Qt::KeyboardModifiers held = QGuiApplication::keyboardModifiers();
    if (held == before) {
        return;
    }
    const Qt::Key key = held.testFlag(Qt::ShiftModifier) ? Qt::Key_Shift
        : held.testFlag(Qt::ControlModifier)             ? Qt::Key_Control
        : held.testFlag(Qt::AltModifier)                 ? Qt::Key_Alt
                                                         : Qt::Key_Meta;
    QWidget listener;
    QTest::keyRelease(&listener, key, before);
}

} // namespace tobaru::keys
