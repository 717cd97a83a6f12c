#pragma once

#include "store/LegacyKeyStore.h"

#include <QString>

namespace tobaru
{

// The older layouts' data key, a 32-byte item of the user's keyring (the Secret Service, through
// QtKeychain). Read only: this version never writes or deletes it.
class KeychainLegacyKeyStore : public LegacyKeyStore
{
public:
    KeychainLegacyKeyStore();
    KeychainLegacyKeyStore(QString service, QString account)
        : m_service(std::move(service))
        , m_account(std::move(account))
    {
    }

    const QString& service() const { return m_service; }
    const QString& account() const { return m_account; }

    std::optional<SymmetricKey> loadKey() override;

private:
    QString m_service;
    QString m_account;
};

} // namespace tobaru
