#include "OwnerOnlyFileWriter.h"

#include "LibraryFiles.h"
#include "SecureRandom.h"
#include "StoreError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string_view>

namespace tobaru
{

namespace
{

constexpr mode_t ownerOnlyFile = 0600;
constexpr mode_t ownerOnlyFolder = 0700;
// The letters mkostemp puts in place of its six X's, as the names of unnamed files get them too.
constexpr qsizetype suffixLength = 6;
constexpr std::string_view suffixLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// Taken names in a row before giving a name up; random names collide only by design.
constexpr int maxNamingAttempts = 100;

// The temporary file of one write: removed unless the write got as far as renaming it into
// place. An unnamed one has no path until it is linked into its folder.
//
// From the moment it is opened until the write ends, the file carries an exclusive flock, held by
// a descriptor of its own so that closing the written one before the rename doesn't let it go:
// removeLeftovers takes only files no write holds. The lock goes with the process, so what a
// killed write left is free to be cleared.
class TemporaryFile
{
public:
    TemporaryFile() = default;
    ~TemporaryFile() { discard(); }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const char* path() const { return m_path.constData(); }
    bool hasName() const { return !m_path.isEmpty(); }
    int fd() const { return m_fd; }
    // Takes `fd` and locks the file. False when a sweep removed the file between its creation
    // and the lock: it is let go without being removed again, and the write starts over.
    bool open(int fd)
    {
        m_fd = fd;
        m_lockFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        // Without a lock (a file system that has none) the write goes on as before.
        if (m_lockFd < 0 || ::flock(m_lockFd, LOCK_EX) != 0) {
            return true;
        }
        struct stat info {
        };
        if (::fstat(fd, &info) == 0 && info.st_nlink == 0 && hasName()) {
            m_path.clear();
            discard();
            return false;
        }
        return true;
    }
    void setPath(QByteArray path) { m_path = std::move(path); }
    // Closes the descriptor, answering close's own result; the lock stays.
    int close()
    {
        const int result = ::close(m_fd);
        m_fd = -1;
        return result;
    }
    void placed() { m_placed = true; }
    // Closes and removes the file, so the write can start over.
    void discard()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
            m_fd = -1;
        }
        if (!m_placed && hasName()) {
            ::unlink(m_path.constData());
        }
        m_path.clear();
        if (m_lockFd >= 0) {
            ::close(m_lockFd);
            m_lockFd = -1;
        }
    }

private:
    QByteArray m_path;
    int m_fd = -1;
    int m_lockFd = -1;
    bool m_placed = false;
};

QByteArray randomSuffix()
{
    std::array<std::uint8_t, suffixLength> bytes {};
    if (!SecureRandom::fill(bytes)) {
        for (std::uint8_t& byte : bytes) {
            byte = static_cast<std::uint8_t>(QRandomGenerator::global()->generate());
        }
    }
    QByteArray suffix(suffixLength, Qt::Uninitialized);
    for (qsizetype i = 0; i < suffixLength; ++i) {
        suffix[i] = suffixLetters[bytes[static_cast<std::size_t>(i)] % suffixLetters.size()];
    }
    return suffix;
}

// Gives the unnamed file open on `temporary` a name beginning with `prefix`. False when the
// system can't link an open file into a folder (no /proc, a file system that refuses): the
// write then starts over with a named file.
bool linkUnnamed(TemporaryFile& temporary, const QByteArray& prefix)
{
    const QByteArray source = "/proc/self/fd/" + QByteArray::number(temporary.fd());
    for (int attempt = 0; attempt < maxNamingAttempts; ++attempt) {
        QByteArray name = prefix + randomSuffix();
        if (::linkat(AT_FDCWD, source.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0) {
            temporary.setPath(std::move(name));
            return true;
        }
        if (errno != EEXIST) {
            return false;
        }
    }
    return false;
}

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
    writeOwnerOnlyInPieces(path, [data](const ByteSink& sink) { sink(data); });
}

