/*
 * Checks the built-in category tree that DefaultCategories::make returns and that
 * SampleData::emptyLibrary installs. The outline helper flattens the list into indented, flagged
 * text lines, so one vector comparison covers names, order, nesting, kinds and tax flags. While
 * flattening, it also asserts that every child sits in the block of its own parent.
 */
#include "model/DefaultCategories.h"
#include "model/SampleData.h"

#include <QSet>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tobaru;

namespace
{

// "name" for a top-level category, "  name" for a child; "*" marks tax-related, "+" income.
std::vector<std::string> outline(const QList<Category>& categories)
{
    std::vector<std::string> lines;
    // Holds the id of the most recent top-level category. It starts as a null QUuid, so a child
    // placed before any top-level entry fails the parent check.
    QUuid lastParent;
    for (const Category& c : categories) {
        std::string line = c.parentID ? "  " : "";
        line += c.name.toStdString();
        if (c.isTaxRelated) {
            line += " *";
        }
        if (c.kind == CategoryKind::income) {
            line += " +";
        }
        lines.push_back(line);
        if (c.parentID) {
            // A child must belong to the latest top-level entry. A child listed after a different
            // root fails here even if its parent exists elsewhere in the list.
            EXPECT_EQ(*c.parentID, lastParent) << c.name.toStdString() << " follows its parent";
        } else {
            lastParent = c.id;
        }
    }
    return lines;
}

} // namespace

TEST(DefaultCategoriesTest, TheTreeInItsOrderWithKindsAndTaxFlags)
{
    const std::vector<std::string> expected = {"Salary * +", "Bonus * +", "Interest Income * +", "Dividend Income * +",
        "Other Income * +", "Gifts Received +", "Auto & Transport", "  Fuel", "  Auto Insurance", "  Parking",
        "  Public Transit", "  Service & Parts", "Bills & Utilities", "  Electricity", "  Internet", "  Mobile Phone",
        "  Natural Gas", "  Streaming", "Food & Dining", "  Groceries", "  Restaurants", "  Coffee Shops", "Home",
        "  Mortgage Interest", "  Home Insurance", "  Property Tax", "  Home Improvement", "Health & Fitness",
        "  Pharmacy", "  Dentist", "  Gym", "Shopping", "  Clothing", "  Electronics", "  Household", "Entertainment",
        "  Movies & Events", "  Hobbies", "Travel", "Personal Care", "Gifts & Donations", "  Charity *", "  Gifts",
        "Fees & Charges", "  Bank Fees", "  Interest Paid", "Taxes *", "  Income Tax *", "  CPP & EI *", "Education *",
        "Pets"};
    const QList<Category> categories = DefaultCategories::make();
    EXPECT_EQ(outline(categories), expected);
    // Repeats the length of the expected list as a plain number.
    EXPECT_EQ(categories.size(), 51);
}

TEST(DefaultCategoriesTest, EveryCallMakesNewIds)
{
    const QList<Category> first = DefaultCategories::make();
    const QList<Category> second = DefaultCategories::make();
    EXPECT_EQ(outline(first), outline(second));
    QSet<QUuid> ids;
    for (const Category& c : first + second) {
        EXPECT_FALSE(c.id.isNull());
        ids.insert(c.id);
    }
    // Two calls of 51 categories give 102 ids. The set only reaches 102 when no id repeats within
    // a call or between the two calls.
    EXPECT_EQ(ids.size(), 102);
}

TEST(DefaultCategoriesTest, EmptyLibraryHoldsTheTreeAndNothingElse)
{
    // The null QString is included so that an absent currency code goes through the same path as a
    // real code.
    for (const QString& code : {QStringLiteral("CAD"), QStringLiteral("EUR"), QString()}) {
        const Library library = SampleData::emptyLibrary(code);
        EXPECT_EQ(library.version, 1);
        EXPECT_EQ(library.currencyCode, code);
        EXPECT_EQ(library.categories.size(), 51u);
        // Clearing the categories of a copy and comparing it with a fresh Library(code) shows that
        // the category tree is the only thing emptyLibrary adds.
        Library withoutCategories = library;
        withoutCategories.categories.clear();
        EXPECT_EQ(withoutCategories, Library(code));
    }
}
