#pragma once

#include "store/PasswordStore.h"

#include <QString>

namespace tobaru
{

// The remembered password as an item of the user's keyring (the Secret Service, through
// QtKeychain), stored as UTF-8 text.
class KeychainPasswordStore : public PasswordStore
{
public:
    // What the application passes.
    static QString applicationService();
    static QString applicationAccount();

    KeychainPasswordStore(QString service, QString account)
        : m_service(std::move(service))
        , m_account(std::move(account))
    {
    }

    const QString& service() const { return m_service; }
    const QString& account() const { return m_account; }

    std::optional<QString> load() override;
    void save(const QString& password) override;
    void remove() override;
    bool exists() override;

private:
    QString m_service;
    QString m_account;
};

} // namespace tobaru
