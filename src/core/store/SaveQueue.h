#pragma once

#include <QThreadPool>

#include <functional>
#include <mutex>
#include <optional>

namespace tobaru
{

// Runs the store's saves on one worker thread, one after another in the order they were handed
// in. A save that hasn't started yet when a newer one arrives is dropped: the newer one writes a
// later state of the same file.
class SaveQueue
{
public:
    using Job = std::function<void()>;

    SaveQueue();
    // Waits for the job being run and any waiting one.
    ~SaveQueue();
    SaveQueue(const SaveQueue&) = delete;
    SaveQueue& operator=(const SaveQueue&) = delete;

    void submit(Job job);
    // Drops a job that hasn't started.
    void cancelWaiting();
    // Returns when every job handed in has run (or was dropped).
    void waitForIdle();

private:
    void runWaiting();

    std::mutex m_lock;
    std::optional<Job> m_waiting;
    QThreadPool m_pool;
};

} // namespace tobaru
