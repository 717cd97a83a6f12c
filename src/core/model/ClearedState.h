#pragma once

#include "money/EnumText.h"

namespace tobaru
{

// How far an entry has been matched against the bank. Anything but `uncleared` counts towards
// the cleared balance; `reconciled` also counts towards the reconciled balance.
enum class ClearedState { uncleared, cleared, reconciled };

template <> struct EnumInfo<ClearedState> {
    static constexpr std::array<std::string_view, 3> rawValues = {"uncleared", "cleared", "reconciled"};
    static constexpr std::array<std::string_view, 3> titles = {"Uncleared", "Cleared", "Reconciled"};
};

} // namespace tobaru
