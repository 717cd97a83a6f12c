#include "LibraryFiles.h"

#include "StoreError.h"
#include "io/WholeFileReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tobaru
{

namespace
{

// More damaged files in one second than this is not a case to keep trying for.
constexpr int maxSetAsideAttempts = 1000;
// The system's own limit on links followed in one path.
constexpr int maxLinkSteps = 40;

// A rename that fails with EEXIST rather than replace. Falls back to link and unlink on file
// systems without RENAME_NOREPLACE; link never replaces either.
int renameWithoutReplacing(const char* from, const char* to)
{
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
        return -1;
    }
    if (::link(from, to) != 0) {
        return -1;
    }
    if (::unlink(from) != 0) {
        const int error = errno;
        ::unlink(to);
        errno = error;
        return -1;
    }
    return 0;
}

} // namespace

bool LibraryFiles::exists(const QString& path)
{
    struct stat info {
    };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0;
}

bool LibraryFiles::isLink(const QString& path)
{
    struct stat info {
    };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

QString LibraryFiles::writtenPath(const QString& path)
{
    QString current = QFileInfo(path).absoluteFilePath();
    // As the system itself gives up on a longer chain (ELOOP).
    for (int step = 0; step < maxLinkSteps && isLink(current); ++step) {
        const QByteArray native = QFile::encodeName(current);
        QByteArray target(PATH_MAX, Qt::Uninitialized);
        const ssize_t length = ::readlink(native.constData(), target.data(), std::size_t(target.size()));
        if (length <= 0) {
            break;
        }
        target.truncate(length);
        const QString next = QFile::decodeName(target);
        current = QDir::cleanPath(
            QDir::isAbsolutePath(next) ? next : QFileInfo(current).path() + QStringLiteral("/") + next);
    }
    return current;
}

QByteArray LibraryFiles::read(const QString& path)
{
    try {
        return WholeFileReader::read(path, maxFileSize, readerPadding);
    } catch (const WholeFileReadError& error) {
        throw StoreError::readFailed(path, error.cause());
    }
}

QString LibraryFiles::damagedPath(const QString& path, Instant now, int attempt)
{
    const QFileInfo info(path);
    QString stamp = QString::number(now.seconds());
    if (attempt > 1) {
        stamp += u'-' + QString::number(attempt);
    }
    return info.path() + QStringLiteral("/") + info.completeBaseName() + QStringLiteral(".damaged-") + stamp
        + QStringLiteral(".quorvane");
}

std::optional<QString> LibraryFiles::setAside(const QString& path, Instant now)
{
    const QByteArray from = QFile::encodeName(path);
    // A link is moved as it is, even one that leads nowhere.
    struct stat info {
    };
    if (::lstat(from.constData(), &info) != 0) {
        return std::nullopt;
    }
    for (int attempt = 1; attempt <= maxSetAsideAttempts; ++attempt) {
        const QString target = damagedPath(path, now, attempt);
        if (renameWithoutReplacing(from.constData(), QFile::encodeName(target).constData()) == 0) {
            try {
                syncFolder(QFileInfo(path).path(), path);
            } catch (const StoreError&) {
                // The file is aside already; a folder that can't be flushed changes nothing here.
            }
            return target;
        }
        if (errno != EEXIST) {
            throw StoreError::setAsideFailed(path, systemMessage(errno));
        }
    }
    throw StoreError::setAsideFailed(path, systemMessage(EEXIST));
}

void LibraryFiles::syncFolder(const QString& folder, const QString& forPath)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        throw StoreError::writeFailed(forPath, systemMessage(errno));
    }
    // Some file systems can't flush a folder (EINVAL); the rename stands there as it can.
    const int result = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    if (result != 0 && error != EINVAL) {
        throw StoreError::writeFailed(forPath, systemMessage(error));
    }
}

QString LibraryFiles::systemMessage(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace tobaru
