// Unlocking derives the key once: our derivation should cost no more than 1.2 times a plain
// PKCS5_PBKDF2_HMAC call. Sealing and opening a 90 MB library should run at 1 GB/s or more.

#include "store/LibraryCrypto.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <array>
#include <chrono>

using namespace tobaru;

namespace
{

// A fixed password and salt give both derivations identical input on every run.
const QString password = QStringLiteral("correct horse battery staple");
const QByteArray salt = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");
constexpr qsizetype librarySize = 90 * 1000 * 1000;

QByteArray largeLibrary()
{
    const QByteArray row = QByteArrayLiteral(
        "{\"accountID\":\"6F9619FF-8B86-D011-B42D-00C04FC964FF\",\"amount\":-42.17,\"payee\":\"Corner Grocery\"},");
    QByteArray out;
    out.reserve(librarySize);
    while (out.size() + row.size() <= librarySize) {
        out += row;
    }
    out += QByteArray(librarySize - out.size(), ' ');
    return out;
}

const PasswordKey& benchKey()
{
    // Derived once, at the minimum iteration count, on the first call; seal and open reuse it.
    static const PasswordKey key = PasswordKey::newKey(password, PasswordHeader::minIterations);
    return key;
}

// Each iteration times a plain PKCS5_PBKDF2_HMAC call and ours side by side, so machine load
// weighs on both alike; the reported time is ours, plain_ms and ratio compare.
void BM_PasswordKeyDerivation(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const QByteArray utf8 = password.toUtf8();
    std::array<unsigned char, 32> out {};
    double plainSeconds = 0;
    double ourSeconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        // The same password bytes, salt, iteration count, SHA-256 and 32-byte output as the
        // derivation timed below.
        PKCS5_PBKDF2_HMAC(utf8.constData(), static_cast<int>(utf8.size()),
            reinterpret_cast<const unsigned char*>(salt.constData()), static_cast<int>(salt.size()),
            static_cast<int>(LibraryCrypto::defaultIterations), EVP_sha256(), static_cast<int>(out.size()), out.data());
        benchmark::DoNotOptimize(out);
        const auto middle = Clock::now();
        benchmark::DoNotOptimize(PasswordKey::pbkdf2(password, salt, LibraryCrypto::defaultIterations));
        const auto end = Clock::now();
        const double ours = std::chrono::duration<double>(end - middle).count();
        plainSeconds += std::chrono::duration<double>(middle - start).count();
        ourSeconds += ours;
        // With UseManualTime, the reported time per iteration is ours alone; the plain call's time
        // only feeds the counters.
        state.SetIterationTime(ours);
    }
    // The mean plain time per iteration, in milliseconds.
    state.counters["plain_ms"] = benchmark::Counter(plainSeconds * 1000 / static_cast<double>(state.iterations()));
    // Totals over all iterations; a value above 1 means ours took longer.
    state.counters["ratio"] = benchmark::Counter(ourSeconds / plainSeconds);
}
BENCHMARK(BM_PasswordKeyDerivation)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);

void BM_SealLibrary(benchmark::State& state)
{
    const QByteArray library = largeLibrary();
    for (auto _ : state) {
        benchmark::DoNotOptimize(LibraryCrypto::encrypt(library, benchKey()));
    }
    // Counted in plaintext bytes: iterations × 90,000,000.
    state.SetBytesProcessed(state.iterations() * library.size());
}
BENCHMARK(BM_SealLibrary)->Unit(benchmark::kMillisecond);

void BM_OpenLibrary(benchmark::State& state)
{
    // Sealed once, outside the loop, so each iteration decrypts the same ciphertext.
    const QByteArray sealed = LibraryCrypto::encrypt(largeLibrary(), benchKey());
    for (auto _ : state) {
        benchmark::DoNotOptimize(LibraryCrypto::decrypt(sealed, benchKey()));
    }
    // Uses the plaintext size, not the ciphertext's, so the figure matches BM_SealLibrary's.
    state.SetBytesProcessed(state.iterations() * librarySize);
}
BENCHMARK(BM_OpenLibrary)->Unit(benchmark::kMillisecond);

} // namespace
