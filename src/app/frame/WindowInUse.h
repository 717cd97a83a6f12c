#pragma once

class QWidget;

namespace tobaru
{

// Which of the program's windows the person is in: every file panel opens over it, and every alert
// over the window beneath it that stays.
class WindowInUse
{
public:
    WindowInUse() = delete;

    // Notes from now on which window the keyboard is in, for current(); before the program's first
    // window (once is enough, a second call does nothing).
    static void follow();

    // The window the person is in: the active window; while none is (a question has just closed),
    // the window the keyboard was last in. Either way, a window that has closed gives way to the
    // shown window beneath it; none when nothing is left. Never a pop-up (a menu, a list of
    // suggestions or choices, a tool tip): it holds the keyboard only while it is open, and goes
    // with the window it opened from.
    static QWidget* current();

    // The window an alert opens over: of current() and the windows beneath it, the one at the
    // bottom, which stays: never a sheet, panel or question, which close, often at the end of the
    // very work that raised the alert, and would take it along unanswered. `fallback` when there is
    // no such window.
    static QWidget* forAlert(QWidget* fallback);

    // Whether `window` is a pop-up: it takes the keyboard only while it is open.
    static bool isPopup(const QWidget& window);
};

} // namespace tobaru
