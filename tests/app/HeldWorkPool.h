#pragma once

#include "kit/WorkPool.h"

#include <QSemaphore>
#include <QThreadPool>

namespace tobaru
{

// Every thread of the window's work pool taken until the test lets them go: work handed to the
// pool waits meanwhile, and anything done on the window's thread is done before the call returns.
class HeldWorkPool
{
public:
    HeldWorkPool()
        : m_threads(workPool()->maxThreadCount())
    {
        for (int i = 0; i < m_threads; ++i) {
            workPool()->start([this] {
                m_started.release();
                m_go.acquire();
                m_ended.release();
            });
        }
        m_held = m_started.tryAcquire(m_threads, 5000);
    }
    // Its tasks are let go and have ended before their semaphores go.
    ~HeldWorkPool()
    {
        letGo();
        m_ended.acquire(m_threads);
    }

    bool isHeld() const { return m_held; }
    void letGo()
    {
        if (!m_released) {
            m_go.release(m_threads);
            m_released = true;
        }
    }

private:
    int m_threads;
    bool m_held = false;
    bool m_released = false;
    QSemaphore m_started;
    QSemaphore m_go;
    QSemaphore m_ended;
};

} // namespace tobaru
