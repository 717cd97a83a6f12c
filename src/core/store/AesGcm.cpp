/*
 * Wraps OpenSSL's EVP AES-GCM around the nonce, ciphertext and tag box. The cipher is picked from
 * the key length, and both data and additional data reach EVP in slices that fit its int lengths.
 * seal() drives a Sealer, which draws the nonce and holds one EVP context across update() calls
 * until finish() yields the tag. open() decrypts into a new array and openInPlace() decrypts
 * inside the caller's buffer; both hand EVP the expected tag only after all ciphertext has gone
 * through.
 */
#include "AesGcm.h"

#include "Secrets.h"
#include "SecureRandom.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace tobaru
{

namespace
{

// Lets CipherContext free the EVP context on every return path, including the early failures in
// open and openInPlace.
struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

// The key length picks the AES variant: 16, 24 or 32 bytes. Any other length gives null, so every
// caller reports failure without touching EVP.
const EVP_CIPHER* cipherFor(const SymmetricKey& key)
{
    switch (key.size()) {
    case 16:
        return EVP_aes_128_gcm();
    case 24:
        return EVP_aes_192_gcm();
    case 32:
        return EVP_aes_256_gcm();
    default:
        return nullptr;
    }
}

// EVP takes int lengths: long inputs go through in slices.
constexpr qsizetype sliceSize = qsizetype(1) << 30;

using Update = int (*)(EVP_CIPHER_CTX*, unsigned char*, int*, const unsigned char*, int);

// Feeds input in slices of at most 2^30 bytes, with the output pointer advancing alongside the
// input. GCM emits exactly as many bytes as it takes, so a slice that writes fewer fails the whole
// call.
bool updateAll(Update update, EVP_CIPHER_CTX* ctx, unsigned char* out, QByteArrayView in)
{
    qsizetype done = 0;
    while (done < in.size()) {
        const int n = static_cast<int>(std::min(sliceSize, in.size() - done));
        int written = 0;
        if (update(ctx, out + done, &written, reinterpret_cast<const unsigned char*>(in.data()) + done, n) != 1
            || written != n) {
            return false;
        }
        done += n;
    }
    return true;
}

// A null output pointer tells EVP the bytes are additional data. An empty aad runs no update at
// all.
bool addAad(Update update, EVP_CIPHER_CTX* ctx, QByteArrayView aad)
{
    qsizetype done = 0;
    while (done < aad.size()) {
        const int n = static_cast<int>(std::min(sliceSize, aad.size() - done));
        int written = 0;
        if (update(ctx, nullptr, &written, reinterpret_cast<const unsigned char*>(aad.data()) + done, n) != 1) {
            return false;
        }
        done += n;
    }
    return true;
}

} // namespace

struct AesGcm::Sealer::Context {
    CipherContext ctx;
};

// Order matters: the cipher is set first, then the nonce length, and only then key and nonce. The
// additional data must go in before any plaintext. The && chain stops at the first failure and
// leaves m_ok false.
AesGcm::Sealer::Sealer(const SymmetricKey& key, QByteArrayView aad)
    : m_context(std::make_unique<Context>(Context {CipherContext(EVP_CIPHER_CTX_new())}))
{
    const EVP_CIPHER* cipher = cipherFor(key);
    EVP_CIPHER_CTX* ctx = m_context->ctx.get();
    auto* nonce = reinterpret_cast<unsigned char*>(m_nonce);
    m_ok = cipher && ctx && SecureRandom::fill({nonce, static_cast<std::size_t>(nonceSize)})
        && EVP_EncryptInit_ex(ctx, cipher, nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, nonceSize, nullptr) == 1
        && EVP_EncryptInit_ex(ctx, nullptr, nullptr, key.bytes().data(), nonce) == 1
        && addAad(EVP_EncryptUpdate, ctx, aad);
}

AesGcm::Sealer::~Sealer() = default;

bool AesGcm::Sealer::update(QByteArrayView plaintext, char* out)
{
    // Once an earlier step has failed, m_ok stays false and later pieces are never fed to the
    // context.
    m_ok = m_ok && updateAll(EVP_EncryptUpdate, m_context->ctx.get(), reinterpret_cast<unsigned char*>(out), plaintext);
    return m_ok;
}

bool AesGcm::Sealer::finish(char (&tag)[tagSize])
{
    unsigned char finalBlock[16];
    int finalLength = 0;
    // GCM holds no partial block, so a final call that outputs any bytes counts as failure. The
    // tag can only be read after the final call.
    m_ok = m_ok && EVP_EncryptFinal_ex(m_context->ctx.get(), finalBlock, &finalLength) == 1 && finalLength == 0
        && EVP_CIPHER_CTX_ctrl(m_context->ctx.get(), EVP_CTRL_GCM_GET_TAG, tagSize, tag) == 1;
    return m_ok;
}

bool AesGcm::seal(const SymmetricKey& key, QByteArrayView plaintext, QByteArrayView aad, QByteArray& out)
{
    Sealer sealer(key, aad);
    if (!sealer.ok()) {
        return false;
    }
    // Appends after whatever out already holds. Example: out with 10 bytes and a 5-byte plaintext
    // grows to 43; the nonce sits at 10 to 21, the ciphertext at 22 to 26 and the tag at 27 to 42.
    const qsizetype start = out.size();
    out.resize(start + overhead + plaintext.size());
    char* nonce = out.data() + start;
    char* ciphertext = nonce + nonceSize;
    std::memcpy(nonce, sealer.nonce().data(), nonceSize);
    char tag[tagSize];
    const bool ok = sealer.update(plaintext, ciphertext) && sealer.finish(tag);
    if (!ok) {
        out.truncate(start);
        return false;
    }
    std::memcpy(ciphertext + plaintext.size(), tag, tagSize);
    return true;
}

std::optional<QByteArray> AesGcm::open(const SymmetricKey& key, QByteArrayView box, QByteArrayView aad, qsizetype spare)
{
    const EVP_CIPHER* cipher = cipherFor(key);
    // A box shorter than 28 bytes can't hold a nonce and a tag. An empty ciphertext is allowed.
    if (!cipher || box.size() < overhead) {
        return std::nullopt;
    }
    CipherContext ctx(EVP_CIPHER_CTX_new());
    if (!ctx) {
        return std::nullopt;
    }
    const auto* nonce = reinterpret_cast<const unsigned char*>(box.data());
    const QByteArrayView ciphertext = box.sliced(nonceSize, box.size() - overhead);
    // The tag control takes a non-const pointer but only reads from it when decrypting.
    unsigned char tag[tagSize];
    std::memcpy(tag, box.data() + box.size() - tagSize, tagSize);

    QByteArray plaintext;
    // Reserving first leaves `spare` bytes of capacity after the plaintext once resize sets its
    // length.
    plaintext.reserve(ciphertext.size() + spare);
    plaintext.resize(ciphertext.size());
    unsigned char finalBlock[16];
    int finalLength = 0;
    // The expected tag is set only after all ciphertext is decrypted, and the final call is where
    // it is checked. Until then plaintext holds bytes that are not yet verified.
    const bool ok = EVP_DecryptInit_ex(ctx.get(), cipher, nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, nonceSize, nullptr) == 1
        && EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key.bytes().data(), nonce) == 1
        && addAad(EVP_DecryptUpdate, ctx.get(), aad)
        && updateAll(EVP_DecryptUpdate, ctx.get(), reinterpret_cast<unsigned char*>(plaintext.data()), ciphertext)
        && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, tagSize, tag) == 1
        && EVP_DecryptFinal_ex(ctx.get(), finalBlock, &finalLength) == 1 && finalLength == 0;
    if (!ok) {
        // Never hand out, or leave behind, bytes that didn't authenticate.
        Secrets::wipe(plaintext);
        return std::nullopt;
    }
    return plaintext;
}

