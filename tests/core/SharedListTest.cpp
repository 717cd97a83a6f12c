/*
 * Tests SharedList, a list stored in fixed-size chunks that copies share until one side writes.
 * Each test builds lists of Items whose value is their index and whose IDs are fresh random ones.
 * It then checks that every read path agrees with a plain vector. Through sharedChunkCount(), it
 * also checks how many chunks a copy still shares with its source after replace, mutableAt,
 * push_back, erase and removeIf.
 */
#include "model/SharedList.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tobaru;

namespace
{

struct Item {
    QUuid id;
    int value = 0;
    friend bool operator==(const Item&, const Item&) = default;
};

// Sizes are written in terms of the real chunk capacity, so each boundary case tracks it.
constexpr std::size_t chunk = SharedList<Item>::chunkCapacity;

// Values run from 0 to count−1, and each Item gets a new UUID, so two lists from separate calls
// are never equal.
SharedList<Item> makeList(std::size_t count)
{
    SharedList<Item> list;
    for (std::size_t i = 0; i < count; ++i) {
        list.push_back(Item {QUuid::createUuid(), static_cast<int>(i)});
    }
    return list;
}

std::vector<int> values(const SharedList<Item>& list)
{
    std::vector<int> result;
    for (const Item& item : list) {
        result.push_back(item.value);
    }
    return result;
}

// What every read path (index, iteration) must agree on.
void expectConsistent(const SharedList<Item>& list, const std::vector<int>& expected)
{
    // A failed ASSERT here returns only from this helper, so the caller's later checks still run.
    // Checking the size first keeps the index loop in bounds.
    ASSERT_EQ(list.size(), expected.size());
    EXPECT_EQ(values(list), expected);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(list[i].value, expected[i]) << "index " << i;
    }
    if (!expected.empty()) {
        EXPECT_EQ(list.front().value, expected.front());
        EXPECT_EQ(list.back().value, expected.back());
    }
}

std::vector<int> range(int count)
{
    std::vector<int> result;
    for (int i = 0; i < count; ++i) {
        result.push_back(i);
    }
    return result;
}

} // namespace

TEST(SharedListTest, ReadsLikeAVectorAcrossChunkBoundaries)
{
    // Sizes around one chunk, plus a multi-chunk size whose last chunk is partly filled.
    for (const std::size_t count : {std::size_t(0), std::size_t(1), chunk - 1, chunk, chunk + 1, 3 * chunk + 5}) {
        SCOPED_TRACE(count);
        expectConsistent(makeList(count), range(static_cast<int>(count)));
    }
    EXPECT_TRUE(SharedList<Item>().empty());
    EXPECT_EQ(SharedList<Item>().begin(), SharedList<Item>().end());
}

TEST(SharedListTest, ACopySharesEveryChunkAndAReplacementCopiesOnlyItsOwn)
{
    const SharedList<Item> original = makeList(10 * chunk + 3);
    SharedList<Item> copy = original;
    // 10·chunk + 3 elements fill ten chunks and part of an eleventh, hence 11 shared.
    EXPECT_EQ(copy.sharedChunkCount(original), 11u);
    EXPECT_EQ(copy, original);

    const std::size_t index = 4 * chunk + 7;
    // Index 4·chunk + 7 lies in the fifth chunk. Only that chunk is copied, which leaves 10
    // shared.
    copy.replace(index, Item {QUuid::createUuid(), -1});
    EXPECT_EQ(copy.sharedChunkCount(original), 10u);
    EXPECT_NE(copy, original);
    // The original is untouched: value semantics.
    EXPECT_EQ(original[index].value, static_cast<int>(index));
    EXPECT_EQ(copy[index].value, -1);

    // A second change to the same chunk copies nothing more.
    copy.mutableAt(index + 1).value = -2;
    EXPECT_EQ(copy.sharedChunkCount(original), 10u);
    EXPECT_EQ(original[index + 1].value, static_cast<int>(index + 1));

    // Putting the old value back makes the lists equal again, though they no longer share that chunk.
    copy.replace(index, original[index]);
    copy.replace(index + 1, original[index + 1]);
    EXPECT_EQ(copy, original);
}

TEST(SharedListTest, AppendingToACopyLeavesTheOriginalAlone)
{
    const SharedList<Item> original = makeList(chunk + 2);
    SharedList<Item> copy = original;
    // The copy's partly filled last chunk is shared, so this append must leave the original's last
    // chunk as it was.
    copy.push_back(Item {QUuid::createUuid(), 999});
    expectConsistent(original, range(static_cast<int>(chunk + 2)));
    auto expected = range(static_cast<int>(chunk + 2));
    expected.push_back(999);
    expectConsistent(copy, expected);
    EXPECT_NE(copy, original);
}

