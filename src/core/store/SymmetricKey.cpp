/*
 * Holds AES key bytes in a fixed 32-byte array beside the length in use. Creation goes only
 * through fromBytes, copies keep the whole array, and destruction wipes every byte.
 */
#include "SymmetricKey.h"

#include "Secrets.h"

#include <openssl/crypto.h>

#include <algorithm>

namespace tobaru
{

std::optional<SymmetricKey> SymmetricKey::fromBytes(QByteArrayView bytes)
{
    // The size() of a QByteArrayView is never negative, so the cast cannot wrap.
    const auto n = static_cast<std::size_t>(bytes.size());
    if (n != 16 && n != 24 && n != 32) {
        return std::nullopt;
    }
    SymmetricKey key;
    // Only the first n bytes are written; for a 16-byte key the remaining 16 stay zero.
    std::copy_n(reinterpret_cast<const std::uint8_t*>(bytes.data()), n, key.m_bytes.begin());
    key.m_size = n;
    return key;
}

SymmetricKey::SymmetricKey(const SymmetricKey& other)
    : m_bytes(other.m_bytes)
    , m_size(other.m_size)
{
}

SymmetricKey& SymmetricKey::operator=(const SymmetricKey& other)
{
    m_bytes = other.m_bytes;
    m_size = other.m_size;
    return *this;
}

SymmetricKey::~SymmetricKey()
{
    // Wipes all 32 bytes, not just m_size, so the zero tail is cleared too.
    Secrets::wipe(m_bytes.data(), m_bytes.size());
}

bool operator==(const SymmetricKey& a, const SymmetricKey& b)
{
    // The size check comes first, so CRYPTO_memcmp reads m_size bytes of both arrays only when
    // they are the same length.
    return a.m_size == b.m_size && CRYPTO_memcmp(a.m_bytes.data(), b.m_bytes.data(), a.m_size) == 0;
}

} // namespace tobaru
