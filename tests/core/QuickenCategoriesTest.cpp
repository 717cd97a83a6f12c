/*
 * Tests how tag rows in a store become categories: which tags are dropped, how a category's kind
 * is chosen, and how broken parent links are handled. readTags writes one account, the given tag
 * rows, and one transaction with one entry for each usage pair into a store, then reads the
 * package. named and names look up the categories that result.
 */
#include "QuickenPackageFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tobaru;
using namespace tobaru::testing;

namespace
{

// Tags (Z_PK, name, parent, type) and the categories of entries that use them, each entry in a
// transaction of its own in one account.
QuickenImport readTags(const QByteArray& tags, const QList<std::pair<int, const char*>>& usage = {})
{
    // The tags argument is a run of raw VALUES tuples in the order Z_PK, Z_ENT, ZNAME,
    // ZPARENTCATEGORY, ZTYPE, ZTAXRELATED, ZINTERNALNAME.
    QByteArray rows = "INSERT INTO ZACCOUNT (Z_PK, Z_ENT, ZNAME) VALUES (1, 1, 'A');"
                      "INSERT INTO ZTAG (Z_PK, Z_ENT, ZNAME, ZPARENTCATEGORY, ZTYPE, ZTAXRELATED, ZINTERNALNAME) "
                      "VALUES "
        + tags + ";";
    // Transaction keys start at 1 and rise with each usage pair, in the order the pairs are given.
    int key = 1;
    for (const auto& [tag, amount] : usage) {
        // %1 is used twice, as the transaction's Z_PK and as its entry's ZPARENT, so each entry
        // belongs to its own transaction. The amount goes in as quoted text.
        rows += QStringLiteral("INSERT INTO ZTRANSACTION (Z_PK, Z_ENT, ZACCOUNT, ZENTEREDDATE) VALUES (%1, 3, 1, 0);"
                               "INSERT INTO ZCASHFLOWTRANSACTIONENTRY (ZPARENT, ZAMOUNT, ZCATEGORYTAG) "
                               "VALUES (%1, '%2', %3);")
                    .arg(key)
                    .arg(QLatin1StringView(amount))
                    .arg(tag)
                    .toUtf8();
        ++key;
    }
    QuickenPackage package;
    package.addStore("data", rows);
    return package.read();
}

const Category* named(const QuickenImport& result, const QString& name)
{
    const auto found = std::find_if(
        result.categories.cbegin(), result.categories.cend(), [&name](const Category& c) { return c.name == name; });
    // Returns the first category with exactly this name, or nullptr when there is none.
    return found == result.categories.cend() ? nullptr : &*found;
}

QStringList names(const QuickenImport& result)
{
    QStringList all;
    for (const Category& category : result.categories) {
        all << category.name;
    }
    // Sorting makes the comparison independent of the order the importer returns.
    all.sort();
    return all;
}

} // namespace

TEST(QuickenCategoriesTest, PlaceholdersGoUnusedSystemTagsGoUsedOnesStay)
{
    const QuickenImport result = readTags("(1, 8, 'Uncategorized', NULL, 0, 0, NULL),"
                                          "(2, 8, 'Uncategorized', NULL, 1, 0, NULL),"
                                          "(3, 8, 'Transfer', NULL, 0, 0, NULL),"
                                          "(4, 8, 'Moved', NULL, 0, 0, 'Credit Card Payment'),"
                                          "(5, 8, 'Unused system', NULL, 0, 0, NULL),"
                                          "(6, 8, 'System parent', NULL, 0, 0, NULL),"
                                          "(7, 8, 'Child', 6, 1, 0, NULL),"
                                          "(8, 8, 'Kept expense', NULL, 1, 0, NULL),"
                                          "(9, 8, 'Kept income', NULL, 2, 0, NULL),"
                                          "(10, 8, 'No type', NULL, NULL, 1, NULL),"
                                          "(11, 9, 'A user tag', NULL, 1, 0, NULL),"
                                          "(12, 8, '  ', NULL, 1, 0, NULL),"
                                          "(13, 8, NULL, NULL, 1, 0, NULL)",
        {{1, "-5"}, {4, "-1"}, {7, "-2"}});
    // Thirteen rows go in and seven come out. Row 1, a type-0 tag named Uncategorized, is dropped
    // even though it is used, while row 2, with the same name and type 1, stays. Unused type-0
    // rows 3 and 5 are dropped; row 4 is used and row 6 is the parent of a used child, so both
    // stay. Row 11 (Z_ENT 9) is dropped, and so are rows 12 and 13, whose names are blank or NULL.
    EXPECT_EQ(names(result),
        QStringList({"Child", "Kept expense", "Kept income", "Moved", "No type", "System parent", "Uncategorized"}));
    // The placeholder's entries arrive without a category.
    ASSERT_EQ(result.transactions.size(), 3);
    // The three transactions come back in key order, matching the usage pairs.
    EXPECT_EQ(result.transactions[0].categoryID, std::nullopt);
    EXPECT_EQ(result.transactions[1].categoryID, named(result, "Moved")->id);
    EXPECT_EQ(result.transactions[2].categoryID, named(result, "Child")->id);
    EXPECT_EQ(named(result, "Child")->parentID, named(result, "System parent")->id);
    // ZTAXRELATED 1 gives isTaxRelated, even on a tag with no type.
    EXPECT_TRUE(named(result, "No type")->isTaxRelated);
    EXPECT_FALSE(named(result, "Kept income")->isTaxRelated);
}

