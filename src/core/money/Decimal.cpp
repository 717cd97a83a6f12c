#include "Decimal.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>

namespace tobaru
{

static_assert(sizeof(Decimal) == 24);

namespace
{

using u128 = unsigned __int128;
using u64 = std::uint64_t;

constexpr std::array<u128, 39> makePowersOfTen()
{
    std::array<u128, 39> powers {};
    u128 power = 1;
    for (auto& p : powers) {
        p = power;
        power *= 10;
    }
    return powers;
}

// 10^0 ... 10^38.
constexpr std::array<u128, 39> pow10 = makePowersOfTen();
constexpr u128 coefficientLimit = pow10[38];

// The largest magnitudes that stay below 10^38 when scaled by 10^0 ... 10^38.
constexpr std::array<u128, 39> scalingLimits = [] {
    std::array<u128, 39> limits {};
    for (std::size_t i = 0; i < limits.size(); ++i) {
        limits[i] = (coefficientLimit - 1) / pow10[i];
    }
    return limits;
}();
// The largest power of ten that fits in 64 bits.
constexpr int maxU64Power = 19;

u128 magnitudeOf(__int128 value)
{
    // Through unsigned arithmetic, so even the most negative value has a magnitude.
    const auto bits = static_cast<u128>(value);
    return value < 0 ? u128(0) - bits : bits;
}

__int128 withSign(bool negative, u128 magnitude)
{
    const auto value = static_cast<__int128>(magnitude);
    return negative ? -value : value;
}

int bitLength(u128 value)
{
    const auto high = static_cast<u64>(value >> 64);
    if (high != 0) {
        return 128 - __builtin_clzll(high);
    }
    const auto low = static_cast<u64>(value);
    return low == 0 ? 0 : 64 - __builtin_clzll(low);
}

// Decimal digits of value; 0 has none.
int digitCount(u128 value)
{
    if (value == 0) {
        return 0;
    }
    // log10(2) ~ 1233/4096 makes this the count or one more.
    const int guess = (bitLength(value) * 1233) >> 12;
    return value >= pow10[guess] ? guess + 1 : guess;
}

// A 256-bit unsigned integer: room for the exact product of two coefficients and for
// a coefficient scaled by up to 10^39.
struct Wide {
    std::array<u64, 4> limbs {}; // least significant first

    static Wide from(u128 value)
    {
        Wide wide;
        wide.limbs[0] = static_cast<u64>(value);
        wide.limbs[1] = static_cast<u64>(value >> 64);
        return wide;
    }
    static Wide from(u128 high, u128 low)
    {
        Wide wide = from(low);
        wide.limbs[2] = static_cast<u64>(high);
        wide.limbs[3] = static_cast<u64>(high >> 64);
        return wide;
    }

    bool isZero() const { return (limbs[0] | limbs[1] | limbs[2] | limbs[3]) == 0; }
    bool fitsLow() const { return (limbs[2] | limbs[3]) == 0; }
    u128 low() const { return (static_cast<u128>(limbs[1]) << 64) | limbs[0]; }
    u128 high() const { return (static_cast<u128>(limbs[3]) << 64) | limbs[2]; }

    // this * factor; the caller keeps the product below 2^256.
    void multiply(u64 factor)
    {
        u128 carry = 0;
        for (auto& limb : limbs) {
            const u128 product = static_cast<u128>(limb) * factor + carry;
            limb = static_cast<u64>(product);
            carry = product >> 64;
        }
    }

    void multiplyByPowerOfTen(int exponent)
    {
        for (; exponent > 0; exponent -= maxU64Power) {
            multiply(static_cast<u64>(pow10[std::min(exponent, maxU64Power)]));
        }
    }

    // Divides in place and returns the remainder.
    u64 divide(u64 divisor)
    {
        u128 remainder = 0;
        for (int i = 3; i >= 0; --i) {
            const u128 current = (remainder << 64) | limbs[i];
            limbs[i] = static_cast<u64>(current / divisor);
            remainder = current % divisor;
        }
        return static_cast<u64>(remainder);
    }

