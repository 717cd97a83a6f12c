/*
 * Reads a whole regular file into one QByteArray through a POSIX descriptor and throws a
 * WholeFileReadError of the matching kind at each point of failure. Descriptor closes the
 * descriptor on every exit from read, including throws. readSome retries reads that a signal
 * interrupted. read sizes the buffer from fstat plus one byte, grows it in 64 KiB steps while the
 * file keeps going, and stops after maxSize + 1 bytes, so a file that grew past the limit is
 * reported as tooLarge. cause and what give each kind its English wording.
 */
#include "WholeFileReader.h"

#include "HugePages.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

namespace tobaru
{

namespace
{

// strerror returns text in the local 8-bit encoding, which is why fromLocal8Bit converts it.
QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Owns one descriptor and can't be copied, so the descriptor is closed exactly once. A negative
// value, from a failed open, is never closed.
class Descriptor
{
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Returns the byte count, 0 at end of file, or -1 with errno set for any error other than EINTR.
ssize_t readSome(int fd, char* into, std::size_t size)
{
    ssize_t got;
    do {
        got = ::read(fd, into, size);
    } while (got < 0 && errno == EINTR);
    return got;
}

} // namespace

QString WholeFileReadError::cause() const
{
    switch (m_kind) {
    case Kind::openFailed:
    case Kind::readFailed:
        return m_detail;
    case Kind::notRegularFile:
        return QStringLiteral("it isn’t a regular file");
    case Kind::tooLarge:
        return QStringLiteral("it is too large to open");
    case Kind::outOfMemory:
        return QStringLiteral("there isn’t enough memory to open it");
    }
    // Reached only for a value outside the enumerators.
    return m_detail;
}

const char* WholeFileReadError::what() const noexcept
{
    switch (m_kind) {
    case Kind::openFailed:
        return "the file could not be opened";
    case Kind::notRegularFile:
        return "not a regular file";
    case Kind::tooLarge:
        return "the file is too large";
    case Kind::readFailed:
        return "the file could not be read";
    case Kind::outOfMemory:
        return "out of memory";
    }
    return "the file could not be read";
}

QByteArray WholeFileReader::read(const QString& path, qint64 maxSize, qsizetype padding)
{
    using Kind = WholeFileReadError::Kind;
    // Non-blocking, so that a pipe or device at the path can't hold the caller; it has no effect
    // on a regular file.
    const Descriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0) {
        throw WholeFileReadError(Kind::openFailed, systemText(errno));
    }
    struct stat info {
    };
    if (::fstat(fd.get(), &info) != 0) {
        throw WholeFileReadError(Kind::readFailed, systemText(errno));
    }
    if (!S_ISREG(info.st_mode)) {
        throw WholeFileReadError(Kind::notRegularFile, {});
    }
    if (info.st_size > maxSize) {
        throw WholeFileReadError(Kind::tooLarge, {});
    }
    // One byte more than accepted, so a file that grew since fstat is noticed without reading it all.
    const qint64 limit = maxSize + 1;
    QByteArray data;
    try {
        // The capacity includes padding, so spare bytes remain behind the data. The extra byte in
        // the size lets the loop notice data beyond the fstat size.
        data.reserve(static_cast<qsizetype>(info.st_size) + 1 + padding);
        data.resize(static_cast<qsizetype>(info.st_size) + 1);
    } catch (const std::bad_alloc&) {
        throw WholeFileReadError(Kind::outOfMemory, {});
    }
    // Every page of the buffer is new: faulting them in 4 KB at a time takes longer than reading.
    HugePages::advise(data.constData(), static_cast<std::size_t>(data.capacity()));
    qsizetype filled = 0;
    for (;;) {
        // The buffer is full. For example, if fstat reported 1000 bytes the buffer holds 1001.
        // With maxSize 5000, the limit is 5001, so the buffer grows to min(5001, 1001 + 65536) =
        // 5001.
        if (filled == data.size()) {
            // Once limit bytes are held, nothing more is read. The check after the loop then
            // rejects the file as tooLarge.
            if (filled >= limit) {
                break;
            }
            try {
                const qsizetype grown = static_cast<qsizetype>(std::min<qint64>(limit, qint64(filled) + (1 << 16)));
                data.reserve(grown + padding);
                data.resize(grown);
            } catch (const std::bad_alloc&) {
                throw WholeFileReadError(Kind::outOfMemory, {});
            }
        }
        const ssize_t got = readSome(fd.get(), data.data() + filled, static_cast<std::size_t>(data.size() - filled));
        if (got < 0) {
            throw WholeFileReadError(Kind::readFailed, systemText(errno));
        }
        // End of file.
        if (got == 0) {
            break;
        }
        filled += got;
    }
    if (filled > maxSize) {
        throw WholeFileReadError(Kind::tooLarge, {});
    }
    // Drops the unused part of the last growth step, so the size is exactly the bytes read.
    data.resize(filled);
    return data;
}

} // namespace tobaru
