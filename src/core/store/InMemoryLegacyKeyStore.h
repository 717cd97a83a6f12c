#pragma once

#include "LegacyKeyStore.h"

namespace tobaru
{

// A fixed key, or none, held in memory. Immutable, so safe to share between threads.
class InMemoryLegacyKeyStore : public LegacyKeyStore
{
public:
    explicit InMemoryLegacyKeyStore(std::optional<SymmetricKey> key = std::nullopt)
        : m_key(std::move(key))
    {
    }

    std::optional<SymmetricKey> loadKey() override { return m_key; }

private:
    std::optional<SymmetricKey> m_key;
};

} // namespace tobaru
