/*
 * Checks, writes and reads a PasswordHeader. toJson builds the text by hand, and fromJson reads it
 * through CryptoJson without checking bounds. isValid then applies those bounds.
 */
#include "PasswordHeader.h"

#include "CryptoJson.h"

namespace tobaru
{

bool PasswordHeader::isValid() const
{
    return version == currentVersion && acceptsDerivation(kdf, iterations, salt.size());
}

bool PasswordHeader::acceptsDerivation(const QString& kdf, std::int64_t iterations, qsizetype saltSize)
{
    // The bounds are inclusive: 10,000 iterations and a 16- or 64-byte salt pass, while 9,999
    // iterations or a 65-byte salt fail.
    return kdf == pbkdf2 && iterations >= minIterations && iterations <= maxIterations && saltSize >= minSaltSize
        && saltSize <= maxSaltSize;
}

QByteArray PasswordHeader::toJson() const
{
    QByteArray json;
    // The keys are appended in alphabetical order, which is what keeps the output sorted.
    json += "{\"iterations\":" + QByteArray::number(iterations);
    json += ",\"kdf\":" + CryptoJson::quoted(kdf);
    json += ",\"salt\":" + CryptoJson::quoted(QString::fromLatin1(salt.toBase64()));
    json += ",\"version\":" + QByteArray::number(version) + '}';
    return json;
}

std::optional<PasswordHeader> PasswordHeader::fromJson(QByteArrayView json)
{
    const auto object = CryptoJson::parseObject(json);
    if (!object) {
        return std::nullopt;
    }
    auto version = object->integer("version");
    auto kdf = object->string("kdf");
    auto iterations = object->integer("iterations");
    auto salt = object->base64("salt");
    if (!version || !kdf || !iterations || !salt) {
        return std::nullopt;
    }
    return PasswordHeader {*version, std::move(*kdf), *iterations, std::move(*salt)};
}

} // namespace tobaru
