#pragma once

#include <QString>

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tobaru
{

// How `Decimal::rounded` resolves the digits it drops.
enum class RoundingMode {
    plain, // nearest, halves away from zero
    down, // toward negative infinity
    up, // toward positive infinity
    bankers, // nearest, halves to the even digit
};

// Thrown when a result's exponent leaves the representable range, or on division by zero.
class DecimalError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// An exact base-10 number: a signed 128-bit coefficient with at most 38 significant
// digits, times ten to an exponent. Money is always a Decimal, never a double.
//
// Values compare and hash by value (1.5 == 1.50). Arithmetic is exact while the result
// fits in 38 significant digits and rounds half-even to 38 digits beyond that. A result
// too large for the exponent range throws DecimalError; one too small for it rounds
// half-even at the smallest exponent, so it fades to zero rather than failing.
class Decimal
{
public:
    static constexpr int maxDigits = 38;
    static constexpr int minExponent = -6143;
    static constexpr int maxExponent = 6144;

    constexpr Decimal() = default;
    // Implicit from integers so `amount == 0` and `x * 100` read naturally.
    constexpr Decimal(int value)
        : m_coefficient(value)
    {
    }
    constexpr Decimal(long value)
        : m_coefficient(value)
    {
    }
    constexpr Decimal(long long value)
        : m_coefficient(value)
    {
    }

    // Plain ("-12.34", ".5", "12.") and exponent ("1.2e-3", "5E+2") forms, exactly.
    // More than 38 significant digits round half-even to 38. Returns no value for
    // anything else (spaces, signs in the wrong place, an empty string, inf, nan).
    // The stored form has at least two places where the digits allow ("12.3" is kept as
    // 1230e-2, "5" as 500e-2), so amounts read from text share one exponent and sum on
    // the fastest path; the value is exactly the text's.
    static std::optional<Decimal> parse(std::string_view text);
    static std::optional<Decimal> parse(QStringView text);
    // How many significant digits a number written with these whole and fraction digits (ASCII
    // digits only) holds, as everything that reads amounts a person typed or a bank wrote
    // counts them: the whole part from its first non-zero digit, the fraction up to its last
    // one; below one, from the fraction's first non-zero digit. More than maxDigits can't be
    // kept as written, and such a number is refused there rather than rounded.
    static std::size_t significantDigits(std::string_view whole, std::string_view fraction);

    // An integer number of cents divided by 100, exactly.
    static Decimal fromCents(std::int64_t cents);
    // coefficient * 10^exponent. A coefficient of more than 38 digits rounds half-even to 38;
    // throws DecimalError when the value is too large.
    static Decimal fromParts(__int128 coefficient, int exponent);

    // Plain notation, shortest form: no exponent, no trailing fraction zeros, never "-0".
    std::string toString() const;
    QString toQString() const;

    // To `scale` decimal places (a negative scale rounds to tens, hundreds...). Throws
    // DecimalError when the result is too large, which takes a scale far below zero.
    Decimal rounded(int scale, RoundingMode mode) const;
    // For charts, bars and percentages only.
    double doubleValue() const;

    bool isZero() const { return m_coefficient == 0; }
    bool isNegative() const { return m_coefficient < 0; }
    // -1, 0 or 1.
    int signum() const { return m_coefficient < 0 ? -1 : (m_coefficient > 0 ? 1 : 0); }
    Decimal magnitude() const;

    // The stored form: value = coefficient * 10^exponent (not normalised; 1.50 may be 150e-2).
    __int128 coefficient() const { return m_coefficient; }
    int exponent() const { return static_cast<int>(m_exponent); }

    // Exact: a coefficient's magnitude never exceeds maxCoefficient.
    Decimal operator-() const
    {
        Decimal negated = *this;
        negated.m_coefficient = -m_coefficient;
        return negated;
    }
    // Inline: sums over whole ledgers run through here. Equal exponents (the usual case:
    // parsed amounts carry two places) add the coefficients directly. An amount whose exponent
    // lies a little above this one's (a whole 1200 added to a total of cents) and whose
    // coefficient fits in 64 bits is scaled up first. Everything else takes the general path.
    Decimal& operator+=(const Decimal& other)
    {
        __int128 total = 0;
        if (m_exponent == other.m_exponent) {
            if (sumWithinLimit(m_coefficient, other.m_coefficient, total)) {
                m_coefficient = total;
                return *this;
            }
        } else {
            const auto gap = static_cast<std::uint64_t>(other.m_exponent - m_exponent);
            const __int128 otherCoefficient = other.m_coefficient;
            const auto small = static_cast<std::int64_t>(otherCoefficient);
            std::int64_t scaled = 0;
            // A 64-bit product (not a widening one) keeps the loop short and its registers free.
            if (gap < smallPowersOfTen.size() && small == otherCoefficient
                && !__builtin_mul_overflow(small, smallPowersOfTen[gap], &scaled)
                && sumWithinLimit(m_coefficient, scaled, total)) {
                m_coefficient = total;
                return *this;
            }
        }
        return *this = addGeneral(m_coefficient, m_exponent, other.m_coefficient, other.m_exponent);
    }
    Decimal& operator-=(const Decimal& other) { return *this += -other; }
    Decimal& operator*=(const Decimal& other);
    Decimal& operator/=(const Decimal& other);
    friend Decimal operator+(Decimal a, const Decimal& b) { return a += b; }
    friend Decimal operator-(Decimal a, const Decimal& b) { return a -= b; }
    friend Decimal operator*(Decimal a, const Decimal& b) { return a *= b; }
    // Rounded to 38 significant digits; throws DecimalError on division by zero.
    friend Decimal operator/(Decimal a, const Decimal& b) { return a /= b; }

    friend bool operator==(const Decimal& a, const Decimal& b)
    {
        return a.m_exponent == b.m_exponent ? a.m_coefficient == b.m_coefficient : compareGeneral(a, b) == 0;
    }
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b)
    {
        const int order = a.m_exponent == b.m_exponent
            ? (a.m_coefficient < b.m_coefficient ? -1 : (a.m_coefficient > b.m_coefficient ? 1 : 0))
            : compareGeneral(a, b);
        return order <=> 0;
    }

    std::size_t hash() const;

private:
    // Without checks: the caller keeps both parts in range.
    static constexpr Decimal stored(__int128 coefficient, int exponent)
    {
        Decimal value;
        value.m_coefficient = coefficient;
        value.m_exponent = exponent;
        return value;
    }

    // 10^0 ... 10^18, the powers of ten that fit in 64 bits.
    static constexpr std::array<std::int64_t, 19> smallPowersOfTen = [] {
        std::array<std::int64_t, 19> powers {1};
        for (std::size_t i = 1; i < powers.size(); ++i) {
            powers[i] = powers[i - 1] * 10;
        }
        return powers;
    }();

    // 10^38 - 1: the largest coefficient magnitude.
    static constexpr unsigned __int128 maxCoefficient
        = static_cast<unsigned __int128>(10'000'000'000'000'000'000ULL) * 10'000'000'000'000'000'000ULL - 1;

    // Whether a + b, stored in total, stays within 38 digits. Both operands must lie
    // within +-maxCoefficient.
    static bool sumWithinLimit(__int128 a, __int128 b, __int128& total)
    {
        const auto wide = static_cast<unsigned __int128>(a) + static_cast<unsigned __int128>(b);
        total = static_cast<__int128>(wide);
        // A high word of 0 or all ones means |a + b| <= 2^64: in range at a glance. Otherwise
        // check the window; even a sum that wraps around 2^128 lands outside it.
        const auto high = static_cast<std::uint64_t>(wide >> 64);
        return high + 1 <= 1 || wide + maxCoefficient <= 2 * maxCoefficient;
    }
    // Scalar operands, so no caller's Decimal has to live in memory for the call.
    static Decimal addGeneral(__int128 aCoefficient, int aExponent, __int128 bCoefficient, int bExponent);
    // -1, 0 or 1 by value, for operands of any exponents.
    static int compareGeneral(const Decimal& a, const Decimal& b);

    // Aligned to 8 rather than 16 bytes, so a Decimal takes 24 bytes instead of 32: ledgers
    // hold and scan hundreds of thousands of them. Never bind a __int128 reference or
    // pointer to it; copy it into a local instead.
    typedef __int128 Coefficient __attribute__((aligned(8)));
    Coefficient m_coefficient = 0;
    // Eight bytes wide, so copies move whole words and never mix a 4-byte store with an
    // 8-byte load of padding (a stalled store forward).
    std::int64_t m_exponent = 0;
};

// 0 plus f(element) for each element, in order.
template <typename Range, typename F> Decimal sum(const Range& range, F&& f)
{
    Decimal total;
    for (const auto& element : range) {
        total += f(element);
    }
    // A copy rather than the named return value: compilers then keep the running total
    // in registers instead of in the caller's memory.
    return Decimal(total);
}

} // namespace tobaru

template <> struct std::hash<tobaru::Decimal> {
    std::size_t operator()(const tobaru::Decimal& d) const noexcept { return d.hash(); }
};
