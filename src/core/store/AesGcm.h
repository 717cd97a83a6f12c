#pragma once

#include "SymmetricKey.h"

#include <QByteArray>
#include <QByteArrayView>

#include <memory>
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

    // Seals a plaintext that comes in pieces into the box seal() makes, a piece at a time: the
    // nonce first, then each piece's ciphertext (as long as the piece), then the tag.
    class Sealer
    {
    public:
        // Under a fresh random nonce; ok() is false when none came or the cipher can't be set up.
        Sealer(const SymmetricKey& key, QByteArrayView aad);
        ~Sealer();
        Sealer(const Sealer&) = delete;
        Sealer& operator=(const Sealer&) = delete;

        bool ok() const { return m_ok; }
        QByteArrayView nonce() const { return {m_nonce, nonceSize}; }
        // Writes the ciphertext of `plaintext` to `out`, which has room for as many bytes.
        [[nodiscard]] bool update(QByteArrayView plaintext, char* out);
        // The tag, after the last piece.
        [[nodiscard]] bool finish(char (&tag)[tagSize]);

    private:
        struct Context;
        std::unique_ptr<Context> m_context;
        char m_nonce[nonceSize] {};
        bool m_ok = false;
    };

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
