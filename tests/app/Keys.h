#pragma once

#include "Desktop.h"
#include "HeldModifiers.h"
#include "PressClock.h"
#include "Settle.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <initializer_list>

namespace tobaru::keys
{

// `key` (a Qt::Key or a character) with `modifiers` pressed and let go, sent to `target` (a
// widget or a window).
template <typename Target, typename Key> void click(Target* target, Key key, Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers before = QGuiApplication::keyboardModifiers();
    QTest::keyClick(target, key, modifiers);
    restoreModifiers(before);
}

// Each stroke of `keys`, sent to `target` (a widget or a window).
template <typename Target> void sequence(Target* target, const QKeySequence& keys)
{
    const Qt::KeyboardModifiers before = QGuiApplication::keyboardModifiers();
    QTest::keySequence(target, keys);
    restoreModifiers(before);
}

// Each of `strokes` pressed and let go in `window` with no turn of the event loop between them, as
// keys come faster than the program redraws: what one stroke sets off for later (a queued refresh
// of the screen) has not run when the next is handled. QTest runs the loop after every stroke.
inline void atOnce(QWindow* window, std::initializer_list<Qt::Key> strokes)
{
    const PressClock quick;
    for (const Qt::Key key : strokes) {
        const char ascii = QTest::keyToAscii(key);
        const QString text = ascii ? QString(QChar::fromLatin1(ascii)) : QString();
        qt_handleKeyEvent(window, QEvent::KeyPress, key, Qt::NoModifier, text);
        qt_handleKeyEvent(window, QEvent::KeyRelease, key, Qt::NoModifier, text);
    }
}

// `key` held down in `window` for `repeats` of the keyboard's repeats, then let go, as the desktop
// sends it: stamped by its clock, with the key's scan code, each press tried as a shortcut first.
// Each repeat comes as the keyboard sends it, a release and a press both marked as repeats, to the
// window that is active then (a sheet the key opened, say), after what the one before set off has
// run: a held key repeats some thirty times a second. The second repeat comes unmarked, with only
// the desktop's clock telling it is one.
inline void hold(QWindow* window, Qt::Key key, int repeats = 10)
{
    const auto active = [window] { return QGuiApplication::focusWindow() ? QGuiApplication::focusWindow() : window; };
    desktop::key(active(), QEvent::KeyPress, key);
    events::settle();
    for (int i = 0; i < repeats; ++i) {
        desktop::now() += 33;
        // One repeat whose mark the toolkit missed, as it now and then does on a busy machine: a
        // release and a press at the same instant of the desktop's clock, marked as neither.
        const bool marked = i != 1;
        desktop::key(active(), QEvent::KeyRelease, key, marked);
        desktop::key(active(), QEvent::KeyPress, key, marked);
        events::settle();
    }
    desktop::now() += 33;
    desktop::key(active(), QEvent::KeyRelease, key);
    events::settle();
}

} // namespace tobaru::keys
