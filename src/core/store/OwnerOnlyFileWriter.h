#pragma once

#include "FileWriter.h"

#include <sys/types.h>

#include <cstddef>

namespace tobaru
{

// The FileWriter of the application: a temporary file created 0600 beside the target, written in
// full, fsynced, renamed over the target, then the folder fsynced. Missing folders are created
// 0700 (existing ones are left as they are). On any failure the temporary file is removed and the
// target keeps its old content.
//
// The system calls that can fail midway are virtual, so tests can make them fail (a full disk, a
// failed rename) and see the old file survive.
class OwnerOnlyFileWriter : public FileWriter
{
public:
    void writeOwnerOnly(const QString& path, QByteArrayView data) const override;

    // Creates `folder` and any missing folders above it, each 0700. Throws StoreError
    // (writeFailed, naming `forPath`).
    static void makeOwnerOnlyFolders(const QString& folder, const QString& forPath);

protected:
    // Each stands for the system call of its name: -1 with errno set on failure.
    virtual ssize_t writeSome(int fd, const char* data, std::size_t size) const;
    virtual int syncFile(int fd) const;
    virtual int renameIntoPlace(const char* from, const char* to) const;
};

} // namespace tobaru
