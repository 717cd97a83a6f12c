#pragma once

#include "SymmetricKey.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace tobaru
{

// AES-GCM in the combined form the library files use: a 12-byte nonce, the ciphertext (as long
// as the plaintext) and a 16-byte tag, one after the other.
class AesGcm
{
public:
    static constexpr qsizetype nonceSize = 12;
    static constexpr qsizetype tagSize = 16;
    static constexpr qsizetype overhead = nonceSize + tagSize;

    // Appends the sealed box under a fresh random nonce to out. False on any failure; out then
    // holds what it held before.
    [[nodiscard]] static bool seal(
        const SymmetricKey& key, QByteArrayView plaintext, QByteArrayView aad, QByteArray& out);

    // The plaintext, or none when the box is shorter than nonce and tag or doesn't authenticate.
    // `spare` bytes of capacity are left behind it, so a reader that reads past the end (the
    // JSON reader) takes it as it is rather than copying it.
    static std::optional<QByteArray> open(
        const SymmetricKey& key, QByteArrayView box, QByteArrayView aad, qsizetype spare = 0);
    // The same over a box that lies in `data` from `boxStart` to its end, decrypted where it
    // lies: on success `data` holds the plaintext alone, moved to its front, with everything
    // that held the rest left as spare capacity. `aad` may lie in `data` before the box. On
    // failure `data` is wiped and emptied. No second buffer the size of the file is made.
    [[nodiscard]] static bool openInPlace(
        const SymmetricKey& key, QByteArray& data, qsizetype boxStart, QByteArrayView aad);
};

} // namespace tobaru
