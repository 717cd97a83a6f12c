#pragma once

#include "PasswordHeader.h"
#include "SymmetricKey.h"

#include <QByteArrayView>
#include <QString>

#include <cstdint>

namespace tobaru
{

// A 256-bit key derived from a password, with the header it was derived with.
struct PasswordKey {
    PasswordHeader header;
    SymmetricKey key;

    // A new key under a fresh random 16-byte salt. Throws LibraryCryptoError: encryptionFailed
    // when no random bytes come, damaged when iterations lies outside what a file may carry.
    static PasswordKey newKey(const QString& password, std::int64_t iterations);
    // The key for an existing header; damaged when the header isn't valid.
    static PasswordKey derive(const QString& password, const PasswordHeader& header);
    // PBKDF2-HMAC-SHA256 over the password's NFC form in UTF-8, 32 bytes; encryptionFailed when
    // the derivation fails.
    static SymmetricKey pbkdf2(const QString& password, QByteArrayView salt, std::int64_t iterations);

    // Whether the password derives exactly this key. A full derivation: keep it off the GUI
    // thread. Never throws.
    bool matches(const QString& password) const;

    friend bool operator==(const PasswordKey&, const PasswordKey&) = default;
};

} // namespace tobaru
