#pragma once

#include "money/EnumText.h"

namespace tobaru
{

// What an investment entry does; it alone decides the sign of the entry's share and cash
// effects (see InvestmentTransaction).
enum class InvestmentAction { buy, sell, dividend, interest, reinvest, sharesIn, sharesOut };

template <> struct EnumInfo<InvestmentAction> {
    static constexpr std::array<std::string_view, 7> rawValues
        = {"buy", "sell", "dividend", "interest", "reinvest", "sharesIn", "sharesOut"};
    static constexpr std::array<std::string_view, 7> titles
        = {"Buy", "Sell", "Dividend", "Interest", "Reinvest Dividend", "Add Shares", "Remove Shares"};
};

QString symbolName(InvestmentAction action);
// False for the cash actions (dividend, interest), which an amount describes; true for the
// share actions, which shares and a price describe.
bool usesShares(InvestmentAction action);

} // namespace tobaru
