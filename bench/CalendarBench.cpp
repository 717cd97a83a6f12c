/*
 * Times Calendar's date arithmetic and Text's comparing and sorting of names. Each Calendar
 * benchmark runs one operation over the same 100,000 seeded instants per iteration, so items per
 * second counts single calls. Separate benchmarks time building a calendar and asking about one
 * instant far beyond the others. The Text benchmarks build 10,000 generated payee names, plain and
 * accented, and either compare neighbours or sort a fresh copy on every iteration.
 */
#include "money/Calendar.h"
#include "money/Text.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

using namespace tobaru;

namespace
{

// Instants spread over thirty years, as a large library's transaction dates are.
std::vector<Instant> spreadInstants(std::size_t count)
{
    // A fixed seed gives the same instants on every run, so results from different runs compare.
    std::mt19937_64 random(42);
    std::uniform_int_distribution<std::int64_t> seconds(946684800, 1893456000); // 2000...2030
    std::vector<Instant> instants(count);
    for (auto& t : instants)
        t = Instant::fromSeconds(seconds(random));
    return instants;
}

template <typename Operation> void runOverInstants(benchmark::State& state, Operation operation)
{
    // Built outside the loop, so construction, which BM_CalendarMake times on its own, is not
    // counted here.
    const Calendar calendar("America/Toronto");
    const auto instants = spreadInstants(100'000);
    for (auto _ : state) {
        for (const Instant t : instants)
            benchmark::DoNotOptimize(operation(calendar, t));
    }
    // One item per call: iterations × 100,000.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(instants.size()));
}

void BM_CalendarMake(benchmark::State& state)
{
    // Builds and discards a calendar on every iteration.
    for (auto _ : state)
        benchmark::DoNotOptimize(Calendar("America/Toronto"));
}
BENCHMARK(BM_CalendarMake);

void BM_CalendarComponents(benchmark::State& state)
{
    runOverInstants(state, [](const Calendar& c, Instant t) { return c.components(t); });
}
BENCHMARK(BM_CalendarComponents);

void BM_CalendarStartOfDay(benchmark::State& state)
{
    runOverInstants(state, [](const Calendar& c, Instant t) { return c.startOfDay(t); });
}
BENCHMARK(BM_CalendarStartOfDay);

void BM_CalendarEndOfMonth(benchmark::State& state)
{
    runOverInstants(state, [](const Calendar& c, Instant t) { return c.endOfMonth(t); });
}
BENCHMARK(BM_CalendarEndOfMonth);

void BM_CalendarAddingMonths(benchmark::State& state)
{
    runOverInstants(state, [](const Calendar& c, Instant t) { return c.addingMonths(t, 1); });
}
BENCHMARK(BM_CalendarAddingMonths);

void BM_CalendarDaysBetween(benchmark::State& state)
{
    // The samples fall both before and after this reference, so the spans run in both directions.
    const Instant reference = Instant::fromSeconds(1420070400); // 2015
    runOverInstants(state, [reference](const Calendar& c, Instant t) { return c.daysBetween(reference, t); });
}
BENCHMARK(BM_CalendarDaysBetween);

// Pass the zone's table, where ICU answers.
void BM_CalendarStartOfDayPastTable(benchmark::State& state)
{
    const Calendar calendar("America/Toronto");
    const Instant t = Instant::fromSeconds(10413792000); // 2300
    for (auto _ : state)
        benchmark::DoNotOptimize(calendar.startOfDay(t));
}
BENCHMARK(BM_CalendarStartOfDayPastTable);

std::vector<QString> payees(std::size_t count)
{
    const char* words[] = {"Grocer", "café", "Hardware", "Été Market", "pharmacy", "Zinc Bar", "Élan", "bakery"};
    std::vector<QString> names;
    for (std::size_t i = 0; i < count; ++i)
        names.push_back(QString::fromUtf8(words[i % std::size(words)]) + QString::number(i * 7919 % count));
    return names;
}

void BM_TextComparePlain(benchmark::State& state)
{
    const auto names = payees(10'000);
    for (auto _ : state) {
        // Each name is compared with the one before it: 9,999 comparisons per iteration.
        for (std::size_t i = 1; i < names.size(); ++i)
            benchmark::DoNotOptimize(Text::comparePlain(names[i - 1], names[i]));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(names.size() - 1));
}
BENCHMARK(BM_TextComparePlain);

void BM_TextSortByName(benchmark::State& state)
{
    const auto names = payees(10'000);
    const QCollator collator = Text::nameCollator(QLocale(QLocale::English, QLocale::Canada));
    for (auto _ : state) {
        // A fresh copy on each pass makes every sort start from the same unsorted order; the copy
        // is included in the timed time.
        auto copy = names;
        // The key is the name itself.
        Text::sortByName(copy, collator, [](const QString& name) { return name; });
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(names.size()));
}
BENCHMARK(BM_TextSortByName);

} // namespace
