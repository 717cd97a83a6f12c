// Files made by an independent implementation (tools/make_crypto_fixtures.py) must read exactly as
// its manifest says: our envelope and older-layout readers against Python's hashlib and
// cryptography.

#include "store/LegacyCrypto.h"
#include "store/LibraryCrypto.h"
#include "store/LibraryCryptoError.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

using namespace tobaru;

namespace
{

// Opens the named file under the crypto fixtures directory. A file that cannot be opened records a
// non-fatal failure and yields an empty array, so the remaining cases still run, each against
// empty data.
QByteArray readFixture(const QString& name)
{
    QFile file(QStringLiteral(TOBARU_FIXTURES_DIR "/crypto/") + name);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "missing fixture " << name.toStdString();
        return {};
    }
    return file.readAll();
}

// Decodes the entry's keyHex field. When fromBytes yields no key for that byte count, this throws
// std::runtime_error. run() does not catch that type, so it ends the whole test rather than
// failing one case.
SymmetricKey keyFromHex(const QJsonObject& entry)
{
    const auto key = SymmetricKey::fromBytes(QByteArray::fromHex(entry.value("keyHex").toString().toLatin1()));
    if (!key) {
        throw std::runtime_error("fixture key of an AES size expected");
    }
    return *key;
}

// What an operation came to: "ok" with its plaintext, "true"/"false", or the error's case name.
struct Outcome {
    std::string result;
    QByteArray plaintext;
    std::optional<PasswordKey> key;
    QString message;
};

// Turns a LibraryCryptoError into an Outcome carrying what() as the result and message() as the
// text. Any other exception passes through unchanged.
Outcome run(const std::function<Outcome()>& op)
{
    try {
        return op();
    } catch (const LibraryCryptoError& error) {
        return Outcome {error.what(), {}, std::nullopt, error.message()};
    }
}

} // namespace

TEST(CryptoFixtures, EveryFileReadsAsTheIndependentImplementationSays)
{
    // The manifest holds a "cases" array and a "plaintext" entry naming the file that most cases
    // should decrypt to.
    const QJsonObject manifest = QJsonDocument::fromJson(readFixture("manifest.json")).object();
    const QJsonArray cases = manifest.value("cases").toArray();
    ASSERT_FALSE(cases.isEmpty());
    // This shared expected plaintext is used by every case that gives no inline plaintext of its
    // own.
    const QByteArray libraryJson = readFixture(manifest.value("plaintext").toString());

    for (const QJsonValue& value : cases) {
        const QJsonObject entry = value.toObject();
        const QString op = entry.value("op").toString();
        const std::string expect = entry.value("expect").toString().toStdString();
        // Every failure inside this iteration is tagged with the case's name, operation and file.
        SCOPED_TRACE(entry.value("name").toString().toStdString() + " (" + op.toStdString() + ", "
            + entry.value("file").toString().toStdString() + ")");
        const QByteArray data = readFixture(entry.value("file").toString());
        const QString password = entry.value("password").toString();

        // Dispatches on the manifest's op string. Each branch builds its own Outcome, and errors
        // from the readers become Outcomes through run().
        const Outcome outcome = run([&]() -> Outcome {
            if (op == "decryptPassword") {
                auto decrypted = LibraryCrypto::decrypt(data, password);
                return Outcome {"ok", decrypted.plaintext, decrypted.key, {}};
            }
            if (op == "decryptKey") {
                // Takes the header from the file itself and the key from the manifest, so password
                // derivation is skipped and only decryption with a known key is tested.
                const PasswordKey key {LibraryCrypto::header(data), keyFromHex(entry)};
                return Outcome {"ok", LibraryCrypto::decrypt(data, key), key, {}};
            }
            if (op == "legacyKey") {
                return Outcome {"ok", LegacyCrypto::decrypt(data, keyFromHex(entry)), std::nullopt, {}};
            }
            if (op == "legacyPassphrase") {
                return Outcome {"ok", LegacyCrypto::decrypt(data, password), std::nullopt, {}};
            }
            if (op == "hasRecovery") {
                // Reported as the strings "true" or "false" so it compares with expect the same
                // way as every other result.
                return Outcome {LegacyCrypto::hasRecoveryPassphrase(data) ? "true" : "false", {}, std::nullopt, {}};
            }
            throw std::runtime_error("unknown fixture operation");
        });

        EXPECT_EQ(outcome.result, expect);
        // Plaintext is compared only when both sides are "ok". A differing result has already been
        // reported just above.
        if (outcome.result == "ok" && expect == "ok") {
            const QByteArray wanted
                = entry.contains("plaintext") ? entry.value("plaintext").toString().toUtf8() : libraryJson;
            EXPECT_EQ(outcome.plaintext, wanted);
            // The legacy operations return no key, so this check applies only to the two envelope
            // operations.
            if (entry.contains("keyHex") && outcome.key) {
                // The key handed back for later saves is the one the other implementation derived.
                EXPECT_EQ(outcome.key->key, keyFromHex(entry));
                EXPECT_EQ(outcome.key->header, LibraryCrypto::header(data));
            }
        }
        // A legacyKeyUnavailable error must carry exactly the text of differentKeyMessage().
        if (outcome.result == "legacyKeyUnavailable") {
            EXPECT_EQ(outcome.message, LegacyCrypto::differentKeyMessage());
        }
    }
}

// The format is judged from the file's leading bytes alone. A file holding nothing but the magic
// still counts as a password envelope, while one with altered magic is taken for plaintext.
TEST(CryptoFixtures, FormatIsToldByTheMagic)
{
    EXPECT_EQ(LibraryCrypto::format(readFixture("envelope-valid.bin")), LibraryCrypto::Format::password);
    EXPECT_EQ(LibraryCrypto::format(readFixture("envelope-magic-only.bin")), LibraryCrypto::Format::password);
    EXPECT_EQ(LibraryCrypto::format(readFixture("legacy-v1.bin")), LibraryCrypto::Format::legacyV1);
    EXPECT_EQ(LibraryCrypto::format(readFixture("legacy-v2-slot.bin")), LibraryCrypto::Format::legacyV2);
    EXPECT_EQ(LibraryCrypto::format(readFixture("plaintext.json")), LibraryCrypto::Format::plaintext);
    EXPECT_EQ(LibraryCrypto::format(readFixture("envelope-tampered-magic.bin")), LibraryCrypto::Format::plaintext);
}

TEST(CryptoFixtures, OurHeaderForTheSameSaltIsByteForByteTheFixtures)
{
    // Both slash forms read alike; ours writes the escaped one, as files always had it.
    const QByteArray escaped = readFixture("envelope-slash-escaped.bin");
    // The header parsed from the escaped-slash file must equal the one parsed from the plain-slash
    // file.
    const PasswordHeader header = LibraryCrypto::header(escaped);
    EXPECT_EQ(header, LibraryCrypto::header(readFixture("envelope-slash-plain.bin")));
    const QByteArray json = header.toJson();
    EXPECT_TRUE(json.contains("\\/"));
    // The serialized header must match the file's bytes starting at offset 16, so writing this
    // header reproduces the fixture byte for byte.
    EXPECT_EQ(escaped.mid(16, json.size()), json);
}