    // Divides in place by a divisor below 2^127 and returns the remainder.
    u128 divide(u128 divisor)
    {
        if (divisor >> 64 == 0) {
            return divide(static_cast<u64>(divisor));
        }
        const u128 top = high();
        const u128 bottom = low();
        u128 remainder = top % divisor;
        u128 quotient = 0;
        // Bit by bit; the remainder stays below the divisor, so doubling it cannot overflow.
        for (int bit = 127; bit >= 0; --bit) {
            remainder = (remainder << 1) | ((bottom >> bit) & 1);
            quotient <<= 1;
            if (remainder >= divisor) {
                remainder -= divisor;
                quotient |= 1;
            }
        }
        *this = from(top / divisor, quotient);
        return remainder;
    }

    void add(const Wide& other)
    {
        u64 carry = 0;
        for (std::size_t i = 0; i < limbs.size(); ++i) {
            const u128 total = static_cast<u128>(limbs[i]) + other.limbs[i] + carry;
            limbs[i] = static_cast<u64>(total);
            carry = static_cast<u64>(total >> 64);
        }
    }

    // this - other, where other <= this.
    void subtract(const Wide& other)
    {
        u64 borrow = 0;
        for (std::size_t i = 0; i < limbs.size(); ++i) {
            const u64 subtrahend = other.limbs[i] + borrow;
            // A borrow out when the subtrahend wrapped or exceeds the limb.
            const bool borrowOut = (borrow != 0 && subtrahend == 0) || subtrahend > limbs[i];
            limbs[i] -= subtrahend;
            borrow = borrowOut ? 1 : 0;
        }
    }

    friend bool operator<(const Wide& a, const Wide& b)
    {
        for (int i = 3; i >= 0; --i) {
            if (a.limbs[i] != b.limbs[i]) {
                return a.limbs[i] < b.limbs[i];
            }
        }
        return false;
    }

    static Wide product(u128 a, u128 b)
    {
        const auto a0 = static_cast<u64>(a), a1 = static_cast<u64>(a >> 64);
        const auto b0 = static_cast<u64>(b), b1 = static_cast<u64>(b >> 64);
        const u128 p00 = static_cast<u128>(a0) * b0;
        const u128 p01 = static_cast<u128>(a0) * b1;
        const u128 p10 = static_cast<u128>(a1) * b0;
        const u128 p11 = static_cast<u128>(a1) * b1;
        const u128 middle = (p00 >> 64) + static_cast<u64>(p01) + static_cast<u64>(p10);
        const u128 top = (middle >> 64) + (p01 >> 64) + (p10 >> 64) + p11;
        return from(top, (middle << 64) | static_cast<u64>(p00));
    }

