#include "FakeBackupDesktop.h"
#include "FakeBackupPanels.h"
#include "HeldWorkPool.h"
#include "PanelAnswer.h"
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
#include "importing/QuickenImportAction.h"
#include "importing/QuickenImportReview.h"
#include "index/LibraryIndex.h"
#include "kit/Alert.h"
#include "kit/Formatting.h"
#include "kit/WorkPool.h"
#include "ops/LibraryOperations.h"
#include "settings/BackupSettings.h"
#include "settings/BackupSettingsRules.h"
#include "settings/StartOver.h"
#include "shell/FileActions.h"
#include "store/AutoBackup.h"
#include "support/LibraryGenerator.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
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

    // Notes in `busy` each text the busy panel shows, and an empty one each time it goes.
    static void logBusyPanel(AppState& appState, QStringList& busy)
    {
        QObject::connect(&appState, &AppState::busyMessageChanged,
            [&busy, &appState] { busy.append(appState.busyMessage().value_or(QString())); });
    }

    // The sample library, open without a password, its backups going to `folder` (emptied first)
    // through `writer`.
    LibraryStore& openWithBackupsIn(const QString& folder, std::shared_ptr<HeldWriter> writer)
    {
        QDir(folder).removeRecursively();
        EXPECT_TRUE(QDir().mkpath(folder));
        settings->clear();
        settings->setValue(BackupController::folderKey, folder);
        writeDataFile(LibraryStore::encode(sampleLibrary()));
        setUnencryptedByChoice(true);
        return makeStore({.writer = std::move(writer)});
    }

    // What the other program's file held: one account, in another currency.
    static QuickenImportSession quickenSession()
    {
        QuickenImport imported;
        Account chequing;
        chequing.id = QUuid::createUuid();
        chequing.name = QStringLiteral("Imported Chequing");
        imported.accounts = {chequing};
        imported.currencyCode = QStringLiteral("CAD");
        QuickenImportSession session;
        session.fileName = QStringLiteral("Home.quicken");
        session.result = std::make_shared<const QuickenImport>(imported);
        return session;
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
    AppState appState(false);
    QStringList busy;
    logBusyPanel(appState, busy);
    BackupActions actions(s, std::make_unique<FakePanels>(panels), clock, {[](const QString&) {}, [] {}, &appState});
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
        AppState appState(false);
        QStringList busy;
        logBusyPanel(appState, busy);
        BackupActions actions(
            s, std::make_unique<FakePanels>(panels), clock, {[](const QString&) {}, [] {}, &appState});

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
        auto writer = std::make_shared<HeldWriter>(folder);
        LibraryStore& s = openWithBackupsIn(folder, writer);
        settings->setValue(BackupController::keepKey, 1);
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
    const QuickenImportReview review(quickenSession());

    const QString folder = home.filePath(QStringLiteral("drive"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto writer = std::make_shared<HeldWriter>(folder);
        LibraryStore& s = openWithBackupsIn(folder, writer);
        const Library before = s.library();
        ASSERT_FALSE(before.accounts.empty());
        BackupController backups(
            backupDependencies(&s, settings.get(), &clock, dataPath(), std::make_shared<DesktopLog>()));
        AppState appState(false);
        QStringList busy;
        logBusyPanel(appState, busy);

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
            EXPECT_EQ(accounts, c.import ? QStringList {QStringLiteral("Imported Chequing")} : QStringList());
            EXPECT_EQ(s.library().currencyCode, c.import ? QStringLiteral("CAD") : before.currencyCode);
            EXPECT_EQ(appState.selection(), SidebarItem::overview(SidebarItem::Kind::dashboard));
        }
    }
}

