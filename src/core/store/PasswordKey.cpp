/*
 * Turns a password into a 256-bit key under a PasswordHeader. newKey draws a fresh salt and checks
 * the iteration count, and derive checks an existing header; both end in pbkdf2, which runs
 * OpenSSL's PBKDF2 and wipes each copy of the password bytes and the raw key it makes. matches
 * derives again and compares the whole PasswordKey, header included.
 */
#include "PasswordKey.h"

#include "LibraryCryptoError.h"
#include "Secrets.h"
#include "SecureRandom.h"

#include <openssl/evp.h>

#include <array>
#include <climits>

namespace tobaru
{

PasswordKey PasswordKey::newKey(const QString& password, std::int64_t iterations)
{
    QByteArray salt(PasswordHeader::newSaltSize, Qt::Uninitialized);
    if (!SecureRandom::fill({reinterpret_cast<std::uint8_t*>(salt.data()), static_cast<std::size_t>(salt.size())})) {
        throw LibraryCryptoError::encryptionFailed();
    }
    // These are the same bounds acceptsDerivation applies, and the salt is 16 bytes, so the header
    // built below is always valid.
    if (iterations < PasswordHeader::minIterations || iterations > PasswordHeader::maxIterations) {
        throw LibraryCryptoError::damaged();
    }
    SymmetricKey key = pbkdf2(password, salt, iterations);
    return PasswordKey {
        PasswordHeader {PasswordHeader::currentVersion, PasswordHeader::pbkdf2, iterations, salt}, std::move(key)};
}

PasswordKey PasswordKey::derive(const QString& password, const PasswordHeader& header)
{
    if (!header.isValid()) {
        throw LibraryCryptoError::damaged();
    }
    return PasswordKey {header, pbkdf2(password, header.salt, header.iterations)};
}

SymmetricKey PasswordKey::pbkdf2(const QString& password, QByteArrayView salt, std::int64_t iterations)
{
    // PKCS5_PBKDF2_HMAC takes int lengths and an int count, so each value is checked to fit before
    // the casts; maxIterations lies well below INT_MAX.
    if (iterations < 1 || iterations > INT_MAX) {
        throw LibraryCryptoError::encryptionFailed();
    }
    QString normalized = password.normalized(QString::NormalizationForm_C);
    QByteArray utf8 = normalized.toUtf8();
    // An already composed password comes back sharing the caller's buffer, which wipe leaves alone.
    Secrets::wipe(normalized);
    if (utf8.size() > INT_MAX || salt.size() > INT_MAX) {
        Secrets::wipe(utf8);
        throw LibraryCryptoError::encryptionFailed();
    }
    std::array<unsigned char, 32> derived {};
    // A status of 1 is OpenSSL's success; any other value leaves key empty and ends in
    // encryptionFailed below.
    const int status = PKCS5_PBKDF2_HMAC(utf8.constData(), static_cast<int>(utf8.size()),
        reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
        static_cast<int>(iterations), EVP_sha256(), static_cast<int>(derived.size()), derived.data());
    Secrets::wipe(utf8);
    std::optional<SymmetricKey> key;
    if (status == 1) {
        key = SymmetricKey::fromBytes(QByteArrayView(derived.data(), static_cast<qsizetype>(derived.size())));
    }
    // The raw bytes are wiped whether or not a key was built from them, before any throw.
    Secrets::wipe(derived.data(), derived.size());
    if (!key) {
        throw LibraryCryptoError::encryptionFailed();
    }
    return *key;
}

bool PasswordKey::matches(const QString& password) const
{
    if (!header.isValid()) {
        return false;
    }
    try {
        // derive throws when the header is invalid or the derivation fails, and either case reads
        // as no match.
        return derive(password, header) == *this;
    } catch (const LibraryCryptoError&) {
        return false;
    }
}

} // namespace tobaru
