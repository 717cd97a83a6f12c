/*
 * Reads the older layouts' data key from the keyring under a fixed service and account. Any data
 * the keyring returns is wiped before loadKey returns or throws.
 */
#include "KeychainLegacyKeyStore.h"

#include "KeyringJob.h"

#include "store/Secrets.h"

namespace tobaru
{

KeychainLegacyKeyStore::KeychainLegacyKeyStore()
    : KeychainLegacyKeyStore(QString::fromLatin1(KeyringJob::applicationId) + QStringLiteral(".encryption"),
        QStringLiteral("Library.quorvane"))
{
}

// An absent item gives none; an item of the wrong length throws.
std::optional<SymmetricKey> KeychainLegacyKeyStore::loadKey()
{
    auto data = KeyringJob::read(m_service, m_account);
    if (!data) {
        return std::nullopt;
    }
    std::optional<SymmetricKey> key;
    // Only 32 bytes are accepted here, although fromBytes would also take 16 or 24.
    if (data->size() == 32) {
        key = SymmetricKey::fromBytes(*data);
    }
    Secrets::wipe(*data);
    if (!key) {
        throw LibraryCryptoError::keychain(LibraryCryptoError::keyringUnreadableItem);
    }
    return key;
}

} // namespace tobaru
