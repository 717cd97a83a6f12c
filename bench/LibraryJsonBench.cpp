#include "model/LibraryJson.h"
#include "support/LibraryGenerator.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>

using namespace tobaru;

namespace
{

// The large library of the benchmarks, made once.
const Library& largeLibrary()
{
    static const Library library = LibraryGenerator::generate();
    return library;
}

const QByteArray& largeDocument()
{
    static const QByteArray document = LibraryJson::encode(largeLibrary());
    return document;
}

std::size_t heapInUse()
{
    return mallinfo2().uordblks;
}

} // namespace

static void BM_LibraryDecode(benchmark::State& state)
{
    const QByteArray& document = largeDocument();
    std::size_t libraryBytes = 0;
    for (auto _ : state) {
        const std::size_t before = heapInUse();
        auto library = std::make_unique<Library>(LibraryJson::decode(document));
        libraryBytes = heapInUse() - before;
        benchmark::DoNotOptimize(library.get());
        // Freeing the library is not part of reading it.
        state.PauseTiming();
        library.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * document.size());
    state.counters["json_MB"] = static_cast<double>(document.size()) / 1e6;
    state.counters["library_MB"] = static_cast<double>(libraryBytes) / 1e6;
    state.counters["transactions"] = static_cast<double>(largeLibrary().transactions.size());
}
BENCHMARK(BM_LibraryDecode)->Unit(benchmark::kMillisecond)->UseRealTime();

// As the store reads its file: a buffer of its own, with the reader's padding, given up to the
// reader, which reads the long lists in windows and gives the pages it has read back.
static void BM_LibraryDecodeInWindows(benchmark::State& state)
{
    const QByteArray& document = largeDocument();
    for (auto _ : state) {
        state.PauseTiming();
        QByteArray given;
        given.reserve(document.size() + 64);
        given.append(document);
        state.ResumeTiming();
        auto library = std::make_unique<Library>(LibraryJson::decode(std::move(given)));
        benchmark::DoNotOptimize(library.get());
        state.PauseTiming();
        library.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * document.size());
}
BENCHMARK(BM_LibraryDecodeInWindows)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_LibraryEncode(benchmark::State& state)
{
    const Library& library = largeLibrary();
    qsizetype size = 0;
    for (auto _ : state) {
        const QByteArray document = LibraryJson::encode(library);
        size = document.size();
        benchmark::DoNotOptimize(document.constData());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * size);
}
BENCHMARK(BM_LibraryEncode)->Unit(benchmark::kMillisecond)->UseRealTime();

// What every edit costs the store: copy the library, replace one transaction, compare.
static void BM_LibraryCopyReplaceCompare(benchmark::State& state)
{
    const Library& original = largeLibrary();
    const std::size_t index = original.transactions.size() / 2;
    bool equal = true;
    for (auto _ : state) {
        Library copy = original;
        Transaction changed = copy.transactions[index];
        changed.memo = QStringLiteral("edited");
        copy.transactions.replace(index, changed);
        equal = copy == original;
        benchmark::DoNotOptimize(equal);
    }
    if (equal) {
        state.SkipWithError("the edited copy compared equal");
    }
}
BENCHMARK(BM_LibraryCopyReplaceCompare)->Unit(benchmark::kMicrosecond);

// The same with the transaction found by its id, as the edit operations do.
static void BM_LibraryCopyFindReplaceCompare(benchmark::State& state)
{
    const Library& original = largeLibrary();
    const QUuid id = original.transactions[original.transactions.size() * 3 / 4].id;
    for (auto _ : state) {
        Library copy = original;
        const auto index = copy.transactions.indexOfId(id);
        copy.transactions.mutableAt(*index).payee = QStringLiteral("Edited");
        benchmark::DoNotOptimize(copy == original);
    }
}
BENCHMARK(BM_LibraryCopyFindReplaceCompare)->Unit(benchmark::kMicrosecond);

// Comparing two separately decoded (so unshared) copies: the worst case of the equality.
static void BM_LibraryCompareUnshared(benchmark::State& state)
{
    const Library a = LibraryJson::decode(largeDocument());
    const Library b = LibraryJson::decode(largeDocument());
    for (auto _ : state) {
        benchmark::DoNotOptimize(a == b);
    }
}
BENCHMARK(BM_LibraryCompareUnshared)->Unit(benchmark::kMillisecond);

static void BM_LibraryGenerate(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(LibraryGenerator::generate());
    }
}
BENCHMARK(BM_LibraryGenerate)->Unit(benchmark::kMillisecond)->Iterations(1);
