/*
 * Pins the text each model enum exposes: its raw value, used for parsing, and its display title.
 * describe walks allCases in order and records both strings, so each expected vector fixes the
 * case list, the declaration order and the spelling at once. expectStrictRawValues then checks
 * that fromRaw accepts each raw value exactly, through both its QStringView and std::string_view
 * forms, and rejects near misses such as titles, a changed letter case and blank text.
 */
#include "model/AccountType.h"
#include "model/CategoryKind.h"
#include "model/ClearedState.h"
#include "model/Frequency.h"
#include "model/InvestmentAction.h"
#include "model/SecurityKind.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tobaru;

namespace
{

// Collects the two string lists of one enum so a single EXPECT_EQ can compare each list whole.
struct EnumCase {
    std::vector<std::string> rawValues;
    std::vector<std::string> titles;
};

// Works for any type meeting the RawEnum concept. The vectors keep allCases order, so a reordered
// enum fails even when every string stays the same.
template <RawEnum E> EnumCase describe()
{
    EnumCase c;
    for (const E value : allCases<E>()) {
        c.rawValues.push_back(rawValue(value).toStdString());
        c.titles.push_back(title(value).toStdString());
    }
    return c;
}

// Every case survives its raw text; its title, a wrong letter case and the empty text build nothing.
template <RawEnum E> void expectStrictRawValues()
{
    for (const E value : allCases<E>()) {
        const QString raw = rawValue(value);
        EXPECT_EQ(fromRaw<E>(QStringView(raw)), value);
        EXPECT_EQ(fromRaw<E>(raw.toStdString()), value);
        // Uppercases only the first character, so creditCard becomes CreditCard. Rejecting this
        // shows the match is case-sensitive, not merely that an unrelated string fails.
        const QString upperFirst = raw.left(1).toUpper() + raw.mid(1);
        EXPECT_FALSE(fromRaw<E>(QStringView(upperFirst)).has_value()) << upperFirst.toStdString();
        // The guard skips any value whose title equals its raw text, since that title must then
        // parse. For lineOfCredit, the title Line of Credit has to be rejected.
        if (title(value) != raw) {
            EXPECT_FALSE(fromRaw<E>(QStringView(title(value)))) << title(value).toStdString();
        }
    }
    // A default string_view is empty. It and a single space must both yield no value, rather than
    // falling back to some case.
    EXPECT_FALSE(fromRaw<E>(std::string_view()).has_value());
    EXPECT_FALSE(fromRaw<E>(QStringView(u" ")).has_value());
}

} // namespace

TEST(EnumTextTest, CasesRawValuesAndTitlesInDeclarationOrder)
{
    EXPECT_EQ(describe<AccountType>().rawValues,
        (std::vector<std::string> {"chequing", "savings", "cash", "creditCard", "lineOfCredit", "brokerage",
            "retirement", "asset", "liability", "loan"}));
    EXPECT_EQ(describe<AccountType>().titles,
        (std::vector<std::string> {"Chequing", "Savings", "Cash", "Credit Card", "Line of Credit", "Brokerage / TFSA",
            "Retirement (RRSP)", "Asset", "Liability", "Loan / Mortgage"}));
    EXPECT_EQ(describe<AccountGroup>().rawValues,
        (std::vector<std::string> {"banking", "credit", "investing", "propertyDebt"}));
    EXPECT_EQ(describe<AccountGroup>().titles,
        (std::vector<std::string> {"Banking", "Credit", "Investments", "Property & Debt"}));
    EXPECT_EQ(describe<ClearedState>().rawValues, (std::vector<std::string> {"uncleared", "cleared", "reconciled"}));
    EXPECT_EQ(describe<ClearedState>().titles, (std::vector<std::string> {"Uncleared", "Cleared", "Reconciled"}));
    EXPECT_EQ(describe<CategoryKind>().rawValues, (std::vector<std::string> {"income", "expense"}));
    EXPECT_EQ(describe<CategoryKind>().titles, (std::vector<std::string> {"Income", "Expense"}));
    EXPECT_EQ(describe<SecurityKind>().rawValues,
        (std::vector<std::string> {"stock", "etf", "mutualFund", "bond", "gic", "crypto", "other"}));
    EXPECT_EQ(describe<SecurityKind>().titles,
        (std::vector<std::string> {"Stock", "ETF", "Mutual Fund", "Bond", "GIC", "Crypto", "Other"}));
    EXPECT_EQ(describe<InvestmentAction>().rawValues,
        (std::vector<std::string> {"buy", "sell", "dividend", "interest", "reinvest", "sharesIn", "sharesOut"}));
    EXPECT_EQ(describe<InvestmentAction>().titles,
        (std::vector<std::string> {
            "Buy", "Sell", "Dividend", "Interest", "Reinvest Dividend", "Add Shares", "Remove Shares"}));
    EXPECT_EQ(describe<Frequency>().rawValues,
        (std::vector<std::string> {"once", "weekly", "biweekly", "monthly", "quarterly", "yearly"}));
    EXPECT_EQ(describe<Frequency>().titles,
        (std::vector<std::string> {"Once", "Weekly", "Every 2 Weeks", "Monthly", "Quarterly", "Yearly"}));
}

TEST(EnumTextTest, OnlyTheExactCaseNamesBuildAValue)
{
    expectStrictRawValues<AccountType>();
    expectStrictRawValues<AccountGroup>();
    expectStrictRawValues<ClearedState>();
    expectStrictRawValues<CategoryKind>();
    expectStrictRawValues<SecurityKind>();
    expectStrictRawValues<InvestmentAction>();
    expectStrictRawValues<Frequency>();
    // Spot checks with plain literals. biweekly parses but its title Every 2 Weeks does not, and
    // etf parses but the uppercase ETF, which is also its title, does not.
    EXPECT_EQ(fromRaw<Frequency>("biweekly"), Frequency::biweekly);
    EXPECT_FALSE(fromRaw<Frequency>("Every 2 Weeks"));
    EXPECT_EQ(fromRaw<SecurityKind>("etf"), SecurityKind::etf);
    EXPECT_FALSE(fromRaw<SecurityKind>("ETF"));
    EXPECT_FALSE(fromRaw<ClearedState>("Cleared"));
}
