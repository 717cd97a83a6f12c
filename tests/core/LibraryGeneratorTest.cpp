/*
 * Checks that the seeded generator is deterministic and that what it builds keeps both the
 * requested counts and the model's rules. Those rules are transactions in day order, unique ids,
 * transfer legs that mirror each other, splits that sum to their transaction, and sorted price
 * histories.
 */
#include "support/LibraryGenerator.h"
#include "model/LibraryJson.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace tobaru;

namespace
{

LibraryGeneratorOptions smallOptions(std::uint64_t seed)
{
    // Only the seed and the three bulkiest counts are changed. Accounts, categories, securities,
    // reminders and goals keep their defaults, which the second test reads back from options.
    LibraryGeneratorOptions options;
    options.seed = seed;
    options.transactions = 4000;
    options.pricePointsPerSecurity = 50;
    options.investmentTransactions = 300;
    return options;
}

} // namespace

TEST(LibraryGeneratorTest, TheSameSeedGivesTheSameLibraryAndBytes)
{
    const Library a = LibraryGenerator::generate(smallOptions(7));
    const Library b = LibraryGenerator::generate(smallOptions(7));
    EXPECT_EQ(a, b);
    // The same seed must also give byte-identical JSON, not just equal objects.
    EXPECT_EQ(LibraryJson::encode(a), LibraryJson::encode(b));
    // A different seed must give a different library.
    EXPECT_NE(LibraryGenerator::generate(smallOptions(8)), a);
}

TEST(LibraryGeneratorTest, CountsSharesAndTheModelsRules)
{
    const LibraryGeneratorOptions options = smallOptions(3);
    const Library library = LibraryGenerator::generate(options);
    EXPECT_EQ(library.transactions.size(), options.transactions);
    EXPECT_EQ(library.accounts.size(), options.accounts);
    EXPECT_EQ(library.categories.size(), options.categories);
    EXPECT_EQ(library.securities.size(), options.securities);
    EXPECT_EQ(library.investmentTransactions.size(), options.investmentTransactions);
    EXPECT_EQ(library.scheduled.size(), options.reminders);
    EXPECT_EQ(library.goals.size(), options.goals);

    QSet<QUuid> ids;
    std::size_t transfers = 0;
    std::size_t splits = 0;
    Instant previous = Instant::distantPast();
    for (const Transaction& t : library.transactions) {
        ids.insert(t.id);
        // Dates are compared at the start of their UTC day, so the order of entries within one day
        // isn't checked.
        EXPECT_LE(previous, Calendar::utc().startOfDay(t.date)) << "in date order";
        previous = Calendar::utc().startOfDay(t.date);
        if (t.isTransfer()) {
            ++transfers;
            // The mirror leg must exist, point back at this one, sit in the named other account
            // and carry the opposite amount.
            const Transaction* mirror = library.transactions.findById(*t.transferID);
            ASSERT_NE(mirror, nullptr);
            EXPECT_EQ(mirror->transferID, t.id);
            EXPECT_EQ(mirror->accountID, *t.transferAccountID);
            EXPECT_EQ(mirror->amount, -t.amount);
            EXPECT_NE(mirror->accountID, t.accountID);
            // A transfer leg carries neither a category nor splits.
            EXPECT_FALSE(t.categoryID || t.isSplit());
        }
        if (t.isSplit()) {
            ++splits;
            // Split amounts sum exactly to the transaction amount, and a split transaction has no
            // category of its own.
            EXPECT_EQ(t.amount, sum(t.splits, [](const Split& s) { return s.amount; }));
            EXPECT_FALSE(t.categoryID);
        }
    }
    EXPECT_EQ(static_cast<std::size_t>(ids.size()), library.transactions.size());
    // Shares of the objects, within a few points of the asked ones.
    EXPECT_NEAR(100.0 * static_cast<double>(transfers) / static_cast<double>(library.transactions.size()), 30, 3);
    EXPECT_NEAR(100.0 * static_cast<double>(splits) / static_cast<double>(library.transactions.size()), 10, 3);
    for (const Security& s : library.securities) {
        // Each security's price points must be in non-decreasing date order.
        EXPECT_TRUE(std::is_sorted(s.priceHistory.begin(), s.priceHistory.end(),
            [](const PricePoint& a, const PricePoint& b) { return a.date < b.date; }));
    }
}
