// Any bytes given to the readers of the encrypted layouts end in plaintext or a LibraryCryptoError,
// never a crash or a read out of bounds. Key derivation is kept to the cheapest count a file may
// carry, so the fuzzer keeps its pace.

#include "store/HeaderFraming.h"
#include "store/LegacyCrypto.h"
#include "store/LibraryCrypto.h"
#include "store/LibraryCryptoError.h"

#include <QString>

#include <cstddef>
#include <cstdint>

using namespace tobaru;

namespace
{

template <typename Op> void guarded(Op op)
{
    try {
        op();
    } catch (const LibraryCryptoError&) {
    }
}

const SymmetricKey& fixedKey()
{
    static const SymmetricKey key = *SymmetricKey::fromBytes(QByteArray(32, '\x42'));
    return key;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const QByteArray data(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size));
    (void)LibraryCrypto::format(data);

    guarded([&] {
        const PasswordHeader header = LibraryCrypto::header(data);
        if (PasswordHeader::fromJson(header.toJson()) != header) {
            __builtin_trap();
        }
        // A key for the file's own header takes the body through the AES path.
        (void)LibraryCrypto::decrypt(data, PasswordKey {header, fixedKey()});
        if (header.iterations == PasswordHeader::minIterations) {
            (void)LibraryCrypto::decrypt(data, QStringLiteral("password"));
        }
    });

    (void)LegacyCrypto::hasRecoveryPassphrase(data);
    guarded([&] { (void)LegacyCrypto::decrypt(data, fixedKey()); });
    if (data.startsWith(LegacyCrypto::magicV2)) {
        const auto split = HeaderFraming::split(data, LegacyCrypto::magicV2.size(), LegacyCrypto::maxHeaderLength);
        const auto header = split ? LegacyCrypto::V2Header::fromJson(split->header) : std::nullopt;
        const bool cheap
            = !header || !header->passphrase || header->passphrase->iterations == PasswordHeader::minIterations;
        if (cheap) {
            guarded([&] { (void)LegacyCrypto::decrypt(data, QStringLiteral("passphrase")); });
        }
    } else {
        guarded([&] { (void)LegacyCrypto::decrypt(data, QStringLiteral("passphrase")); });
    }
    return 0;
}
