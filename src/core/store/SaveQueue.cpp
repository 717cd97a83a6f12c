#include "SaveQueue.h"

namespace tobaru
{

SaveQueue::SaveQueue()
{
    m_pool.setMaxThreadCount(1);
}

SaveQueue::~SaveQueue()
{
    m_pool.waitForDone();
}

void SaveQueue::submit(Job job)
{
    {
        std::lock_guard guard(m_lock);
        m_waiting = std::move(job);
    }
    // One worker thread runs these in turn; each takes whatever is waiting when its turn comes.
    m_pool.start([this] { runWaiting(); });
}

void SaveQueue::cancelWaiting()
{
    std::lock_guard guard(m_lock);
    m_waiting.reset();
}

void SaveQueue::waitForIdle()
{
    m_pool.waitForDone();
}

void SaveQueue::runWaiting()
{
    std::optional<Job> job;
    {
        std::lock_guard guard(m_lock);
        job.swap(m_waiting);
    }
    if (job) {
        (*job)();
    }
}

} // namespace tobaru
