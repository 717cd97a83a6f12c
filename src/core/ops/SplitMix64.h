#pragma once

#include <cstdint>

namespace tobaru
{

// The SplitMix64 generator: a 64-bit state stepped by a fixed odd constant and mixed on the way
// out. Small and fully reproducible, which is all the sample library needs from it; not for
// anything secret.
class SplitMix64
{
public:
    // The state starts at `seed` as given, without mixing.
    explicit constexpr SplitMix64(std::uint64_t seed)
        : state(seed)
    {
    }

    constexpr std::uint64_t next()
    {
        state += 0x9e3779b97f4a7c15ULL;
        std::uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }

    // Uniform in 0...bound-1 (bound above zero), without bias: the high half of a 128-bit
    // product, redrawing the few values that would favour the low results.
    std::uint64_t next(std::uint64_t bound);
    // Uniform in lower...upper, both included (lower not above upper).
    std::int64_t integer(std::int64_t lower, std::int64_t upper);
    // Uniform in -1...1, both included, on the grid of 2^-52 steps.
    double signedUnit();

    std::uint64_t state;
};

} // namespace tobaru
