/*
 * Checks WholeFileReader::read against real files in a temporary folder: the inclusive size limit,
 * spare capacity kept past the data, and the error kinds for paths that are not regular files or
 * cannot be opened. failure turns a read into the kind of WholeFileReadError it threw, or nullopt
 * when it returned.
 */
#include "io/WholeFileReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <optional>

using namespace tobaru;
using Kind = WholeFileReadError::Kind;

namespace
{

// Writes the bytes to a new file and returns its path; the QFile closes as it leaves scope, so the
// data is on disk before the path is read.
QString write(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

std::optional<Kind> failure(const QString& path, qint64 maxSize)
{
    try {
        WholeFileReader::read(path, maxSize);
    } catch (const WholeFileReadError& error) {
        return error.kind();
    }
    return std::nullopt;
}

} // namespace

TEST(WholeFileReaderTest, ReadsUpToTheLimitAndRefusesOneBytePast)
{
    QTemporaryDir dir;
    const QString path = write(dir, "ten", "0123456789");
    EXPECT_EQ(WholeFileReader::read(path, 10), QByteArray("0123456789"));
    EXPECT_EQ(WholeFileReader::read(write(dir, "empty", {}), 10), QByteArray());
    // The limit is inclusive: ten bytes read with a limit of 10 but fail as tooLarge with 9.
    EXPECT_EQ(failure(path, 9), Kind::tooLarge);
}

TEST(WholeFileReaderTest, LeavesPaddingBehindTheData)
{
    QTemporaryDir dir;
    const QByteArray bytes(100'000, 'x');
    // The third argument asks for at least 64 bytes of spare capacity past the data, which size
    // does not count.
    const QByteArray data = WholeFileReader::read(write(dir, "big", bytes), 1 << 20, 64);
    EXPECT_EQ(data, bytes);
    EXPECT_GE(data.capacity() - data.size(), 64);
}

TEST(WholeFileReaderTest, RefusesWhatIsNotARegularFileWithoutBlocking)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    const struct {
        QString path;
        Kind expected;
    } cases[] = {
        {fifo, Kind::notRegularFile},
        {dir.filePath("folder"), Kind::notRegularFile},
        {QStringLiteral("/dev/zero"), Kind::notRegularFile},
        {dir.filePath("missing"), Kind::openFailed},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(failure(c.path, 1 << 20), c.expected) << c.path.toStdString();
    }
}
