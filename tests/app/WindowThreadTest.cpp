#include "FakeBackupPanels.h"
#include "core/LibraryStoreFixture.h"

#include "backup/BackupActions.h"
#include "gate/ChangePasswordSheet.h"
#include "gate/NewPasswordPanel.h"
#include "gate/PasswordChoiceButtons.h"
#include "kit/Alert.h"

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
    EXPECT_EQ(busy, QStringList({QStringLiteral("Opening the backup…"), QString()}));
}
