/*
 * Gives each investment action its symbol name, taken from a table indexed by the enum's value
 * with a length check, and tells which actions shares and a price describe.
 */
#include "model/InvestmentAction.h"

namespace tobaru
{

QString symbolName(InvestmentAction action)
{
    // Dividend and interest share the same symbol.
    static constexpr const char* names[] = {"plus.circle", "minus.circle", "dollarsign.arrow.circlepath",
        "dollarsign.arrow.circlepath", "arrow.triangle.2.circlepath", "arrow.down.to.line", "arrow.up.to.line"};
    static_assert(std::size(names) == caseCount<InvestmentAction>);
    return QString::fromLatin1(names[static_cast<std::size_t>(action)]);
}

bool usesShares(InvestmentAction action)
{
    // True for buy, sell, reinvest, sharesIn and sharesOut.
    return action != InvestmentAction::dividend && action != InvestmentAction::interest;
}

} // namespace tobaru
