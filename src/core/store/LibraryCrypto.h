#pragma once

#include "PasswordHeader.h"
#include "PasswordKey.h"
#include "model/ByteSink.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>

namespace tobaru
{

// The encrypted library envelope:
//
//   "TOBARU-ENC-3" | header length N (4 bytes, big-endian) | header JSON (N bytes) |
//   nonce (12) | ciphertext | tag (16)
//
// sealed with AES-256-GCM under the password key, every byte in front of the nonce being the
// additional authenticated data. Pure functions, safe on any thread; failures throw
// LibraryCryptoError.
class LibraryCrypto
{
public:
    static constexpr QByteArrayView magic = "TOBARU-ENC-3";
    static constexpr std::int64_t defaultIterations = 1'000'000;
    static constexpr qsizetype maxHeaderLength = 16'384;

    enum class Format { plaintext, password, legacyV1, legacyV2 };

    struct Decrypted {
        QByteArray plaintext;
        PasswordKey key;
    };

    // By the leading magic alone; anything else, however short, is plaintext.
    static Format format(QByteArrayView data);

    static QByteArray encrypt(QByteArrayView plaintext, const PasswordKey& key);
    // The same envelope over the plaintext `source` hands over in pieces, handed to `sink` as it
    // is made, so neither the plaintext nor the envelope is ever held whole. The nonce is fresh,
    // so only the bytes it decides differ from encrypt()'s.
    static void encrypt(const ByteSource& source, const PasswordKey& key, const ByteSink& sink);
    // wrongPassword for a key made for another header, as for a key that doesn't open the box.
    // Plaintexts come back with the JSON reader's padding spare behind them, so they are decoded
    // where they are.
    static QByteArray decrypt(QByteArrayView data, const PasswordKey& key);
    // One derivation with the file's own header; the key comes back for saving later versions.
    static Decrypted decrypt(QByteArrayView data, const QString& password);
    // As decrypt(data, key), decrypted inside `data` itself, so a large file is never held
    // twice; the spare room behind the plaintext is more than the JSON reader's padding.
    static QByteArray decryptInPlace(QByteArray data, const PasswordKey& key);
    static PasswordHeader header(QByteArrayView data);

private:
    // Magic, header length and header: what comes before the sealed box, authenticated with it.
    static QByteArray envelopeHead(const PasswordKey& key);
    struct Parsed {
        PasswordHeader header;
        QByteArrayView authenticated;
        QByteArrayView body;
    };
    static Parsed parse(QByteArrayView data);
    static QByteArray open(const Parsed& parsed, const PasswordKey& key);
};

} // namespace tobaru
