#include "FakeBackupPanels.h"
#include "core/LibraryStoreFixture.h"

#include "backup/BackupActions.h"
#include "gate/ChangePasswordSheet.h"
#include "gate/NewPasswordPanel.h"
#include "gate/PasswordChoiceButtons.h"
#include "kit/Alert.h"
#include "kit/WorkPool.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSemaphore>
#include <QThreadPool>
#include <QTimer>

#include <atomic>

using namespace tobaru;
using namespace tobaru::storetest;

namespace
{

// A writer whose writes wait until the test lets them go, noting the thread they run on.
class HeldWriter : public OwnerOnlyFileWriter
{
public:
    void writeOwnerOnlyInPieces(const QString& path, const ByteSource& source) const override
    {
        m_thread = QThread::currentThread();
        m_started.release();
        // Never for ever: a write held on the window's thread would otherwise hang the test.
        m_go.tryAcquire(1, 3000);
        OwnerOnlyFileWriter::writeOwnerOnlyInPieces(path, source);
    }

    bool waitForStart() const
    {
        return waitUntil([this] { return m_started.available() > 0; }, 5000);
    }
    void letGo() const { m_go.release(); }
    QThread* thread() const { return m_thread; }

private:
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
            [&busy](const std::optional<QString>& message) { busy.append(message.value_or(QString())); }});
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
                [&busy](const std::optional<QString>& message) { busy.append(message.value_or(QString())); }});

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
        // A ticker on the window's thread keeps turning while the work waits.
        int ticks = 0;
        QTimer ticker;
        ticker.setInterval(1);
        QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
        ticker.start();
        EXPECT_TRUE(waitUntil([&ticks] { return ticks >= 10; }, 5000));
        ticker.stop();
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