TEST(SharedListTest, ErasingKeepsTheOrderAndIndexingStaysRight)
{
    struct Case {
        const char* name;
        std::vector<std::size_t> erased; // in the order they are erased, each an index at that moment
    };
    const std::size_t n = 4 * chunk;
    // In "a whole chunk", index chunk is erased chunk times, each time taking the next value
    // along, so values chunk..2·chunk−1 go. "several places" repeats 2·chunk because each index is
    // taken after the earlier erases.
    const Case cases[] = {
        {"first", {0}},
        {"last", {n - 1}},
        {"middle of a chunk", {chunk + 10}},
        {"a whole chunk", std::vector<std::size_t>(chunk, chunk)},
        {"several places", {3, 2 * chunk, 2 * chunk, 3 * chunk - 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SharedList<Item> original = makeList(n);
        SharedList<Item> list = original;
        std::vector<int> expected = range(static_cast<int>(n));
        for (const std::size_t index : c.erased) {
            list.erase(index);
            // The vector erases at the same index, so expected follows the list step by step.
            expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(index));
        }
        expectConsistent(list, expected);
        expectConsistent(original, range(static_cast<int>(n)));
        // Appending after erasing still lands at the end.
        list.push_back(Item {QUuid::createUuid(), -7});
        expected.push_back(-7);
        expectConsistent(list, expected);
    }
}

TEST(SharedListTest, RemoveIfKeepsTheRestInOrderAndUntouchedChunksShared)
{
    const SharedList<Item> original = makeList(5 * chunk);
    SharedList<Item> list = original;
    // Only elements of the second chunk match.
    const auto removed = list.removeIf([](const Item& item) {
        return item.value >= static_cast<int>(chunk) && item.value < static_cast<int>(2 * chunk) && item.value % 3 == 0;
    });
    std::vector<int> expected;
    for (int v : range(static_cast<int>(5 * chunk))) {
        if (!(v >= static_cast<int>(chunk) && v < static_cast<int>(2 * chunk) && v % 3 == 0)) {
            expected.push_back(v);
        }
    }
    // Values in [chunk, 2·chunk) divisible by 3 are removed, and the returned count matches how
    // much shorter the vector became. Only the second chunk is rewritten, so the other four stay
    // shared.
    EXPECT_EQ(removed, 5 * chunk - expected.size());
    expectConsistent(list, expected);
    EXPECT_EQ(list.sharedChunkCount(original), 4u);

    // A predicate matching everything returns the remaining size and empties the list, while the
    // original keeps all 5·chunk values.
    EXPECT_EQ(list.removeIf([](const Item&) { return true; }), expected.size());
    EXPECT_TRUE(list.empty());
    expectConsistent(original, range(static_cast<int>(5 * chunk)));
}

TEST(SharedListTest, EqualityComparesValuesWhateverTheChunkLayout)
{
    // Same values, different chunk boundaries: one built by appending, one by erasing and appending.
    SharedList<Item> a = makeList(3 * chunk);
    SharedList<Item> b = a;
    const Item moved = b[5];
    b.erase(5);
    b.push_back(moved);
    // b now has item 5 at its end, so a and b differ until a makes the same move.
    EXPECT_NE(a, b);
    a.erase(5);
    a.push_back(moved);
    EXPECT_EQ(a, b);
    // Rebuilt by appending, the same values sit in full chunks, unlike b's.
    const SharedList<Item> rebuilt(b.begin(), b.end());
    EXPECT_EQ(rebuilt, b);
    EXPECT_EQ(b, rebuilt);

    // Changing one value in the third chunk is enough to make c differ from a.
    SharedList<Item> c = a;
    c.mutableAt(2 * chunk).value += 1;
    EXPECT_NE(a, c);
    EXPECT_NE(a, makeList(3 * chunk)); // other ids
}

TEST(SharedListTest, FindsByID)
{
    const SharedList<Item> list = makeList(2 * chunk + 1);
    const QUuid wanted = list[chunk + 4].id;
    // ASSERT before dereferencing the optional and the pointer. An unknown random ID and the null
    // QUuid both give no result.
    ASSERT_TRUE(list.indexOfId(wanted).has_value());
    EXPECT_EQ(*list.indexOfId(wanted), chunk + 4);
    ASSERT_NE(list.findById(wanted), nullptr);
    EXPECT_EQ(list.findById(wanted)->value, static_cast<int>(chunk + 4));
    EXPECT_FALSE(list.indexOfId(QUuid::createUuid()).has_value());
    EXPECT_EQ(list.findById(QUuid()), nullptr);
}
