// What the store costs the user on the large generated library (200,000 transactions):
// - one edit through mutate (copy, edit, compare, index rebuild, undo step): under 80 ms;
// - an autosave blocks the window's thread under 16 ms (the rest runs on the save worker);
// - 100 single-transaction edits, each kept for undo, add under 20% to the memory in use;
// - start-up (read, decrypt, decode, enter reminders, index) under 0.5 s, the 1,000,000-iteration
//   key derivation of the remembered password reported apart;
// - "Don't Use a Password" holds the window's thread no longer than an autosave does: the whole
//   library is written plain on the store's worker (the same write made on the window's thread,
//   as it once was, is timed beside it).
// - restoring a backup sealed under the current key (the form of every automatic backup since the
//   last password change) holds the window's thread no longer than an edit does: reading,
//   decrypting and decoding run on the window's work pool, and only the swap of the library (its
//   index rebuilt, as after every edit) is made on the window's thread.
// - unlocking with the typed password holds the window's thread no longer than an edit does: the
//   file is read, decrypted and decoded, its due reminders entered and its index built off the
//   window's thread; only the install of the finished library (and the keyring's answer) is made
//   on it.

#include "BenchApplication.h"
#include "backup/BackupActions.h"
#include "frame/AppState.h"
#include "index/LibraryIndex.h"
#include "model/LibraryJson.h"
#include "ops/LibraryOperations.h"
#include "store/InMemoryLegacyKeyStore.h"
#include "store/InMemoryPasswordStore.h"
#include "store/LibraryCrypto.h"
#include "store/LibraryFiles.h"
#include "store/LibraryStore.h"
#include "store/OwnerOnlyFileWriter.h"
#include "store/PlainUndoManager.h"
#include "store/StoreBackups.h"
#include "support/CountingFileWriter.h"
#include "support/FixedClock.h"
#include "support/LibraryGenerator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

using namespace tobaru;

namespace
{

const QString password = QStringLiteral("correct horse battery staple");

const Library& largeLibrary()
{
    static const Library library = LibraryGenerator::generate();
    return library;
}

// The generator's library ends on this day.
FixedClock& pinnedClock()
{
    static FixedClock clock(LibraryGeneratorOptions().end);
    return clock;
}

double milliseconds(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

std::size_t heapInUse()
{
    return mallinfo2().uordblks;
}

// A temporary data folder and settings, and a store made over them.
struct Home {
    QTemporaryDir folder;
    QSettings settings {folder.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat};
    QString dataPath() const { return LibraryStore::defaultFilePath(folder.path()); }

    void writeDataFile(const QByteArray& bytes) const { OwnerOnlyFileWriter().writeOwnerOnly(dataPath(), bytes); }

    std::unique_ptr<LibraryStore> makeStore(std::optional<QString> remembered,
        std::shared_ptr<const FileWriter> writer = nullptr, std::int64_t iterations = PasswordHeader::minIterations)
    {
        LibraryStore::Dependencies dependencies;
        dependencies.filePath = dataPath();
        dependencies.passwordStore = std::make_unique<InMemoryPasswordStore>(std::move(remembered));
        dependencies.legacyKeys = std::make_unique<InMemoryLegacyKeyStore>();
        dependencies.defaults = &settings;
        dependencies.clock = &pinnedClock();
        dependencies.kdfIterations = iterations;
        dependencies.fileWriter = std::move(writer);
        return std::make_unique<LibraryStore>(std::move(dependencies));
    }
};

// An open store holding the large library, kept plain by choice.
std::unique_ptr<LibraryStore> openLargeStore(Home& home, std::shared_ptr<const FileWriter> writer = nullptr)
{
    home.settings.setValue(LibraryStore::unencryptedKey, true);
    home.writeDataFile(LibraryStore::encode(largeLibrary()));
    return home.makeStore(std::nullopt, std::move(writer));
}

void editOne(LibraryStore& store, std::size_t position, int round)
{
    store.mutate(QStringLiteral("Edit Transaction"), [position, round](Library& library) {
        library.transactions.modify(
            position, [round](Transaction& entry) { entry.memo = QStringLiteral("edit %1").arg(round); });
    });
}

} // namespace

// One edit of one transaction, as the transaction editor makes it. Most of it is the index
// rebuild, which is also timed alone on the same library after each edit (outside the timing),
// so the store's own share shows.
static void BM_StoreMutateOneTransaction(benchmark::State& state)
{
    ensureBenchApplication();
    Home home;
    auto store = openLargeStore(home);
    PlainUndoManager undo;
    store->setUndoManager(&undo);
    const std::size_t count = store->library().transactions.size();
    int round = 0;
    double mutateTotal = 0;
    double indexTotal = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        editOne(*store, (std::size_t(round) * 7919) % count, round);
        const auto t1 = std::chrono::steady_clock::now();
        ++round;
        state.PauseTiming();
        const auto t2 = std::chrono::steady_clock::now();
        const LibraryIndex rebuilt(store->library(), pinnedClock().now(), pinnedClock().calendar());
        benchmark::DoNotOptimize(&rebuilt);
        const auto t3 = std::chrono::steady_clock::now();
        mutateTotal += milliseconds(t1 - t0);
        indexTotal += milliseconds(t3 - t2);
        state.ResumeTiming();
    }
    if (undo.undoCount() != std::size_t(round)) {
        state.SkipWithError("an edit registered no undo step");
    }
    state.counters["mutate_ms"] = mutateTotal / round;
    state.counters["index_build_ms"] = indexTotal / round;
    state.counters["transactions"] = double(count);
}
BENCHMARK(BM_StoreMutateOneTransaction)->Unit(benchmark::kMillisecond)->Iterations(20);

