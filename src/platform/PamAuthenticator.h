#pragma once

#include "access/Authenticator.h"

#include <QString>

namespace tobaru
{

// The user's system password, checked through PAM under the "tobaru" service when the system
// has one configured, else under "login", the service every Linux system has for passwords. Only
// the authentication step runs: no session is opened, and the password is never kept. Only a
// check that can't run at all (no service, a module that isn't there) is unavailable; any other
// answer but success is a refusal, and the user may try again.
class PamAuthenticator : public Authenticator
{
public:
    // The user the program runs as; `serviceFolder` is where PAM's service files are.
    explicit PamAuthenticator(const QString& serviceFolder = defaultServiceFolder());

    static QString defaultServiceFolder();

    bool isAvailable() const override;
    Result authenticate(const QString& password) const override;

    QString service() const { return m_service; }
    QString userName() const { return m_user; }

private:
    QString m_serviceFolder;
    QString m_service;
    QString m_user;
};

} // namespace tobaru
