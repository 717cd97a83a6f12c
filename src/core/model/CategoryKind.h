/*
 * Whether a category is income or expense, with each value's raw text and display title listed in
 * enumerator order.
 */
#pragma once

#include "money/EnumText.h"

namespace tobaru
{

enum class CategoryKind { income, expense };

template <> struct EnumInfo<CategoryKind> {
    static constexpr std::array<std::string_view, 2> rawValues = {"income", "expense"};
    static constexpr std::array<std::string_view, 2> titles = {"Income", "Expense"};
};

} // namespace tobaru
