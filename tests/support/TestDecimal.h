#pragma once

// Amounts tests write as text; a text that doesn't read as a decimal fails the test that wrote it.

#include "money/Decimal.h"

#include <gtest/gtest.h>

#include <string_view>

namespace tobaru::test
{

inline Decimal dec(std::string_view text)
{
    const auto value = Decimal::parse(text);
    if (!value) {
        ADD_FAILURE() << "does not parse: " << text;
        return {};
    }
    return *value;
}

} // namespace tobaru::test

namespace tobaru
{
using test::dec;
} // namespace tobaru
