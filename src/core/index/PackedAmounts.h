#pragma once

#include "money/Decimal.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace tobaru
{

// An array of exact amounts at 8 bytes each instead of a Decimal's 24, for the index's long
// per-entry and per-line arrays.
//
// A word holds the coefficient in its upper 58 bits (signed) and the exponent, offset by 32, in
// its lower 6. An amount whose coefficient needs more bits or whose exponent lies outside
// -32..30 goes to a side table of whole Decimals, and its word (tag 63) holds its place there.
// Every amount reads back as the Decimal stored, coefficient and exponent alike, so sums and
// comparisons over the array are those over the original amounts.
//
// A position is written once (`push_back`, or `set` after `resize`): writing a position again
// would leave its old side-table amount behind.
class PackedAmounts
{
public:
    std::size_t size() const { return m_words.size(); }
    void reserve(std::size_t count) { m_words.reserve(count); }
    void resize(std::size_t count) { m_words.resize(count); }

    void push_back(const Decimal& amount) { m_words.push_back(pack(amount)); }
    void set(std::size_t position, const Decimal& amount) { m_words[position] = pack(amount); }
    // The amount at `position` of another array: its word as it is, unless it lives in that
    // array's side table.
    void push_back(const PackedAmounts& other, std::size_t position)
    {
        const std::uint64_t word = other.m_words[position];
        if ((word & exponentMask) == sideTag) [[unlikely]] {
            push_back(other.sideAmount(word));
        } else {
            m_words.push_back(word);
        }
    }
    // The amounts at [first, last) of another array, in order.
    void append(const PackedAmounts& other, std::size_t first, std::size_t last)
    {
        if (other.m_side.empty()) {
            m_words.insert(m_words.end(), other.m_words.begin() + static_cast<std::ptrdiff_t>(first),
                other.m_words.begin() + static_cast<std::ptrdiff_t>(last));
            return;
        }
        for (std::size_t position = first; position < last; ++position) {
            push_back(other, position);
        }
    }

    // Inline, so a loop over the array keeps each amount in registers; the rare side-table
    // read stays out of line.
    [[gnu::always_inline]] Decimal operator[](std::size_t position) const
    {
        const std::uint64_t word = m_words[position];
        if ((word & exponentMask) == sideTag) [[unlikely]] {
            return sideAmount(word);
        }
        // Written word by word where the value lives: a copy through a wider register would
        // read back words just stored, which stalls.
        const std::int64_t coefficient = static_cast<std::int64_t>(word) >> exponentBits;
        const std::int64_t high = coefficient >> 63;
        const std::int64_t exponent = static_cast<std::int64_t>(word & exponentMask) - exponentOffset;
        Decimal value;
        auto* bytes = reinterpret_cast<unsigned char*>(&value);
        std::memcpy(bytes + offsetof(StoredForm, low), &coefficient, sizeof coefficient);
        std::memcpy(bytes + offsetof(StoredForm, high), &high, sizeof high);
        std::memcpy(bytes + offsetof(StoredForm, exponent), &exponent, sizeof exponent);
        return value;
    }

    // `total` plus the amounts at `positions`, in order: exactly what adding them one at a time
    // gives, with the usual step (an amount at the total's exponent, a sum within 38 digits)
    // taken in registers.
    template <typename Positions> Decimal sum(Decimal total, const Positions& positions) const
    {
        __int128 coefficient = total.coefficient();
        int exponent = total.exponent();
        for (const auto position : positions) {
            const std::uint64_t word = m_words[position];
            if (static_cast<int>(word & exponentMask) - exponentOffset == exponent
                && (word & exponentMask) != sideTag) {
                const __int128 next = coefficient + (static_cast<std::int64_t>(word) >> exponentBits);
                if (next <= largestDecimalCoefficient && next >= -largestDecimalCoefficient) {
                    coefficient = next;
                    continue;
                }
            }
            total = Decimal::fromParts(coefficient, exponent);
            total += (*this)[position];
            coefficient = total.coefficient();
            exponent = total.exponent();
        }
        return Decimal::fromParts(coefficient, exponent);
    }

    // How many amounts did not fit in a word (for tests).
    std::size_t sideCount() const { return m_side.size(); }

    // Whether an amount fits in one word.
    static bool fits(const Decimal& amount)
    {
        const __int128 coefficient = amount.coefficient();
        const int exponent = amount.exponent();
        return coefficient >= minCoefficient && coefficient <= maxCoefficient && exponent >= -exponentOffset
            && exponent < static_cast<int>(sideTag) - exponentOffset;
    }

    static constexpr int exponentBits = 6;
    static constexpr int exponentOffset = 32;
    static constexpr std::int64_t maxCoefficient = (std::int64_t {1} << (63 - exponentBits)) - 1;
    static constexpr std::int64_t minCoefficient = -maxCoefficient - 1;

private:
    // A Decimal's stored form, word by word: its 128-bit coefficient (low word first) and its
    // exponent. Building the value from its words keeps the hot reads free of the checks an
    // amount made from parts goes through; the checks below and the tests hold the layout.
    struct StoredForm {
        std::uint64_t low;
        std::uint64_t high;
        std::int64_t exponent;
    };
    static_assert(sizeof(StoredForm) == sizeof(Decimal) && std::is_trivially_copyable_v<Decimal>);
    static_assert(std::bit_cast<StoredForm>(Decimal(-7)).low == static_cast<std::uint64_t>(-7)
        && std::bit_cast<StoredForm>(Decimal(-7)).high == ~std::uint64_t {0}
        && std::bit_cast<StoredForm>(Decimal(-7)).exponent == 0);

    static constexpr std::uint64_t exponentMask = (std::uint64_t {1} << exponentBits) - 1;
    static constexpr std::uint64_t sideTag = exponentMask;
    // 10^38 - 1: a Decimal's largest coefficient.
    static constexpr __int128 largestDecimalCoefficient = [] {
        __int128 power = 1;
        for (int i = 0; i < Decimal::maxDigits; ++i) {
            power *= 10;
        }
        return power - 1;
    }();

    [[gnu::noinline]] Decimal sideAmount(std::uint64_t word) const
    {
        return m_side[static_cast<std::size_t>(word >> exponentBits)];
    }

    std::uint64_t pack(const Decimal& amount)
    {
        if (fits(amount)) [[likely]] {
            const auto coefficient = static_cast<std::int64_t>(amount.coefficient());
            return static_cast<std::uint64_t>(coefficient) << exponentBits
                | static_cast<std::uint64_t>(amount.exponent() + exponentOffset);
        }
        m_side.push_back(amount);
        return static_cast<std::uint64_t>(m_side.size() - 1) << exponentBits | sideTag;
    }

    std::vector<std::uint64_t> m_words;
    std::vector<Decimal> m_side;
};

} // namespace tobaru
