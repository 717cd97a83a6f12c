#pragma once

#include "FileWriter.h"

#include <QStringView>

#include <sys/types.h>

#include <cstddef>
#include <functional>

namespace tobaru
{

// The FileWriter of the application: the data goes into a temporary file created 0600 in the
// target's folder, written in full and fsynced, which is then renamed over the target before the
// folder is fsynced. Missing folders are created 0700 (existing ones are left as they are). On
// any failure the temporary file is removed and the target keeps its old content.
//
// A target that is a symbolic link stays one: the file at the end of its links is what is
// replaced, the same way, beside itself; a folder missing there is an error, never made.
//
// Where the file system allows it the temporary file has no name while it is written (O_TMPFILE)
// and gets one only to be renamed, so a write cut off by a crash or a kill leaves nothing behind.
// Elsewhere it is ".<target name>.XXXXXX" from the start; removeLeftovers clears those up, and
// only those: a write in progress keeps an exclusive flock on its temporary file.
//
// The system calls that can fail midway are virtual, so tests can make them fail (a full disk, a
// failed rename) and see the old file survive.
class OwnerOnlyFileWriter : public FileWriter
{
public:
    void writeOwnerOnly(const QString& path, QByteArrayView data) const override;
    // Each piece is written to the temporary file as it comes.
    void writeOwnerOnlyInPieces(const QString& path, const ByteSource& source) const override;

    // Creates `folder` and any missing folders above it, each 0700. Throws StoreError
    // (writeFailed, naming `forPath`).
    static void makeOwnerOnlyFolders(const QString& folder, const QString& forPath);

    // Whether `name` is that of a temporary file this writer makes for a target `isTarget`
    // accepts: "." + target name + "." + six letters or digits.
    static bool isTemporaryName(QStringView name, const std::function<bool(QStringView target)>& isTarget);
    // Removes from `folder` the temporary files that writes cut off midway left there: regular
    // files of this user whose whole name isTemporaryName accepts, and that no write in progress
    // holds (each write holds a lock on its temporary file until it ends). Links are never
    // followed or removed, nor is anything else. Answers how many went; never throws.
    static int removeLeftovers(const QString& folder, const std::function<bool(QStringView target)>& isTarget);

protected:
    // Each stands for the system call of its name: -1 with errno set on failure.
    virtual ssize_t writeSome(int fd, const char* data, std::size_t size) const;
    virtual int syncFile(int fd) const;
    virtual int renameIntoPlace(const char* from, const char* to) const;
    // An unnamed file in `folder`, open for writing (open with O_TMPFILE).
    virtual int openUnnamed(const char* folder) const;
    // A new file named after `pattern`, whose last six X's it replaces (mkostemp).
    virtual int createNamed(char* pattern) const;
};

} // namespace tobaru