// Runs the event loop until `done` holds (or 30 s pass) with a 1 ms ticker standing for the
// window's events, and answers the longest the ticker was kept waiting.
std::chrono::steady_clock::duration longestGap(const std::function<bool()>& done)
{
    auto last = std::chrono::steady_clock::now();
    std::chrono::steady_clock::duration longest {};
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const auto now = std::chrono::steady_clock::now();
        longest = std::max(longest, now - last);
        last = now;
    });
    ticker.start(1);
    QElapsedTimer limit;
    limit.start();
    while (!done() && limit.elapsed() < 30'000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return std::max(longest, std::chrono::steady_clock::now() - last);
}

// "Don't Use a Password" on the large library: how long the call keeps the window's thread, and
// the longest a 1 ms ticker standing for the window's events waits until the library is open.
// The same write made on the window's thread (as it once was) is timed beside it for comparison.
static void BM_StoreUseNoPasswordBlocking(benchmark::State& state)
{
    ensureBenchApplication();
    double callWorst = 0;
    double blockedWorst = 0;
    double onWindowThread = 0;
    double total = 0;
    double fileMB = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Home home;
        home.writeDataFile(LibraryStore::encode(largeLibrary()));
        auto store = home.makeStore(std::nullopt);
        if (!store->accessState().is(LibraryStore::AccessState::Case::needsPassword)) {
            state.SkipWithError("the library did not wait for a password choice");
            break;
        }
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        const QFuture<void> plain = store->useNoPassword();
        const auto t1 = std::chrono::steady_clock::now();
        const auto longest = longestGap([&plain] { return plain.isFinished(); });
        const auto t2 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(std::max(t1 - t0, longest)).count());
        if (!store->accessState().is(LibraryStore::AccessState::Case::open)) {
            state.SkipWithError("the library did not open");
            break;
        }
        callWorst = std::max(callWorst, milliseconds(t1 - t0));
        blockedWorst = std::max(blockedWorst, milliseconds(longest));
        total = std::max(total, milliseconds(t2 - t0));
        fileMB = double(QFile(home.dataPath()).size()) / 1e6;

        state.PauseTiming();
        const auto t3 = std::chrono::steady_clock::now();
        OwnerOnlyFileWriter().writeOwnerOnlyInPieces(
            home.dataPath(), [](const ByteSink& sink) { LibraryJson::encode(largeLibrary(), sink); });
        onWindowThread = std::max(onWindowThread, milliseconds(std::chrono::steady_clock::now() - t3));
        state.ResumeTiming();
    }
    state.counters["call_ms"] = callWorst;
    state.counters["worst_blocked_ms"] = blockedWorst;
    state.counters["until_open_ms"] = total;
    state.counters["same_write_on_window_thread_ms"] = onWindowThread;
    state.counters["file_MB"] = fileMB;
}
BENCHMARK(BM_StoreUseNoPasswordBlocking)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// The restore panels answered in advance: the chosen backup, and "Restore".
class ChosenBackupPanels : public BackupPanels
{
public:
    explicit ChosenBackupPanels(QString path)
        : m_path(std::move(path))
    {
    }
    std::optional<QString> chooseBackupToRestore() override { return m_path; }
    bool confirmRestore() override { return true; }
    std::optional<QString> askPassword(const QString&) override { return std::nullopt; }
    std::optional<BackupDestination> chooseBackupDestination(const QString&, bool) override { return std::nullopt; }
    void showError(const QString&) override { }

private:
    QString m_path;
};