void OwnerOnlyFileWriter::writeOwnerOnlyInPieces(const QString& path, const ByteSource& source) const
{
    const auto fail = [&path](int error) { return StoreError::writeFailed(path, LibraryFiles::systemMessage(error)); };
    // A link is kept: the file it leads to is replaced, beside itself.
    const QString absolute = LibraryFiles::writtenPath(path);
    const QString folder = QFileInfo(absolute).path();
    if (absolute == QFileInfo(path).absoluteFilePath()) {
        makeOwnerOnlyFolders(folder, path);
    } else if (!QFileInfo(folder).isDir()) {
        // Where a link leads is not ours to make: a drive that isn't mounted stays empty.
        throw fail(ENOENT);
    }

    const auto fill = [&](int fd) {
        // mkostemp and O_TMPFILE make the file 0600 already; say so exactly whatever the umask.
        if (::fchmod(fd, ownerOnlyFile) != 0) {
            throw fail(errno);
        }
        source([&](QByteArrayView piece) {
            const char* next = piece.data();
            std::size_t left = static_cast<std::size_t>(piece.size());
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
        });
        if (syncFile(fd) != 0) {
            throw fail(errno);
        }
    };

    const QByteArray prefix = QFile::encodeName(folder + QStringLiteral("/.") + QFileInfo(absolute).fileName() + u'.');
    TemporaryFile temporary;
    if (const int fd = openUnnamed(QFile::encodeName(folder).constData()); fd >= 0) {
        temporary.open(fd);
        fill(fd);
        if (!linkUnnamed(temporary, prefix)) {
            temporary.discard();
        }
    }
    for (int attempt = 0; !temporary.hasName(); ++attempt) {
        QByteArray pattern = prefix + QByteArray(suffixLength, 'X');
        const int fd = createNamed(pattern.data());
        if (fd < 0) {
            throw fail(errno);
        }
        temporary.setPath(pattern);
        if (!temporary.open(fd)) {
            if (attempt + 1 == maxNamingAttempts) {
                throw fail(ENOENT);
            }
            continue;
        }
        fill(fd);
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

bool OwnerOnlyFileWriter::isTemporaryName(QStringView name, const std::function<bool(QStringView target)>& isTarget)
{
    if (name.size() < 2 + suffixLength + 1 || !name.startsWith(u'.') || name[name.size() - suffixLength - 1] != u'.') {
        return false;
    }
    for (const QChar c : name.last(suffixLength)) {
        if (c.unicode() >= 128 || suffixLetters.find(static_cast<char>(c.unicode())) == std::string_view::npos) {
            return false;
        }
    }
    return isTarget(name.sliced(1, name.size() - suffixLength - 2));
}

int OwnerOnlyFileWriter::removeLeftovers(const QString& folder, const std::function<bool(QStringView target)>& isTarget)
{
    const int folderFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) {
        return 0;
    }
    DIR* listing = ::fdopendir(folderFd);
    if (!listing) {
        ::close(folderFd);
        return 0;
    }
    int removed = 0;
    const uid_t user = ::geteuid();
    while (const dirent* entry = ::readdir(listing)) {
        if (!isTemporaryName(QFile::decodeName(entry->d_name), isTarget)) {
            continue;
        }
        // Looked at and removed relative to the folder, without following a link: a link named
        // like a leftover is left alone, and so is whatever it points at.
        struct stat info {
        };
        if (::fstatat(folderFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)
            || info.st_uid != user) {
            continue;
        }
        // A write in progress holds its file's lock until it ends, in this process or another:
        // its file is no leftover. Held while it goes, so a write can't take it up meanwhile.
        const int fd = ::openat(folderFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        struct stat opened {
        };
        const bool same = ::fstat(fd, &opened) == 0 && opened.st_dev == info.st_dev && opened.st_ino == info.st_ino;
        const bool inUse = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        if (same && !inUse && ::unlinkat(folderFd, entry->d_name, 0) == 0) {
            ++removed;
        }
        ::close(fd);
    }
    ::closedir(listing);
    return removed;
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

int OwnerOnlyFileWriter::openUnnamed(const char* folder) const
{
    return ::open(folder, O_TMPFILE | O_WRONLY | O_CLOEXEC, ownerOnlyFile);
}

int OwnerOnlyFileWriter::createNamed(char* pattern) const
{
    return ::mkostemp(pattern, O_CLOEXEC);
}

} // namespace tobaru