    int digitCount() const
    {
        Wide rest = *this;
        int digits = 0;
        while (!rest.fitsLow()) {
            rest.divide(static_cast<u64>(pow10[maxU64Power]));
            digits += maxU64Power;
        }
        return digits + tobaru::digitCount(rest.low());
    }
};

std::int64_t clampExponent(std::int64_t exponent)
{
    return std::clamp<std::int64_t>(exponent, Decimal::minExponent, Decimal::maxExponent);
}

// Removes trailing zeros from magnitude while the exponent stays at or below limit.
void stripTrailingZeros(u128& magnitude, std::int64_t& exponent, std::int64_t limit)
{
    if (magnitude == 0) {
        return;
    }
    while (exponent < limit && magnitude >> 64 != 0 && magnitude % 10 == 0) {
        magnitude /= 10;
        ++exponent;
    }
    // Cheaper 64-bit steps once the value fits.
    if (magnitude >> 64 == 0) {
        auto small = static_cast<u64>(magnitude);
        while (exponent < limit && small % 10 == 0) {
            small /= 10;
            ++exponent;
        }
        magnitude = small;
    }
}

// Brings an exponent above the range down by appending zeros to the coefficient.
bool fitBelowMaxExponent(u128& magnitude, std::int64_t& exponent)
{
    while (exponent > Decimal::maxExponent && magnitude < pow10[37]) {
        magnitude *= 10;
        --exponent;
    }
    return exponent <= Decimal::maxExponent;
}

// magnitude * 10^exponent (plus a sliver below its last digit when sticky) as a Decimal:
// rounded half-even to 38 digits, or further where the exponent would drop below the range
// (so tiny values fade to zero). Throws when the value is too large.
Decimal roundToDecimal(bool negative, const Wide& magnitude, std::int64_t exponent, bool sticky)
{
    if (magnitude.isZero()) {
        return Decimal::fromParts(0, static_cast<int>(clampExponent(exponent)));
    }
    const int digits = magnitude.digitCount();
    std::int64_t drop = std::max(0, digits - Decimal::maxDigits);
    drop = std::max(drop, Decimal::minExponent - exponent);
    u128 kept = 0;
    if (drop == 0) {
        kept = magnitude.low();
    } else if (drop <= digits) {
        Wide rest = magnitude;
        for (auto below = drop - 1; below > 0; below -= maxU64Power) {
            const auto step = static_cast<int>(std::min<std::int64_t>(below, maxU64Power));
            sticky = rest.divide(static_cast<u64>(pow10[step])) != 0 || sticky;
        }
        const u64 roundingDigit = rest.divide(u64(10));
        kept = rest.low();
        if (roundingDigit > 5 || (roundingDigit == 5 && (sticky || (kept & 1) != 0))) {
            ++kept;
        }
    }
    // else: every digit lies below the rounding position, so the value rounds to zero.
    exponent += drop;
    if (kept == coefficientLimit) {
        kept = pow10[37];
        ++exponent;
    }
    if (kept == 0) {
        return Decimal::fromParts(0, static_cast<int>(clampExponent(exponent)));
    }
    if (!fitBelowMaxExponent(kept, exponent)) {
        throw DecimalError("The number is too large.");
    }
    return Decimal::fromParts(withSign(negative, kept), static_cast<int>(exponent));
}

// Magnitude, 0 or 1, of m1 * 10^e1 against m2 * 10^e2, both non-zero.
int compareMagnitudes(u128 m1, std::int64_t e1, u128 m2, std::int64_t e2)
{
    if (e1 < e2) {
        return -compareMagnitudes(m2, e2, m1, e1);
    }
    const std::int64_t gap = e1 - e2;
    u128 scaled = 0;
    // Past 10^38 the scaled side has more digits than any coefficient.
    if (gap > Decimal::maxDigits || __builtin_mul_overflow(m1, pow10[gap], &scaled)) {
        return 1;
    }
    return scaled < m2 ? -1 : (scaled > m2 ? 1 : 0);
}

std::uint64_t mix(std::uint64_t x)
{
    // splitmix64's finaliser.
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    x ^= x >> 31;
    return x;
}

// Decimal digits of a magnitude, most significant first; "0" for zero.
std::string digitsOf(u128 magnitude)
{
    char buffer[48];
    char* end = buffer;
    const auto chunk = static_cast<u64>(pow10[maxU64Power]);
    if (magnitude >= chunk) {
        // A coefficient is below 10^38, so both halves fit in 64 bits.
        end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<u64>(magnitude / chunk)).ptr;
        const auto low = static_cast<u64>(magnitude % chunk);
        char* lowEnd = std::to_chars(end, buffer + sizeof buffer, low).ptr;
        const auto lowLength = lowEnd - end;
        std::move_backward(end, lowEnd, end + maxU64Power);
        std::fill(end, end + (maxU64Power - lowLength), '0');
        end += maxU64Power;
    } else {
        end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<u64>(magnitude)).ptr;
    }
    return std::string(buffer, end);
}

} // namespace

Decimal Decimal::fromCents(std::int64_t cents)
{
    return stored(cents, -2);
}

Decimal Decimal::fromParts(__int128 coefficient, int exponent)
{
    const u128 magnitude = magnitudeOf(coefficient);
    if (magnitude < coefficientLimit && exponent >= minExponent && exponent <= maxExponent) {
        return stored(coefficient, exponent);
    }
    return roundToDecimal(coefficient < 0, Wide::from(magnitude), exponent, false);
}

std::size_t Decimal::significantDigits(std::string_view whole, std::string_view fraction)
{
    const std::size_t firstWhole = whole.find_first_not_of('0');
    const std::size_t lastFraction = fraction.find_last_not_of('0');
    const std::size_t fractionDigits = lastFraction == std::string_view::npos ? 0 : lastFraction + 1;
    if (firstWhole == std::string_view::npos) {
        return fractionDigits == 0 ? 0 : fractionDigits - fraction.find_first_not_of('0');
    }
    return whole.size() - firstWhole + fractionDigits;
}

