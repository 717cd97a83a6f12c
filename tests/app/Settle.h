#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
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

// Runs the event loop turn by turn until a turn delivers no layout request and no queued call (at
// most 50 turns): a screen that shows other parts lays them out a level at a time, each level
// asking for the next in a turn of its own.
inline void untilLaidOut()
{
    class Requests : public QObject
    {
    public:
        bool seen = false;
        bool eventFilter(QObject* /*watched*/, QEvent* event) override
        {
            seen = seen || event->type() == QEvent::LayoutRequest || event->type() == QEvent::MetaCall;
            return false;
        }
    } requests;
    QCoreApplication::instance()->installEventFilter(&requests);
    for (int turn = 0; turn < 50; ++turn) {
        requests.seen = false;
        QApplication::processEvents();
        if (!requests.seen) {
            break;
        }
    }
    QCoreApplication::instance()->removeEventFilter(&requests);
}

} // namespace tobaru::events
