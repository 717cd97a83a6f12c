/*
 * Tests that PackedAmounts gives back each Decimal with the coefficient and exponent it was stored
 * with, whether the value fits in a word or goes to the side table. It also checks that sums,
 * running balances and comparisons match plain Decimal arithmetic. A table of edge cases built
 * from the container's own bounds drives both tests. The first test checks fits(), sideCount(),
 * push_back, and set after resize. The second feeds random cents mixed with table values through
 * push_back, sum and a stored running balance.
 */
#include "index/PackedAmounts.h"
#include "support/TestDecimal.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace tobaru;

namespace
{

// The bounds come from PackedAmounts itself, so the table's edge cases move with those constants.
constexpr std::int64_t largest = PackedAmounts::maxCoefficient;
constexpr std::int64_t smallest = PackedAmounts::minCoefficient;
// Exponents are stored shifted by exponentOffset, so this exponent lands on field value 0, and
// highestExponent below lands on 62.
constexpr int lowestExponent = -PackedAmounts::exponentOffset;
// The highest exponent a word holds (the next value of its six bits marks the side table).
constexpr int highestExponent = 62 - PackedAmounts::exponentOffset;

// Builds 10^n by repeated multiplication in 128 bits; n = 38 still fits, because 10^38 is below
// 2^127. This gives coefficients that no int64 can hold.
__int128 pow10(int n)
{
    __int128 value = 1;
    for (int i = 0; i < n; ++i) {
        value *= 10;
    }
    return value;
}

// Equal as stored, not only by value: 1.5 and 1.50 are told apart.
::testing::AssertionResult sameStored(const Decimal& expected, const Decimal& actual)
{
    // Comparing the parts separately, rather than using operator==, is what tells 1.5 from 1.50.
    if (expected.coefficient() == actual.coefficient() && expected.exponent() == actual.exponent()) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << actual.toString() << " (exponent " << actual.exponent() << ") for "
                                         << expected.toString() << " (exponent " << expected.exponent() << ")";
}

// One table row: a label for SCOPED_TRACE, the value, and whether fits() must accept it.
struct PackedCase {
    const char* name;
    Decimal value;
    bool fits;
};

// Most bounds are paired with the value one step past them. The zero rows show that the exponent
// decides fitting even when the coefficient is 0.
std::vector<PackedCase> cases()
{
    return {
        {"zero", Decimal(), true},
        {"zero with two places", Decimal::fromParts(0, -2), true},
        {"zero at the lowest exponent", Decimal::fromParts(0, lowestExponent), true},
        {"zero below the lowest exponent", Decimal::fromParts(0, lowestExponent - 1), false},
        {"zero at a far exponent", Decimal::fromParts(0, Decimal::minExponent), false},
        {"a cent", dec("0.01"), true},
        {"minus a cent", dec("-0.01"), true},
        {"the largest amount a screen takes", dec("999999999999.99"), true},
        {"its negative", dec("-999999999999.99"), true},
        {"the largest coefficient", Decimal::fromParts(largest, -2), true},
        {"one past it", Decimal::fromParts(__int128 {largest} + 1, -2), false},
        {"the smallest coefficient", Decimal::fromParts(smallest, -2), true},
        {"one below it", Decimal::fromParts(__int128 {smallest} - 1, -2), false},
        {"the lowest exponent", Decimal::fromParts(-7, lowestExponent), true},
        {"one below it", Decimal::fromParts(-7, lowestExponent - 1), false},
        {"the highest exponent", Decimal::fromParts(3, highestExponent), true},
        {"one above it", Decimal::fromParts(3, highestExponent + 1), false},
        {"many places", dec("0.123456789012345678"), true},
        {"more places than a word holds", dec("-0.0000000000000000000000000000000001"), false},
        {"38 digits", Decimal::fromParts(pow10(38) - 1, 0), false},
        {"38 negative digits in places", Decimal::fromParts(1 - pow10(38), -20), false},
        {"the reader's largest", dec("9.9999999999999999999999999999999999999e999"), false},
        {"the reader's smallest", dec("1e-1000"), false},
        {"a whole amount", Decimal(1200), true},
        {"a rate", dec("0.045"), true},
    };
}

} // namespace

