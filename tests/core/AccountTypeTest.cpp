/*
 * Checks, in one table-driven test, that each AccountType case maps to its expected symbol name,
 * group, liability flag and investment flag. It also checks that the table lists the cases in
 * exactly the order allCases returns them.
 */
#include "model/AccountType.h"

#include <gtest/gtest.h>

using namespace tobaru;

TEST(AccountTypeTest, EachTypeHasItsSymbolGroupAndClass)
{
    // One expected row per account type; the two flags are independent, and no row sets both.
    struct Row {
        AccountType type;
        const char* symbol;
        AccountGroup group;
        bool liability;
        bool investment;
    };
    const Row rows[] = {
        {AccountType::chequing, "building.columns", AccountGroup::banking, false, false},
        {AccountType::savings, "banknote", AccountGroup::banking, false, false},
        {AccountType::cash, "dollarsign.circle", AccountGroup::banking, false, false},
        {AccountType::creditCard, "creditcard", AccountGroup::credit, true, false},
        {AccountType::lineOfCredit, "arrow.left.arrow.right.circle", AccountGroup::credit, true, false},
        {AccountType::brokerage, "chart.line.uptrend.xyaxis", AccountGroup::investing, false, true},
        {AccountType::retirement, "beach.umbrella", AccountGroup::investing, false, true},
        {AccountType::asset, "house", AccountGroup::propertyDebt, false, false},
        {AccountType::liability, "doc.text", AccountGroup::propertyDebt, true, false},
        {AccountType::loan, "percent", AccountGroup::propertyDebt, true, false},
    };
    // A case added to the enum without a row fails here; ASSERT stops the test, so the loop never
    // indexes allCases past its end.
    ASSERT_EQ(std::size(rows), allCases<AccountType>().size());
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(rawValue(row.type).toStdString());
        // Comparing by position pins the order of allCases, not only which cases it holds.
        EXPECT_EQ(allCases<AccountType>()[i], row.type);
        EXPECT_EQ(symbolName(row.type), QString::fromLatin1(row.symbol));
        EXPECT_EQ(group(row.type), row.group);
        EXPECT_EQ(isLiability(row.type), row.liability);
        EXPECT_EQ(isInvestment(row.type), row.investment);
    }
}
