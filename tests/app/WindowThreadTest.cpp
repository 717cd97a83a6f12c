#include "FakeBackupDesktop.h"
#include "FakeBackupPanels.h"
#include "core/LibraryStoreFixture.h"

#include "backup/BackupActions.h"
#include "backup/BackupController.h"
#include "backup/BackupFirst.h"
#include "frame/AppState.h"
#include "gate/ChangePasswordSheet.h"
#include "gate/NewPasswordPanel.h"
#include "gate/PasswordChoiceButtons.h"
#include "gate/UnlockView.h"
#include "gate/WorkingIndicator.h"
#include "importing/QuickenImportReview.h"
#include "index/LibraryIndex.h"
#include "kit/Alert.h"
#include "kit/Formatting.h"
#include "kit/WorkPool.h"
#include "ops/LibraryOperations.h"
#include "settings/BackupSettings.h"
#include "settings/BackupSettingsRules.h"
#include "settings/StartOver.h"
#include "store/AutoBackup.h"
#include "support/LibraryGenerator.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSemaphore>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <cerrno>

using namespace tobaru;
using namespace tobaru::storetest;

namespace
{

// A writer whose writes (into `folder` only, when one is given) wait until the test lets them go,
// noting the thread they run on.
class HeldWriter : public OwnerOnlyFileWriter
{
public:
    explicit HeldWriter(QString folder = QString())
        : m_folder(std::move(folder))
    {
    }

    void writeOwnerOnlyInPieces(const QString& path, const ByteSource& source) const override
    {
        if (m_folder.isEmpty() || QFileInfo(path).path() == m_folder) {
            m_thread = QThread::currentThread();
            m_started.release();
            // Never for ever: a write held on the window's thread would otherwise hang the test.
            m_go.tryAcquire(1, 3000);
        }
        OwnerOnlyFileWriter::writeOwnerOnlyInPieces(path, source);
    }

    // Until `writes` writes have started.
    bool waitForStart(int writes = 1) const
    {
        return waitUntil([this, writes] { return m_started.available() >= writes; }, 5000);
    }
    void letGo() const { m_go.release(); }
    // Every later write finds the disk full.
    void fillDisk() const { m_diskFull = true; }
    QThread* thread() const { return m_thread; }

protected:
    ssize_t writeSome(int fd, const char* data, std::size_t size) const override
    {
        if (m_diskFull) {
            errno = ENOSPC;
            return -1;
        }
        return OwnerOnlyFileWriter::writeSome(fd, data, size);
    }

private:
    QString m_folder;
    mutable std::atomic<bool> m_diskFull = false;
    mutable QSemaphore m_started;
    mutable QSemaphore m_go;
    mutable std::atomic<QThread*> m_thread = nullptr;
};

// As on a one-processor machine: Qt's global pool, which helps paint large areas, has one
// thread, and when `taken`, that thread is busy with something else until this goes.
class OneThreadGlobalPool
{
public:
    explicit OneThreadGlobalPool(bool taken)
        : m_threads(QThreadPool::globalInstance()->maxThreadCount())
    {
        QThreadPool::globalInstance()->setMaxThreadCount(1);
        if (taken) {
            QThreadPool::globalInstance()->start([this] { m_release.acquire(); });
        }
    }
    ~OneThreadGlobalPool()
    {
        m_release.release();
        QThreadPool::globalInstance()->waitForDone();
        QThreadPool::globalInstance()->setMaxThreadCount(m_threads);
    }

private:
    int m_threads;
    QSemaphore m_release;
};

// Every thread of the window's work pool taken until the test lets them go: work handed to the
// pool waits meanwhile, and anything done on the window's thread is done before the call returns.
class HeldWorkPool
{
public:
    HeldWorkPool()
        : m_threads(workPool()->maxThreadCount())
    {
        for (int i = 0; i < m_threads; ++i) {
            workPool()->start([this] {
                m_started.release();
                m_go.acquire();
                m_ended.release();
            });
        }
        m_held = m_started.tryAcquire(m_threads, 5000);
    }
    // Its tasks are let go and have ended before their semaphores go.
    ~HeldWorkPool()
    {
        letGo();
        m_ended.acquire(m_threads);
    }

