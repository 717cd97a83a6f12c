/*
 * Maps each AccountType to its symbol name, its sidebar group, and whether it counts as a
 * liability or an investment. The symbol table is indexed by the enum's value, and a static_assert
 * ties its length to the enum's case count.
 */
#include "model/AccountType.h"

namespace tobaru
{

QString symbolName(AccountType type)
{
    static constexpr const char* names[] = {"building.columns", "banknote", "dollarsign.circle", "creditcard",
        "arrow.left.arrow.right.circle", "chart.line.uptrend.xyaxis", "beach.umbrella", "house", "doc.text", "percent"};
    static_assert(std::size(names) == caseCount<AccountType>);
    // Indexing relies on the enumerators running from 0 in declaration order, so chequing gives
    // "building.columns" and loan gives "percent".
    return QString::fromLatin1(names[static_cast<std::size_t>(type)]);
}

AccountGroup group(AccountType type)
{
    switch (type) {
    case AccountType::chequing:
    case AccountType::savings:
    case AccountType::cash:
        return AccountGroup::banking;
    case AccountType::creditCard:
    case AccountType::lineOfCredit:
        return AccountGroup::credit;
    case AccountType::brokerage:
    case AccountType::retirement:
        return AccountGroup::investing;
    case AccountType::asset:
    case AccountType::liability:
    case AccountType::loan:
        return AccountGroup::propertyDebt;
    }
    // Reached only for a value outside the enumerators.
    return AccountGroup::banking;
}

bool isLiability(AccountType type)
{
    return type == AccountType::creditCard || type == AccountType::lineOfCredit || type == AccountType::liability
        || type == AccountType::loan;
}

bool isInvestment(AccountType type)
{
    return type == AccountType::brokerage || type == AccountType::retirement;
}

} // namespace tobaru
