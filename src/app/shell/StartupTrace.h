#pragma once

#include <QObject>

class QWidget;

namespace tobaru
{

// Start-up milestones for finding where the time before the first frame goes. With
// TOBARU_STARTUP_TRACE set (to anything but "0" or empty), each milestone writes one line to
// standard error: "tobaru-startup <ms since the process started> cpu <ms of processor time used>
// <milestone>". Unset, a mark costs one look at the environment and writes nothing.
class StartupTrace
{
public:
    static bool enabled();
    static void mark(const char* milestone);
    // Marks "first paint" when the window first paints, once.
    static void markFirstPaint(QWidget* window);
};

} // namespace tobaru
