#pragma once

#include "money/EnumText.h"

namespace tobaru
{

// The sidebar sections, in their shown order. Never stored: an account's group follows from its type.
enum class AccountGroup { banking, credit, investing, propertyDebt };

template <> struct EnumInfo<AccountGroup> {
    static constexpr std::array<std::string_view, 4> rawValues = {"banking", "credit", "investing", "propertyDebt"};
    static constexpr std::array<std::string_view, 4> titles = {"Banking", "Credit", "Investments", "Property & Debt"};
};

} // namespace tobaru
