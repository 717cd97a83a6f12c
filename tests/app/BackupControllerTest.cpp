#include "core/FullDiskWriter.h"
#include "core/KilledWriter.h"
#include "core/LibraryStoreFixture.h"

#include "FakeBackupDesktop.h"
#include "FakeBackupPanels.h"
#include "backup/BackupActions.h"
#include "backup/BackupController.h"
#include "frame/AppState.h"
#include "store/AutoBackup.h"
#include "store/StoreBackups.h"
#include "store/StoreError.h"
#include "support/HoldGate.h"
#include "support/LibraryGenerator.h"

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <unistd.h>

using namespace tobaru;
using namespace tobaru::storetest;

namespace
{

constexpr std::int64_t hour = 3600LL * 1000;

class FakeContinuousClock : public ContinuousClock
{
public:
    explicit FakeContinuousClock(std::shared_ptr<std::int64_t> now)
        : m_now(std::move(now))
    {
    }
    std::int64_t milliseconds() const override { return *m_now; }

private:
    std::shared_ptr<std::int64_t> m_now;
};

// The real writer, over a folder where no file may be created until the folder is made writable.
class ReadOnlyFolderWriter : public OwnerOnlyFileWriter
{
public:
    explicit ReadOnlyFolderWriter(QString folder)
        : m_folder(QFile::encodeName(folder))
    {
    }
    void makeWritable() { m_writable = true; }

protected:
    int openUnnamed(const char* folder) const override
    {
        return refuse(folder) ? -1 : OwnerOnlyFileWriter::openUnnamed(folder);
    }
    int createNamed(char* pattern) const override
    {
        return refuse(QFileInfo(QFile::decodeName(pattern)).path()) ? -1 : OwnerOnlyFileWriter::createNamed(pattern);
    }

private:
    bool refuse(const QString& folder) const { return refuse(QFile::encodeName(folder).constData()); }
    bool refuse(const char* folder) const
    {
        if (m_writable || m_folder != folder) {
            return false;
        }
        errno = EACCES;
        return true;
    }

    QByteArray m_folder;
    std::atomic<bool> m_writable = false;
};

// The real writer, holding each write of a file in `folder` at its first piece until the test
// lets that file through (or every file); files elsewhere (the data file) are written at once.
class TargetHeldWriter : public OwnerOnlyFileWriter
{
public:
    explicit TargetHeldWriter(QString folder)
        : m_folder(std::move(folder))
    {
    }
    void writeOwnerOnlyInPieces(const QString& path, const ByteSource& source) const override
    {
        s_target = QFileInfo(path).absolutePath() == m_folder ? QFileInfo(path).fileName() : QString();
        OwnerOnlyFileWriter::writeOwnerOnlyInPieces(path, source);
    }
    void writeOwnerOnly(const QString& path, QByteArrayView data) const override
    {
        writeOwnerOnlyInPieces(path, [data](const ByteSink& sink) { sink(data); });
    }
    void release(const QString& name)
    {
        std::lock_guard guard(m_lock);
        m_released.insert(name);
        m_changed.notify_all();
    }
    void releaseAll()
    {
        std::lock_guard guard(m_lock);
        m_all = true;
        m_changed.notify_all();
    }
    // The names of the files whose writes are held now.
    std::multiset<QString> held() const
    {
        std::lock_guard guard(m_lock);
        return m_held;
    }

protected:
    ssize_t writeSome(int fd, const char* data, std::size_t size) const override
    {
        if (!s_target.isEmpty()) {
            const QString name = std::exchange(s_target, QString());
            std::unique_lock guard(m_lock);
            const auto at = m_held.insert(name);
            m_changed.wait(guard, [this, &name] { return m_all || m_released.contains(name); });
            m_held.erase(at);
        }
        return OwnerOnlyFileWriter::writeSome(fd, data, size);
    }

private:
    QString m_folder;
    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    mutable std::multiset<QString> m_held;
    std::set<QString> m_released;
    bool m_all = false;
    // Each write runs on one thread from start to end.
    static inline thread_local QString s_target;
};

// The real writer, held at its first write until released: a backup that takes its time. A
// failing one refuses every write after its first with a full disk.
class HeldWriter : public OwnerOnlyFileWriter
{
public:
    explicit HeldWriter(bool failing = false)
        : m_failing(failing)
    {
    }
    void release() { m_gate.release(); }
    bool isHeld() const { return m_gate.isHeld(); }

protected:
    ssize_t writeSome(int fd, const char* data, std::size_t size) const override
    {
        if (m_failing && m_writes++ > 0) {
            errno = ENOSPC;
            return -1;
        }
        m_gate.pass();
        return OwnerOnlyFileWriter::writeSome(fd, data, size);
    }

private:
    bool m_failing;
    mutable HoldGate m_gate;
    mutable std::atomic<int> m_writes = 0;
};

// The real writer, holding every write of a file in `folder` at its first piece until released;
// files elsewhere (the data file) are written at once.
class FolderHeldWriter : public HeldWriter
{
public:
    explicit FolderHeldWriter(QString folder)
        : m_folder(std::move(folder))
    {
    }
    void writeOwnerOnlyInPieces(const QString& path, const ByteSource& source) const override
    {
        s_held = QFileInfo(path).absolutePath() == m_folder;
        HeldWriter::writeOwnerOnlyInPieces(path, source);
    }
    void writeOwnerOnly(const QString& path, QByteArrayView data) const override
    {
        s_held = QFileInfo(path).absolutePath() == m_folder;
        HeldWriter::writeOwnerOnly(path, data);
    }

protected:
    ssize_t writeSome(int fd, const char* data, std::size_t size) const override
    {
        return s_held ? HeldWriter::writeSome(fd, data, size) : OwnerOnlyFileWriter::writeSome(fd, data, size);
    }

private:
    QString m_folder;
    // Each write runs on one thread from start to end.
    static inline thread_local bool s_held = false;
};

// Killed at its first write: the process ends where it stands. On a drive without unnamed
// temporary files (a FAT stick), so its named temporary file stays behind.
class DyingWriter : public OwnerOnlyFileWriter
{
protected:
    int openUnnamed(const char*) const override
    {
        errno = EOPNOTSUPP;
        return -1;
    }
    ssize_t writeSome(int, const char*, std::size_t) const override { ::_exit(0); }
};

// A library of several MiB of JSON, so a backup of it is written in several pieces.
Library libraryOfSeveralPieces()
{
    LibraryGeneratorOptions options;
    options.transactions = 6000;
    options.securities = 2;
    options.pricePointsPerSecurity = 50;
    return LibraryGenerator::generate(options);
}

// The Back Up… panel answered with "Save" as it opens: the proposed name in `folder`, protection
// as offered.
class SaveWithDefaultsPanels : public FakePanels
{
public:
    SaveWithDefaultsPanels(std::shared_ptr<PanelLog> log, QString folder)
        : FakePanels(std::move(log))
        , m_folder(std::move(folder))
    {
    }
    std::optional<BackupDestination> chooseBackupDestination(const QString& suggestedName, bool canProtect) override
    {
        FakePanels::chooseBackupDestination(suggestedName, canProtect);
        return BackupDestination {QDir(m_folder).filePath(suggestedName), canProtect};
    }

private:
    QString m_folder;
};

// Back Up Now, waited for: whether the backup was written.
bool backUpAndWait(BackupController& controller)
{
    bool written = false;
    controller.backUpNow([&written](bool ok) { written = ok; });
    controller.waitForBackup();
    return written;
}

class BackupControllerTest : public LibraryStoreTest
{
protected:
    void TearDown() override
    {
        controller.reset();
        LibraryStoreTest::TearDown();
    }

