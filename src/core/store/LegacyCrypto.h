#pragma once

#include "SymmetricKey.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>

namespace tobaru
{

// The encrypted layouts of earlier versions, read only. Both seal the library JSON with AES-GCM
// under a data key that was kept in the keyring:
//
//   V1: "QUORVANEENC1" | sealed box                      (authenticated: the magic)
//   V2: "QUORVANEENC2" | N (4 bytes, big-endian) | header JSON (N bytes) | sealed box
//                                                        (authenticated: all before the box)
//
// A V2 header may carry a passphrase slot: the data key sealed under a key derived from a
// recovery passphrase, so the file opens without the keyring. Failures throw LibraryCryptoError.
class LegacyCrypto
{
public:
    static constexpr QByteArrayView magicV1 = "QUORVANEENC1";
    static constexpr QByteArrayView magicV2 = "QUORVANEENC2";
    // The additional authenticated data of a slot's wrapped key.
    static constexpr QByteArrayView slotContext = "quorvane-passphrase-slot-v1";
    static constexpr qsizetype maxHeaderLength = 65'536;

    struct V2Header {
        struct Slot {
            QString kdf;
            std::int64_t iterations = 0;
            QByteArray salt;
            QByteArray wrappedKey;
        };
        std::optional<Slot> passphrase;

        // None unless an object whose "passphrase", when present and not null, holds all four
        // slot keys with values of the right kinds; other keys are ignored.
        static std::optional<V2Header> fromJson(QByteArrayView json);
    };

    // The message of a file the key doesn't open.
    static QString differentKeyMessage();

    // The plaintext comes back with the JSON reader's padding spare behind it.
    static QByteArray decrypt(QByteArrayView data, const SymmetricKey& key);
    // Whether a V2 header carries a slot; its values are not checked. Never throws.
    static bool hasRecoveryPassphrase(QByteArrayView data);
    // A full key derivation: keep it off the GUI thread.
    static QByteArray decrypt(QByteArrayView data, const QString& recoveryPassphrase);

private:
    struct Parsed {
        QByteArrayView aad;
        QByteArrayView body;
        std::optional<V2Header> header;
    };
    static Parsed parse(QByteArrayView data);
};

} // namespace tobaru
