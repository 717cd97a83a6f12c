#pragma once

#include "SymmetricKey.h"

#include <optional>

namespace tobaru
{

// Hands out the 256-bit data key that earlier versions kept in the keyring for the older
// encrypted layouts. Read only. Failures throw LibraryCryptoError (the keychain case); a missing
// item answers none.
class LegacyKeyStore
{
public:
    virtual ~LegacyKeyStore() = default;

    virtual std::optional<SymmetricKey> loadKey() = 0;
};

} // namespace tobaru