    BackupController& makeController()
    {
        controller.reset();
        BackupController::Dependencies dependencies
            = backupDependencies(store.get(), settings.get(), &clock, dataPath(), desktop);
        dependencies.continuousClock = std::make_unique<FakeContinuousClock>(continuous);
        dependencies.loopPollMilliseconds = 1;
        controller = std::make_unique<BackupController>(std::move(dependencies));
        return *controller;
    }

    // An open library kept without a password.
    LibraryStore& openStore(Setup setup = {}, const Library& library = sampleLibrary())
    {
        setUnencryptedByChoice(true);
        writeDataFile(LibraryStore::encode(library));
        LibraryStore& s = makeStore(std::move(setup));
        EXPECT_TRUE(s.accessState().is(LibraryStore::AccessState::Case::open));
        return s;
    }

    QString defaultFolder() const { return QDir(dataFolder()).filePath(QStringLiteral("Backups")); }

    QStringList backupsIn(const QString& folder) const
    {
        QStringList names;
        for (const QString& path : AutoBackup::backups(folder, clock.calendar())) {
            names.append(QFileInfo(path).fileName());
        }
        return names;
    }

    std::optional<double> storedLastDate() const
    {
        const QVariant value = settings->value(BackupController::lastDateKey);
        return value.isValid() ? std::optional(value.toDouble()) : std::nullopt;
    }