TEST(QuickenCategoriesTest, KindsComeFromTheTopLevelTag)
{
    // The entries are +40 on tag 1, -10 on tag 2, +25 on tag 9, +5 and -5 on tag 6, and -3 on tag
    // 8.
    const QuickenImport result = readTags("(1, 8, 'Typed expense', NULL, 1, 0, NULL),"
                                          "(2, 8, 'Untyped earner', NULL, NULL, 0, NULL),"
                                          "(3, 8, 'Salary', NULL, NULL, 0, NULL),"
                                          "(4, 8, 'Groceries', NULL, NULL, 0, NULL),"
                                          "(5, 8, 'Refunds: Store', 4, 2, 0, NULL),"
                                          "(6, 8, 'Net zero', NULL, NULL, 0, NULL),"
                                          "(7, 8, 'Dividend cheques', NULL, NULL, 0, NULL),"
                                          "(8, 8, 'Typed income', NULL, 2, 0, NULL),"
                                          "(9, 8, 'Child of earner', 2, 1, 0, NULL)",
        {{1, "40"}, {2, "-10"}, {9, "25"}, {6, "5"}, {6, "-5"}, {8, "-3"}});
    struct Expected {
        const char* name;
        CategoryKind kind;
    };
    // Typed income keeps income despite its -3. Net zero's +5 and -5 sum to 0, which gives
    // expense. Groceries and Dividend cheques have no entries, like Salary.
    const Expected expected[] = {
        {"Typed expense", CategoryKind::expense}, // type 1 wins over a positive sum
        {"Untyped earner", CategoryKind::income}, // its tree sums to +15
        {"Child of earner", CategoryKind::income}, // its own type is not asked
        {"Salary", CategoryKind::income}, // no sum: the name
        {"Groceries", CategoryKind::expense},
        {"Refunds- Store", CategoryKind::expense}, // a subcategory of Groceries; ":" becomes "-"
        {"Net zero", CategoryKind::expense},
        {"Dividend cheques", CategoryKind::income},
        {"Typed income", CategoryKind::income},
    };
    // All nine tags are kept; none is type 0 or unnamed.
    ASSERT_EQ(result.categories.size(), std::size(expected));
    for (const Expected& e : expected) {
        const Category* category = named(result, e.name);
        ASSERT_NE(category, nullptr) << e.name;
        EXPECT_EQ(category->kind, e.kind) << e.name;
    }
}

TEST(QuickenCategoriesTest, BrokenParentLinksNeitherHangNorLeadAnywhere)
{
    // Row 1 names itself as parent, rows 2 and 3 name each other, and row 4 names a key that no
    // row has. Rows 5 and 7 are type-0 tags that get dropped, and each has a child.
    const QuickenImport result = readTags("(1, 8, 'Self', 1, 1, 0, NULL),"
                                          "(2, 8, 'Ping', 3, NULL, 0, NULL),"
                                          "(3, 8, 'Pong', 2, NULL, 0, NULL),"
                                          "(4, 8, 'Orphan', 99, 2, 0, NULL),"
                                          "(5, 8, 'Placeholder', NULL, 0, 0, 'Uncategorized'),"
                                          "(6, 8, 'Under placeholder', 5, 1, 0, NULL),"
                                          "(7, 8, 'Dropped system', NULL, 0, 0, NULL),"
                                          "(8, 8, 'Under dropped', 7, 1, 0, NULL)",
        {{2, "1"}});
    // A self link is cleared, but the two-tag loop is kept as written.
    EXPECT_EQ(named(result, "Self")->parentID, std::nullopt);
    EXPECT_EQ(named(result, "Ping")->parentID, named(result, "Pong")->id);
    EXPECT_EQ(named(result, "Pong")->parentID, named(result, "Ping")->id);
    EXPECT_EQ(named(result, "Orphan")->parentID, std::nullopt);
    // The orphan loses its parent and takes its kind from its own type 2.
    EXPECT_EQ(named(result, "Orphan")->kind, CategoryKind::income);
    // A child whose parent was dropped becomes top-level instead of pointing at a missing id.
    EXPECT_EQ(named(result, "Under placeholder")->parentID, std::nullopt);
    EXPECT_EQ(named(result, "Under dropped")->parentID, std::nullopt);
    EXPECT_EQ(named(result, "Dropped system"), nullptr);
}
