#pragma once

#include <QByteArrayView>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace tobaru
{

// An AES key of 16, 24 or 32 bytes. Its bytes are wiped when it goes away, and keys compare in
// constant time.
class SymmetricKey
{
public:
    static constexpr std::size_t maxSize = 32;

    // None unless bytes holds 16, 24 or 32 bytes.
    static std::optional<SymmetricKey> fromBytes(QByteArrayView bytes);

    SymmetricKey(const SymmetricKey& other);
    SymmetricKey& operator=(const SymmetricKey& other);
    ~SymmetricKey();

    std::size_t size() const { return m_size; }
    std::span<const std::uint8_t> bytes() const { return {m_bytes.data(), m_size}; }

    friend bool operator==(const SymmetricKey& a, const SymmetricKey& b);

private:
    SymmetricKey() = default;

    std::array<std::uint8_t, maxSize> m_bytes {};
    std::size_t m_size = 0;
};

} // namespace tobaru
