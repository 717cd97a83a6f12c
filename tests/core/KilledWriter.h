#pragma once

#include "store/OwnerOnlyFileWriter.h"

#include <QDir>
#include <QFileInfo>

#include <atomic>
#include <cerrno>

namespace tobaru
{

// The real writer, as a process that is killed at its `killAt`-th system call on a file in
// `folder` (a write, a sync or the rename into place): from then on nothing more reaches the disk.
// Files elsewhere (the data file) are written as usual. 0: never killed.
class KilledWriter : public OwnerOnlyFileWriter
{
public:
    KilledWriter(QString folder, int killAt)
        : m_folder(QDir(folder).absolutePath())
        , m_killAt(killAt)
    {
    }
    void writeOwnerOnlyInPieces(const QString& path, const ByteSource& source) const override
    {
        m_inFolder = QFileInfo(path).absolutePath() == m_folder;
        OwnerOnlyFileWriter::writeOwnerOnlyInPieces(path, source);
    }
    void writeOwnerOnly(const QString& path, QByteArrayView data) const override
    {
        m_inFolder = QFileInfo(path).absolutePath() == m_folder;
        OwnerOnlyFileWriter::writeOwnerOnly(path, data);
    }
    bool killed() const { return m_killed; }

protected:
    ssize_t writeSome(int fd, const char* data, std::size_t size) const override
    {
        return dies() ? -1 : OwnerOnlyFileWriter::writeSome(fd, data, size);
    }
    int syncFile(int fd) const override { return dies() ? -1 : OwnerOnlyFileWriter::syncFile(fd); }
    int renameIntoPlace(const char* from, const char* to) const override
    {
        return dies() ? -1 : OwnerOnlyFileWriter::renameIntoPlace(from, to);
    }

private:
    bool dies() const
    {
        if (m_inFolder && !m_killed && ++m_calls == m_killAt) {
            m_killed = true;
        }
        if (m_killed) {
            errno = EIO;
        }
        return m_killed;
    }

    QString m_folder;
    int m_killAt;
    // Written by one thread at a time.
    mutable std::atomic<bool> m_inFolder = false;
    mutable std::atomic<bool> m_killed = false;
    mutable std::atomic<int> m_calls = 0;
};

} // namespace tobaru
