#pragma once

#include "Settle.h"
#include "kit/PressRules.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPoint>
#include <QStyleHints>
#include <QTest>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <algorithm>

namespace tobaru::desktop
{

// The desktop's clock, in milliseconds, as it stamps the keys and clicks the tests send through it.
// It starts far past QTest's own stamps, so no click of ours and one of QTest's make a double-click.
inline qint64& now()
{
    static qint64 clock = QTest::lastMouseTimestamp + 100'000'000;
    return clock;
}

// The scan code the keyboard sends for `key`: some number of its own, never none.
inline quint32 scanCode(Qt::Key key)
{
    return 8 + (static_cast<quint32>(key) & 0xff);
}

// `key` going down or coming up in `window`, as the desktop sends it: stamped now, with its scan
// code, a press tried as a shortcut first. Marked as a held key's repeat when `repeat`; with
// `modifiers` held.
inline void key(QWindow* window, QEvent::Type type, Qt::Key key, bool repeat = false,
    Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const char ascii = QTest::keyToAscii(key);
    const QString text = ascii && !(modifiers & Qt::ControlModifier) ? QString(QChar::fromLatin1(ascii)) : QString();
    QWindowSystemInterface::handleExtendedKeyEvent(
        window, static_cast<ulong>(now()), type, key, modifiers, scanCode(key), 0, 0, text, repeat);
    QWindowSystemInterface::flushWindowSystemEvents();
}

// `text` typed in `window` a character at a time, as the desktop sends it: each key stamped a
// moment after the one before, with the character it types.
inline void type(QWindow* window, const QString& text)
{
    for (const QChar c : text) {
        const auto code = static_cast<Qt::Key>(c.toUpper().unicode());
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            now() += 40;
            QWindowSystemInterface::handleExtendedKeyEvent(
                window, static_cast<ulong>(now()), type, code, Qt::NoModifier, scanCode(code), 0, 0, QString(c));
            QWindowSystemInterface::flushWindowSystemEvents();
        }
    }
}

// The left button going down or coming up, or the pointer moving, at `at` in `window`, stamped now.
// The toolkit makes a second press a double-click as it does the desktop's: by the stamps and the
// distance between them.
inline void mouse(QWindow* window, QEvent::Type type, QPoint at)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::SynchronousDelivery>(
        window, static_cast<ulong>(now()), at, window->mapToGlobal(at), held, button, type, Qt::NoModifier);
}

// A person pressing keys and clicking at their own pace: each press comes the given milliseconds
// after the one before, on the desktop's clock, and what it set off runs before the next comes
// (unless the window is kept busy). While it lives, presses are timed by the events' own stamps,
// as outside the tests.
class Pace
{
public:
    Pace()
        : m_before(PressRules::clock())
    {
        // The desktop's clock goes on from the one that timed the presses before, so none of ours
        // comes before a press made earlier.
        now() = std::max(now(), m_before(QKeyEvent(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier)) + 100'000);
        m_last = now() + 100'000;
        PressRules::setClock(&PressRules::stampOf);
    }
    ~Pace()
    {
        PressRules::setClock(m_before);
        // QTest's clicks to come stay clear of ours.
        QTest::lastMouseTimestamp = static_cast<int>(now() % 1'000'000'000) + 10'000;
        now() += 100'000;
    }
    Pace(const Pace&) = delete;
    Pace& operator=(const Pace&) = delete;

    // `key` pressed `after` milliseconds after the last press, with `modifiers` held, and let go at
    // once.
    void key(QWindow* window, Qt::Key key, int after, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        now() = m_last + after;
        m_last = now();
        desktop::key(window, QEvent::KeyPress, key, false, modifiers);
        now() += 1;
        desktop::key(QGuiApplication::focusWindow() ? QGuiApplication::focusWindow() : window, QEvent::KeyRelease, key,
            false, modifiers);
        events::settle();
    }

    // The pointer moved to `at` in `window` `after` milliseconds after the last press, and left
    // there.
    void move(QWindow* window, QPoint at, int after)
    {
        now() = m_last + after;
        desktop::mouse(window, QEvent::MouseMove, at);
        events::settle();
    }

    // A click at `at` in `window` `after` milliseconds after the last press, the pointer moved
    // there first.
    void click(QWindow* window, QPoint at, int after)
    {
        now() = m_last + after - 1;
        desktop::mouse(window, QEvent::MouseMove, at);
        now() += 1;
        m_last = now();
        desktop::mouse(window, QEvent::MouseButtonPress, at);
        now() += 1;
        desktop::mouse(window, QEvent::MouseButtonRelease, at);
        events::settle();
    }

    static int interval() { return QGuiApplication::styleHints()->mouseDoubleClickInterval(); }

private:
    PressRules::Clock m_before;
    qint64 m_last = 0;
};

} // namespace tobaru::desktop
