/*
 * Writes and reads the password envelope. envelopeHead lays out the magic, the length and the
 * header JSON, and both encrypt paths seal the plaintext with that head as the additional data.
 * Reading goes through parse, which checks the magic, the framing and the header. Then open or
 * decryptInPlace compares the file's header with the key's and throws wrongPassword on a mismatch
 * or a failed tag. format only looks at the leading magic.
 */
#include "LibraryCrypto.h"

#include "AesGcm.h"
#include "HeaderFraming.h"
#include "LegacyCrypto.h"
#include "LibraryCryptoError.h"
#include "LibraryFiles.h"

namespace tobaru
{

LibraryCrypto::Format LibraryCrypto::format(QByteArrayView data)
{
    if (data.startsWith(magic)) {
        return Format::password;
    }
    if (data.startsWith(LegacyCrypto::magicV1)) {
        return Format::legacyV1;
    }
    if (data.startsWith(LegacyCrypto::magicV2)) {
        return Format::legacyV2;
    }
    // No magic is a prefix of another, so the order of the checks doesn't matter. A truncated file
    // still reports its format here.
    return Format::plaintext;
}

QByteArray LibraryCrypto::envelopeHead(const PasswordKey& key)
{
    const QByteArray header = key.header.toJson();
    QByteArray head;
    head.reserve(magic.size() + HeaderFraming::lengthSize + header.size());
    head += magic;
    // The length written counts the header JSON bytes alone, which is what split reads back.
    HeaderFraming::appendLength(head, static_cast<std::uint32_t>(header.size()));
    head += header;
    return head;
}

QByteArray LibraryCrypto::encrypt(QByteArrayView plaintext, const PasswordKey& key)
{
    const QByteArray head = envelopeHead(key);
    QByteArray out;
    out.reserve(head.size() + AesGcm::overhead + plaintext.size());
    out += head;
    // The head is both the start of the output and the authenticated data, so the stored prefix is
    // exactly what the tag covers.
    if (!AesGcm::seal(key.key, plaintext, head, out)) {
        throw LibraryCryptoError::encryptionFailed();
    }
    return out;
}

void LibraryCrypto::encrypt(const ByteSource& source, const PasswordKey& key, const ByteSink& sink)
{
    const QByteArray head = envelopeHead(key);
    AesGcm::Sealer sealer(key.key, head);
    if (!sealer.ok()) {
        throw LibraryCryptoError::encryptionFailed();
    }
    // The head and the nonce go out before any ciphertext, giving the same layout as the one-shot
    // encrypt.
    sink(head);
    sink(sealer.nonce());
    QByteArray ciphertext;
    source([&](QByteArrayView piece) {
        // The buffer only grows and is reused across pieces. With pieces of 64 KiB and then 1 KiB,
        // it stays at 64 KiB and only the first 1 KiB is sent the second time.
        if (ciphertext.size() < piece.size()) {
            ciphertext.resize(piece.size());
        }
        if (!sealer.update(piece, ciphertext.data())) {
            throw LibraryCryptoError::encryptionFailed();
        }
        sink(ciphertext.first(piece.size()));
    });
    char tag[AesGcm::tagSize];
    if (!sealer.finish(tag)) {
        throw LibraryCryptoError::encryptionFailed();
    }
    // The tag goes out last. An exception from the source, the sink or the sealer leaves the sink
    // holding an envelope without a tag.
    sink(QByteArrayView(tag, AesGcm::tagSize));
}

LibraryCrypto::Parsed LibraryCrypto::parse(QByteArrayView data)
{
    if (!data.startsWith(magic)) {
        throw LibraryCryptoError::notEncrypted();
    }
    const auto split = HeaderFraming::split(data, magic.size(), maxHeaderLength);
    if (!split) {
        throw LibraryCryptoError::damaged();
    }
    auto header = PasswordHeader::fromJson(split->header);
    // A header that parses but fails isValid counts as damage, not as a wrong password.
    if (!header || !header->isValid()) {
        throw LibraryCryptoError::damaged();
    }
    return Parsed {std::move(*header), split->authenticated, split->body};
}

QByteArray LibraryCrypto::decrypt(QByteArrayView data, const PasswordKey& key)
{
    return open(parse(data), key);
}

QByteArray LibraryCrypto::open(const Parsed& parsed, const PasswordKey& key)
{
    // A key made for another salt or count is a wrong password; no AES work for it.
    if (!(parsed.header == key.header)) {
        throw LibraryCryptoError::wrongPassword();
    }
    auto plaintext = AesGcm::open(key.key, parsed.body, parsed.authenticated, LibraryFiles::readerPadding);
    if (!plaintext) {
        throw LibraryCryptoError::wrongPassword();
    }
    return std::move(*plaintext);
}

LibraryCrypto::Decrypted LibraryCrypto::decrypt(QByteArrayView data, const QString& password)
{
    const Parsed parsed = parse(data);
    // Deriving with the file's own header makes open's header comparison pass, so only the tag
    // decides.
    PasswordKey key = PasswordKey::derive(password, parsed.header);
    QByteArray plaintext = open(parsed, key);
    return Decrypted {std::move(plaintext), std::move(key)};
}

QByteArray LibraryCrypto::decryptInPlace(QByteArray data, const PasswordKey& key)
{
    const Parsed parsed = parse(data);
    if (!(parsed.header == key.header)) {
        throw LibraryCryptoError::wrongPassword();
    }
    // parse's views point into data's buffer, so the pointer difference gives the offset of the
    // sealed box.
    const qsizetype boxStart = parsed.body.data() - data.constData();
    const QByteArrayView authenticated(data.constData(), parsed.authenticated.size());
    if (!AesGcm::openInPlace(key.key, data, boxStart, authenticated)) {
        throw LibraryCryptoError::wrongPassword();
    }
    return data;
}

// This runs the full parse, so a damaged envelope throws here rather than returning a header.
PasswordHeader LibraryCrypto::header(QByteArrayView data)
{
    return parse(data).header;
}

} // namespace tobaru
