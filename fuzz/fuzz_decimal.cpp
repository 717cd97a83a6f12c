// Two numbers, one per line: parsing never crashes or hangs, what parses formats and
// reads back to the same value, and arithmetic either answers or throws DecimalError.
#include "money/Decimal.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace tobaru;

namespace
{

// A broken property aborts, so the fuzzer records the input as a crash.
void check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

void checkRoundTrip(const Decimal& value)
{
    const std::string text = value.toString();
    const auto back = Decimal::parse(text);
    check(back.has_value() && *back == value && back->toString() == text);
    // Dereferencing `back` is safe only because the check above has already aborted when parsing
    // failed.
    check(back->hash() == value.hash());
}

// A DecimalError counts as an accepted answer; any other exception escapes to the fuzzer.
template <typename Operation> void tryOperation(Operation operation)
{
    try {
        checkRoundTrip(operation());
    } catch (const DecimalError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // Splits at the first newline: "1.5\n2" gives a from "1.5" and b from "2"; with no newline, a
    // takes the whole input and b is empty.
    const auto newline = input.find('\n');
    const auto a = Decimal::parse(input.substr(0, newline));
    const auto b = newline == std::string_view::npos ? std::nullopt : Decimal::parse(input.substr(newline + 1));
    for (const auto& value : {a, b}) {
        if (value) {
            checkRoundTrip(*value);
            (void)value->doubleValue();
            // A coefficient of 123 gives 123 % 50 = 23, so the scale tried is 23 - 10 = 13.
            const int scale = static_cast<int>(value->coefficient() % 50) - 10;
            for (const auto mode : {RoundingMode::plain, RoundingMode::down, RoundingMode::up, RoundingMode::bankers}) {
                tryOperation([&] { return value->rounded(scale, mode); });
            }
        }
    }
    // The comparisons and arithmetic below need both numbers.
    if (!a || !b) {
        return 0;
    }
    check((*a == *b) == (*b == *a));
    check((*a < *b) == (*b > *a));
    // Equal values must hash equally.
    check(!(*a == *b) || a->hash() == b->hash());
    tryOperation([&] { return *a + *b; });
    tryOperation([&] { return *a - *b; });
    tryOperation([&] { return *a * *b; });
    tryOperation([&] { return *a / *b; });
    // A DecimalError from any of the four operations skips the commutativity check instead of
    // failing it.
    try {
        check(*a + *b == *b + *a && *a * *b == *b * *a);
    } catch (const DecimalError&) {
    }
    return 0;
}
