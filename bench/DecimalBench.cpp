/*
 * Times Decimal's parsing, formatting, arithmetic and comparison, and sets a million-amount
 * Decimal sum against the same sum in plain int64 cents. Samples come from seeded generators, so
 * every run sees the same values. The add, compare and sum benchmarks take an argument: 0 uses
 * two-place amounts only, and 1 uses the same amounts at mixed scales. Single-operation benchmarks
 * cycle through 4,096 samples, with the index masked by 4095.
 */
#include "money/Decimal.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

using namespace tobaru;

namespace
{

constexpr std::size_t ledgerSize = 1'000'000;

// Typical two-place amounts in cents: mostly small spending, some larger sums, both signs.
std::vector<std::int64_t> sampleCents(std::size_t count)
{
    std::mt19937_64 random(42);
    // Small draws run from -250.00 to 50.00, so they are mostly spending.
    std::uniform_int_distribution<std::int64_t> small(-25'000, 5'000);
    // Large draws run from -5,000.00 to 10,000.00.
    std::uniform_int_distribution<std::int64_t> large(-500'000, 1'000'000);
    std::vector<std::int64_t> cents(count);
    for (auto& c : cents) {
        // A draw is large roughly one time in ten, and the same generator supplies both the choice
        // and the amount.
        c = random() % 10 == 0 ? large(random) : small(random);
    }
    return cents;
}

std::vector<Decimal> sampleAmounts(std::size_t count)
{
    std::vector<Decimal> amounts;
    amounts.reserve(count);
    for (const auto cents : sampleCents(count)) {
        amounts.push_back(Decimal::fromCents(cents));
    }
    return amounts;
}

// The same amounts at mixed scales, as computed or whole amounts come: 12.30 as 12.3 and
// 5.00 as 5.
std::vector<Decimal> sampleAmountsOfMixedScale(std::size_t count)
{
    std::vector<Decimal> amounts;
    amounts.reserve(count);
    for (const auto cents : sampleCents(count)) {
        // For example, 1230 cents leaves remainder 30 here, so it becomes fromParts(123, -1), that
        // is 12.3, and 500 cents becomes 5. Negative cents work the same way, because the division
        // happens only when the remainder is zero.
        if (cents % 100 == 0) {
            amounts.push_back(Decimal(cents / 100));
        } else if (cents % 10 == 0) {
            amounts.push_back(Decimal::fromParts(cents / 10, -1));
        } else {
            amounts.push_back(Decimal::fromCents(cents));
        }
    }
    return amounts;
}

std::vector<std::string> sampleTexts(std::size_t count)
{
    std::vector<std::string> texts;
    texts.reserve(count);
    for (const auto& amount : sampleAmounts(count)) {
        // The texts are Decimal's own toString output, so parsing reads exactly the form that
        // formatting writes.
        texts.push_back(amount.toString());
    }
    return texts;
}

void BM_DecimalParse(benchmark::State& state)
{
    const auto texts = sampleTexts(4096);
    std::size_t i = 0;
    for (auto _ : state) {
        // 4,096 is a power of two, so masking with 4095 wraps the index back to 0 after the last
        // sample.
        benchmark::DoNotOptimize(Decimal::parse(texts[i++ & 4095]));
    }
}
BENCHMARK(BM_DecimalParse);

void BM_DecimalFormat(benchmark::State& state)
{
    const auto amounts = sampleAmounts(4096);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(amounts[i++ & 4095].toString());
    }
}
BENCHMARK(BM_DecimalFormat);

void BM_DecimalAdd(benchmark::State& state)
{
    const auto amounts = state.range(0) == 0 ? sampleAmounts(4096) : sampleAmountsOfMixedScale(4096);
    std::size_t i = 0;
    for (auto _ : state) {
        // Each sample is added to the next one, and the last is paired with the first.
        benchmark::DoNotOptimize(amounts[i & 4095] + amounts[(i + 1) & 4095]);
        ++i;
    }
    state.SetLabel(state.range(0) == 0 ? "two places" : "mixed scales");
}
BENCHMARK(BM_DecimalAdd)->Arg(0)->Arg(1);

void BM_DecimalCompare(benchmark::State& state)
{
    const auto amounts = state.range(0) == 0 ? sampleAmounts(4096) : sampleAmountsOfMixedScale(4096);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(amounts[i & 4095] < amounts[(i + 1) & 4095]);
        ++i;
    }
    state.SetLabel(state.range(0) == 0 ? "two places" : "mixed scales");
}
BENCHMARK(BM_DecimalCompare)->Arg(0)->Arg(1);

void BM_DecimalMultiply(benchmark::State& state)
{
    // Shares times price, as holdings do: three-place quantities, two-place prices.
    std::mt19937_64 random(7);
    std::vector<Decimal> shares;
    std::vector<Decimal> prices;
    for (int i = 0; i < 4096; ++i) {
        // Quantities run from 0 to 999.999 and prices from 0 to 999.99.
        shares.push_back(Decimal::fromParts(static_cast<__int128>(random() % 1'000'000), -3));
        prices.push_back(Decimal::fromCents(static_cast<std::int64_t>(random() % 100'000)));
    }
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(shares[i & 4095] * prices[i & 4095]);
        ++i;
    }
}
BENCHMARK(BM_DecimalMultiply);

void BM_DecimalDivide(benchmark::State& state)
{
    const auto amounts = sampleAmounts(4096);
    std::size_t i = 0;
    for (auto _ : state) {
        // A division by the integer 12.
        benchmark::DoNotOptimize(amounts[i & 4095] / 12);
        ++i;
    }
}
BENCHMARK(BM_DecimalDivide);

// The index's balances: one sum over a million amounts, against the same sum in int64 cents.
void BM_DecimalSum(benchmark::State& state)
{
    const auto amounts = state.range(0) == 0 ? sampleAmounts(ledgerSize) : sampleAmountsOfMixedScale(ledgerSize);
    for (auto _ : state) {
        // The projection returns each amount unchanged, so this times the summing alone.
        benchmark::DoNotOptimize(sum(amounts, [](const Decimal& amount) { return amount; }));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(ledgerSize));
    state.SetLabel(state.range(0) == 0 ? "two places" : "mixed scales");
}
BENCHMARK(BM_DecimalSum)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_Int64CentsSum(benchmark::State& state)
{
    const auto cents = sampleCents(ledgerSize);
    for (auto _ : state) {
        // Reset each iteration; a million amounts of at most 1,000,000 cents total at most 10^12,
        // well inside int64.
        std::int64_t total = 0;
        for (const auto c : cents) {
            total += c;
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(ledgerSize));
}
BENCHMARK(BM_Int64CentsSum)->Unit(benchmark::kMicrosecond);

} // namespace