    // Plain automatic backups in `folder`, one a day for the `days` days before now, each holding
    // a library of its own; answers their libraries by path.
    std::map<QString, Library> plantPlainBackups(const QString& folder, int days) const
    {
        EXPECT_TRUE(QDir().mkpath(folder));
        std::map<QString, Library> planted;
        for (int day = 1; day <= days; ++day) {
            Library library = sampleLibrary();
            addEntry(library, QStringLiteral("Backed up on day %1").arg(day));
            const QString path = QDir(folder).filePath(
                AutoBackup::fileName(pinnedNow.addingSeconds(-86'400LL * day), clock.calendar()));
            writeFile(path, LibraryStore::encode(library));
            planted.emplace(path, library);
        }
        return planted;
    }

    // The path of the automatic backup `days` days before now in the default folder.
    QString defaultBackupBefore(int days) const
    {
        return QDir(defaultFolder())
            .filePath(AutoBackup::fileName(pinnedNow.addingSeconds(-86'400LL * days), clock.calendar()));
    }

    // Closes the alert of `c`, which tells `problem`, then backs up, then restarts with the
    // password: each pass finds the same backups, and `problem` stays in the Status but isn't told
    // again. The controller restarted.
    BackupController& notToldAgain(BackupController& c, const QString& problem)
    {
        c.clearError();
        EXPECT_TRUE(backUpAndWait(c));
        EXPECT_EQ(c.lastError(), std::nullopt);
        EXPECT_EQ(c.sealingProblem(), problem);
        controller.reset();
        LibraryStore& again = makeStore({.remembered = password});
        EXPECT_TRUE(again.usesPassword());
        BackupController& restarted = makeController();
        restarted.start();
        restarted.waitForBackup();
        EXPECT_EQ(restarted.lastError(), std::nullopt);
        EXPECT_EQ(restarted.sealingProblem(), problem);
        return restarted;
    }

    // The automatic backups of `folder` that still hold plain library JSON.
    QStringList plainBackupsIn(const QString& folder) const
    {
        QStringList plain;
        for (const QString& path : AutoBackup::backups(folder, clock.calendar())) {
            if (LibraryCrypto::format(readFile(path)) == LibraryCrypto::Format::plaintext) {
                plain.append(QFileInfo(path).fileName());
            }
        }
        return plain;
    }

    std::shared_ptr<DesktopLog> desktop = std::make_shared<DesktopLog>();
    std::shared_ptr<std::int64_t> continuous = std::make_shared<std::int64_t>(1'000'000);
    std::unique_ptr<BackupController> controller;
};

} // namespace

TEST_F(BackupControllerTest, FirstLaunchDefaultsAndTheFirstCheckAfterOpening)
{
    makeStore();
    BackupController& c = makeController();
    EXPECT_TRUE(c.enabled());
    EXPECT_EQ(c.intervalDays(), 1);
    EXPECT_EQ(c.keep(), 10);
    EXPECT_TRUE(c.passwordProtected());
    EXPECT_EQ(c.lastBackup(), std::nullopt);
    EXPECT_EQ(c.customFolder(), std::nullopt);
    EXPECT_EQ(c.lastError(), std::nullopt);
    EXPECT_EQ(c.nextBackup(), pinnedNow);
    EXPECT_EQ(c.folder(), defaultFolder());
    EXPECT_EQ(c.policy(), AutoBackupPolicy(true, 1, 10, true));
    // The defaults are not written into the user's settings.
    EXPECT_TRUE(settings->allKeys().isEmpty()) << settings->allKeys().join(u',').toStdString();

    // Nothing is due while the library needs a password.
    c.start();
    EXPECT_FALSE(QFileInfo::exists(defaultFolder()));

    openStore();
    BackupController& opened = makeController();
    opened.start();
    opened.waitForBackup();
    EXPECT_EQ(backupsIn(defaultFolder()), QStringList {AutoBackup::fileName(pinnedNow, clock.calendar())});
    EXPECT_EQ(modeOf(defaultFolder()), 0700);
    EXPECT_EQ(opened.lastBackup(), pinnedNow);
    EXPECT_EQ(storedLastDate(), double(pinnedNow.seconds()));
    EXPECT_EQ(opened.nextBackup(), pinnedNow.addingSeconds(86'400));
}

TEST_F(BackupControllerTest, SettingsPersistAcrossRecreation)
{
    makeStore();
    {
        BackupController& c = makeController();
        c.setEnabled(false);
        c.setIntervalDays(7);
        c.setKeep(3);
        c.setPasswordProtected(false);
        desktop->folderAnswer = home.filePath(QStringLiteral("chosen"));
        QDir().mkpath(*desktop->folderAnswer);
        c.chooseFolder();
    }
    BackupController& again = makeController();
    EXPECT_FALSE(again.enabled());
    EXPECT_EQ(again.intervalDays(), 7);
    EXPECT_EQ(again.keep(), 3);
    EXPECT_FALSE(again.passwordProtected());
    EXPECT_EQ(again.customFolder(), home.filePath(QStringLiteral("chosen")));
    EXPECT_EQ(again.folder(), home.filePath(QStringLiteral("chosen")));

    struct Case {
        QVariant stored;
        std::optional<Instant> expected;
    };
    for (const Case& c : {Case {QVariant(), std::nullopt}, Case {0.0, std::nullopt}, Case {-5.0, std::nullopt},
             Case {QStringLiteral("junk"), std::nullopt}, Case {1e300, std::nullopt},
             Case {1772366400.5, pinnedNow.addingMicroseconds(500'000)}}) {
        if (c.stored.isValid()) {
            settings->setValue(BackupController::lastDateKey, c.stored);
        } else {
            settings->remove(BackupController::lastDateKey);
        }
        EXPECT_EQ(makeController().lastBackup(), c.expected) << c.stored.toString().toStdString();
    }
}

TEST_F(BackupControllerTest, PolicyBoundsTheStoredValuesAndNextBackupDoesNot)
{
    makeStore();
    BackupController& c = makeController();
    const Instant last = pinnedNow.addingSeconds(-3600);
    c.setLastBackup(last);
    struct Case {
        int interval, keep, policyInterval, policyKeep;
        std::optional<Instant> next;
    };
    for (const Case& k : {Case {0, 0, 1, 1, last}, Case {400, 1000, 365, 500, last.addingSeconds(400LL * 86'400)},
             Case {2, 5, 2, 5, last.addingSeconds(2 * 86'400)}}) {
        c.setIntervalDays(k.interval);
        c.setKeep(k.keep);
        EXPECT_EQ(c.intervalDays(), k.interval);
        EXPECT_EQ(c.keep(), k.keep);
        EXPECT_EQ(c.policy(), AutoBackupPolicy(true, k.policyInterval, k.policyKeep, true)) << k.interval;
        EXPECT_EQ(c.nextBackup(), k.next) << k.interval;
        EXPECT_EQ(settings->value(BackupController::intervalDaysKey).toInt(), k.interval);
    }
    c.setEnabled(false);
    EXPECT_EQ(c.nextBackup(), std::nullopt);
}

TEST_F(BackupControllerTest, TurningBackupsOnWritesADueBackupOnlyWhileOpen)
{
    settings->setValue(BackupController::enabledKey, false);
    writeDataFile(encryptedFile(sampleLibrary(), password));
    LibraryStore& s = makeStore();
    ASSERT_TRUE(s.accessState().is(LibraryStore::AccessState::Case::locked));
    BackupController& c = makeController();
    auto changes = std::make_shared<int>(0);
    QObject::connect(&c, &BackupController::enabledChanged, [changes] { ++*changes; });
    c.setEnabled(true);
    c.setEnabled(true);
    EXPECT_EQ(*changes, 1);
    EXPECT_FALSE(QFileInfo::exists(defaultFolder()));
    EXPECT_EQ(c.lastBackup(), std::nullopt);

    // The window's check after unlocking writes it, sealed under the library's password.
    ASSERT_EQ(outcomeOf(s.unlock(password, false)), nullptr);
    c.runIfDue();
    c.waitForBackup();
    ASSERT_EQ(backupsIn(defaultFolder()).size(), 1);
    EXPECT_EQ(c.lastBackup(), pinnedNow);
    const QString written = AutoBackup::backups(defaultFolder(), clock.calendar()).constFirst();
    QFile file(written);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    EXPECT_EQ(LibraryCrypto::format(data), LibraryCrypto::Format::password);
    EXPECT_EQ(s.decodeBackup(data), s.library());
}

TEST_F(BackupControllerTest, ChangingTheIntervalChecksAgain)
{
    openStore();
    BackupController& c = makeController();
    c.setLastBackup(pinnedNow.addingSeconds(-2 * 86'400));
    c.setIntervalDays(3);
    EXPECT_EQ(c.lastBackup(), pinnedNow.addingSeconds(-2 * 86'400));
    EXPECT_FALSE(QFileInfo::exists(defaultFolder()));
    c.setIntervalDays(2);
    c.waitForBackup();
    EXPECT_EQ(c.lastBackup(), pinnedNow);
    EXPECT_EQ(backupsIn(defaultFolder()).size(), 1);
    // Keep takes effect with the next backup's pruning only.
    c.setKeep(1);
    EXPECT_EQ(backupsIn(defaultFolder()).size(), 1);
}

TEST_F(BackupControllerTest, BackUpNowWritesWhateverTheScheduleSaysAndPrunes)
{
    openStore();
    QDir().mkpath(defaultFolder());
    // One named for a later time (written before the clock was set back) outranks the new one.
    const QString later = QStringLiteral("Tobaru Backup 2030-01-01 00-00-00.tobaru");
    for (const QString& name : {QStringLiteral("Tobaru Backup 2020-01-01 00-00-00.tobaru"),
             QStringLiteral("Tobaru Backup 2020-01-02 00-00-00.tobaru"), later}) {
        QFile file(QDir(defaultFolder()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    settings->setValue(BackupController::enabledKey, false);
    settings->setValue(BackupController::keepKey, 0);
    BackupController& c = makeController();
    c.setLastError(QStringLiteral("earlier problem"));
    EXPECT_TRUE(backUpAndWait(c));
    // Keep 0 keeps the top one, and never the backup just written.
    EXPECT_EQ(backupsIn(defaultFolder()), (QStringList {later, AutoBackup::fileName(pinnedNow, clock.calendar())}));
    EXPECT_EQ(c.lastBackup(), pinnedNow);
    EXPECT_EQ(c.lastError(), std::nullopt);
    EXPECT_EQ(storedLastDate(), double(pinnedNow.seconds()));
    EXPECT_EQ(c.nextBackup(), std::nullopt);
    // Plain: the library has no password to seal it with.
    QFile file(QDir(defaultFolder()).filePath(AutoBackup::fileName(pinnedNow, clock.calendar())));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(LibraryStore::decode(file.readAll()), store->library());
}

TEST_F(BackupControllerTest, BackUpNowWhileNotOpenReportsTheRefusal)
{
    writeDataFile(encryptedFile(sampleLibrary(), password));
    makeStore();
    BackupController& c = makeController();
    EXPECT_FALSE(backUpAndWait(c));
    EXPECT_EQ(c.lastError(), QStringLiteral("Backup failed: ") + LibraryCryptoError::passwordRequired().message());
    EXPECT_EQ(c.lastBackup(), std::nullopt);
    EXPECT_EQ(storedLastDate(), std::nullopt);
}

TEST_F(BackupControllerTest, AChosenFolderThatIsMissingOrUnwritableIsReportedNeverCreated)
{
    const QString chosen = home.filePath(QStringLiteral("drive/Backups"));
    QDir().mkpath(chosen);
    Setup full;
    full.writer = std::make_shared<FullDiskWriter>();
    openStore(full);
    BackupController& c = makeController();
    desktop->folderAnswer = chosen;
    c.chooseFolder();
    ASSERT_EQ(c.customFolder(), chosen);

    // Cannot be written.
    EXPECT_FALSE(backUpAndWait(c));
    ASSERT_TRUE(c.lastError());
    EXPECT_TRUE(c.lastError()->startsWith(QStringLiteral("Backup failed: “Tobaru Backup ")));
    EXPECT_TRUE(c.lastError()->contains(QStringLiteral("No space left on device")));
    c.clearError();
    c.runIfDue();
    c.waitForBackup();
    EXPECT_TRUE(c.lastError() && c.lastError()->contains(QStringLiteral("No space left on device")));
    EXPECT_EQ(c.lastBackup(), std::nullopt);

    // Gone (a drive that isn't mounted): reported at every check, never made.
    openStore();
    BackupController& again = makeController();
    ASSERT_TRUE(QDir(home.filePath(QStringLiteral("drive"))).removeRecursively());
    EXPECT_FALSE(backUpAndWait(again));
    EXPECT_TRUE(again.lastError() && again.lastError()->startsWith(QStringLiteral("Backup failed: ")));
    EXPECT_TRUE(again.lastError()->contains(chosen)) << again.lastError()->toStdString();
    again.clearError();
    again.runIfDue();
    again.waitForBackup();
    EXPECT_TRUE(again.lastError() && again.lastError()->contains(chosen));
    again.revealFolder();
    EXPECT_TRUE(desktop->shown.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral("drive"))));
    EXPECT_EQ(again.lastBackup(), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(defaultFolder()));
}

TEST_F(BackupControllerTest, AReadOnlyChosenFolderIsReported)
{
    const QString chosen = home.filePath(QStringLiteral("readonly"));
    QDir().mkpath(chosen);
    ASSERT_EQ(::chmod(QFile::encodeName(chosen).constData(), 0500), 0);
    // The folder refuses new files as it does for anyone but the superuser, whom permissions
    // don't bind (and who runs CI).
    Setup readOnly;
    readOnly.writer = std::make_shared<ReadOnlyFolderWriter>(chosen);
    openStore(readOnly);
    settings->setValue(BackupController::folderKey, chosen);
    BackupController& c = makeController();
    EXPECT_FALSE(backUpAndWait(c));
    ASSERT_TRUE(c.lastError());
    EXPECT_TRUE(c.lastError()->startsWith(QStringLiteral("Backup failed: “Tobaru Backup ")));
    EXPECT_TRUE(c.lastError()->contains(QStringLiteral("Permission denied"))) << c.lastError()->toStdString();
    EXPECT_EQ(c.lastBackup(), std::nullopt);
    EXPECT_TRUE(QDir(chosen).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    ::chmod(QFile::encodeName(chosen).constData(), 0700);
}

TEST_F(BackupControllerTest, AFolderSettingThatCannotBeResolvedFallsBackToTheDefault)
{
    settings->setValue(BackupController::folderKey, QStringLiteral("relative/folder"));
    openStore();
    BackupController& c = makeController();
    EXPECT_EQ(c.lastError(),
        QStringLiteral("The backup folder is no longer available, so backups go to the default folder. Choose a "
                       "folder again in Settings ▸ Backups."));
    EXPECT_EQ(c.customFolder(), std::nullopt);
    EXPECT_EQ(c.folder(), defaultFolder());
    EXPECT_TRUE(settings->contains(BackupController::folderKey));
    EXPECT_TRUE(backUpAndWait(c));
    EXPECT_EQ(backupsIn(defaultFolder()).size(), 1);
}

TEST_F(BackupControllerTest, ChoosingAFolder)
{
    makeStore();
    BackupController& c = makeController();
    c.setLastError(QStringLiteral("earlier problem"));
    c.chooseFolder();
    ASSERT_EQ(desktop->panels.size(), 1u);
    EXPECT_EQ(desktop->panels[0].title, QStringLiteral("Choose a Backup Folder"));
    EXPECT_EQ(desktop->panels[0].prompt, QStringLiteral("Use Folder"));
    EXPECT_EQ(desktop->panels[0].message,
        QStringLiteral("Tobaru will save automatic backups here, such as on an external drive. Only files named "
                       "“Tobaru Backup …” are ever removed."));
    // Cancelled: nothing changes, nothing is said.
    EXPECT_EQ(c.customFolder(), std::nullopt);
    EXPECT_EQ(c.lastError(), QStringLiteral("earlier problem"));
    EXPECT_FALSE(settings->contains(BackupController::folderKey));

    const QString chosen = home.filePath(QStringLiteral("external"));
    QDir().mkpath(chosen);
    desktop->folderAnswer = chosen + QStringLiteral("/./");
    c.chooseFolder();
    EXPECT_EQ(c.customFolder(), chosen);
    EXPECT_EQ(settings->value(BackupController::folderKey).toString(), chosen);
    EXPECT_EQ(c.lastError(), std::nullopt);

    desktop->folderAnswer = home.filePath(QStringLiteral("not-there"));
    c.chooseFolder();
    EXPECT_TRUE(
        c.lastError() && c.lastError()->startsWith(QStringLiteral("Tobaru can’t keep access to that folder: ")));
    EXPECT_EQ(c.customFolder(), chosen);
}

TEST_F(BackupControllerTest, RevealingCreatesTheDefaultFolderAndSelectsTheNewestBackup)
{
    openStore();
    BackupController& c = makeController();
    c.revealFolder();
    EXPECT_EQ(modeOf(defaultFolder()), 0700);
    EXPECT_EQ(desktop->shown, QStringList {defaultFolder()});

    ASSERT_TRUE(backUpAndWait(c));
    clock.setNow(pinnedNow.addingSeconds(60));
    ASSERT_TRUE(backUpAndWait(c));
    c.revealFolder();
    EXPECT_EQ(desktop->shown.last(),
        QDir(defaultFolder()).filePath(AutoBackup::fileName(pinnedNow.addingSeconds(60), clock.calendar())));
}

TEST_F(BackupControllerTest, TheLoopChecksAtOnceThenHourlyCountingTimeAsleep)
{
    openStore();
    BackupController& c = makeController();
    auto checks = std::make_shared<int>(0);
    QObject::connect(&c, &BackupController::lastBackupChanged, [checks] { ++*checks; });

    c.start();
    EXPECT_TRUE(c.isStarted());
    c.waitForBackup();
    EXPECT_EQ(c.lastBackup(), pinnedNow);
    // A second start starts no second loop and checks nothing.
    clock.setNow(pinnedNow.addingSeconds(86'400));
    c.start();
    spin(20);
    EXPECT_EQ(*checks, 1);

    // Less than an hour on the continuous clock: no check, though a backup is due.
    *continuous += hour - 1;
    spin(20);
    EXPECT_EQ(*checks, 1);
    *continuous += 1;
    EXPECT_TRUE(waitUntil([&] { return *checks == 2; }));
    EXPECT_EQ(c.lastBackup(), pinnedNow.addingSeconds(86'400));

    // Three days asleep: the first tick after waking backs up.
    clock.setNow(pinnedNow.addingSeconds(4 * 86'400));
    *continuous += 72 * hour;
    EXPECT_TRUE(waitUntil([&] { return *checks == 3; }));
    EXPECT_EQ(c.lastBackup(), pinnedNow.addingSeconds(4 * 86'400));

    // Turned off: the loop's checks write nothing.
    c.setEnabled(false);
    clock.setNow(pinnedNow.addingSeconds(8 * 86'400));
    *continuous += 2 * hour;
    spin(20);
    EXPECT_EQ(*checks, 3);
    EXPECT_EQ(backupsIn(defaultFolder()).size(), 3);
}

// An automatic backup is encoded and written on a worker: the window's thread goes on (its timers
// fire, the library is edited) while the file is written, and the file holds the library as it
// was when the backup fell due, byte for byte.
TEST_F(BackupControllerTest, AnAutomaticBackupIsWrittenAsideWhileTheWindowGoesOn)
{
    const Library large = libraryOfSeveralPieces();
    auto writer = std::make_shared<HeldWriter>();
    Setup held;
    held.writer = writer;
    LibraryStore& s = openStore(held, large);
    // As opened: with the reminders that fell due entered.
    const Library due = s.library();
    BackupController& c = makeController();
    c.start();
    EXPECT_TRUE(c.isBackingUp());
    ASSERT_TRUE(waitUntil([&] { return writer->isHeld(); }));

    bool timerFired = false;
    QTimer::singleShot(0, [&] { timerFired = true; });
    EXPECT_TRUE(waitUntil([&] { return timerFired; }));
    s.mutate(QStringLiteral("Edit"), [](Library& library) {
        library.transactions.mutableAt(0).payee = QStringLiteral("Edited during the backup");
        addEntry(library, QStringLiteral("Later"));
    });
    // Nothing is recorded, and no second backup starts, before the first is written.
    EXPECT_EQ(c.lastBackup(), std::nullopt);
    clock.setNow(pinnedNow.addingSeconds(2 * 86'400));
    c.runIfDue();
    EXPECT_TRUE(c.isBackingUp());

    writer->release();
    EXPECT_TRUE(waitUntil([&] { return !c.isBackingUp(); }));
    EXPECT_EQ(c.lastBackup(), pinnedNow);
    EXPECT_EQ(c.lastError(), std::nullopt);
    const QStringList written = AutoBackup::backups(defaultFolder(), clock.calendar());
    ASSERT_EQ(written.size(), 1);
    QFile file(written.constFirst());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), LibraryStore::encode(due));
    EXPECT_EQ(modeOf(written.constFirst()), 0600);
}

// A backup that fails midway is reported as before, and leaves nothing behind: no file under a
// backup's name, no temporary file.
TEST_F(BackupControllerTest, AnAutomaticBackupThatFailsMidwayIsReportedAndLeavesNoFile)
{
    auto writer = std::make_shared<HeldWriter>(true);
    writer->release();
    Setup failing;
    failing.writer = writer;
    openStore(failing, libraryOfSeveralPieces());
    BackupController& c = makeController();
    c.start();
    EXPECT_TRUE(waitUntil([&] { return !c.isBackingUp(); }));
    ASSERT_TRUE(c.lastError());
    EXPECT_TRUE(c.lastError()->startsWith(QStringLiteral("Backup failed: “Tobaru Backup ")));
    EXPECT_TRUE(c.lastError()->contains(QStringLiteral("No space left on device"))) << c.lastError()->toStdString();
    EXPECT_EQ(c.lastBackup(), std::nullopt);
    EXPECT_EQ(storedLastDate(), std::nullopt);
    EXPECT_TRUE(QDir(defaultFolder()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
}

// Backing up now, or quitting (the controller going), while an automatic backup is being written
// waits for it: it is finished, never cut off.
TEST_F(BackupControllerTest, BackingUpNowOrQuittingFinishesTheBackupBeingWritten)
{
    const Library large = libraryOfSeveralPieces();
    for (const bool quitting : {false, true}) {
        SCOPED_TRACE(quitting);
        QDir(defaultFolder()).removeRecursively();
        settings->remove(BackupController::lastDateKey);
        clock.setNow(pinnedNow);
        auto writer = std::make_shared<HeldWriter>();
        Setup held;
        held.writer = writer;
        openStore(held, large);
        BackupController& c = makeController();
        c.start();
        ASSERT_TRUE(waitUntil([&] { return writer->isHeld(); }));
        std::thread releasing([&writer] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            writer->release();
        });
        if (quitting) {
            controller.reset();
        } else {
            clock.setNow(pinnedNow.addingSeconds(60));
            EXPECT_TRUE(backUpAndWait(c));
            EXPECT_EQ(c.lastBackup(), pinnedNow.addingSeconds(60));
        }
        releasing.join();
        const QStringList written = AutoBackup::backups(defaultFolder(), clock.calendar());
        ASSERT_EQ(written.size(), quitting ? 1 : 2);
        QFile file(written.constLast());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), LibraryStore::encode(store->library()));
        EXPECT_EQ(AutoBackup::stampOfFileName(QFileInfo(written.constLast()).fileName(), clock.calendar()), pinnedNow);
    }
}

// A backup saved by hand with the panel's defaults belongs to the user: a folder used by hand
// first and chosen for the automatic backups later (with one kept) never prunes it, whether the
// backups come on schedule or from Back Up Now.
TEST_F(BackupControllerTest, AManualBackupSavedWithTheDefaultsSurvivesTheAutomaticBackupsOfItsFolder)
{
    openStore();
    const QString folder = home.filePath(QStringLiteral("drive"));
    ASSERT_TRUE(QDir().mkpath(folder));
    auto panels = std::make_shared<PanelLog>();
    AppState appState(false);
    BackupActions actions(*store, std::make_unique<SaveWithDefaultsPanels>(panels, folder), clock,
        {[](const QString&) {}, [] {}, &appState});
    const QFuture<bool> saved = actions.backUp();
    ASSERT_TRUE(waitUntil([&saved] { return saved.isFinished(); }));
    ASSERT_TRUE(saved.result());
    ASSERT_TRUE(panels->suggestedName.has_value());
    const QString manual = QDir(folder).filePath(*panels->suggestedName);
    const QByteArray manualBytes = readFile(manual);
    ASSERT_FALSE(manualBytes.isEmpty());

    BackupController& c = makeController();
    desktop->folderAnswer = folder;
    c.chooseFolder();
    c.setKeep(1);
    ASSERT_EQ(c.folder(), folder);
    Instant now = pinnedNow;
    for (int round = 0; round < 20; ++round) {
        now = now.addingSeconds(86'400);
        clock.setNow(now);
        if (round % 2 == 0) {
            c.runIfDue();
            c.waitForBackup();
        } else {
            ASSERT_TRUE(backUpAndWait(c));
        }
        ASSERT_EQ(c.lastBackup(), now) << "round " << round;
    }
    EXPECT_EQ(c.lastError(), std::nullopt);
    EXPECT_EQ(readFile(manual), manualBytes) << "the manual backup is kept as it was written";
    EXPECT_EQ(backupsIn(folder), QStringList {AutoBackup::fileName(now, clock.calendar())});
}

// A password set while an automatic backup of the plain library is being written seals the
// folder's plain backups before that one is in place; it is sealed once written, so no plain copy
// is left behind.
TEST_F(BackupControllerTest, ABackupWrittenPlainWhileAPasswordIsSetIsSealedToo)
{
    auto writer = std::make_shared<FolderHeldWriter>(defaultFolder());
    LibraryStore& s = openStore({.writer = writer});
    BackupController& c = makeController();
    c.runIfDue();
    ASSERT_TRUE(c.isBackingUp());
    ASSERT_TRUE(waitUntil([&writer] { return writer->isHeld(); }));

    ASSERT_EQ(outcomeOf(s.setPassword(password, false)), nullptr);
    writer->release();
    c.waitForBackup();
    EXPECT_EQ(c.lastError(), std::nullopt);
    const QStringList backups = AutoBackup::backups(defaultFolder(), clock.calendar());
    ASSERT_EQ(backups, QStringList {QDir(defaultFolder()).filePath(AutoBackup::fileName(pinnedNow, clock.calendar()))});
    const QByteArray written = readFile(backups[0]);
    EXPECT_EQ(LibraryCrypto::format(written), LibraryCrypto::Format::password);
    EXPECT_EQ(s.decodeBackup(written), s.library());
}

// An automatic backup that lands while a password is being set is sealed all the same, whatever
// the order: here the backup is held at its write while the password is set, and let go first.
TEST_F(BackupControllerTest, ABackupThatLandsWhileAPasswordIsSetIsNotLeftPlain)
{
    const std::map<QString, Library> earlier = plantPlainBackups(defaultFolder(), 2);
    auto writer = std::make_shared<TargetHeldWriter>(defaultFolder());
    LibraryStore& s = openStore({.writer = writer});
    BackupController& c = makeController();
    const QString fresh = AutoBackup::fileName(pinnedNow, clock.calendar());
    c.runIfDue();
    ASSERT_TRUE(waitUntil([&] { return writer->held().contains(fresh); }));

    QFuture<void> setting = s.setPassword(password, false);
    // Either the operation ends, or it waits at a write of its own in the folder.
    ASSERT_TRUE(waitUntil([&] { return setting.isFinished() || writer->held().size() == 2; }));
    writer->release(fresh);
    ASSERT_TRUE(waitUntil([&] { return !c.isBackingUp(); }));
    writer->releaseAll();
    ASSERT_EQ(outcomeOf(setting), nullptr);
    c.waitForBackup();

    EXPECT_EQ(c.lastError(), std::nullopt);
    EXPECT_EQ(plainBackupsIn(defaultFolder()), QStringList());
    for (const auto& [path, library] : earlier) {
        EXPECT_EQ(s.decodeBackup(readFile(path)), library) << path.toStdString();
    }
    EXPECT_EQ(s.decodeBackup(readFile(QDir(defaultFolder()).filePath(fresh))), s.library());
}

// Sealing the plain backups is cut off at each of its steps after the library is written under
// the new password (the process killed there); the next start with the password seals what was
// left plain, and every backup is whole throughout. A plain backup an earlier version left there
// is sealed the same way.
TEST_F(BackupControllerTest, PlainBackupsLeftByACutOffSealingAreSealedAtTheNextStart)
{
    for (int killAt = 1;; ++killAt) {
        SCOPED_TRACE(killAt);
        controller.reset();
        store.reset();
        QDir(defaultFolder()).removeRecursively();
        settings->clear();
        std::map<QString, Library> planted = plantPlainBackups(defaultFolder(), 4);
        const QString older = QDir(defaultFolder()).filePath(QStringLiteral("Backup.quorvane"));
        Library earlierVersion = sampleLibrary();
        addEntry(earlierVersion, QStringLiteral("Backed up by an earlier version"));
        writeFile(older, LibraryStore::encode(earlierVersion));
        planted.emplace(older, earlierVersion);
        auto writer = std::make_shared<KilledWriter>(defaultFolder(), killAt);
        LibraryStore& s = openStore({.writer = writer});
        BackupController& c = makeController();
        ASSERT_EQ(outcomeOf(s.setPassword(password, false)), nullptr);
        c.waitForBackup();
        const bool killed = writer->killed();
        for (const auto& [path, library] : planted) {
            const QByteArray bytes = readFile(path);
            EXPECT_EQ(LibraryCrypto::format(bytes) == LibraryCrypto::Format::plaintext
                    ? LibraryStore::decode(bytes)
                    : LibraryStore::decode(LibraryCrypto::decrypt(bytes, password).plaintext),
                library)
                << path.toStdString();
        }

        controller.reset();
        LibraryStore& again = makeStore({.remembered = password});
        ASSERT_TRUE(again.accessState().is(LibraryStore::AccessState::Case::open));
        ASSERT_TRUE(again.usesPassword());
        BackupController& restarted = makeController();
        restarted.start();
        restarted.waitForBackup();
        EXPECT_EQ(restarted.lastError(), std::nullopt);
        EXPECT_EQ(plainBackupsIn(defaultFolder()), QStringList());
        for (const auto& [path, library] : planted) {
            const QByteArray bytes = readFile(path);
            EXPECT_EQ(LibraryCrypto::format(bytes), LibraryCrypto::Format::password) << path.toStdString();
            EXPECT_EQ(again.decodeBackup(bytes), library) << path.toStdString();
        }
        if (!killed) {
            break;
        }
        ASSERT_LT(killAt, 100) << "the sealing never ends";
    }
}

// A folder where the plain backups can't be replaced: they stay whole, the backup problem says
// how many are still unencrypted, and once the folder can be written they are sealed after the
// next backup.
TEST_F(BackupControllerTest, PlainBackupsThatCantBeSealedAreReportedKeptAndSealedLater)
{
    const std::map<QString, Library> planted = plantPlainBackups(defaultFolder(), 2);
    auto writer = std::make_shared<ReadOnlyFolderWriter>(defaultFolder());
    LibraryStore& s = openStore({.writer = writer});
    BackupController& c = makeController();
    ASSERT_EQ(outcomeOf(s.setPassword(password, false)), nullptr);
    c.waitForBackup();

    ASSERT_TRUE(c.lastError().has_value());
    EXPECT_TRUE(c.lastError()->contains(QStringLiteral("2 automatic backups are still unencrypted")))
        << c.lastError()->toStdString();
    for (const auto& [path, library] : planted) {
        EXPECT_EQ(readFile(path), LibraryStore::encode(library)) << path.toStdString();
    }

    writer->makeWritable();
    ASSERT_TRUE(backUpAndWait(c));
    EXPECT_EQ(c.lastError(), std::nullopt);
    EXPECT_EQ(plainBackupsIn(defaultFolder()), QStringList());
    for (const auto& [path, library] : planted) {
        EXPECT_EQ(s.decodeBackup(readFile(path)), library) << path.toStdString();
    }
}

// Set Password, then Change Password while the backups are being sealed: a seal or a backup
// written after the change is under the new password, even one being written as it changed or
// asked for before it; what was sealed before the change keeps the password it was sealed under,
// as every backup made before a change does. Held at a seal of the pass, then at the backup.
TEST_F(BackupControllerTest, WhatIsSealedAfterAPasswordChangeIsUnderTheNewPassword)
{
    const QString newPassword = QStringLiteral("battery staple");
    const auto openedWith = [](const QByteArray& bytes, const QString& pass) -> std::optional<Library> {
        try {
            return LibraryStore::decode(LibraryCrypto::decrypt(bytes, pass).plaintext);
        } catch (const LibraryCryptoError&) {
            return std::nullopt;
        }
    };
    const QString fresh = AutoBackup::fileName(pinnedNow, clock.calendar());
    const auto day = [this](int days) {
        return AutoBackup::fileName(pinnedNow.addingSeconds(-86'400LL * days), clock.calendar());
    };
    struct Case {
        const char* name;
        // The write held while the password changes; those before it are let through first.
        QString heldAtChange;
        QStringList underFirstPassword;
    };
    for (const Case& round :
        {Case {"a seal", day(2), {day(1)}}, Case {"the backup", fresh, {day(1), day(2), day(3)}}}) {
        SCOPED_TRACE(round.name);
        controller.reset();
        store.reset();
        QDir(defaultFolder()).removeRecursively();
        settings->clear();
        const std::map<QString, Library> planted = plantPlainBackups(defaultFolder(), 3);
        auto writer = std::make_shared<TargetHeldWriter>(defaultFolder());
        LibraryStore& s = openStore({.writer = writer});
        BackupController& c = makeController();
        ASSERT_EQ(outcomeOf(s.setPassword(password, false)), nullptr);
        // The pass seals the newest first; a backup asked for meanwhile is written after it.
        ASSERT_TRUE(waitUntil([&] { return writer->held().contains(day(1)); }));
        c.runIfDue();
        ASSERT_TRUE(c.isBackingUp());
        for (const QString& name : {day(1), day(2), day(3), fresh}) {
            ASSERT_TRUE(waitUntil([&] { return writer->held().contains(name); })) << name.toStdString();
            if (name == round.heldAtChange) {
                break;
            }
            writer->release(name);
        }
        ASSERT_EQ(outcomeOf(s.changePassword(password, newPassword)), nullptr);
        writer->releaseAll();
        c.waitForBackup();

        EXPECT_EQ(c.lastError(), std::nullopt);
        EXPECT_EQ(plainBackupsIn(defaultFolder()), QStringList());
        std::map<QString, Library> expected;
        for (const auto& [path, library] : planted) {
            expected.emplace(QFileInfo(path).fileName(), library);
        }
        expected.emplace(fresh, s.library());
        for (const auto& [name, library] : expected) {
            const QByteArray bytes = readFile(QDir(defaultFolder()).filePath(name));
            const bool first = round.underFirstPassword.contains(name);
            EXPECT_EQ(openedWith(bytes, first ? password : newPassword), library) << name.toStdString();
            EXPECT_EQ(openedWith(bytes, first ? newPassword : password), std::nullopt) << name.toStdString();
        }
    }
}

// Plain automatic backups the pass can't open, one damaged and one from a newer version, stay as
// they are and are each named with what the person can do, with no promise of trying again; the
// readable one is sealed. The alert tells them once: not again at the next backup, nor after a
// restart, though the Status keeps them; a backup that can't be opened and wasn't told before
// brings the alert back, naming every one.
TEST_F(BackupControllerTest, PlainBackupsThatCantBeOpenedAreNamedAndToldOnce)
{
    const std::map<QString, Library> planted = plantPlainBackups(defaultFolder(), 1);
    const auto name = [](const QString& path) { return QFileInfo(path).fileName(); };
    const QString damaged = defaultBackupBefore(2);
    const QString newer = defaultBackupBefore(3);
    writeFile(damaged, QByteArrayLiteral("{\"accounts\": ["));
    QFile newerSample(QStringLiteral(TOBARU_FIXTURES_DIR "/backups/newer-version.tobaru"));
    ASSERT_TRUE(newerSample.open(QIODevice::ReadOnly));
    const QByteArray newerBytes = newerSample.readAll();
    writeFile(newer, newerBytes);
    LibraryStore& s = openStore();
    BackupController& c = makeController();
    ASSERT_EQ(outcomeOf(s.setPassword(password, false)), nullptr);
    c.waitForBackup();

    const QString two = QStringLiteral("2 automatic backups are still unencrypted, as Tobaru can’t open them: “%1” is "
                                       "damaged; “%2” was made by a newer version of Tobaru. Move each to another "
                                       "folder or delete it; until then they stay unencrypted.")
                            .arg(name(damaged), name(newer));
    EXPECT_EQ(c.lastError(), two);
    EXPECT_EQ(c.sealingProblem(), two);
    EXPECT_EQ(readFile(damaged), QByteArrayLiteral("{\"accounts\": ["));
    EXPECT_EQ(readFile(newer), newerBytes);
    for (const auto& [path, library] : planted) {
        EXPECT_EQ(s.decodeBackup(readFile(path)), library) << path.toStdString();
    }

    // Closed; not told again by the next backup's pass, nor at a restart.
    BackupController& restarted = notToldAgain(c, two);

    // Another that can't be opened: told, with the two before it.
    const QString damagedToo = defaultBackupBefore(4);
    writeFile(damagedToo, QByteArrayLiteral("{\"accounts\": ["));
    ASSERT_TRUE(backUpAndWait(restarted));
    const QString three = QStringLiteral("3 automatic backups are still unencrypted, as Tobaru can’t open them: “%1” "
                                         "is damaged; “%2” was made by a newer version of Tobaru; “%3” is damaged. "
                                         "Move each to another folder or delete it; until then they stay unencrypted.")
                              .arg(name(damaged), name(newer), name(damagedToo));
    EXPECT_EQ(restarted.lastError(), three);
    restarted.clearError();

    // Moved away, one after the other: the one left is named alone, and nothing is told again.
    ASSERT_TRUE(QFile::remove(damaged));
    ASSERT_TRUE(QFile::remove(damagedToo));
    ASSERT_TRUE(backUpAndWait(restarted));
    EXPECT_EQ(restarted.lastError(), std::nullopt);
    EXPECT_EQ(restarted.sealingProblem(),
        QStringLiteral("1 automatic backup is still unencrypted, as Tobaru can’t open it: “%1” was made by a newer "
                       "version of Tobaru. Move it to another folder or delete it; until then it stays unencrypted.")
            .arg(name(newer)));
    ASSERT_TRUE(QFile::remove(newer));
    ASSERT_TRUE(backUpAndWait(restarted));
    EXPECT_EQ(restarted.sealingProblem(), std::nullopt);
    EXPECT_FALSE(settings->contains(BackupController::unopenableToldKey));
}

// A plain automatic backup of 200 MB or more, which no read opens, stays as it is and is named
// with its cause and what to do, with no promise of trying again: told once, not again at the next
// backup nor after a restart, though the Status keeps it, and again when another such backup
// appears.
TEST_F(BackupControllerTest, APlainBackupTooLargeToOpenIsNamedAndToldOnce)
{
    // Plain JSON at its start, then sparse up to the size no backup may have.
    const auto plantLarge = [](const QString& path) {
        writeFile(path, QByteArrayLiteral("{\"accounts\": ["));
        QFile file(path);
        EXPECT_TRUE(file.resize(StoreBackups::maxBackupSize));
    };
    const auto told = [](const QStringList& paths) {
        QStringList named;
        for (const QString& path : paths) {
            named.append(QStringLiteral("“%1” is larger than 200 MB").arg(QFileInfo(path).fileName()));
        }
        return paths.size() == 1
            ? QStringLiteral("1 automatic backup is still unencrypted, as Tobaru can’t open it: %1. Move it to "
                             "another folder or delete it; until then it stays unencrypted.")
                  .arg(named.constFirst())
            : QStringLiteral("%1 automatic backups are still unencrypted, as Tobaru can’t open them: %2. Move each "
                             "to another folder or delete it; until then they stay unencrypted.")
                  .arg(paths.size())
                  .arg(named.join(QStringLiteral("; ")));
    };
    ASSERT_TRUE(QDir().mkpath(defaultFolder()));
    const QString large = defaultBackupBefore(2);
    plantLarge(large);
    LibraryStore& s = openStore();
    BackupController& c = makeController();
    ASSERT_EQ(outcomeOf(s.setPassword(password, false)), nullptr);
    c.waitForBackup();

    const QString one = told({large});
    EXPECT_EQ(c.lastError(), one);
    EXPECT_EQ(c.sealingProblem(), one);
    EXPECT_EQ(QFileInfo(large).size(), StoreBackups::maxBackupSize);

    // Closed; not told again by the next backup's pass, nor at a restart.
    BackupController& restarted = notToldAgain(c, one);

    // Another as large: told, with the one before it.
    const QString largeToo = defaultBackupBefore(3);
    plantLarge(largeToo);
    ASSERT_TRUE(backUpAndWait(restarted));
    EXPECT_EQ(restarted.lastError(), told({large, largeToo}));
}

// A write killed midway in a chosen folder leaves a partial plain copy there; the next start
// removes it, though the store only looks in the default folders and no backup is due.
TEST_F(BackupControllerTest, AKilledWritersCopyInAChosenFolderGoesAtTheNextStart)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    const QString chosen = home.filePath(QStringLiteral("Drive/Backups"));
    ASSERT_TRUE(QDir().mkpath(chosen));
    const auto files = [&chosen] { return QDir(chosen).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot); };
    EXPECT_EXIT(DyingWriter().writeOwnerOnly(QDir(chosen).filePath(AutoBackup::fileName(pinnedNow, clock.calendar())),
                    LibraryStore::encode(sampleLibrary())),
        ::testing::ExitedWithCode(0), "");
    ASSERT_EQ(files().size(), 1);
    settings->setValue(BackupController::folderKey, chosen);
    settings->setValue(BackupController::enabledKey, false);
    openStore();

    makeController().start();
    // Gone with the controller, once its worker is done.
    controller.reset();
    EXPECT_EQ(files(), QStringList());
}
