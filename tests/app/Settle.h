#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

#include <functional>

namespace tobaru::events
{

// Runs the event loop until `done` (at most 20 seconds), then a few turns more for what that
// set off.
inline void settle(const std::function<bool()>& done = {})
{
    QElapsedTimer waited;
    waited.start();
    while (done && !done() && waited.elapsed() < 20'000) {
        QApplication::processEvents();
        QThread::msleep(2);
    }
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
    }
}

} // namespace tobaru::events
