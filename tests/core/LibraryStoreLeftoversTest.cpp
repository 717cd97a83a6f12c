/*
 * Checks that temporary files left by a save or backup write cut off midway are removed at the
 * next start of the store or the next backup run, while the temporary file of a write still in
 * progress, near-miss names, links and folders are kept. Three writers subclass
 * OwnerOnlyFileWriter and override one hook each: TemporaryKindWriter chooses whether unnamed
 * (O_TMPFILE) temporary files are allowed, DyingWriter ends the process partway through the data,
 * and RenameHeldWriter stops just before the final rename. The death tests use the fast style,
 * which forks the test process, so the killed child leaves its files on disk and the parent then
 * counts them with hiddenNames. Each test runs with named and with unnamed temporary files where
 * that matters.
 */
#include "LibraryStoreFixture.h"
#include "support/HoldGate.h"

#include "store/AutoBackup.h"
#include "store/StoreBackups.h"

#include <cerrno>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

using namespace tobaru;
using namespace tobaru::storetest;

namespace
{

// The real writer. `unnamed` false stands for a file system without O_TMPFILE.
class TemporaryKindWriter : public OwnerOnlyFileWriter
{
public:
    explicit TemporaryKindWriter(bool unnamed)
        : m_unnamed(unnamed)
    {
    }

protected:
    // When unnamed files are off, this fails the way a file system without O_TMPFILE does, with
    // errno set to EOPNOTSUPP. Otherwise it defers to the real writer.
    int openUnnamed(const char* folder) const override
    {
        if (!m_unnamed) {
            errno = EOPNOTSUPP;
            return -1;
        }
        return OwnerOnlyFileWriter::openUnnamed(folder);
    }

private:
    bool m_unnamed;
};

// Killed midway through the data: the process ends where it stands, so nothing removes its
// temporary file.
class DyingWriter : public TemporaryKindWriter
{
public:
    using TemporaryKindWriter::TemporaryKindWriter;

protected:
    // Each call hands on at most 16 bytes, and the third call ends the process with status 0,
    // which is what ExitedWithCode(0) expects. So with data longer than 32 bytes, at most 32 bytes
    // reach the temporary file before the process dies, and nothing after that point runs.
    ssize_t writeSome(int fd, const char* data, std::size_t size) const override
    {
        if (++m_chunks > 2) {
            ::_exit(0);
        }
        return OwnerOnlyFileWriter::writeSome(fd, data, std::min<std::size_t>(size, 16));
    }

private:
    // This is mutable because writeSome is const. Each EXPECT_EXIT builds a fresh writer, so the
    // count starts at zero for every killed write.
    mutable int m_chunks = 0;
};

// Held just before it renames its temporary file into place until released: a large backup
// still being written.
class RenameHeldWriter : public TemporaryKindWriter
{
public:
    using TemporaryKindWriter::TemporaryKindWriter;
    void release() { m_gate.release(); }
    bool isHeld() const { return m_gate.isHeld(); }

protected:
    // The writing thread stops here at the gate until the test calls release(). At that point the
    // temporary file is fully written but not yet moved to its final name.
    int renameIntoPlace(const char* from, const char* to) const override
    {
        m_gate.pass();
        return OwnerOnlyFileWriter::renameIntoPlace(from, to);
    }

private:
    mutable HoldGate m_gate;
};

// Probes the folder by opening an O_TMPFILE file and closing it at once. If the kernel or the file
// system refuses, even the unnamed mode falls back to a named temporary file that a kill leaves
// behind.
bool supportsUnnamedFiles(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    return true;
}

// Lists every entry, hidden and system ones included, but leaves out "." and "..", then keeps only
// names that start with a dot. Hidden symlinks and folders therefore count as well.
QStringList hiddenNames(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.removeIf([](const QString& name) { return !name.startsWith(u'.'); });
    return names;
}

// ASSERT_* in a void helper returns from this helper only when it fails. The calling test goes on,
// but it is already marked failed.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// An unreadable or missing file compares as "(missing)", so a failed check shows that marker
// rather than an empty array.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

} // namespace

class LibraryStoreLeftovers : public LibraryStoreTest
{
};