// Every row is packed in order and read back at once, so side-table values sit between word
// values.
TEST(PackedAmountsTest, EveryAmountReadsBackAsStored)
{
    const std::vector<PackedCase> table = cases();
    PackedAmounts packed;
    std::size_t outside = 0;
    for (const PackedCase& c : table) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PackedAmounts::fits(c.value), c.fits);
        packed.push_back(c.value);
        outside += c.fits ? 0 : 1;
        EXPECT_TRUE(sameStored(c.value, packed[packed.size() - 1]));
    }
    EXPECT_EQ(packed.sideCount(), outside);
    // Written by position too, in another order.
    PackedAmounts placed;
    // set() is tested on slots made by resize and written from last to first, so side entries are
    // written in the opposite order of their positions.
    placed.resize(table.size());
    for (std::size_t i = table.size(); i-- > 0;) {
        placed.set(i, table[i].value);
    }
    for (std::size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(table[i].name);
        EXPECT_TRUE(sameStored(table[i].value, packed[i]));
        EXPECT_TRUE(sameStored(table[i].value, placed[i]));
    }
}

TEST(PackedAmountsTest, SumsAndBalancesEqualThoseOfTheAmounts)
{
    // Everyday cents mixed with amounts from the table, so running totals cross between
    // exponents and into and out of what a word holds.
    const std::vector<PackedCase> table = cases();
    // The fixed seed 5 makes the 4000 draws, and any failure, repeat from run to run.
    std::mt19937_64 random(5);
    std::vector<Decimal> amounts;
    for (int i = 0; i < 4000; ++i) {
        // About one draw in nine takes a table value; the rest are cents.
        if (random() % 9 == 0) {
            const Decimal& odd = table[random() % table.size()].value;
            // The reader's extremes would round every total after them; they are read back above.
            if (odd.exponent() > -100 && odd.exponent() < 100) {
                amounts.push_back(odd);
                continue;
            }
        }
        // random() % 2,000,000 - 1,000,000 gives cents from -1,000,000 to 999,999, that is
        // -10,000.00 to 9,999.99.
        amounts.push_back(Decimal::fromCents(static_cast<std::int64_t>(random() % 2'000'000) - 1'000'000));
    }
    PackedAmounts packed;
    PackedAmounts balances;
    Decimal running;
    for (const Decimal& amount : amounts) {
        packed.push_back(amount);
        // operator+= returns the updated total, so balances[i] holds the sum of amounts[0] through
        // amounts[i].
        balances.push_back(running += amount);
    }
    // Without side-table entries, the checks below would only cover word-sized values.
    ASSERT_GT(packed.sideCount(), 0u);
    ASSERT_GT(balances.sideCount(), 0u);

    // A sum over chosen positions, from a total of another exponent, is the one added step by
    // step; so is one that crosses 38 digits.
    for (const Decimal& start : {Decimal(), Decimal(7), dec("0.001"), Decimal::fromParts(pow10(38) - 1, -2)}) {
        std::vector<std::uint32_t> positions;
        Decimal stepwise = start;
        // Steps of 1 to 3 keep the positions strictly rising and skip some amounts.
        for (std::uint32_t i = 0; i < amounts.size(); i += 1 + static_cast<std::uint32_t>(random() % 3)) {
            positions.push_back(i);
            stepwise += amounts[i];
        }
        // The start with 38 nines at exponent -2 makes this sum go past 38 digits.
        EXPECT_TRUE(sameStored(stepwise, packed.sum(start, positions))) << start.toString();
    }

    Decimal total;
    Decimal packedTotal;
    for (std::size_t i = 0; i < amounts.size(); ++i) {
        total += amounts[i];
        // Summing the read-back values must reach the same stored exponent at every step, not just
        // the same value.
        packedTotal += packed[i];
        ASSERT_TRUE(sameStored(total, packedTotal)) << "after " << i;
        ASSERT_TRUE(sameStored(total, balances[i])) << "after " << i;
        if (i > 0) {
            // Order between neighbours must survive packing, including between a word value and a
            // side value.
            ASSERT_EQ(amounts[i] > amounts[i - 1], packed[i] > packed[i - 1]);
        }
    }
}
