#pragma once

#include <condition_variable>
#include <mutex>

namespace tobaru
{

// A point a worker's thread stops at until the test lets it through: the test waits until
// isHeld(), looks at what the worker left meanwhile, then release()s it. Once released, every
// later pass goes straight through.
class HoldGate
{
public:
    void pass()
    {
        std::unique_lock guard(m_lock);
        m_held = true;
        m_changed.wait(guard, [this] { return m_released; });
    }
    void release()
    {
        std::lock_guard guard(m_lock);
        m_released = true;
        m_changed.notify_all();
    }
    bool isHeld() const
    {
        std::lock_guard guard(m_lock);
        return m_held;
    }

private:
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_held = false;
    bool m_released = false;
};

} // namespace tobaru
