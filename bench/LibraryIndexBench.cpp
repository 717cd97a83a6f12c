#include "index/LibraryIndex.h"
#include "model/LibraryJson.h"
#include "support/LibraryGenerator.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>

using namespace tobaru;

// The index is rebuilt after every edit, so building it is the latency of every click; the
// queries are what the register, dashboard and report screens ask of each new index. All run
// on the large generated library (200,000 entries over 20 years).

namespace
{

const DateInterval allDates {Instant::distantPast(), Instant::distantFuture()};
// A little before the generated library's last day, so some entries lie in the future.
const Instant benchNow = Instant::fromSeconds(1772323200 - 10 * 86400);

const Calendar& calendar()
{
    static const Calendar zone("America/Toronto");
    return zone;
}

// The large library, with 20,000 of its entries moved into its first account so that one
// register is as long as a busy account's after decades.
const Library& largeLibrary()
{
    static const Library library = [] {
        Library generated = LibraryGenerator::generate();
        const QUuid busy = generated.accounts.front().id;
        std::size_t moved = 0;
        for (std::size_t i = 0; i < generated.transactions.size(); ++i) {
            if (generated.transactions[i].accountID == busy) {
                ++moved;
            }
        }
        for (std::size_t i = 0; i < generated.transactions.size() && moved < 20'000; i += 3) {
            const Transaction& t = generated.transactions[i];
            if (!t.isTransfer() && t.accountID != busy) {
                generated.transactions.modify(i, [&](Transaction& entry) { entry.accountID = busy; });
                ++moved;
            }
        }
        return generated;
    }();
    return library;
}

const LibraryIndex& largeIndex()
{
    static const LibraryIndex index(largeLibrary(), benchNow, calendar(), QLocale(QLocale::English));
    return index;
}

void buildIndex(benchmark::State& state, const Library& library)
{
    for (auto _ : state) {
        auto index = std::make_unique<LibraryIndex>(library, benchNow, calendar(), QLocale(QLocale::English));
        benchmark::DoNotOptimize(index.get());
        // The old index goes after the new one is shown; it is not part of building.
        state.PauseTiming();
        index.reset();
        state.ResumeTiming();
    }
    state.counters["transactions"] = static_cast<double>(library.transactions.size());
}

} // namespace

static void BM_IndexBuild(benchmark::State& state)
{
    buildIndex(state, largeLibrary());
}
BENCHMARK(BM_IndexBuild)->Unit(benchmark::kMillisecond)->UseRealTime();