    bool isHeld() const { return m_held; }
    void letGo()
    {
        if (!m_released) {
            m_go.release(m_threads);
            m_released = true;
        }
    }

private:
    int m_threads;
    bool m_held = false;
    bool m_released = false;
    QSemaphore m_started;
    QSemaphore m_go;
    QSemaphore m_ended;
};

class WindowThreadTest : public LibraryStoreTest
{
protected:
    // Whether the window's thread goes on handling events while the write is held: a timer
    // set now fires.
    static bool windowKeepsGoing()
    {
        bool fired = false;
        QTimer::singleShot(20, [&fired] { fired = true; });
        return waitUntil([&fired] { return fired; }, 2000);
    }

    // Whether a ticker on the window's thread turns ten times while the work waits.
    static bool tickerKeepsTurning()
    {
        int ticks = 0;
        QTimer ticker;
        ticker.setInterval(1);
        QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
        ticker.start();
        return waitUntil([&ticks] { return ticks >= 10; }, 5000);
    }

    static void confirmNoPassword(PasswordChoiceButtons* buttons)
    {
        buttons->noPasswordButton()->click();
        ASSERT_NE(buttons->confirmation(), nullptr);
        PasswordChoiceButtons::confirmButton(buttons->confirmation())->click();
    }
};

} // namespace

// "Don’t Use a Password", at the gate and in Settings, writes the whole library: on a worker,
// while the card or sheet shows that it works, never on the window's thread.
TEST_F(WindowThreadTest, DontUseAPasswordWritesTheLibraryOffTheWindowsThread)
{
    const OneThreadGlobalPool pool(false);
    auto writer = std::make_shared<HeldWriter>();

    writeDataFile(LibraryStore::encode(sampleLibrary()));
    LibraryStore& gateStore = makeStore({.writer = writer});
    ASSERT_EQ(gateStore.accessState(), LibraryStore::AccessState::needsPassword());
    NewPasswordPanel card(&gateStore,
        {QStringLiteral("lock"), QStringLiteral("Protect"), QString(), QString(), QStringLiteral("Set Password")});
    card.show();
    confirmNoPassword(card.buttons());
    ASSERT_TRUE(writer->waitForStart());
    EXPECT_NE(writer->thread(), QThread::currentThread());
    EXPECT_TRUE(card.isWorking());
    EXPECT_FALSE(card.buttons()->submitButton()->isEnabled());
    EXPECT_TRUE(windowKeepsGoing());
    writer->letGo();
    ASSERT_TRUE(waitUntil([&card] { return !card.isWorking(); }));
    EXPECT_TRUE(gateStore.accessState().is(LibraryStore::AccessState::Case::open));
    EXPECT_EQ(LibraryStore::decode(readDataFile()), gateStore.library());
    EXPECT_TRUE(unencryptedByChoice());

    store.reset();
    settings->clear();
    writeDataFile(encryptedFile(sampleLibrary(), password));
    LibraryStore& open = makeStore({.remembered = password, .writer = writer});
    ASSERT_TRUE(open.usesPassword());
    ChangePasswordSheet sheet(&open);
    sheet.show();
    sheet.currentField()->setText(password);
    confirmNoPassword(sheet.buttons());
    ASSERT_TRUE(writer->waitForStart());
    EXPECT_NE(writer->thread(), QThread::currentThread());
    EXPECT_TRUE(sheet.isWorking());
    EXPECT_TRUE(windowKeepsGoing());
    writer->letGo();
    ASSERT_TRUE(waitUntil([&open] { return !open.usesPassword(); }));
    EXPECT_EQ(LibraryStore::decode(readDataFile()), open.library());
}

