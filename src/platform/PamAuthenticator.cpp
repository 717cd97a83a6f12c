#include "PamAuthenticator.h"

#include <QByteArray>
#include <QFileInfo>

#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <security/pam_appl.h>
#include <unistd.h>

namespace tobaru
{

namespace
{

const QString unavailableText = QStringLiteral("Your system password can’t be checked on this computer");

struct Conversation {
    const QByteArray* password;
};

// Answers every hidden prompt with the password; a visible prompt (a user name, a code) has no
// answer here, so the attempt fails rather than guessing.
int converse(int count, const struct pam_message** messages, struct pam_response** responses, void* data)
{
    if (count <= 0 || count > PAM_MAX_NUM_MSG) {
        return PAM_CONV_ERR;
    }
    auto* replies = static_cast<pam_response*>(std::calloc(static_cast<std::size_t>(count), sizeof(pam_response)));
    if (!replies) {
        return PAM_BUF_ERR;
    }
    const auto* conversation = static_cast<const Conversation*>(data);
    for (int i = 0; i < count; ++i) {
        switch (messages[i]->msg_style) {
        case PAM_PROMPT_ECHO_OFF:
            replies[i].resp = strdup(conversation->password->constData());
            if (!replies[i].resp) {
                for (int j = 0; j < i; ++j) {
                    if (replies[j].resp) {
                        explicit_bzero(replies[j].resp, std::strlen(replies[j].resp));
                        std::free(replies[j].resp);
                    }
                }
                std::free(replies);
                return PAM_BUF_ERR;
            }
            break;
        case PAM_ERROR_MSG:
        case PAM_TEXT_INFO:
            break;
        default:
            for (int j = 0; j < i; ++j) {
                if (replies[j].resp) {
                    explicit_bzero(replies[j].resp, std::strlen(replies[j].resp));
                    std::free(replies[j].resp);
                }
            }
            std::free(replies);
            return PAM_CONV_ERR;
        }
    }
    *responses = replies;
    return PAM_SUCCESS;
}

// " (PAM's reason)", or nothing without one.
QString detail(const QString& reason)
{
    return reason.isEmpty() ? QString() : QStringLiteral(" (") + reason + u')';
}

QString currentUser()
{
    const long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    QByteArray buffer(size > 0 ? static_cast<int>(size) : 16384, '\0');
    passwd entry {};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), static_cast<std::size_t>(buffer.size()), &found) != 0 || !found) {
        return {};
    }
    return QString::fromLocal8Bit(found->pw_name);
}

} // namespace

PamAuthenticator::PamAuthenticator(const QString& serviceFolder)
    : m_serviceFolder(serviceFolder)
    , m_service(QFileInfo::exists(serviceFolder + QStringLiteral("/tobaru")) ? QStringLiteral("tobaru")
                                                                             : QStringLiteral("login"))
    , m_user(currentUser())
{
    if (!QFileInfo::exists(serviceFolder + u'/' + m_service)) {
        m_service.clear();
    }
}

bool PamAuthenticator::isAvailable() const
{
    return !m_service.isEmpty() && !m_user.isEmpty();
}

Authenticator::Result PamAuthenticator::authenticate(const QString& password) const
{
    if (!isAvailable()) {
        return {Result::Outcome::unavailable, unavailableText + QStringLiteral(": PAM isn’t set up for it.")};
    }
    QByteArray secret = password.toUtf8();
    Conversation conversation {&secret};
    const pam_conv conv {&converse, &conversation};
    pam_handle_t* handle = nullptr;
    const QByteArray service = m_service.toLocal8Bit();
    const QByteArray user = m_user.toLocal8Bit();
    // The system's own folder is left to PAM, which also knows where the system keeps its defaults.
    const QByteArray folder = m_serviceFolder == defaultServiceFolder() ? QByteArray() : m_serviceFolder.toLocal8Bit();
    const int started = pam_start_confdir(
        service.constData(), user.constData(), &conv, folder.isEmpty() ? nullptr : folder.constData(), &handle);
    int status = started;
    if (started == PAM_SUCCESS) {
        // An empty password never lifts the lock, whatever the account allows.
        status = pam_authenticate(handle, PAM_DISALLOW_NULL_AUTHTOK);
    }
    const QString reason = handle ? QString::fromLocal8Bit(pam_strerror(handle, status)) : QString();
    if (handle) {
        pam_end(handle, status);
    }
    explicit_bzero(secret.data(), static_cast<std::size_t>(secret.size()));

    if (started != PAM_SUCCESS) {
        return {Result::Outcome::unavailable, unavailableText + detail(reason) + u'.'};
    }
    switch (status) {
    case PAM_SUCCESS:
        return {Result::Outcome::success, {}};
    case PAM_AUTH_ERR:
    case PAM_MAXTRIES:
    case PAM_PERM_DENIED:
        return {Result::Outcome::failure, QStringLiteral("That password is incorrect.")};
    case PAM_CRED_INSUFFICIENT:
    case PAM_ACCT_EXPIRED:
        return {Result::Outcome::failure, QStringLiteral("Your user account can’t be checked: ") + reason + u'.'};
    case PAM_MODULE_UNKNOWN:
    case PAM_OPEN_ERR:
    case PAM_SYMBOL_ERR:
        // A module the service names isn't there: no password could ever pass.
        return {Result::Outcome::unavailable, unavailableText + detail(reason) + u'.'};
    default:
        // Anything else is how this system said no this time (an account it can't look up now, a
        // service that didn't answer): the owner may try again.
        return {Result::Outcome::failure, QStringLiteral("That password wasn’t accepted") + detail(reason) + u'.'};
    }
}

QString PamAuthenticator::defaultServiceFolder()
{
    return QStringLiteral("/etc/pam.d");
}

} // namespace tobaru
