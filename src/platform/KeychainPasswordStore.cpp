/*
 * Stores the remembered password in the keyring as UTF-8 text under the given service and account.
 * load, save and remove pass keyring errors on as LibraryCryptoError; exists instead turns any
 * keyring failure into false.
 */
#include "KeychainPasswordStore.h"

#include "KeyringJob.h"

#include "store/Secrets.h"

#include <QStringDecoder>

namespace tobaru
{

QString KeychainPasswordStore::applicationService()
{
    return QString::fromLatin1(KeyringJob::applicationId) + QStringLiteral(".password");
}

QString KeychainPasswordStore::applicationAccount()
{
    return QStringLiteral("Data file");
}

std::optional<QString> KeychainPasswordStore::load()
{
    auto data = KeyringJob::read(m_service, m_account);
    if (!data) {
        return std::nullopt;
    }
    // Stateless, so each decode stands alone and invalid UTF-8 sets hasError rather than being
    // silently carried over.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString password = decoder.decode(*data);
    // The error state is taken before the wipe, and the raw bytes are cleared on both the success
    // and failure paths.
    const bool readable = !decoder.hasError();
    Secrets::wipe(*data);
    if (!readable) {
        throw LibraryCryptoError::keychain(LibraryCryptoError::keyringUnreadableItem);
    }
    return password;
}

void KeychainPasswordStore::save(const QString& password)
{
    KeyringJob::writeText(m_service, m_account, password);
}

void KeychainPasswordStore::remove()
{
    KeyringJob::remove(m_service, m_account);
}

bool KeychainPasswordStore::exists()
{
    // This reads the whole secret just to test for it; a denied, locked or unreachable keyring
    // reports false, the same as no item.
    try {
        auto data = KeyringJob::read(m_service, m_account);
        if (!data) {
            return false;
        }
        Secrets::wipe(*data);
        return true;
    } catch (const LibraryCryptoError&) {
        return false;
    }
}

} // namespace tobaru
