#pragma once

#include <QString>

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
// fits in 38 significant digits and rounds half-even to 38 digits beyond that.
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
    static std::optional<Decimal> parse(std::string_view text);
    static std::optional<Decimal> parse(QStringView text);

    // An integer number of cents divided by 100, exactly.
    static Decimal fromCents(std::int64_t cents);
    // coefficient * 10^exponent; the coefficient must have at most 38 digits.
    static Decimal fromParts(__int128 coefficient, int exponent);

    // Plain notation, shortest form: no exponent, no trailing fraction zeros, never "-0".
    std::string toString() const;
    QString toQString() const;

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
    int exponent() const { return m_exponent; }

    // Exact: a coefficient's magnitude never exceeds maxCoefficient.
    Decimal operator-() const
    {
        Decimal negated = *this;
        negated.m_coefficient = -m_coefficient;
        return negated;
    }
    // Inline: sums over whole ledgers run through here. Equal exponents (the usual case for
    // money) add the coefficients directly; everything else takes the general path.
    Decimal& operator+=(const Decimal& other)
    {
        if (m_exponent == other.m_exponent) {
            // Both coefficients lie within +-maxCoefficient, so even a sum that wraps
            // around 2^128 lands outside the window checked here.
            const auto total
                = static_cast<unsigned __int128>(m_coefficient) + static_cast<unsigned __int128>(other.m_coefficient);
            if (total + maxCoefficient <= 2 * maxCoefficient) {
                m_coefficient = static_cast<__int128>(total);
                return *this;
            }
        }
        return *this = addGeneral(*this, other);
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
    // 10^38 - 1: the largest coefficient magnitude.
    static constexpr unsigned __int128 maxCoefficient
        = static_cast<unsigned __int128>(10'000'000'000'000'000'000ULL) * 10'000'000'000'000'000'000ULL - 1;

    static Decimal addGeneral(const Decimal& a, const Decimal& b);
    // -1, 0 or 1 by value, for operands of any exponents.
    static int compareGeneral(const Decimal& a, const Decimal& b);

    __int128 m_coefficient = 0;
    int m_exponent = 0;
};

// 0 plus f(element) for each element, in order.
template <typename Range, typename F> Decimal sum(const Range& range, F&& f)
{
    Decimal total;
    for (const auto& element : range) {
        total += f(element);
    }
    return total;
}

} // namespace tobaru

template <> struct std::hash<tobaru::Decimal> {
    std::size_t operator()(const tobaru::Decimal& d) const noexcept { return d.hash(); }
};