// File ▸ Restore from Backup… of the large library from a backup sealed under the current key,
// once the panels are answered: the longest a 1 ms ticker standing for the window's events waits
// from the start of the action until the library is restored (the action starts from the event
// loop, so time it holds the window's thread counts), and the time until then. The same restore
// made whole on the window's thread (read, decrypt, decode and swap, as it once was) is measured
// beside it the same way.
static void BM_StoreRestoreSealedBackupBlocking(benchmark::State& state)
{
    ensureBenchApplication();
    Home home;
    home.writeDataFile(LibraryCrypto::encrypt(
        LibraryStore::encode(largeLibrary()), PasswordKey::newKey(password, PasswordHeader::minIterations)));
    auto store = home.makeStore(password);
    if (!store->accessState().is(LibraryStore::AccessState::Case::open)) {
        state.SkipWithError("the large library did not open");
        return;
    }
    PlainUndoManager undo;
    store->setUndoManager(&undo);
    const QString path = home.folder.filePath(QStringLiteral("Backup.tobaru"));
    OwnerOnlyFileWriter().writeOwnerOnlyInPieces(path, store->backupSource(true));
    std::optional<QString> failure;
    AppState appState(false);
    BackupActions actions(*store, std::make_unique<ChosenBackupPanels>(path), pinnedClock(),
        {[&failure](const QString& message) { failure = message; }, [] {}, &appState});
    double blockedWorst = 0;
    double total = 0;
    double onWindowThread = 0;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // An edit since the backup, so the restore changes the library.
        editOne(*store, 1000, ++round);
        state.ResumeTiming();
        QFuture<void> done;
        bool started = false;
        QTimer::singleShot(0, [&] {
            done = actions.restore();
            started = true;
        });
        const auto t0 = std::chrono::steady_clock::now();
        const auto longest = longestGap([&] { return started && done.isFinished(); });
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(longest).count());
        if (!started || !done.isFinished() || failure) {
            state.SkipWithError("the backup was not restored");
            break;
        }
        blockedWorst = std::max(blockedWorst, milliseconds(longest));
        total = std::max(total, milliseconds(t1 - t0));

        state.PauseTiming();
        editOne(*store, 1000, ++round);
        bool restored = false;
        QTimer::singleShot(0, [&] {
            store->replaceLibrary(
                store->decodeBackup(StoreBackups::readBackupFile(path)), BackupActions::restoreActionName);
            restored = true;
        });
        onWindowThread = std::max(onWindowThread, milliseconds(longestGap([&restored] { return restored; })));
        state.ResumeTiming();
    }
    state.counters["worst_blocked_ms"] = blockedWorst;
    state.counters["until_restored_ms"] = total;
    state.counters["same_restore_on_window_thread_blocked_ms"] = onWindowThread;
    state.counters["file_MB"] = double(QFile(path).size()) / 1e6;
}
BENCHMARK(BM_StoreRestoreSealedBackupBlocking)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// Unlocking the large library with its typed password, as the gate's Open button does (the
// password remembered in the keyring): the longest a 1 ms ticker standing for the window's events
// waits from the click until the library is open, and the time until then.
static void BM_StoreUnlockBlocking(benchmark::State& state)
{
    ensureBenchApplication();
    Home home;
    home.writeDataFile(LibraryCrypto::encrypt(
        LibraryStore::encode(largeLibrary()), PasswordKey::newKey(password, PasswordHeader::minIterations)));
    double blockedWorst = 0;
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto store = home.makeStore(std::nullopt);
        if (!store->accessState().is(LibraryStore::AccessState::Case::locked)) {
            state.SkipWithError("the large library did not start locked");
            break;
        }
        state.ResumeTiming();
        QFuture<void> done;
        bool started = false;
        QTimer::singleShot(0, [&] {
            done = store->unlock(password, true);
            started = true;
        });
        const auto t0 = std::chrono::steady_clock::now();
        const auto longest = longestGap([&] { return started && done.isFinished(); });
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(longest).count());
        if (!started || !done.isFinished() || !store->accessState().is(LibraryStore::AccessState::Case::open)) {
            state.SkipWithError("the large library did not unlock");
            break;
        }
        blockedWorst = std::max(blockedWorst, milliseconds(longest));
        total = std::max(total, milliseconds(t1 - t0));
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
    state.counters["worst_blocked_ms"] = blockedWorst;
    state.counters["until_open_ms"] = total;
    state.counters["file_MB"] = double(QFile(home.dataPath()).size()) / 1e6;
}
BENCHMARK(BM_StoreUnlockBlocking)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// Times what the window's thread does when the debounce timer of a store fires: from the timer
// event reaching the timer to the end of the store's handling of its timeout.
class HandoffProbe : public QObject
{
public:
    explicit HandoffProbe(LibraryStore& store)
        : m_timer(store.findChild<QTimer*>())
    {
        m_timer->installEventFilter(this);
        QObject::connect(m_timer, &QTimer::timeout, this,
            [this] { longest = std::max(longest, std::chrono::steady_clock::now() - m_start); });
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Timer) {
            m_start = std::chrono::steady_clock::now();
        }
        return false;
    }
    std::chrono::steady_clock::duration longest {};