std::optional<Decimal> Decimal::parse(std::string_view text)
{
    std::size_t at = 0;
    const auto isDigit = [&] { return at < text.size() && text[at] >= '0' && text[at] <= '9'; };
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
        negative = text[at] == '-';
        ++at;
    }

    // The first 38 significant digits build the coefficient; later ones only round it.
    u128 coefficient = 0;
    int significant = 0;
    int roundingDigit = 0;
    bool sticky = false;
    std::int64_t exponent = 0;
    bool sawDigit = false;
    const auto takeDigits = [&](bool fraction) {
        for (; isDigit(); ++at) {
            const int digit = text[at] - '0';
            sawDigit = true;
            if (significant < maxDigits) {
                if (significant > 0 || digit != 0) {
                    coefficient = coefficient * 10 + static_cast<unsigned>(digit);
                    ++significant;
                }
                exponent -= fraction ? 1 : 0;
            } else {
                if (significant == maxDigits) {
                    roundingDigit = digit;
                    ++significant;
                } else {
                    sticky = sticky || digit != 0;
                }
                exponent += fraction ? 0 : 1;
            }
        }
    };
    takeDigits(false);
    if (at < text.size() && text[at] == '.') {
        ++at;
        takeDigits(true);
    }
    if (!sawDigit) {
        return std::nullopt;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        bool exponentNegative = false;
        if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
            exponentNegative = text[at] == '-';
            ++at;
        }
        if (!isDigit()) {
            return std::nullopt;
        }
        // Saturates far outside the range, so any length of digits is safe.
        constexpr std::int64_t saturated = 1'000'000'000'000'000;
        std::int64_t written = 0;
        for (; isDigit(); ++at) {
            written = std::min(saturated, written * 10 + (text[at] - '0'));
        }
        exponent += exponentNegative ? -written : written;
    }
    if (at != text.size()) {
        return std::nullopt;
    }

    if (roundingDigit > 5 || (roundingDigit == 5 && (sticky || (coefficient & 1) != 0))) {
        ++coefficient;
        if (coefficient == coefficientLimit) {
            coefficient = pow10[37];
            ++exponent;
        }
    }
    constexpr std::int64_t moneyExponent = -2;
    if (coefficient == 0) {
        return fromParts(0, static_cast<int>(clampExponent(std::min(exponent, moneyExponent))));
    }
    // A written number outside the range is refused rather than rounded to zero or thrown.
    stripTrailingZeros(coefficient, exponent, minExponent);
    if (exponent < minExponent || !fitBelowMaxExponent(coefficient, exponent)) {
        return std::nullopt;
    }
    const std::int64_t padding = exponent - moneyExponent;
    if (padding > 0 && padding <= maxDigits && coefficient <= scalingLimits[padding]) {
        coefficient *= pow10[padding];
        exponent = moneyExponent;
    }
    return fromParts(withSign(negative, coefficient), static_cast<int>(exponent));
}

std::optional<Decimal> Decimal::parse(QStringView text)
{
    QVarLengthArray<char, 64> ascii;
    ascii.reserve(text.size());
    for (const QChar ch : text) {
        if (ch.unicode() > 127) {
            return std::nullopt;
        }
        ascii.append(static_cast<char>(ch.unicode()));
    }
    return parse(std::string_view(ascii.data(), static_cast<std::size_t>(ascii.size())));
}

std::string Decimal::toString() const
{
    if (m_coefficient == 0) {
        return "0";
    }
    std::string digits = digitsOf(magnitudeOf(m_coefficient));
    std::string text = m_coefficient < 0 ? "-" : "";
    if (m_exponent >= 0) {
        text += digits;
        text.append(static_cast<std::size_t>(m_exponent), '0');
        return text;
    }
    auto fractionLength = static_cast<std::size_t>(-m_exponent);
    // Trailing zeros of the fraction go; the coefficient is non-zero, so a digit stays.
    while (fractionLength > 0 && digits.back() == '0') {
        digits.pop_back();
        --fractionLength;
    }
    if (fractionLength == 0) {
        return text + digits;
    }
    if (digits.size() > fractionLength) {
        digits.insert(digits.size() - fractionLength, 1, '.');
        return text + digits;
    }
    text += "0.";
    text.append(fractionLength - digits.size(), '0');
    return text + digits;
}