// What the person does while a replacement waits for its backup (an edit, an undo) is in the
// backup the replacement follows: the library is backed up again when it changed meanwhile, and
// undoing the replacement gives back the library as the person left it.
TEST_F(WindowThreadTest, WhatChangesWhileAReplacementWaitsIsInItsBackup)
{
    enum class Replacement { erase, sample, import };
    struct Case {
        const char* name;
        Replacement replacement;
        // An undo meanwhile, else an account added.
        bool undoMeanwhile;
    };
    const Case cases[] = {
        {"an account added during Erase All Data", Replacement::erase, false},
        {"an account added during Load Sample Data", Replacement::sample, false},
        {"an account added while the other program's data replace the library", Replacement::import, false},
        {"an undo during Erase All Data", Replacement::erase, true},
    };
    const QuickenImportReview review(quickenSession());
    const QString folder = home.filePath(QStringLiteral("drive"));
    const Instant first = clock.now();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clock.setNow(first);
        auto writer = std::make_shared<HeldWriter>(folder);
        LibraryStore& s = openWithBackupsIn(folder, writer);
        if (c.undoMeanwhile) {
            s.mutate(QStringLiteral("Add"), [](Library& l) { addEntry(l, QStringLiteral("Undone meanwhile")); });
        }
        BackupController backups(
            backupDependencies(&s, settings.get(), &clock, dataPath(), std::make_shared<DesktopLog>()));
        AppState appState(false);

        std::optional<bool> replaced;
        auto told = [&replaced](bool outcome) { replaced = outcome; };
        if (c.replacement == Replacement::import) {
            review.importInto(s, backups, appState, clock.now(), clock.calendar(), true, told);
        } else {
            ASSERT_TRUE(
                StartOver::run(c.replacement == Replacement::erase ? StartOver::Kind::erase : StartOver::Kind::sample,
                    s, backups, appState, clock, told));
        }
        ASSERT_TRUE(writer->waitForStart());
        const Library backedUpFirst = s.library();
        if (c.undoMeanwhile) {
            undo.undo();
        } else {
            s.mutate(QStringLiteral("New Account"), [](Library& l) {
                Account added;
                added.id = QUuid::createUuid();
                added.name = QStringLiteral("Added meanwhile");
                l.accounts.push_back(added);
            });
        }
        const Library meanwhile = s.library();
        ASSERT_NE(meanwhile, backedUpFirst);
        // A minute on, so each backup has a name of its own.
        clock.setNow(first.addingSeconds(60));
        writer->letGo();
        ASSERT_TRUE(writer->waitForStart(2)) << "the library that changed is backed up again";
        EXPECT_EQ(replaced, std::nullopt);
        EXPECT_EQ(s.library(), meanwhile);
        EXPECT_EQ(appState.busyMessage(), BackupFirst::busyMessage());
        writer->letGo();
        ASSERT_TRUE(waitUntil([&replaced] { return replaced.has_value(); }));
        EXPECT_EQ(replaced, true);
        EXPECT_EQ(appState.busyMessage(), std::nullopt);
        const QStringList written = AutoBackup::backups(folder, clock.calendar());
        ASSERT_EQ(written.size(), 2);
        EXPECT_EQ(LibraryStore::decode(readFile(written.constFirst())), meanwhile)
            << "the newest backup holds the library replaced";
        EXPECT_NE(s.library(), meanwhile);
        undo.undo();
        EXPECT_EQ(s.library(), meanwhile);
    }
}

