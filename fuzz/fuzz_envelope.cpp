// Any bytes given to the readers of the encrypted layouts end in plaintext or a LibraryCryptoError,
// never a crash or a read out of bounds. Key derivation is kept to the cheapest count a file may
// carry, and even that costs milliseconds: the reading and opening around it are what can go
// wrong, so only one input in 64 (chosen by its bytes, so a run repeats) pays for it and the
// fuzzer keeps its pace.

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

// FNV-1a over the input.
bool derivesKeys(const std::uint8_t* bytes, std::size_t size)
{
    std::uint32_t hash = 2166136261u;
    for (std::size_t i = 0; i < size; ++i) {
        hash = (hash ^ bytes[i]) * 16777619u;
    }
    return (hash & 63) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const QByteArray data(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size));
    const bool derive = derivesKeys(bytes, size);
    (void)LibraryCrypto::format(data);

    guarded([&] {
        const PasswordHeader header = LibraryCrypto::header(data);
        if (PasswordHeader::fromJson(header.toJson()) != header) {
            __builtin_trap();
        }
        // A key for the file's own header takes the body through the AES path.
        (void)LibraryCrypto::decrypt(data, PasswordKey {header, fixedKey()});
        if (derive && header.iterations == PasswordHeader::minIterations) {
            (void)LibraryCrypto::decrypt(data, QStringLiteral("password"));
        }
    });

    (void)LegacyCrypto::hasRecoveryPassphrase(data);
    guarded([&] { (void)LegacyCrypto::decrypt(data, fixedKey()); });
    if (data.startsWith(LegacyCrypto::magicV2)) {
        const auto split = HeaderFraming::split(data, LegacyCrypto::magicV2.size(), LegacyCrypto::maxHeaderLength);
        const auto header = split ? LegacyCrypto::V2Header::fromJson(split->header) : std::nullopt;
        const bool cheap = !header || !header->passphrase
            || (derive && header->passphrase->iterations == PasswordHeader::minIterations);
        if (cheap) {
            guarded([&] { (void)LegacyCrypto::decrypt(data, QStringLiteral("passphrase")); });
        }
    } else {
        guarded([&] { (void)LegacyCrypto::decrypt(data, QStringLiteral("passphrase")); });
    }
    return 0;
}
