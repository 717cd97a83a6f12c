#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

namespace tobaru
{

// Keeps a second Tobaru from loading and saving the same data file beside the first: a lock
// file beside the data file, held while the program runs. A lock left by a process that has
// died is taken over.
class InstanceLock
{
public:
    // Locks "<data file>.lock"; creates the data folder (owner-only) when missing.
    explicit InstanceLock(const QString& dataFilePath);
    ~InstanceLock();

    bool isLocked() const { return m_locked; }
    // What failed and why, for the alert shown before quitting: "Tobaru is already running"
    // only when another Tobaru holds the lock.
    QString failureTitle() const { return m_failureTitle; }
    QString failureMessage() const { return m_failure; }

private:
    std::unique_ptr<QLockFile> m_lock;
    bool m_locked = false;
    QString m_failureTitle;
    QString m_failure;
};

} // namespace tobaru
