#pragma once

#include <cstdint>
#include <span>

namespace tobaru
{

// The system's cryptographically secure random source.
class SecureRandom
{
public:
    // False when the source could not deliver; the buffer's contents are then unspecified.
    [[nodiscard]] static bool fill(std::span<std::uint8_t> out);
};

} // namespace tobaru
