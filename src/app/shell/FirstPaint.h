#pragma once

#include <functional>

class QWidget;

namespace tobaru
{

// The first time a window paints: the moment its first frame goes to the screen.
class FirstPaint
{
public:
    // Calls `painting` when `window` gets its first paint event, before that frame is painted;
    // once, and never after the window is gone.
    static void watch(QWidget* window, std::function<void()> painting);
    // Runs `work` once `window`'s first frame is painted and flushed to the screen: in the event
    // loop's next turn after that paint. Once, never after the window is gone.
    static void painted(QWidget* window, std::function<void()> work);
    // Runs `work` once `window`'s first frame is on the screen (in the event loop's next turn
    // after that paint), or after `latestMilliseconds` should the window not paint by then (shown
    // minimised). Once, on the window's thread, never after the window is gone.
    static void after(QWidget* window, int latestMilliseconds, std::function<void()> work);
};

} // namespace tobaru
