#pragma once

#include "model/Library.h"
#include "money/Instant.h"

#include <cstddef>
#include <cstdint>

namespace tobaru
{

// What to generate. The defaults are the large library the benchmarks measure: about 90 MB
// of JSON.
struct LibraryGeneratorOptions {
    std::uint64_t seed = 20260301;
    // Transaction objects in `Library.transactions`; a transfer is two of them.
    std::size_t transactions = 200'000;
    // Shares of those objects that are transfer legs and split entries.
    int transferPercent = 30;
    int splitPercent = 10;
    std::size_t accounts = 40;
    std::size_t categories = 400;
    std::size_t securities = 60;
    std::size_t pricePointsPerSecurity = 1250;
    std::size_t investmentTransactions = 5000;
    std::size_t reminders = 300;
    std::size_t goals = 12;
    std::size_t budgetEntries = 120;
    // The transactions spread evenly over `years` up to `end`, in date order.
    Instant end = Instant::fromSeconds(1772323200); // 2026-03-01T00:00:00Z
    int years = 20;
};

// A realistic library made deterministically from a seed: the same options always give the
// same library, ids included. Payees, memos, tags and amounts are drawn from fixed pools; the
// data keep the model's rules (transfer legs mirror each other, split amounts add up, price
// histories ascend).
class LibraryGenerator
{
public:
    static Library generate(const LibraryGeneratorOptions& options = {});
};

} // namespace tobaru
