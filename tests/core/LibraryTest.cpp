/*
 * Checks Library equality and the chunk sharing of its transaction list, on one generated library
 * that both tests share and compare copies against.
 */
#include "model/Library.h"
#include "support/LibraryGenerator.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tobaru;

namespace
{

const Library& sample()
{
    // A static local is built on the first call only; later calls return the same object, so each
    // copy is compared with an unchanged reference.
    static const Library library = [] {
        LibraryGeneratorOptions options;
        options.transactions = 1000;
        options.pricePointsPerSecurity = 20;
        options.investmentTransactions = 50;
        return LibraryGenerator::generate(options);
    }();
    return library;
}

} // namespace

TEST(LibraryTest, EveryFieldTakesPartInEquality)
{
    struct Case {
        const char* name;
        std::function<void(Library&)> change;
    };
    // Each change touches one part of the library; the indexes used, such as 999 and 60, rely on
    // the generator making at least that many entries.
    const Case cases[] = {
        {"version", [](Library& l) { l.version = 0; }},
        {"currency", [](Library& l) { l.currencyCode = QStringLiteral("USD"); }},
        {"an account", [](Library& l) { l.accounts.mutableAt(3).isClosed = !l.accounts[3].isClosed; }},
        {"a category", [](Library& l) { l.categories.mutableAt(60).parentID.reset(); }},
        {"a transaction", [](Library& l) { l.transactions.mutableAt(999).tags.append(QStringLiteral("x")); }},
        {"a security's history", [](Library& l) { l.securities.mutableAt(0).priceHistory.removeLast(); }},
        {"an investment entry", [](Library& l) { l.investmentTransactions.mutableAt(7).memo += u'!'; }},
        {"a reminder", [](Library& l) { l.scheduled.mutableAt(1).autoEnter = !l.scheduled[1].autoEnter; }},
        {"a budget amount", [](Library& l) { l.budget.begin().value() += Decimal::fromCents(1); }},
        {"a budget entry", [](Library& l) { l.budget.erase(l.budget.begin()); }},
        {"a goal", [](Library& l) { l.goals.erase(0); }},
        {"the order of a list",
            [](Library& l) {
                // Moves the first transaction to the end, so the same elements in a new order must
                // still count as a difference.
                const Transaction first = l.transactions[0];
                l.transactions.erase(0);
                l.transactions.push_back(first);
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Library copy = sample();
        // ASSERT stops the case if the copy already differs, so a later inequality can only come
        // from the change.
        ASSERT_EQ(copy, sample());
        c.change(copy);
        EXPECT_NE(copy, sample());
        EXPECT_NE(sample(), copy);
    }
}

TEST(LibraryTest, ACopyWithOneTransactionReplacedSharesTheRest)
{
    Library copy = sample();
    // Ceiling division: with a capacity of 64, for example, 1000 transactions give (1000 + 63) /
    // 64 = 16 chunks, all shared right after the copy.
    const std::size_t chunks = (sample().transactions.size() + SharedList<Transaction>::chunkCapacity - 1)
        / SharedList<Transaction>::chunkCapacity;
    EXPECT_EQ(copy.transactions.sharedChunkCount(sample().transactions), chunks);
    Transaction changed = copy.transactions[500];
    changed.amount += Decimal::fromCents(1);
    // Replacing one element unshares only the chunk that holds it, so the shared count drops by
    // exactly one.
    copy.transactions.replace(500, changed);
    EXPECT_EQ(copy.transactions.sharedChunkCount(sample().transactions), chunks - 1);
    EXPECT_NE(copy, sample());
    // An amount written differently but equal in value leaves the library equal.
    const Decimal original = sample().transactions[500].amount;
    // Multiplies the coefficient by 1000 and lowers the exponent by 3; for example, 1234e-2
    // becomes 1234000e-5, which is the same value.
    changed.amount = Decimal::fromParts(original.coefficient() * 1000, original.exponent() - 3);
    copy.transactions.replace(500, changed);
    // Equality compares amounts by value, so the library is equal again even though that chunk
    // stays unshared.
    EXPECT_EQ(copy, sample());
}