// The busy panel holds one piece of work at a time. While it is up for a replacement's backup, a
// restore, a manual backup or a file being read, every other piece of work asked for says at once
// in the window's alert what holds the panel, and starts nothing: no panel, no backup, no change
// to the library. The panel stays until its own work ends.
TEST_F(WindowThreadTest, WhileTheBusyPanelIsUpOtherWorkSaysSoAndStartsNothing)
{
    const QString folder = home.filePath(QStringLiteral("drive"));
    const QString statement = home.filePath(QStringLiteral("Statement.csv"));
    {
        QFile file(statement);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Date,Description,Amount\n2026-03-01,Coffee,-4.50\n");
    }
    const QString package = home.filePath(QStringLiteral("Home.quicken"));
    ASSERT_TRUE(QDir().mkpath(package));
    const QuickenImportReview review(quickenSession());

    auto writer = std::make_shared<HeldWriter>(folder);
    LibraryStore& s = openWithBackupsIn(folder, writer);
    const Library before = s.library();
    BackupController backups(
        backupDependencies(&s, settings.get(), &clock, dataPath(), std::make_shared<DesktopLog>()));
    AppState appState(false);
    const ShellContext context {.store = &s, .appState = &appState, .backups = &backups, .clock = &clock};
    auto panels = std::make_shared<PanelLog>();
    BackupActions actions(s, std::make_unique<FakePanels>(panels), clock,
        {[&appState](const QString& message) { appState.setAlertMessage(message); }, [] {}, &appState});
    QStringList busy;
    logBusyPanel(appState, busy);

    struct Work {
        const char* name;
        std::function<void()> start;
        QString alert;
    };
    const Work works[] = {
        {"a replacement's backup",
            [&] { ASSERT_TRUE(StartOver::run(StartOver::Kind::erase, s, backups, appState, clock)); },
            QStringLiteral("Tobaru is still busy: backing up. Try again when it finishes.")},
        {"a restore",
            [&] {
                panels->restoreAnswer = home.filePath(QStringLiteral("chosen.tobaru"));
                actions.restore();
            },
            QStringLiteral("Tobaru is still busy: opening the backup. Try again when it finishes.")},
        {"a manual backup",
            [&] {
                panels->destinationAnswer
                    = BackupPanels::BackupDestination {home.filePath(QStringLiteral("manual.tobaru")), false};
                actions.backUp();
            },
            QStringLiteral("Tobaru is still busy: saving the backup. Try again when it finishes.")},
        {"a statement being read",
            [&] {
                PanelAnswer answer;
                answer.answerNext(statement);
                FileActions::importTransactions(context);
                EXPECT_TRUE(answer.answered);
            },
            QStringLiteral("Tobaru is still busy: reading Statement.csv. Try again when it finishes.")},
        {"the other program's file being read", [&] { QuickenImportAction::open(context, package, home.path()); },
            QStringLiteral("Tobaru is still busy: reading Home.quicken. Try again when it finishes.")},
    };
    struct Action {
        const char* name;
        // Whether anything of it started.
        std::function<bool()> run;
    };
    const Action asked[] = {
        {"Erase All Data", [&] { return StartOver::run(StartOver::Kind::erase, s, backups, appState, clock); }},
        {"Load Sample Data", [&] { return StartOver::run(StartOver::Kind::sample, s, backups, appState, clock); }},
        {"replacing with the other program's data",
            [&] {
                std::optional<bool> applied;
                review.importInto(s, backups, appState, clock.now(), clock.calendar(), true,
                    [&applied](bool outcome) { applied = outcome; });
                return applied != false;
            }},
        {"Back Up…",
            [&] {
                panels->suggestedName.reset();
                const QFuture<bool> done = actions.backUp();
                return panels->suggestedName.has_value() || !done.isFinished() || done.result();
            }},
        {"Restore from Backup…",
            [&] {
                panels->restorePanels = 0;
                const QFuture<void> done = actions.restore();
                return panels->restorePanels > 0 || !done.isFinished();
            }},
        {"Import Transactions…",
            [&] { return PanelAnswer::opensAFilePanel([&] { FileActions::importTransactions(context); }); }},
        {"Import Quicken Data File…",
            [&] { return PanelAnswer::opensAFilePanel([&] { QuickenImportAction::start(context, nullptr); }); }},
    };
    for (const Work& work : works) {
        SCOPED_TRACE(work.name);
        HeldWorkPool pool;
        ASSERT_TRUE(pool.isHeld());
        busy.clear();
        work.start();
        ASSERT_EQ(busy.size(), 1);
        const QString holding = busy.constFirst();
        for (const Action& action : asked) {
            SCOPED_TRACE(action.name);
            appState.setAlertMessage(std::nullopt);
            EXPECT_FALSE(action.run()) << "nothing starts";
            EXPECT_EQ(appState.alertMessage(), work.alert);
            EXPECT_EQ(busy, QStringList {holding}) << "the panel stays as it is";
            EXPECT_EQ(s.library(), before);
            EXPECT_FALSE(undo.canUndo());
            EXPECT_EQ(appState.sheet(), std::nullopt);
        }
        appState.setAlertMessage(std::nullopt);
        pool.letGo();
        writer->letGo();
        ASSERT_TRUE(waitUntil([&appState] { return !appState.busyMessage(); }));
        ASSERT_TRUE(waitUntil([&backups] { return !backups.isBackingUp(); }));
        EXPECT_EQ(busy, (QStringList {holding, QString()})) << "the panel goes with its own work";
        // Whatever the work did once it ended (the erase, the review sheet) is undone before the next.
        appState.setSheet(std::nullopt);
        while (undo.canUndo()) {
            undo.undo();
        }
        ASSERT_EQ(s.library(), before);
        undo.removeAllSteps();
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
