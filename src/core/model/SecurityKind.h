#pragma once

#include "money/EnumText.h"

namespace tobaru
{

// Descriptive only: no balance, position or valuation depends on it.
enum class SecurityKind { stock, etf, mutualFund, bond, gic, crypto, other };

template <> struct EnumInfo<SecurityKind> {
    static constexpr std::array<std::string_view, 7> rawValues
        = {"stock", "etf", "mutualFund", "bond", "gic", "crypto", "other"};
    static constexpr std::array<std::string_view, 7> titles
        = {"Stock", "ETF", "Mutual Fund", "Bond", "GIC", "Crypto", "Other"};
};

} // namespace tobaru
