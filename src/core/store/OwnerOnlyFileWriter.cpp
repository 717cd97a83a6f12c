#include "OwnerOnlyFileWriter.h"

#include "LibraryFiles.h"
#include "StoreError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tobaru
{

namespace
{

constexpr mode_t ownerOnlyFile = 0600;
constexpr mode_t ownerOnlyFolder = 0700;

// Removes the temporary file unless the write got as far as renaming it into place.
class TemporaryFile
{
public:
    explicit TemporaryFile(QByteArray path)
        : m_path(std::move(path))
    {
    }
    ~TemporaryFile()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        if (!m_placed) {
            ::unlink(m_path.constData());
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const char* path() const { return m_path.constData(); }
    int fd() const { return m_fd; }
    void setFd(int fd) { m_fd = fd; }
    // Closes the descriptor, answering close's own result.
    int close()
    {
        const int result = ::close(m_fd);
        m_fd = -1;
        return result;
    }
    void placed() { m_placed = true; }

private:
    QByteArray m_path;
    int m_fd = -1;
    bool m_placed = false;
};

} // namespace

void OwnerOnlyFileWriter::makeOwnerOnlyFolders(const QString& folder, const QString& forPath)
{
    const QByteArray native = QFile::encodeName(folder);
    struct stat info {
    };
    if (::stat(native.constData(), &info) == 0) {
        if (!S_ISDIR(info.st_mode)) {
            throw StoreError::writeFailed(forPath, LibraryFiles::systemMessage(ENOTDIR));
        }
        return;
    }
    if (errno != ENOENT) {
        throw StoreError::writeFailed(forPath, LibraryFiles::systemMessage(errno));
    }
    const QString parent = QFileInfo(folder).path();
    if (parent != folder) {
        makeOwnerOnlyFolders(parent, forPath);
    }
    // The umask may only narrow the mode; chmod then states it exactly.
    if (::mkdir(native.constData(), ownerOnlyFolder) != 0 && errno != EEXIST) {
        throw StoreError::writeFailed(forPath, LibraryFiles::systemMessage(errno));
    }
    if (::chmod(native.constData(), ownerOnlyFolder) != 0) {
        throw StoreError::writeFailed(forPath, LibraryFiles::systemMessage(errno));
    }
}

void OwnerOnlyFileWriter::writeOwnerOnly(const QString& path, QByteArrayView data) const
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const QString folder = QFileInfo(absolute).path();
    makeOwnerOnlyFolders(folder, path);

    const auto fail = [&path](int error) { return StoreError::writeFailed(path, LibraryFiles::systemMessage(error)); };

    QByteArray pattern
        = QFile::encodeName(folder + QStringLiteral("/.") + QFileInfo(absolute).fileName() + QStringLiteral(".XXXXXX"));
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        throw fail(errno);
    }
    TemporaryFile temporary(pattern);
    temporary.setFd(fd);
    // mkostemp makes the file 0600 already; say so exactly whatever the umask.
    if (::fchmod(fd, ownerOnlyFile) != 0) {
        throw fail(errno);
    }
    const char* next = data.data();
    std::size_t left = static_cast<std::size_t>(data.size());
    while (left > 0) {
        const ssize_t written = writeSome(fd, next, left);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw fail(errno);
        }
        if (written == 0) {
            throw fail(ENOSPC);
        }
        next += written;
        left -= static_cast<std::size_t>(written);
    }
    if (syncFile(fd) != 0) {
        throw fail(errno);
    }
    if (temporary.close() != 0) {
        throw fail(errno);
    }
    if (renameIntoPlace(temporary.path(), QFile::encodeName(absolute).constData()) != 0) {
        throw fail(errno);
    }
    temporary.placed();
    LibraryFiles::syncFolder(folder, path);
}

ssize_t OwnerOnlyFileWriter::writeSome(int fd, const char* data, std::size_t size) const
{
    return ::write(fd, data, size);
}

int OwnerOnlyFileWriter::syncFile(int fd) const
{
    return ::fsync(fd);
}

int OwnerOnlyFileWriter::renameIntoPlace(const char* from, const char* to) const
{
    return ::rename(from, to);
}

} // namespace tobaru