// A backup sealed under another password is opened with the typed one on the window's own work
// pool, with the busy panel up meanwhile.
TEST_F(WindowThreadTest, RestoringAProtectedBackupNeverWaitsForQtsGlobalPool)
{
    // No window is shown here: nothing paints while the global pool's one thread is taken.
    const OneThreadGlobalPool pool(true);
    writeDataFile(encryptedFile(sampleLibrary(), password));
    LibraryStore& s = makeStore({.remembered = password});
    Library backedUp = sampleLibrary();
    addEntry(backedUp, QStringLiteral("From the backup"));
    const QString path = home.filePath(QStringLiteral("other.tobaru"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(encryptedFile(backedUp, QStringLiteral("earlier password")));
    file.close();

    auto panels = std::make_shared<PanelLog>();
    panels->restoreAnswer = path;
    panels->passwordAnswers.push_back(QStringLiteral("earlier password"));
    QStringList busy;
    BackupActions actions(s, std::make_unique<FakePanels>(panels), clock,
        {[](const QString&) {}, [] {},
            [&busy](const std::optional<QString>& message) { busy.append(message.value_or(QString())); }, {}});
    const QFuture<void> done = actions.restore();
    ASSERT_TRUE(waitUntil([&done] { return done.isFinished(); }, 10'000));
    EXPECT_EQ(s.library(), backedUp);
    // Up while the backup is read and tried with the keys held, down for the prompt, up again while
    // the typed password opens it.
    EXPECT_EQ(busy,
        QStringList(
            {QStringLiteral("Opening the backup…"), QString(), QStringLiteral("Opening the backup…"), QString()}));
}

// Restoring a backup the store opens with what it holds (sealed under the current key, or plain)
// and saving one through Back Up… read, decode, encode and write on the window's work pool behind
// the busy panel; the window's thread goes on meanwhile and only swaps the library in at the end.
TEST_F(WindowThreadTest, BackupsAndRestoresRunOnTheWorkPoolWhileTheWindowGoesOn)
{
    struct Case {
        const char* name;
        // Restored from a backup made this way; none: Back Up… saves one.
        std::optional<bool> restoredSealed;
    };
    const Case cases[] = {
        {"a backup sealed under the current key", true},
        {"a plain backup", false},
        {"Back Up…", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeDataFile(encryptedFile(sampleLibrary(), password));
        LibraryStore& s = makeStore({.remembered = password});
        ASSERT_TRUE(s.usesPassword());
        const Library backedUp = s.library();
        const QString path = home.filePath(QStringLiteral("backup.tobaru"));
        QFile::remove(path);
        auto panels = std::make_shared<PanelLog>();
        if (c.restoredSealed) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(backupBytes(s, *c.restoredSealed));
            file.close();
            panels->restoreAnswer = path;
            s.mutate(QStringLiteral("Add"), [](Library& l) { addEntry(l, QStringLiteral("After the backup")); });
        } else {
            panels->destinationAnswer = BackupPanels::BackupDestination {path, true};
        }
        QStringList busy;
        BackupActions actions(s, std::make_unique<FakePanels>(panels), clock,
            {[](const QString&) {}, [] {},
                [&busy](const std::optional<QString>& message) { busy.append(message.value_or(QString())); }, {}});

        HeldWorkPool pool;
        ASSERT_TRUE(pool.isHeld());
        std::function<bool()> finished;
        if (c.restoredSealed) {
            const QFuture<void> done = actions.restore();
            finished = [done] { return done.isFinished(); };
        } else {
            const QFuture<bool> done = actions.backUp();
            finished = [done] { return done.isFinished(); };
        }
        EXPECT_FALSE(finished()) << "nothing of it is done on the window's thread";
        EXPECT_TRUE(actions.isWorking());
        ASSERT_EQ(busy.size(), 1);
        EXPECT_FALSE(busy[0].isEmpty());
        EXPECT_TRUE(tickerKeepsTurning()) << "the window's thread goes on while the work waits";
        EXPECT_FALSE(finished());
        if (c.restoredSealed) {
            EXPECT_NE(s.library(), backedUp);
        } else {
            EXPECT_FALSE(QFileInfo::exists(path));
        }

        pool.letGo();
        ASSERT_TRUE(waitUntil(finished));
        EXPECT_FALSE(actions.isWorking());
        EXPECT_EQ(busy.size(), 2);
        EXPECT_TRUE(busy.last().isEmpty()) << "the busy panel goes";
        if (c.restoredSealed) {
            EXPECT_EQ(s.library(), backedUp);
            EXPECT_TRUE(panels->passwordMessages.isEmpty());
        } else {
            EXPECT_EQ(LibraryStore::decode(LibraryCrypto::decrypt(readFile(path), password).plaintext), backedUp);
        }
    }
}

// Settings ▸ Backups ▸ Back Up Now encodes, writes and prunes on the backup controller's worker:
// the button is off and the window goes on while the file is written, and the outcome (the last
// backup's time, or the problem) arrives when the write ends. Asked for while an automatic backup
// is being written, it follows that one, so the pruning of each sees the other's file.
TEST_F(WindowThreadTest, BackUpNowWritesOnTheBackupWorkerWhileTheWindowGoesOn)
{
    struct Case {
        const char* name;
        bool afterAnAutomaticBackup;
        // The disk fills up while the file is written.
        bool diskFull;
    };
    const Case cases[] = {
        {"Back Up Now", false, false},
        {"Back Up Now while an automatic backup is written", true, false},
        {"the disk full while the backup is written", false, true},
    };
    const QString folder = home.filePath(QStringLiteral("drive"));
    const Instant first = clock.now();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clock.setNow(first);
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        settings->clear();
        settings->setValue(BackupController::folderKey, folder);
        settings->setValue(BackupController::keepKey, 1);
        auto writer = std::make_shared<HeldWriter>(folder);
        writeDataFile(LibraryStore::encode(sampleLibrary()));
        setUnencryptedByChoice(true);
        LibraryStore& s = makeStore({.writer = writer});
        BackupController backups(
            backupDependencies(&s, settings.get(), &clock, dataPath(), std::make_shared<DesktopLog>()));
        BackupSettings tab(&s, &backups, &clock);
        tab.show();
        QPushButton* button = tab.backUpNowButton();
        ASSERT_TRUE(waitUntil([button] { return button->isEnabled(); }));

        int writes = 1;
        if (c.afterAnAutomaticBackup) {
            backups.runIfDue();
            ASSERT_TRUE(writer->waitForStart());
            clock.setNow(first.addingSeconds(60));
            // The button is off meanwhile; its action is what a caller runs.
            BackupSettingsRules::backUpNow(backups, s);
            EXPECT_TRUE(tickerKeepsTurning());
            writer->letGo();
            writes = 2;
        } else {
            button->click();
        }
        const Instant manual = clock.now();
        const QString path = QDir(folder).filePath(AutoBackup::fileName(manual, clock.calendar()));
        ASSERT_TRUE(writer->waitForStart(writes));
        EXPECT_NE(writer->thread(), QThread::currentThread());
        EXPECT_TRUE(backups.isBackingUp());
        EXPECT_TRUE(tickerKeepsTurning());
        EXPECT_FALSE(button->isEnabled()) << "the button shows a backup is being written";
        EXPECT_FALSE(QFileInfo::exists(path));
        if (c.diskFull) {
            writer->fillDisk();
        }

        writer->letGo();
        ASSERT_TRUE(waitUntil([&backups] { return !backups.isBackingUp(); }));
        EXPECT_TRUE(waitUntil([button] { return button->isEnabled(); })) << "the button comes back";
        if (c.diskFull) {
            ASSERT_TRUE(backups.lastError());
            EXPECT_TRUE(backups.lastError()->startsWith(QStringLiteral("Backup failed: ")));
            EXPECT_TRUE(backups.lastError()->contains(QStringLiteral("No space left on device")));
            EXPECT_EQ(backups.lastBackup(), std::nullopt);
            EXPECT_FALSE(settings->contains(BackupController::lastDateKey));
            EXPECT_FALSE(QFileInfo::exists(path));
        } else {
            EXPECT_EQ(backups.lastError(), std::nullopt);
            EXPECT_EQ(backups.lastBackup(), manual);
            EXPECT_EQ(settings->value(BackupController::lastDateKey).toDouble(), double(manual.seconds()));
            EXPECT_EQ(tab.lastBackupLabel()->text(),
                BackupSettingsRules::lastBackupText(manual, Formatting(), clock.calendar()));
            // Keep 1: the automatic backup written first was seen and pruned.
            EXPECT_EQ(AutoBackup::backups(folder, clock.calendar()), QStringList {path});
            EXPECT_EQ(LibraryStore::decode(readFile(path)), s.library());
        }
    }
}

// Start Over and replacing the library with the other program's data write their backup on the
// backup controller's worker while the window goes on behind the busy panel; the library is
// replaced on the window's thread once that backup is written, and never when it isn't.
TEST_F(WindowThreadTest, AReplacementWaitsForItsBackupWhileTheWindowGoesOn)
{
    struct Case {
        const char* name;
        // Replacing with the other program's data, else erasing through Start Over.
        bool import;
        // The disk fills up while the backup is written.
        bool diskFull;
    };
    const Case cases[] = {
        {"Start Over", false, false},
        {"Start Over with the disk full", false, true},
        {"replacing with the other program's data", true, false},
        {"replacing with the other program's data with the disk full", true, true},
    };
    QuickenImport imported;
    Account chequing;
    chequing.id = QUuid::createUuid();
    chequing.name = QStringLiteral("Imported Chequing");
    imported.accounts = {chequing};
    imported.currencyCode = QStringLiteral("CAD");
    QuickenImportSession session;
    session.fileName = QStringLiteral("Home.quicken");
    session.result = std::make_shared<const QuickenImport>(imported);
    const QuickenImportReview review(session);

    const QString folder = home.filePath(QStringLiteral("drive"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        settings->clear();
        settings->setValue(BackupController::folderKey, folder);
        auto writer = std::make_shared<HeldWriter>(folder);
        writeDataFile(LibraryStore::encode(sampleLibrary()));
        setUnencryptedByChoice(true);
        LibraryStore& s = makeStore({.writer = writer});
        const Library before = s.library();
        ASSERT_FALSE(before.accounts.empty());
        BackupController backups(
            backupDependencies(&s, settings.get(), &clock, dataPath(), std::make_shared<DesktopLog>()));
        AppState appState(false);
        QStringList busy;
        QObject::connect(&appState, &AppState::busyMessageChanged,
            [&busy, &appState] { busy.append(appState.busyMessage().value_or(QString())); });

        std::optional<bool> replaced;
        auto told = [&replaced](bool outcome) { replaced = outcome; };
        if (c.import) {
            review.importInto(s, backups, appState, clock.now(), clock.calendar(), true, told);
        } else {
            ASSERT_TRUE(StartOver::run(StartOver::Kind::erase, s, backups, appState, clock, told));
        }
        ASSERT_TRUE(writer->waitForStart());
        EXPECT_NE(writer->thread(), QThread::currentThread());
        EXPECT_TRUE(tickerKeepsTurning()) << "the window's thread goes on while the backup is written";
        EXPECT_EQ(busy, QStringList {BackupFirst::busyMessage()}) << "the busy panel is up";
        EXPECT_EQ(replaced, std::nullopt);
        EXPECT_EQ(s.library(), before) << "nothing is replaced before its backup is written";
        EXPECT_FALSE(StartOver::run(StartOver::Kind::sample, s, backups, appState, clock, told))
            << "no second replacement starts behind the busy panel";
        if (c.diskFull) {
            writer->fillDisk();
        }

        writer->letGo();
        ASSERT_TRUE(waitUntil([&replaced] { return replaced.has_value(); }));
        EXPECT_EQ(busy, (QStringList {BackupFirst::busyMessage(), QString()})) << "the busy panel goes";
        const QStringList written = AutoBackup::backups(folder, clock.calendar());
        if (c.diskFull) {
            EXPECT_EQ(replaced, false);
            EXPECT_EQ(s.library(), before);
            EXPECT_TRUE(written.isEmpty());
            ASSERT_TRUE(backups.lastError());
            EXPECT_TRUE(backups.lastError()->startsWith(QStringLiteral("Backup failed: ")));
            EXPECT_TRUE(backups.lastError()->contains(QStringLiteral("No space left on device")));
            EXPECT_EQ(appState.selection(), AppState(false).selection());
        } else {
            EXPECT_EQ(replaced, true);
            ASSERT_EQ(written.size(), 1);
            EXPECT_EQ(LibraryStore::decode(readFile(written.constFirst())), before);
            EXPECT_EQ(backups.lastError(), std::nullopt);
            QStringList accounts;
            for (const Account& account : s.library().accounts) {
                accounts.append(account.name);
            }
            EXPECT_EQ(accounts, c.import ? QStringList {chequing.name} : QStringList());
            EXPECT_EQ(s.library().currencyCode, c.import ? QStringLiteral("CAD") : before.currencyCode);
            EXPECT_EQ(appState.selection(), SidebarItem::overview(SidebarItem::Kind::dashboard));
        }
    }
}

// Unlocking at the gate reads the file, derives the key, decrypts, decodes, enters the due
// reminders and builds the index on the window's work pool, while the card's indicator turns and
// the window goes on; the window's thread only installs the finished library and hears the keyring.
TEST_F(WindowThreadTest, UnlockingALargeLibraryLeavesTheWindowGoing)
{
    struct Case {
        const char* name;
        bool remember;
    };
    const Case cases[] = {
        {"the typed password", false},
        {"the typed password, remembered in the keyring", true},
    };
    LibraryGeneratorOptions options;
    options.transactions = 20'000;
    options.securities = 2;
    options.pricePointsPerSecurity = 50;
    options.end = clock.now();
    Library large = LibraryGenerator::generate(options);
    ScheduledTransaction due = libraryWithDueReminder().scheduled.front();
    due.accountID = large.accounts.front().id;
    large.scheduled.push_back(due);
    const QByteArray file = encryptedFile(large, password);
    Library expected = large;
    LibraryOperations::processAutoEnter(expected, clock.now(), clock.calendar());
    ASSERT_GT(expected.transactions.size(), large.transactions.size()) << "a reminder falls due at unlocking";

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeDataFile(file);
        LibraryStore& s = makeStore();
        ASSERT_TRUE(s.accessState().is(LibraryStore::AccessState::Case::locked));
        UnlockView view(&s);
        view.show();
        view.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
        view.rememberToggle()->setChecked(c.remember);

        HeldWorkPool pool;
        ASSERT_TRUE(pool.isHeld());
        QTest::keyClicks(view.passwordField(), password);
        QTest::keyClick(view.passwordField(), Qt::Key_Return);
        EXPECT_TRUE(view.isWorking());
        EXPECT_TRUE(view.indicator()->isVisible()) << "the card's indicator turns meanwhile";
        EXPECT_TRUE(tickerKeepsTurning()) << "the window's thread goes on while the work waits";
        // Held, the work can't end, however long the window goes on.
        EXPECT_FALSE(waitUntil([&view] { return !view.isWorking(); }, 1500))
            << "nothing of it is done on the window's thread or the store's own worker";
        EXPECT_TRUE(s.accessState().is(LibraryStore::AccessState::Case::locked));
        EXPECT_TRUE(s.library().transactions.empty());

        pool.letGo();
        ASSERT_TRUE(waitUntil([&view] { return !view.isWorking(); }));
        EXPECT_EQ(view.errorText(), std::nullopt);
        EXPECT_TRUE(s.accessState().is(LibraryStore::AccessState::Case::open));
        // The entries a reminder makes get ids of their own.
        EXPECT_EQ(s.library().transactions.size(), expected.transactions.size());
        EXPECT_EQ(s.library().scheduled, expected.scheduled) << "the due reminder was entered";
        EXPECT_EQ(s.library().accounts, large.accounts);
        EXPECT_EQ(s.index()->library(), s.library());
        EXPECT_EQ(s.isPasswordSaved(), c.remember);
        EXPECT_EQ(passwords->load(), c.remember ? std::optional(password) : std::nullopt);
    }
}