bool AesGcm::openInPlace(const SymmetricKey& key, QByteArray& data, qsizetype boxStart, QByteArrayView aad)
{
    const EVP_CIPHER* cipher = cipherFor(key);
    CipherContext ctx(cipher ? EVP_CIPHER_CTX_new() : nullptr);
    const qsizetype boxSize = data.size() - boxStart;
    // A negative boxStart is rejected here, before it is used as an offset. Every failure wipes
    // the whole buffer, not just the box.
    if (!ctx || boxStart < 0 || boxSize < overhead) {
        Secrets::wipe(data);
        data.clear();
        return false;
    }
    // Read before anything is written: the additional data may lie in front of the box.
    unsigned char nonce[nonceSize];
    unsigned char tag[tagSize];
    std::memcpy(nonce, data.constData() + boxStart, nonceSize);
    std::memcpy(tag, data.constData() + data.size() - tagSize, tagSize);
    // Example: 150 bytes with boxStart 100 give a 50-byte box and 22 bytes of text starting at
    // offset 112.
    const qsizetype textSize = boxSize - overhead;
    auto* text = reinterpret_cast<unsigned char*>(data.data()) + boxStart + nonceSize;
    unsigned char finalBlock[16];
    int finalLength = 0;
    // GCM decrypts a buffer onto itself.
    const bool ok = EVP_DecryptInit_ex(ctx.get(), cipher, nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, nonceSize, nullptr) == 1
        && EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key.bytes().data(), nonce) == 1
        && addAad(EVP_DecryptUpdate, ctx.get(), aad)
        && updateAll(EVP_DecryptUpdate, ctx.get(), text, QByteArrayView(text, textSize))
        && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, tagSize, tag) == 1
        && EVP_DecryptFinal_ex(ctx.get(), finalBlock, &finalLength) == 1 && finalLength == 0;
    if (!ok) {
        Secrets::wipe(data);
        data.clear();
        return false;
    }
    // memmove rather than memcpy, because the text moves toward the front and may overlap where it
    // lay.
    std::memmove(data.data(), text, static_cast<std::size_t>(textSize));
    data.resize(textSize);
    return true;
}

} // namespace tobaru
