/*
 * Runs one store operation that returns a future. start() sets working and hands the future to the
 * watcher, whose finished signal calls finish(); finish() clears working before it reports success
 * or the error's message.
 */
#include "PasswordTask.h"

#include "store/LibraryStore.h"

namespace tobaru
{

PasswordTask::PasswordTask(QObject* parent)
    : QObject(parent)
{
    connect(&m_watcher, &QFutureWatcher<void>::finished, this, &PasswordTask::finish);
}

bool PasswordTask::start(const std::function<QFuture<void>()>& operation)
{
    if (m_working) {
        return false;
    }
    setWorking(true);
    QFuture<void> future;
    try {
        future = operation();
    } catch (...) {
        setWorking(false);
        emit failed(LibraryStore::errorMessage(std::current_exception()));
        return true;
    }
    m_watcher.setFuture(future);
    return true;
}

void PasswordTask::finish()
{
    std::exception_ptr error;
    try {
        // Rethrows an exception stored in the finished future, which is the only way a failed
        // operation shows here.
        m_watcher.future().waitForFinished();
    } catch (...) {
        error = std::current_exception();
    }
    setWorking(false);
    if (error) {
        emit failed(LibraryStore::errorMessage(error));
    } else {
        emit succeeded();
    }
}

void PasswordTask::setWorking(bool working)
{
    if (working == m_working) {
        return;
    }
    m_working = working;
    emit workingChanged(working);
}

} // namespace tobaru