// What an edit costs the store: a new index made and the previous one let go.
static void BM_IndexRebuild(benchmark::State& state)
{
    auto index = std::make_unique<LibraryIndex>(largeLibrary(), benchNow, calendar(), QLocale(QLocale::English));
    for (auto _ : state) {
        index = std::make_unique<LibraryIndex>(largeLibrary(), benchNow, calendar(), QLocale(QLocale::English));
        benchmark::DoNotOptimize(index.get());
    }
}
BENCHMARK(BM_IndexRebuild)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same library as the app holds it after reading it from its file: the reader shares one
// text among the entries that repeat it (payees, memos, tags).
static void BM_IndexBuildFromFile(benchmark::State& state)
{
    static const Library loaded = LibraryJson::decode(LibraryJson::encode(largeLibrary()));
    buildIndex(state, loaded);
}
BENCHMARK(BM_IndexBuildFromFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same entries in random library order (a library put together from imports out of date
// order): every register and category list has to be sorted from scratch.
static void BM_IndexBuildShuffled(benchmark::State& state)
{
    static const Library shuffled = [] {
        Library library = largeLibrary();
        std::vector<Transaction> entries = library.transactions.toVector();
        std::mt19937_64 random(11);
        std::shuffle(entries.begin(), entries.end(), random);
        library.transactions = SharedList<Transaction>(entries.begin(), entries.end());
        return library;
    }();
    buildIndex(state, shuffled);
}
BENCHMARK(BM_IndexBuildShuffled)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the first reader of payees and of entries by id pays on a new index: the payee list and
// memory and the id table are made on first use, off the path of every edit.
static void BM_IndexPayeesAndLookupsFirstUse(benchmark::State& state)
{
    const QUuid someEntry = largeLibrary().transactions[1000].id;
    for (auto _ : state) {
        state.PauseTiming();
        auto index = std::make_unique<LibraryIndex>(largeLibrary(), benchNow, calendar(), QLocale(QLocale::English));
        state.ResumeTiming();
        benchmark::DoNotOptimize(index->payees().size());
        benchmark::DoNotOptimize(index->memorized(u"Grocer"));
        benchmark::DoNotOptimize(index->transactionByID(someEntry));
        state.PauseTiming();
        index.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_IndexPayeesAndLookupsFirstUse)->Unit(benchmark::kMillisecond)->UseRealTime();

// Entries that all carry one instant (an import that stamps every line with the moment it ran):
// register order then rests on amounts and payees alone. Target: 80,000 entries in under 100 ms.
static void BM_IndexBuildOneInstant(benchmark::State& state)
{
    const auto count = static_cast<std::size_t>(state.range(0));
    const Library library = [count] {
        const Library& large = largeLibrary();
        Library one(large.currencyCode);
        one.accounts = large.accounts;
        one.categories = large.categories;
        const Instant instant = large.transactions[0].date;
        std::vector<Transaction> entries;
        entries.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            Transaction entry = large.transactions[i % large.transactions.size()];
            entry.id = QUuid::createUuid();
            entry.date = instant;
            entry.transferAccountID.reset();
            entry.transferID.reset();
            entries.push_back(std::move(entry));
        }
        one.transactions = SharedList<Transaction>(entries.begin(), entries.end());
        return one;
    }();
    buildIndex(state, library);
}
BENCHMARK(BM_IndexBuildOneInstant)->Arg(40'000)->Arg(80'000)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_IndexRegisterRows(benchmark::State& state)
{
    const LibraryIndex& index = largeIndex();
    const QUuid busy = largeLibrary().accounts.front().id;
    qsizetype rows = 0;
    for (auto _ : state) {
        const QList<RegisterRow> result = index.registerRows(busy);
        rows = result.size();
        benchmark::DoNotOptimize(result.constData());
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_IndexRegisterRows)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_IndexCategoryLinesAllDates(benchmark::State& state)
{
    const LibraryIndex& index = largeIndex();
    qsizetype lines = 0;
    for (auto _ : state) {
        const QList<CategoryLine> result = index.categoryLines(allDates);
        lines = result.size();
        benchmark::DoNotOptimize(result.constData());
    }
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_IndexCategoryLinesAllDates)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_IndexCashFlowAllDates(benchmark::State& state)
{
    const LibraryIndex& index = largeIndex();
    qsizetype months = 0;
    for (auto _ : state) {
        const QList<MonthlyCashFlow> result = index.cashFlow(allDates, calendar());
        months = result.size();
        benchmark::DoNotOptimize(result.constData());
    }
    state.counters["months"] = static_cast<double>(months);
}
BENCHMARK(BM_IndexCashFlowAllDates)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_IndexSpendingByCategory(benchmark::State& state)
{
    const LibraryIndex& index = largeIndex();
    const bool rollUp = state.range(0) != 0;
    for (auto _ : state) {
        const QList<CategoryTotal> result = index.spendingByCategory(allDates, rollUp);
        benchmark::DoNotOptimize(result.constData());
    }
}
BENCHMARK(BM_IndexSpendingByCategory)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_IndexSpendingByPayee(benchmark::State& state)
{
    const LibraryIndex& index = largeIndex();
    for (auto _ : state) {
        const QList<PayeeTotal> result = index.spendingByPayee(allDates);
        benchmark::DoNotOptimize(result.constData());
    }
}
BENCHMARK(BM_IndexSpendingByPayee)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_IndexNetWorthSeries12(benchmark::State& state)
{
    const LibraryIndex& index = largeIndex();
    for (auto _ : state) {
        const QList<NetWorthPoint> result = index.netWorthSeries(12, calendar());
        benchmark::DoNotOptimize(result.constData());
    }
}
BENCHMARK(BM_IndexNetWorthSeries12)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the budget screen asks for one month: every budgeted category's actual, subcategories
// included.
static void BM_IndexBudgetActualsOfMonth(benchmark::State& state)
{
    const LibraryIndex& index = largeIndex();
    const DateInterval month {calendar().startOfMonth(benchNow), calendar().endOfMonth(benchNow)};
    const QList<QUuid> budgeted = index.budgetedCategoryIDs();
    for (auto _ : state) {
        Decimal total;
        for (const QUuid& id : budgeted) {
            total += index.actual(id, month, true);
        }
        benchmark::DoNotOptimize(total);
    }
    state.counters["categories"] = static_cast<double>(budgeted.size());
}
BENCHMARK(BM_IndexBudgetActualsOfMonth)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_IndexBudgetActualsAllDates(benchmark::State& state)
{
    const LibraryIndex& index = largeIndex();
    const QList<QUuid> budgeted = index.budgetedCategoryIDs();
    for (auto _ : state) {
        Decimal total;
        for (const QUuid& id : budgeted) {
            total += index.actual(id, allDates, true);
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_IndexBudgetActualsAllDates)->Unit(benchmark::kMillisecond)->UseRealTime();
