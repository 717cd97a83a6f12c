// Opening the large generated library (200,000 transactions) as the program does at start-up:
// the store made over the data file (read, decrypt, decode, enter reminders, index), each open in
// a fresh process so its peak memory (peak_MiB, the child's VmHWM) is the open's own. Plain and
// sealed files, cold (the file dropped from the page cache first) and warm, and a plain one of
// 20,000 transactions warm. A sealed file's key derivation (kept to the smallest count here) is
// timed apart and taken out of its figure.
//
// Targets: the large library opens with a peak of at most 150 MiB; a sealed file opens,
// derivation apart, within 1.15 times the plain file's time and peak memory.

#include "StoreOpenBench.h"
#include "WriteLibrary.h"

#include "store/InMemoryLegacyKeyStore.h"
#include "store/InMemoryPasswordStore.h"
#include "store/LibraryCrypto.h"
#include "store/LibraryStore.h"
#include "store/OwnerOnlyFileWriter.h"
#include "support/FixedClock.h"
#include "support/LibraryGenerator.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>

extern char** environ;

using namespace tobaru;

namespace
{

const QString password = QStringLiteral("correct horse battery staple");
constexpr std::string_view openOnceFlag = "--open-once";

using Steady = std::chrono::steady_clock;

double millisecondsSince(Steady::time_point start)
{
    return std::chrono::duration<double, std::milli>(Steady::now() - start).count();
}

// The processor time of every thread of this process: on a busy machine it shows what an open
// costs when the wall time shows mostly the wait for a processor.
double processorMilliseconds()
{
    timespec now {};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000 + double(now.tv_nsec) / 1e6;
}

// The data folders of both files, written once per run.
struct OpenFiles {
    QTemporaryDir folder;
    QString plainHome() const { return folder.filePath(QStringLiteral("plain")); }
    QString sealedHome() const { return folder.filePath(QStringLiteral("sealed")); }

    explicit OpenFiles(const LibraryGeneratorOptions& options)
    {
        const Library library = LibraryGenerator::generate(options);
        const QByteArray json = LibraryStore::encode(library);
        const OwnerOnlyFileWriter writer;
        writer.writeOwnerOnly(LibraryStore::defaultFilePath(plainHome()), json);
        writer.writeOwnerOnly(LibraryStore::defaultFilePath(sealedHome()),
            LibraryCrypto::encrypt(json, PasswordKey::newKey(password, PasswordHeader::minIterations)));
    }
};

// The large library's files (the generator's defaults), or those of the program's measured
// library of that size.
const OpenFiles& openFiles(std::size_t transactions)
{
    static std::map<std::size_t, std::unique_ptr<const OpenFiles>> files;
    std::unique_ptr<const OpenFiles>& made = files[transactions];
    if (!made) {
        made = std::make_unique<const OpenFiles>(transactions == LibraryGeneratorOptions().transactions
                ? LibraryGeneratorOptions()
                : writtenLibraryOptions(transactions));
    }
    return *made;
}

// Drops the file's pages from the page cache (they are clean: the writer synced them), or reads
// it whole so that every page is cached.
void setCache(const QString& path, bool cold)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    if (cold) {
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    } else {
        char buffer[1 << 16];
        while (::read(fd, buffer, sizeof buffer) > 0) { }
    }
    ::close(fd);
}

// This process's peak resident memory. Not getrusage's: its maximum outlives exec, so a child
// started by a large parent would report the parent's.
double peakResidentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            return line.mid(6).trimmed().split(' ').front().toDouble() / 1024;
        }
    }
    return 0;
}

struct ChildFigures {
    double openMs = 0;
    double openCpuMs = 0;
    double deriveMs = 0;
    double peakMiB = 0;
    double processMs = 0;
    bool ok = false;
};

