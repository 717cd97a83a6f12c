#pragma once

#include "model/AccountGroup.h"
#include "money/EnumText.h"

namespace tobaru
{

// The kind of an account. It decides presentation only (title, symbol, sidebar group, how
// amounts are worded); every account follows the same sign convention.
enum class AccountType {
    chequing,
    savings,
    cash,
    creditCard,
    lineOfCredit,
    brokerage,
    retirement,
    asset,
    liability,
    loan,
};

template <> struct EnumInfo<AccountType> {
    static constexpr std::array<std::string_view, 10> rawValues = {"chequing", "savings", "cash", "creditCard",
        "lineOfCredit", "brokerage", "retirement", "asset", "liability", "loan"};
    static constexpr std::array<std::string_view, 10> titles = {"Chequing", "Savings", "Cash", "Credit Card",
        "Line of Credit", "Brokerage / TFSA", "Retirement (RRSP)", "Asset", "Liability", "Loan / Mortgage"};
};

// A system symbol name, mapped to an icon by the view kit.
QString symbolName(AccountType type);
AccountGroup group(AccountType type);
// Credit card, line of credit, liability and loan: amounts owed are entered as negative numbers.
bool isLiability(AccountType type);
// Brokerage and retirement: the accounts that hold securities.
bool isInvestment(AccountType type);

} // namespace tobaru
