#pragma once

#include <QString>

#include <cstdint>
#include <exception>

namespace tobaru
{

// The one error of the library file's encryption and of the keyring stores. Thrown by value; its
// message() is the text the user reads.
class LibraryCryptoError : public std::exception
{
public:
    enum class Case {
        legacyKeyUnavailable,
        keychain,
        encryptionFailed,
        notEncrypted,
        damaged,
        wrongPassword,
        passwordRequired
    };

    // Statuses of the keychain case: the keyring backend's own answers (QtKeychain's error codes,
    // which the platform layer passes on unchanged), and one of ours for an item that isn't in the
    // form we stored.
    static constexpr std::int32_t keyringAccessDeniedByUser = 3;
    static constexpr std::int32_t keyringAccessDenied = 4;
    static constexpr std::int32_t keyringNoService = 5;
    static constexpr std::int32_t keyringUnreadableItem = 100;

    static LibraryCryptoError legacyKeyUnavailable(QString message);
    // detail is the backend's own wording of the failure, if it gave one.
    static LibraryCryptoError keychain(std::int32_t status, QString detail = {});
    static LibraryCryptoError encryptionFailed() { return LibraryCryptoError(Case::encryptionFailed); }
    static LibraryCryptoError notEncrypted() { return LibraryCryptoError(Case::notEncrypted); }
    static LibraryCryptoError damaged() { return LibraryCryptoError(Case::damaged); }
    static LibraryCryptoError wrongPassword() { return LibraryCryptoError(Case::wrongPassword); }
    static LibraryCryptoError passwordRequired() { return LibraryCryptoError(Case::passwordRequired); }

    Case errorCase() const { return m_case; }
    // The legacyKeyUnavailable message, or the keyring's detail.
    const QString& text() const { return m_text; }
    std::int32_t status() const { return m_status; }

    QString message() const;
    // The case's name; never a secret, never the user-facing text.
    const char* what() const noexcept override;

    friend bool operator==(const LibraryCryptoError& a, const LibraryCryptoError& b)
    {
        return a.m_case == b.m_case && a.m_status == b.m_status && a.m_text == b.m_text;
    }

private:
    explicit LibraryCryptoError(Case c, QString text = {}, std::int32_t status = 0)
        : m_case(c)
        , m_text(std::move(text))
        , m_status(status)
    {
    }

    Case m_case;
    QString m_text;
    std::int32_t m_status;
};

} // namespace tobaru
