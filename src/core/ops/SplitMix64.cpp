#include "ops/SplitMix64.h"

namespace tobaru
{

std::uint64_t SplitMix64::next(std::uint64_t bound)
{
    using Wide = unsigned __int128;
    Wide product = static_cast<Wide>(next()) * bound;
    if (static_cast<std::uint64_t>(product) < bound) {
        // 2^64 mod bound: the low halves below it belong to a partial last round.
        const std::uint64_t threshold = (0 - bound) % bound;
        while (static_cast<std::uint64_t>(product) < threshold) {
            product = static_cast<Wide>(next()) * bound;
        }
    }
    return static_cast<std::uint64_t>(product >> 64);
}

std::int64_t SplitMix64::integer(std::int64_t lower, std::int64_t upper)
{
    const std::uint64_t span = static_cast<std::uint64_t>(upper) - static_cast<std::uint64_t>(lower);
    const std::uint64_t offset = span == UINT64_MAX ? next() : next(span + 1);
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(lower) + offset);
}

double SplitMix64::signedUnit()
{
    constexpr std::uint64_t steps = std::uint64_t {1} << 53;
    const std::uint64_t r = next(steps + 1);
    if (r == steps) {
        return 1.0;
    }
    // Exact at every step: the products scale by powers of two and the result is a multiple of
    // 2^-52 within -1...1.
    return 2.0 * (static_cast<double>(r) * 0x1p-53) + -1.0;
}

} // namespace tobaru
