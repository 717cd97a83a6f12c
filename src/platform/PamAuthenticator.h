#pragma once

#include "access/Authenticator.h"

#include <QString>

namespace tobaru
{

// The user's system password, checked through PAM under the "tobaru" service when the system
// has one configured, else under "login", the service every Linux system has for passwords. Only
// the authentication step runs: no session is opened, and the password is never kept.
class PamAuthenticator : public Authenticator
{
public:
    // The user the program runs as; `serviceFolder` is where PAM's service files are.
    explicit PamAuthenticator(const QString& serviceFolder = QStringLiteral("/etc/pam.d"));

    bool isAvailable() const override;
    Result authenticate(const QString& password) const override;

    QString service() const { return m_service; }
    QString userName() const { return m_user; }

private:
    QString m_service;
    QString m_user;
};

} // namespace tobaru
