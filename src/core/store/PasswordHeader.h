#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>

namespace tobaru
{

// How the key of an encrypted library was derived from its password. Coded as a JSON object with
// the keys "version", "kdf", "iterations" and "salt" (Base64).
struct PasswordHeader {
    static inline const QString pbkdf2 = QStringLiteral("PBKDF2-HMAC-SHA256");

    // What a file may carry. New keys always get a 16-byte salt.
    static constexpr std::int64_t currentVersion = 3;
    static constexpr std::int64_t minIterations = 10'000;
    static constexpr std::int64_t maxIterations = 10'000'000;
    static constexpr qsizetype minSaltSize = 16;
    static constexpr qsizetype maxSaltSize = 64;
    static constexpr qsizetype newSaltSize = 16;

    std::int64_t version = currentVersion;
    QString kdf = pbkdf2;
    std::int64_t iterations = 0;
    QByteArray salt;

    bool isValid() const;
    // The derivation parameters a reader accepts, for this header and for the older layouts' slot.
    static bool acceptsDerivation(const QString& kdf, std::int64_t iterations, qsizetype saltSize);

    // Compact, keys sorted, a forward slash in the Base64 written as "\/".
    QByteArray toJson() const;
    // None unless the text is an object holding all four keys with values of the right kinds;
    // other keys are ignored. The values are not checked against the bounds here.
    static std::optional<PasswordHeader> fromJson(QByteArrayView json);

    friend bool operator==(const PasswordHeader&, const PasswordHeader&) = default;
};

} // namespace tobaru