QString Decimal::toQString() const
{
    return QString::fromLatin1(toString());
}

Decimal Decimal::rounded(int scale, RoundingMode mode) const
{
    const std::int64_t target = -static_cast<std::int64_t>(scale);
    if (m_exponent >= target) {
        return *this;
    }
    const std::int64_t drop = target - m_exponent;
    const bool negative = m_coefficient < 0;
    const u128 magnitude = magnitudeOf(m_coefficient);
    u128 kept = 0;
    u128 remainder = magnitude;
    // Where the dropped part stands against one half of the last kept unit.
    int againstHalf = -1;
    if (drop <= maxDigits) {
        kept = magnitude / pow10[drop];
        remainder = magnitude % pow10[drop];
        const u128 half = pow10[drop] / 2;
        againstHalf = remainder < half ? -1 : (remainder > half ? 1 : 0);
    }
    bool awayFromZero = false;
    switch (mode) {
    case RoundingMode::plain:
        awayFromZero = againstHalf >= 0;
        break;
    case RoundingMode::bankers:
        awayFromZero = againstHalf > 0 || (againstHalf == 0 && (kept & 1) != 0);
        break;
    case RoundingMode::down:
        awayFromZero = negative && remainder != 0;
        break;
    case RoundingMode::up:
        awayFromZero = !negative && remainder != 0;
        break;
    }
    kept += awayFromZero ? 1 : 0;
    return roundToDecimal(negative, Wide::from(kept), target, false);
}

double Decimal::doubleValue() const
{
    const u128 magnitude = magnitudeOf(m_coefficient);
    double value = 0;
    constexpr std::array<double, 23> exactPowers = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12,
        1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (magnitude < (u128(1) << 53) && m_exponent >= -22 && m_exponent <= 22) {
        // Both operands are exact doubles, so one operation rounds correctly.
        const auto exact = static_cast<double>(static_cast<u64>(magnitude));
        value = m_exponent >= 0 ? exact * exactPowers[m_exponent] : exact / exactPowers[-m_exponent];
    } else {
        // from_chars rounds correctly and ignores the locale.
        const std::string text = digitsOf(magnitude) + "e" + std::to_string(m_exponent);
        const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
        if (result.ec == std::errc::result_out_of_range) {
            value = m_exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
        }
    }
    return m_coefficient < 0 ? -value : value;
}

Decimal Decimal::magnitude() const
{
    return m_coefficient < 0 ? -*this : *this;
}

Decimal Decimal::addGeneral(__int128 aCoefficient, int aExponent, __int128 bCoefficient, int bExponent)
{
    const Decimal a = stored(aCoefficient, aExponent);
    const Decimal b = stored(bCoefficient, bExponent);
    // Align on the smaller exponent: high has the larger one.
    const bool aHigh = a.m_exponent >= b.m_exponent;
    const Decimal& high = aHigh ? a : b;
    const Decimal& low = aHigh ? b : a;
    if (high.m_coefficient == 0) {
        return low;
    }
    const std::int64_t gap = high.m_exponent - low.m_exponent;
    // Mixed scales of everyday amounts (12.3 + 4.56): scale up and add in 128 bits.
    if (gap <= maxDigits && magnitudeOf(high.m_coefficient) <= scalingLimits[gap]) {
        __int128 total = 0;
        if (sumWithinLimit(low.m_coefficient, high.m_coefficient * static_cast<__int128>(pow10[gap]), total)) {
            return stored(total, low.m_exponent);
        }
    }
    const bool sameSign = (high.m_coefficient < 0) == (low.m_coefficient < 0);
    // Scaling by up to 10^39 keeps the high side below 10^77, inside 256 bits.
    constexpr int maxScale = maxDigits + 1;
    Wide highPart = Wide::from(magnitudeOf(high.m_coefficient));
    highPart.multiplyByPowerOfTen(static_cast<int>(std::min<std::int64_t>(gap, maxScale)));
    u128 lowPart = magnitudeOf(low.m_coefficient);
    std::int64_t exponent = low.m_exponent;
    bool sticky = false;
    if (gap > maxScale) {
        // The high side then has at least 40 digits, so the low side's digits past the
        // shifted position all fall below the rounding digit: they only matter as a sliver.
        const std::int64_t shift = gap - maxScale;
        exponent += shift;
        const u128 remainder = shift > maxDigits ? lowPart : lowPart % pow10[shift];
        lowPart = shift > maxDigits ? 0 : lowPart / pow10[shift];
        sticky = remainder != 0;
        // high - (low + sliver) = (high - low - 1) + (1 - sliver): borrow one unit.
        lowPart += (!sameSign && sticky) ? 1 : 0;
    }
    const Wide lowWide = Wide::from(lowPart);
    bool negative = high.m_coefficient < 0;
    if (sameSign) {
        highPart.add(lowWide);
    } else if (highPart < lowWide) {
        Wide difference = lowWide;
        difference.subtract(highPart);
        highPart = difference;
        negative = !negative;
    } else {
        highPart.subtract(lowWide);
    }
    return roundToDecimal(negative, highPart, exponent, sticky);
}

