/*
 * Builds the error cases and turns each one into text. message gives the sentence the user reads:
 * for keychain errors it joins the status with the backend's detail or a fallback wording. what
 * gives only the case's name.
 */
#include "LibraryCryptoError.h"

namespace tobaru
{

LibraryCryptoError LibraryCryptoError::legacyKeyUnavailable(QString message)
{
    return LibraryCryptoError(Case::legacyKeyUnavailable, std::move(message));
}

LibraryCryptoError LibraryCryptoError::keychain(std::int32_t status, QString detail)
{
    return LibraryCryptoError(Case::keychain, std::move(detail), status);
}

QString LibraryCryptoError::message() const
{
    switch (m_case) {
    case Case::legacyKeyUnavailable:
        return m_text;
    case Case::keychain: {
        // Both denial statuses get one fixed sentence, whatever detail came with them.
        if (m_status == keyringAccessDeniedByUser || m_status == keyringAccessDenied) {
            return QStringLiteral("Access to Tobaru’s item in your keyring was denied.");
        }
        QString detail = m_text.trimmed();
        // Trailing full stops are dropped so the format's own stop isn't doubled. For example,
        // status 9 with the detail " Timed out.. " reads "Keyring error 9: Timed out."
        while (detail.endsWith(u'.')) {
            detail.chop(1);
        }
        if (detail.isEmpty()) {
            // An empty detail falls back by status. For example, status 7 with no detail gives
            // "Keyring error 7: unknown."
            if (m_status == keyringNoService) {
                detail = QStringLiteral("No keyring service (Secret Service) is running");
            } else if (m_status == keyringUnreadableItem) {
                detail = QStringLiteral("The saved item isn’t in the expected form");
            } else {
                detail = QStringLiteral("unknown");
            }
        }
        return QStringLiteral("Keyring error %1: %2.").arg(m_status).arg(detail);
    }
    case Case::encryptionFailed:
        return QStringLiteral("The data couldn’t be encrypted.");
    case Case::notEncrypted:
        return QStringLiteral("The file isn’t encrypted.");
    case Case::damaged:
        return QStringLiteral("The file’s encryption header is damaged.");
    case Case::wrongPassword:
        return QStringLiteral("That password is incorrect.");
    case Case::passwordRequired:
        return QStringLiteral("This file is protected with a password.");
    }
    // This is reached only for a value outside the listed cases.
    return {};
}

const char* LibraryCryptoError::what() const noexcept
{
    switch (m_case) {
    case Case::legacyKeyUnavailable:
        return "legacyKeyUnavailable";
    case Case::keychain:
        return "keychain";
    case Case::encryptionFailed:
        return "encryptionFailed";
    case Case::notEncrypted:
        return "notEncrypted";
    case Case::damaged:
        return "damaged";
    case Case::wrongPassword:
        return "wrongPassword";
    case Case::passwordRequired:
        return "passwordRequired";
    }
    // This is reached only for a value outside the listed cases, giving the class name instead.
    return "LibraryCryptoError";
}

} // namespace tobaru
