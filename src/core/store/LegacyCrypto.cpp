/*
 * Reads the two earlier encrypted layouts. parse tells V1 from V2 by the magic and yields the
 * authenticated bytes, the sealed box and any V2 header. Decrypting with a key opens the box with
 * AES-GCM. Decrypting with a recovery passphrase first derives a wrapping key by PBKDF2, unwraps
 * the data key from the header's slot, and then takes the keyed path. Framing faults throw
 * damaged.
 */
#include "LegacyCrypto.h"

#include "AesGcm.h"
#include "CryptoJson.h"
#include "HeaderFraming.h"
#include "LibraryCryptoError.h"
#include "LibraryFiles.h"
#include "PasswordHeader.h"
#include "PasswordKey.h"
#include "Secrets.h"

namespace tobaru
{

std::optional<LegacyCrypto::V2Header> LegacyCrypto::V2Header::fromJson(QByteArrayView json)
{
    const auto object = CryptoJson::parseObject(json);
    if (!object) {
        return std::nullopt;
    }
    // A header with no passphrase key is still accepted; it simply has no slot.
    if (object->isAbsent("passphrase")) {
        return V2Header {};
    }
    const auto slot = object->object("passphrase");
    if (!slot) {
        return std::nullopt;
    }
    auto kdf = slot->string("kdf");
    auto iterations = slot->integer("iterations");
    auto salt = slot->base64("salt");
    auto wrappedKey = slot->base64("wrappedKey");
    // If any one slot value is missing or of the wrong kind, the whole header is rejected, not
    // just the slot.
    if (!kdf || !iterations || !salt || !wrappedKey) {
        return std::nullopt;
    }
    return V2Header {Slot {std::move(*kdf), *iterations, std::move(*salt), std::move(*wrappedKey)}};
}

QString LegacyCrypto::differentKeyMessage()
{
    return QStringLiteral("This file was encrypted with a different keyring key, or it’s damaged.");
}

LegacyCrypto::Parsed LegacyCrypto::parse(QByteArrayView data)
{
    // V1 has no length or header: only the magic is authenticated, and the box starts right after
    // it.
    if (data.startsWith(magicV1)) {
        return Parsed {data.first(magicV1.size()), data.sliced(magicV1.size()), std::nullopt};
    }
    if (!data.startsWith(magicV2)) {
        throw LibraryCryptoError::damaged();
    }
    const auto split = HeaderFraming::split(data, magicV2.size(), maxHeaderLength);
    if (!split) {
        throw LibraryCryptoError::damaged();
    }
    // An unreadable header still leaves the file to the keyring key.
    return Parsed {split->authenticated, split->body, V2Header::fromJson(split->header)};
}

QByteArray LegacyCrypto::decrypt(QByteArrayView data, const SymmetricKey& key)
{
    const Parsed parsed = parse(data);
    auto plaintext = AesGcm::open(key, parsed.body, parsed.aad, LibraryFiles::readerPadding);
    if (!plaintext) {
        throw LibraryCryptoError::legacyKeyUnavailable(differentKeyMessage());
    }
    return std::move(*plaintext);
}

bool LegacyCrypto::hasRecoveryPassphrase(QByteArrayView data)
{
    try {
        const Parsed parsed = parse(data);
        return parsed.header && parsed.header->passphrase;
    } catch (const LibraryCryptoError&) {
        return false;
    }
}

QByteArray LegacyCrypto::decrypt(QByteArrayView data, const QString& recoveryPassphrase)
{
    const Parsed parsed = parse(data);
    // A V1 file, a V2 header that didn't parse, and a header without a slot all end here as
    // damaged.
    if (!parsed.header || !parsed.header->passphrase) {
        throw LibraryCryptoError::damaged();
    }
    const V2Header::Slot& slot = *parsed.header->passphrase;
    // The slot's kdf, count and salt length are checked before the costly derivation runs.
    if (!PasswordHeader::acceptsDerivation(slot.kdf, slot.iterations, slot.salt.size())) {
        throw LibraryCryptoError::damaged();
    }
    const SymmetricKey wrappingKey = PasswordKey::pbkdf2(recoveryPassphrase, slot.salt, slot.iterations);
    auto unwrapped = AesGcm::open(wrappingKey, slot.wrappedKey, slotContext);
    if (!unwrapped) {
        // The wrapped key failing to open means the passphrase is wrong, not that the file is
        // damaged.
        throw LibraryCryptoError::wrongPassword();
    }
    // AES-GCM knows only 16-, 24- and 32-byte keys; anything else can't open the file.
    const auto dataKey = SymmetricKey::fromBytes(*unwrapped);
    // The unwrapped bytes are wiped whether or not they formed a valid key.
    Secrets::wipe(*unwrapped);
    if (!dataKey) {
        throw LibraryCryptoError::legacyKeyUnavailable(differentKeyMessage());
    }
    // From here on it is the same parse and open as with a keyring key.
    return decrypt(data, *dataKey);
}

} // namespace tobaru
