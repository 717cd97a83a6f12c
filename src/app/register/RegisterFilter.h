#pragma once

#include "money/EnumText.h"

namespace tobaru
{

// The register's "Show" choice: which of the account's entries stay in the table. Cases in
// the order of the toolbar's menu.
enum class RegisterFilter { all, thisMonth, last30, last90, thisYear, uncleared, uncategorized };

template <> struct EnumInfo<RegisterFilter> {
    static constexpr std::array<std::string_view, 7> rawValues
        = {"all", "thisMonth", "last30", "last90", "thisYear", "uncleared", "uncategorized"};
    static constexpr std::array<std::string_view, 7> titles
        = {"All Transactions", "This Month", "Last 30 Days", "Last 90 Days", "This Year", "Uncleared", "Uncategorized"};
};

} // namespace tobaru