Decimal& Decimal::operator*=(const Decimal& other)
{
    const bool negative = (m_coefficient < 0) != (other.m_coefficient < 0);
    const u128 a = magnitudeOf(m_coefficient);
    const u128 b = magnitudeOf(other.m_coefficient);
    const std::int64_t exponent = m_exponent + other.m_exponent;
    u128 product = 0;
    if (!__builtin_mul_overflow(a, b, &product) && product < coefficientLimit && exponent >= minExponent
        && exponent <= maxExponent) {
        m_coefficient = withSign(negative, product);
        m_exponent = exponent;
        return *this;
    }
    return *this = roundToDecimal(negative, Wide::product(a, b), exponent, false);
}

Decimal& Decimal::operator/=(const Decimal& other)
{
    if (other.m_coefficient == 0) {
        throw DecimalError("Division by zero.");
    }
    // An exact quotient keeps the exponent difference where its digits allow (6 / 2 = 3,
    // 1.00 / 4 = 0.25).
    const std::int64_t preferred = m_exponent - other.m_exponent;
    if (m_coefficient == 0) {
        return *this = fromParts(0, static_cast<int>(clampExponent(preferred)));
    }
    const bool negative = (m_coefficient < 0) != (other.m_coefficient < 0);
    const u128 dividend = magnitudeOf(m_coefficient);
    const u128 divisor = magnitudeOf(other.m_coefficient);
    // Scale the dividend so the quotient has 39 or 40 digits: 38 plus a rounding digit.
    const int scale = maxDigits + 1 + digitCount(divisor) - digitCount(dividend);
    Wide quotient = Wide::from(dividend);
    quotient.multiplyByPowerOfTen(scale);
    const bool sticky = quotient.divide(divisor) != 0;
    const Decimal result = roundToDecimal(negative, quotient, preferred - scale, sticky);
    u128 kept = magnitudeOf(result.m_coefficient);
    std::int64_t exponent = result.m_exponent;
    stripTrailingZeros(kept, exponent, preferred);
    return *this = fromParts(withSign(negative, kept), static_cast<int>(exponent));
}

int Decimal::compareGeneral(const Decimal& a, const Decimal& b)
{
    const int signA = a.signum();
    const int signB = b.signum();
    if (signA != signB) {
        return signA < signB ? -1 : 1;
    }
    if (signA == 0) {
        return 0;
    }
    const int byMagnitude
        = compareMagnitudes(magnitudeOf(a.m_coefficient), a.m_exponent, magnitudeOf(b.m_coefficient), b.m_exponent);
    return signA > 0 ? byMagnitude : -byMagnitude;
}

std::size_t Decimal::hash() const
{
    if (m_coefficient == 0) {
        return 0;
    }
    // Hash the form without trailing zeros, shared by every representation of the value.
    u128 magnitude = magnitudeOf(m_coefficient);
    std::int64_t exponent = m_exponent;
    stripTrailingZeros(magnitude, exponent, std::numeric_limits<std::int64_t>::max());
    std::uint64_t h = mix(static_cast<u64>(magnitude) ^ (m_coefficient < 0 ? 0x5555555555555555ULL : 0));
    h = mix(h ^ static_cast<u64>(magnitude >> 64));
    h = mix(h ^ static_cast<u64>(exponent));
    return static_cast<std::size_t>(h);
}

} // namespace tobaru