private:
    QTimer* m_timer;
    std::chrono::steady_clock::time_point m_start;
};

// What an autosave of the whole library (encode, write, fsync on the worker) costs the window's
// thread: the hand-off when the debounce timer fires, and the longest a 1 ms ticker standing for
// the window's events was kept waiting meanwhile. The same loop left idle for as long gives the
// machine's own noise.
static void BM_StoreAutosaveBlocking(benchmark::State& state)
{
    ensureBenchApplication();
    Home home;
    auto writer = std::make_shared<CountingFileWriter>();
    auto store = openLargeStore(home, writer);
    HandoffProbe handoff(*store);
    int round = 0;
    double worst = 0;
    double idleWorst = 0;
    for (auto _ : state) {
        editOne(*store, 1000, ++round);
        const int target = writer->writes() + 1;
        QElapsedTimer took;
        took.start();
        const auto longest = longestGap([&] { return writer->writes() >= target; });
        if (writer->writes() < target) {
            state.SkipWithError("the autosave did not happen");
            break;
        }
        const qint64 saveMilliseconds = took.elapsed();
        took.restart();
        const auto idle = longestGap([&] { return took.elapsed() >= saveMilliseconds; });
        worst = std::max(worst, milliseconds(longest));
        idleWorst = std::max(idleWorst, milliseconds(idle));
        state.SetIterationTime(std::chrono::duration<double>(handoff.longest).count());
    }
    state.counters["handoff_worst_ms"] = milliseconds(handoff.longest);
    state.counters["worst_blocked_ms"] = worst;
    state.counters["idle_worst_ms"] = idleWorst;
    state.counters["file_MB"] = double(QFile(home.dataPath()).size()) / 1e6;
}
BENCHMARK(BM_StoreAutosaveBlocking)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// Memory in use after 100 single-transaction edits, each kept whole for undo, against before.
static void BM_StoreHundredEditsMemory(benchmark::State& state)
{
    ensureBenchApplication();
    for (auto _ : state) {
        Home home;
        auto store = openLargeStore(home);
        PlainUndoManager undo;
        store->setUndoManager(&undo);
        malloc_trim(0);
        const std::size_t before = heapInUse();
        const std::size_t count = store->library().transactions.size();
        for (int round = 0; round < 100; ++round) {
            editOne(*store, (std::size_t(round) * 1999) % count, round);
        }
        malloc_trim(0);
        const std::size_t after = heapInUse();
        state.counters["before_MB"] = double(before) / 1e6;
        state.counters["added_MB"] = (double(after) - double(before)) / 1e6;
        state.counters["added_percent"] = 100.0 * (double(after) - double(before)) / double(before);
        store->setUndoManager(nullptr);
    }
}
BENCHMARK(BM_StoreHundredEditsMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// Start-up of an encrypted large library opened with its remembered password, in parts. The
// whole store creation is timed; the key derivation (1,000,000 iterations) is timed on its own
// and reported apart, and the rest is what start-up costs beyond it.
static void BM_StoreStartup(benchmark::State& state)
{
    ensureBenchApplication();
    Home home;
    const PasswordKey key = PasswordKey::newKey(password, LibraryCrypto::defaultIterations);
    home.writeDataFile(LibraryCrypto::encrypt(LibraryStore::encode(largeLibrary()), key));

    using Clock = std::chrono::steady_clock;
    double derive = 0, read = 0, decrypt = 0, decode = 0, remind = 0, index = 0, total = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        auto store = home.makeStore(password);
        auto t1 = Clock::now();
        if (!store->accessState().is(LibraryStore::AccessState::Case::open)) {
            state.SkipWithError("the large library did not open");
            break;
        }
        total = milliseconds(t1 - t0);

        // The same steps one by one.
        state.PauseTiming();
        store.reset();
        t0 = Clock::now();
        const PasswordKey derived = PasswordKey::derive(password, key.header);
        t1 = Clock::now();
        QByteArray data = LibraryFiles::read(home.dataPath());
        auto t2 = Clock::now();
        // As the store decrypts and decodes: where the sealed bytes lie, giving them back as
        // they are read.
        QByteArray json = LibraryCrypto::decryptInPlace(std::move(data), derived);
        auto t3 = Clock::now();
        Library library = LibraryJson::decode(std::move(json));
        auto t4 = Clock::now();
        LibraryOperations::processAutoEnter(library, pinnedClock().now(), pinnedClock().calendar());
        auto t5 = Clock::now();
        const LibraryIndex built(library, pinnedClock().now(), pinnedClock().calendar());
        auto t6 = Clock::now();
        benchmark::DoNotOptimize(&built);
        derive = milliseconds(t1 - t0);
        read = milliseconds(t2 - t1);
        decrypt = milliseconds(t3 - t2);
        decode = milliseconds(t4 - t3);
        remind = milliseconds(t5 - t4);
        index = milliseconds(t6 - t5);
        state.ResumeTiming();
    }
    state.counters["total_ms"] = total;
    state.counters["derive_ms"] = derive;
    state.counters["without_derive_ms"] = total - derive;
    state.counters["read_ms"] = read;
    state.counters["decrypt_ms"] = decrypt;
    state.counters["decode_ms"] = decode;
    state.counters["reminders_ms"] = remind;
    state.counters["index_ms"] = index;
}
BENCHMARK(BM_StoreStartup)->Unit(benchmark::kMillisecond)->Iterations(3);
