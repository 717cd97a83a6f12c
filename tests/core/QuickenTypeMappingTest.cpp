/*
 * Table-driven checks of QuickenTypeMapping: how a type name, an account name and an investment
 * flag choose an account type, how a security name chooses its kind, and how a reconcile status
 * number becomes a cleared state.
 */
#include "io/QuickenTypeMapping.h"

#include <gtest/gtest.h>

using namespace tobaru;

TEST(QuickenTypeMappingTest, AccountTypesFromCodesRetirementMarkersAndKeywords)
{
    struct Case {
        const char* typeName;
        const char* name;
        bool isInvestment;
        AccountType expected;
    };
    // Surrounding whitespace and letter case in the type name are ignored, and a retirement marker
    // in it beats a Savings keyword. When the type name is empty, keywords in the account name
    // decide. The investment flag gives brokerage unless the name marks retirement, and a name
    // with no keyword falls back to chequing.
    const Case cases[] = {
        {" checking\t", "Main", false, AccountType::chequing},
        {"BROKERAGEMARGIN", "Margin", false, AccountType::brokerage},
        {"AUTO", "Civic", false, AccountType::loan},
        {"VEHICLE", "Civic", false, AccountType::asset},
        {"CD", "Term", false, AccountType::savings},
        {"CREDIT CARD", "Card", false, AccountType::creditCard},
        {"Roth IRA", "Mine", false, AccountType::retirement},
        {"401k plan", "Work", false, AccountType::retirement},
        {"IRA Savings", "Mine", false, AccountType::retirement},
        {"", "Car Loan", false, AccountType::loan},
        {"", "Mirabel Savings", false, AccountType::retirement},
        {"", "Joint", true, AccountType::brokerage},
        {"", "Pension plan", true, AccountType::retirement},
        {"", "Everyday", false, AccountType::chequing},
        {"", "Family HELOC", false, AccountType::lineOfCredit},
        {"", "Money I owe", false, AccountType::liability},
        {"", "Cottage property", false, AccountType::asset},
        {"", "Money Market", false, AccountType::savings},
        {"", "Petty", false, AccountType::cash},
        {"", "Kids 529", false, AccountType::brokerage},
        {"", "Amex", false, AccountType::creditCard},
    };
    // SCOPED_TRACE labels each failure with its type name and account name.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typeName) + " / " + c.name);
        EXPECT_EQ(QuickenTypeMapping::accountType(c.typeName, c.name, c.isInvestment), c.expected);
    }
}

TEST(QuickenTypeMappingTest, SecurityKindsByTheFirstKeywordFound)
{
    // The first case expects etf although Bond comes earlier in the name, so keywords are tried in
    // a fixed order, not by position in the name; a name with no keyword, even an empty one, is a
    // stock.
    const std::pair<const char*, SecurityKind> cases[] = {
        {"Vanguard Total Bond Market ETF", SecurityKind::etf},
        {"iShares Exchange Traded Thing", SecurityKind::etf},
        {"Fidelity Contrafund", SecurityKind::mutualFund},
        {"US Treasury Bill", SecurityKind::bond},
        {"5-Year GIC", SecurityKind::gic},
        {"Bank Certificate of Deposit", SecurityKind::gic},
        {"Bitcoin Trust", SecurityKind::crypto},
        {"Apple Inc.", SecurityKind::stock},
        {"", SecurityKind::stock},
    };
    for (const auto& [name, kind] : cases) {
        EXPECT_EQ(QuickenTypeMapping::securityKind(name), kind) << name;
    }
}

TEST(QuickenTypeMappingTest, ClearedStateFromTheReconcileStatus)
{
    // Statuses 2 and 3 both mean reconciled; 0 and a negative status are uncleared.
    EXPECT_EQ(QuickenTypeMapping::clearedState(3), ClearedState::reconciled);
    EXPECT_EQ(QuickenTypeMapping::clearedState(2), ClearedState::reconciled);
    EXPECT_EQ(QuickenTypeMapping::clearedState(1), ClearedState::cleared);
    EXPECT_EQ(QuickenTypeMapping::clearedState(0), ClearedState::uncleared);
    EXPECT_EQ(QuickenTypeMapping::clearedState(-4), ClearedState::uncleared);
}
