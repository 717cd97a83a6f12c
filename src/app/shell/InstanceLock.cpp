/*
 * Takes a QLockFile next to the data file at construction, creating the data folder first. Each
 * way this can fail records its own title and message; on success both stay empty. m_lock holds
 * the lock until the object is destroyed.
 */
#include "InstanceLock.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace tobaru
{

namespace
{

// Creates `path` and its missing parents owner-only; existing folders stay as they are.
bool makeOwnerOnlyFolder(const QString& path)
{
    if (QFileInfo(path).isDir()) {
        return true;
    }
    const QString parent = QFileInfo(path).absolutePath();
    // Parents are made first. At the root, absolutePath() returns the path itself, which ends the
    // recursion.
    if (parent != path && !makeOwnerOnlyFolder(parent)) {
        return false;
    }
    // EEXIST counts as success, for example when another process created the folder between the
    // check and mkdir.
    return ::mkdir(QFile::encodeName(path).constData(), 0700) == 0 || errno == EEXIST;
}

} // namespace

InstanceLock::InstanceLock(const QString& dataFilePath)
{
    const QString folder = QFileInfo(dataFilePath).absolutePath();
    if (!makeOwnerOnlyFolder(folder)) {
        // Captured at once, before the QString calls below can change errno.
        const int error = errno;
        m_failureTitle = QStringLiteral("Tobaru couldn’t create its data folder");
        m_failure = QStringLiteral("“%1”: %2.")
                        .arg(QDir::toNativeSeparators(folder), QString::fromLocal8Bit(std::strerror(error)));
        return;
    }
    m_lock = std::make_unique<QLockFile>(dataFilePath + QStringLiteral(".lock"));
    // A running instance holds the lock however long it runs; only a dead owner frees it.
    m_lock->setStaleLockTime(0);
    // A timeout of 0 tries once and never waits.
    m_locked = m_lock->tryLock(0);
    if (m_locked) {
        return;
    }
    if (m_lock->error() == QLockFile::LockFailedError) {
        m_failureTitle = QStringLiteral("Tobaru is already running");
        m_failure = QStringLiteral("Another Tobaru window is using this data folder. Switch to it, or quit it "
                                   "before starting Tobaru again.");
    } else {
        m_failureTitle = QStringLiteral("Tobaru couldn’t lock its data folder");
        m_failure = QStringLiteral("Tobaru couldn’t write its lock file in “%1”. Check that the folder is writable.")
                        .arg(QDir::toNativeSeparators(folder));
    }
}

InstanceLock::~InstanceLock() = default;

} // namespace tobaru