TEST_F(LibraryStoreLeftovers, AKilledSaveOrBackupLeavesNothingPastTheNextStart)
{
    // The fast style forks without re-running the test binary. The child goes on from the current
    // state, with this iteration's folders already set up.
    GTEST_FLAG_SET(death_test_style, "fast");
    const QByteArray library = LibraryStore::encode(sampleLibrary());
    const QString backups = QDir(dataFolder()).filePath(StoreBackups::backupsFolderName);
    const QString backup = QDir(backups).filePath(QStringLiteral("Tobaru Backup 2026-03-01 12-00-00.tobaru"));
    const QString outside = home.filePath(QStringLiteral("outside.txt"));

    for (const bool unnamed : {false, true}) {
        SCOPED_TRACE(unnamed ? "unnamed temporary files" : "named temporary files");
        QDir(dataFolder()).removeRecursively();
        writeDataFile(library);
        ASSERT_TRUE(QDir().mkpath(backups));
        writeBytes(outside, "not ours");

        // Near misses of the temporary names, and things that are not regular files: all stay.
        const QStringList bystanders = {
            dataFolder() + "/.Library.quorvane.AB12",
            dataFolder() + "/.Library.quorvane.AB12cd.old",
            dataFolder() + "/.Other.quorvane.AB12cd",
            dataFolder() + "/Library.quorvane.AB12cd",
            dataFolder() + "/.Library.quorvane.AB-2cd",
            backups + "/.notes.txt.AB12cd",
            backups + "/.Tobaru Backup 2026-01-01 00-00-00.tobaru",
        };
        for (const QString& path : bystanders) {
            writeBytes(path, path.toUtf8());
        }
        ASSERT_TRUE(QFile::link(outside, dataFolder() + "/.Library.quorvane.LINK01"));
        ASSERT_TRUE(QDir().mkpath(dataFolder() + "/.Library.quorvane.DIR001"));

        EXPECT_EXIT(DyingWriter(unnamed).writeOwnerOnly(dataPath(), library), ::testing::ExitedWithCode(0), "");
        EXPECT_EXIT(DyingWriter(unnamed).writeOwnerOnly(backup, library), ::testing::ExitedWithCode(0), "");
        const bool leavesNamedFiles = !unnamed || !supportsUnnamedFiles(dataFolder());
        // The data folder holds four dotted bystanders plus the hidden link and the hidden folder,
        // which makes 6. The backups folder holds two dotted bystanders. A killed write adds one
        // named leftover to each folder unless unnamed files really worked, giving 7 and 3.
        EXPECT_EQ(hiddenNames(dataFolder()).size(), 6 + (leavesNamedFiles ? 1 : 0));
        EXPECT_EQ(hiddenNames(backups).size(), 2 + (leavesNamedFiles ? 1 : 0));

        // Starting the store is what sweeps the leftovers. Afterwards the library still reads as
        // before, and only the six original hidden entries remain.
        LibraryStore& s = makeStore();
        EXPECT_EQ(s.library(), sampleLibrary());
        EXPECT_EQ(contentOf(dataPath()), library);
        EXPECT_EQ(hiddenNames(dataFolder()).size(), 6);
        EXPECT_EQ(hiddenNames(backups).size(), 2);
        for (const QString& path : bystanders) {
            EXPECT_EQ(contentOf(path), path.toUtf8()) << path.toStdString();
        }
        // The link is read through to the outside file. That file still holds its own text, so the
        // sweep neither followed the link nor removed it.
        EXPECT_EQ(contentOf(dataFolder() + "/.Library.quorvane.LINK01"), "not ours");
        EXPECT_TRUE(QFileInfo(dataFolder() + "/.Library.quorvane.DIR001").isDir());
        // The killed backup never reached its rename, so no backup exists under the final name.
        EXPECT_FALSE(QFileInfo::exists(backup));
        // Drops the store before the next pass removes the data folder and builds a new store.
        store.reset();
    }
}