ChildFigures openInFreshProcess(const QString& home, bool sealed)
{
    ChildFigures figures;
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        return figures;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    const QByteArray homeArgument = QFile::encodeName(home);
    std::string self = "/proc/self/exe";
    std::string flag(openOnceFlag);
    std::string mode = sealed ? "sealed" : "plain";
    char* argv[] = {self.data(), flag.data(), const_cast<char*>(homeArgument.constData()), mode.data(), nullptr};
    const auto start = Steady::now();
    pid_t child = 0;
    const int spawned = ::posix_spawn(&child, self.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned != 0) {
        ::close(pipeFds[0]);
        return figures;
    }
    std::string output;
    char buffer[256];
    ssize_t got;
    while ((got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) {
        output.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    figures.processMs = millisecondsSince(start);
    figures.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0
        && std::sscanf(output.c_str(), "open_ms=%lf open_cpu_ms=%lf derive_ms=%lf peak_mib=%lf", &figures.openMs,
               &figures.openCpuMs, &figures.deriveMs, &figures.peakMiB)
            == 4;
    return figures;
}

void storeOpen(
    benchmark::State& state, bool sealed, bool cold, std::size_t transactions = LibraryGeneratorOptions().transactions)
{
    const OpenFiles& files = openFiles(transactions);
    const QString home = sealed ? files.sealedHome() : files.plainHome();
    ChildFigures last;
    for (auto _ : state) {
        setCache(LibraryStore::defaultFilePath(home), cold);
        last = openInFreshProcess(home, sealed);
        if (!last.ok) {
            state.SkipWithError("the large library did not open");
            break;
        }
        state.SetIterationTime((last.openMs - last.deriveMs) / 1000);
    }
    state.counters["open_ms"] = last.openMs;
    state.counters["without_derive_ms"] = last.openMs - last.deriveMs;
    state.counters["cpu_without_derive_ms"] = last.openCpuMs - last.deriveMs;
    state.counters["peak_MiB"] = last.peakMiB;
    state.counters["process_ms"] = last.processMs;
}

} // namespace

bool isOpenOnce(int argc, char** argv)
{
    return argc == 4 && argv[1] == openOnceFlag;
}

// The child's side: open the store over `home` once and print what it took.
int openOnce(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QString home = QFile::decodeName(argv[2]);
    const bool sealed = std::string_view(argv[3]) == "sealed";
    QTemporaryDir settingsFolder;
    QSettings settings(settingsFolder.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    settings.setValue(LibraryStore::unencryptedKey, !sealed);
    const FixedClock clock(LibraryGeneratorOptions().end);

    LibraryStore::Dependencies dependencies;
    dependencies.filePath = LibraryStore::defaultFilePath(home);
    dependencies.passwordStore
        = std::make_unique<InMemoryPasswordStore>(sealed ? std::optional(password) : std::nullopt);
    dependencies.legacyKeys = std::make_unique<InMemoryLegacyKeyStore>();
    dependencies.defaults = &settings;
    dependencies.clock = &clock;
    const auto start = Steady::now();
    const double startCpu = processorMilliseconds();
    const LibraryStore store(std::move(dependencies));
    const double openCpuMs = processorMilliseconds() - startCpu;
    const double openMs = millisecondsSince(start);
    if (!store.accessState().is(LibraryStore::AccessState::Case::open)) {
        return 1;
    }
    const double peakMiB = peakResidentMiB();
    double deriveMs = 0;
    if (sealed) {
        QFile file(*store.filePath());
        if (!file.open(QIODevice::ReadOnly)) {
            return 1;
        }
        const PasswordHeader header = LibraryCrypto::header(file.read(LibraryCrypto::maxHeaderLength + 64));
        const double deriveStart = processorMilliseconds();
        benchmark::DoNotOptimize(PasswordKey::derive(password, header));
        deriveMs = processorMilliseconds() - deriveStart;
    }
    std::printf("open_ms=%.3f open_cpu_ms=%.3f derive_ms=%.3f peak_mib=%.1f\n", openMs, openCpuMs, deriveMs, peakMiB);
    return 0;
}

static void BM_StoreOpenPlainCold(benchmark::State& state)
{
    storeOpen(state, false, true);
}
BENCHMARK(BM_StoreOpenPlainCold)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

static void BM_StoreOpenPlainWarm(benchmark::State& state)
{
    storeOpen(state, false, false);
}
BENCHMARK(BM_StoreOpenPlainWarm)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

static void BM_StoreOpenSealedCold(benchmark::State& state)
{
    storeOpen(state, true, true);
}
BENCHMARK(BM_StoreOpenSealedCold)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

static void BM_StoreOpenSealedWarm(benchmark::State& state)
{
    storeOpen(state, true, false);
}
BENCHMARK(BM_StoreOpenSealedWarm)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

static void BM_StoreOpenPlainWarm20k(benchmark::State& state)
{
    storeOpen(state, false, false, 20'000);
}
BENCHMARK(BM_StoreOpenPlainWarm20k)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
