/*
 * Times how Formatting writes currency and compact currency, reads back amounts it wrote, and
 * describes days relative to a fixed instant, in Canadian French and English locales. The amounts
 * come from a seeded lognormal draw, 10,000 per iteration, and the day descriptions cover sixty
 * days around one instant.
 */
#include "kit/Formatting.h"
#include "money/Calendar.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

using namespace tobaru;

namespace
{

// Amounts as a large register holds them: cents, mostly small, some large, both signs.
std::vector<Decimal> registerAmounts(std::size_t count)
{
    std::mt19937_64 random(7);
    // The median draw is e^4, about 54.6, which times 100 gives about 5,460 cents; the heavy tail
    // adds the occasional large sum.
    std::lognormal_distribution<double> size(4.0, 1.8);
    std::vector<Decimal> amounts;
    amounts.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // The cents are truncated, then made positive when i % 3 == 0 and negative otherwise: i =
        // 0 gives income, while i = 1 and 2 give spending.
        const auto cents = static_cast<std::int64_t>(size(random) * 100) * (i % 3 == 0 ? 1 : -1);
        amounts.push_back(Decimal::fromCents(cents));
    }
    return amounts;
}

template <typename Operation> void runOverAmounts(benchmark::State& state, Operation operation)
{
    // Made once, outside the loop, so the locale setup is not timed.
    const Formatting formatting(QLocale(QStringLiteral("fr_CA")));
    const auto amounts = registerAmounts(10'000);
    for (auto _ : state) {
        for (const Decimal& amount : amounts)
            benchmark::DoNotOptimize(operation(formatting, amount));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(amounts.size()));
}

void BM_FormattingCurrency(benchmark::State& state)
{
    runOverAmounts(state, [](const Formatting& f, const Decimal& a) { return f.currency(a, u"CAD"); });
}
BENCHMARK(BM_FormattingCurrency);

void BM_FormattingCompactCurrency(benchmark::State& state)
{
    runOverAmounts(state, [](const Formatting& f, const Decimal& a) { return f.compactCurrency(a, u"CAD"); });
}
BENCHMARK(BM_FormattingCompactCurrency);

void BM_FormattingParseShownAmount(benchmark::State& state)
{
    const Formatting formatting(QLocale(QStringLiteral("fr_CA")));
    std::vector<QString> shown;
    for (const Decimal& amount : registerAmounts(10'000))
        shown.push_back(formatting.number(amount, 2));
    for (auto _ : state) {
        for (const QString& text : shown)
            benchmark::DoNotOptimize(formatting.parseAmount(text));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(shown.size()));
}
BENCHMARK(BM_FormattingParseShownAmount);

void BM_FormattingRelativeDay(benchmark::State& state)
{
    const Formatting formatting(QLocale(QStringLiteral("en_CA")));
    const Calendar calendar("America/Toronto");
    const Instant now = *calendar.date(2026, 3, 7, 12);
    std::vector<Instant> dates;
    // Day offsets run from -30 to 29: 60 instants, including the reference instant itself.
    for (int day = -30; day < 30; ++day)
        dates.push_back(*calendar.addingDays(now, day));
    for (auto _ : state) {
        for (const Instant date : dates)
            benchmark::DoNotOptimize(formatting.relativeDayDescription(date, now, calendar));
    }
    // One item per description: iterations × 60.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(dates.size()));
}
BENCHMARK(BM_FormattingRelativeDay);

} // namespace