// A library kept elsewhere through a link is saved beside the file the link leads to, under that
// file's name: a killed save's copy there goes at the next start too.
TEST_F(LibraryStoreLeftovers, AKilledSaveBesideALinkedLibraryGoesAtTheNextStart)
{
    // The fork happens here as well, so the killed save's copy stays on disk for the parent to
    // find.
    GTEST_FLAG_SET(death_test_style, "fast");
    const QByteArray library = LibraryStore::encode(sampleLibrary());
    const QString synced = home.filePath(QStringLiteral("Synced"));
    const QString target = QDir(synced).filePath(QStringLiteral("Current.quorvane"));
    ASSERT_TRUE(QDir().mkpath(synced));
    ASSERT_TRUE(QDir().mkpath(dataFolder()));
    writeBytes(target, library);
    ASSERT_TRUE(QFile::link(target, dataPath()));
    setUnencryptedByChoice(true);

    // Named temporary files are forced, so a copy is certain to be left. The copy lands in the
    // folder of the file the link leads to, not in the data folder.
    EXPECT_EXIT(DyingWriter(false).writeOwnerOnly(dataPath(), library), ::testing::ExitedWithCode(0), "");
    ASSERT_EQ(hiddenNames(synced).size(), 1) << "the killed save's copy, beside the linked file";

    LibraryStore& s = makeStore();
    EXPECT_EQ(s.library(), sampleLibrary());
    // After the start, the synced folder holds no hidden entry, and the linked file keeps the
    // library it had before.
    EXPECT_EQ(hiddenNames(synced), QStringList());
    EXPECT_EQ(contentOf(target), library);
}

TEST_F(LibraryStoreLeftovers, ABackupRunClearsWhatAKilledOneLeftInItsFolder)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    writeDataFile(LibraryStore::encode(sampleLibrary()));
    setUnencryptedByChoice(true);
    LibraryStore& s = makeStore();
    const QString folder = home.filePath(QStringLiteral("Chosen Backups"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString earlier = QDir(folder).filePath(QStringLiteral("Tobaru Backup 2026-02-01 12-00-00.tobaru"));
    // The cut-off backup write leaves exactly one named temporary file in the chosen folder and no
    // finished backup.
    EXPECT_EXIT(DyingWriter(false).writeOwnerOnly(earlier, backupBytes(s, false)), ::testing::ExitedWithCode(0), "");
    ASSERT_EQ(hiddenNames(folder).size(), 1);

    const QString written = s.writeBackup(folder, false, pinnedNow);
    EXPECT_EQ(hiddenNames(folder), QStringList());
    // The only regular file left is the backup just written. The earlier, killed backup never
    // landed under its own name.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList {QFileInfo(written).fileName()});
}

// A sweep of leftovers while a backup is being written into the same folder (another backup
// starting, a start of the program) takes only what writes cut off left there: the temporary
// file of the write in progress stays, and that write lands.
TEST_F(LibraryStoreLeftovers, ASweepLeavesTheTemporaryFileOfAWriteInProgress)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    const QByteArray library = LibraryStore::encode(sampleLibrary());
    const QString folder = home.filePath(QStringLiteral("Backups"));
    const QString backup = QDir(folder).filePath(QStringLiteral("Tobaru Backup 2026-03-01 12-00-00.tobaru"));
    const QString earlier = QDir(folder).filePath(QStringLiteral("Tobaru Backup 2026-02-01 12-00-00.tobaru"));
    for (const bool unnamed : {false, true}) {
        SCOPED_TRACE(unnamed ? "unnamed temporary files" : "named temporary files");
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        // This kill always uses named files, so whatever mode the loop is in, the folder starts
        // with exactly one leftover.
        EXPECT_EXIT(DyingWriter(false).writeOwnerOnly(earlier, library), ::testing::ExitedWithCode(0), "");
        ASSERT_EQ(hiddenNames(folder).size(), 1);

        RenameHeldWriter writer(unnamed);
        std::exception_ptr failure;
        // Any exception is caught into failure because an exception escaping a std::thread would
        // terminate the test process.
        std::thread writing([&] {
            try {
                writer.writeOwnerOnly(backup, library);
            } catch (...) {
                failure = std::current_exception();
            }
        });
        ASSERT_TRUE(waitUntil([&writer] { return writer.isHeld(); }));
        // Both temporary files show by name now: the killed write's leftover and the held write's
        // file.
        EXPECT_EQ(hiddenNames(folder).size(), 2);
        // The sweep reports one removal: the leftover of the killed write, not the file of the
        // held write.
        EXPECT_EQ(StoreBackups::removeLeftovers(folder), 1);
        writer.release();
        writing.join();

        EXPECT_EQ(failure, nullptr) << LibraryStore::errorMessage(failure).toStdString();
        EXPECT_EQ(contentOf(backup), library);
        // Once released, the held write renames its file into place, and no hidden entry remains.
        EXPECT_EQ(hiddenNames(folder), QStringList());
    }
}
