/*
 * Tests the password-based envelope and its parts: its byte layout, whole and piecewise sealing,
 * the error each kind of damage gives, in-place opening, key matching, header validity and JSON,
 * strict Base64, format detection by magic, error messages and accepted key sizes. A single
 * PasswordKey is derived in SetUpTestSuite, so the PBKDF2 iterations are paid once, and all
 * fixture tests share it through key(). The tests read an envelope as a 12-byte magic, a 4-byte
 * header length, the header JSON, then nonce, ciphertext and tag.
 */
#include "store/LibraryCrypto.h"
#include "store/CryptoJson.h"
#include "store/LibraryCryptoError.h"

#include <gtest/gtest.h>

#include <set>

using namespace tobaru;

namespace
{

// Tests derive with the lowest count a file may carry; new keys use LibraryCrypto::defaultIterations.
constexpr std::int64_t testIterations = PasswordHeader::minIterations;

// Returns what() of a LibraryCryptoError, which the tests compare with names such as "damaged", or
// "no error" if op returns. Any other exception propagates.
std::string errorOf(const std::function<void()>& op)
{
    try {
        op();
    } catch (const LibraryCryptoError& error) {
        return error.what();
    }
    return "no error";
}

class LibraryCryptoTest : public ::testing::Test
{
protected:
    // Deriving once per suite rather than per test keeps the PBKDF2 work to a single run.
    static void SetUpTestSuite() { s_key = PasswordKey::newKey(QStringLiteral("hunter2 ünïcode"), testIterations); }
    static void TearDownTestSuite() { s_key.reset(); }
    static const PasswordKey& key() { return *s_key; }

    const QByteArray plaintext = QByteArrayLiteral("{\"accounts\":[],\"version\":1}");

private:
    // An optional lets the key be created at suite setup and released at teardown.
    static inline std::optional<PasswordKey> s_key;
};

} // namespace

TEST_F(LibraryCryptoTest, SealedEnvelopeHasTheDocumentedShapeAndOpens)
{
    // Header size depends on the salt's Base64: each / is written as \/, one byte longer, hence
    // the count added to 93.
    const QByteArray header = key().header.toJson();
    // 95 bytes for a new key's 1,000,000; this key's count has two digits fewer.
    EXPECT_EQ(header.size(), 93 + header.count("\\/"));
    // The header's keys appear in alphabetical order.
    EXPECT_TRUE(header.startsWith("{\"iterations\":10000,\"kdf\":\"PBKDF2-HMAC-SHA256\",\"salt\":\""));
    EXPECT_TRUE(header.endsWith("\",\"version\":3}"));

    const QByteArray sealed = LibraryCrypto::encrypt(plaintext, key());
    EXPECT_TRUE(sealed.startsWith("TOBARU-ENC-3"));
    // 44 bytes of overhead: the 12-byte magic and the 4-byte length make 16, and nonce plus tag
    // add 28.
    EXPECT_EQ(sealed.size(), 44 + header.size() + plaintext.size());
    // Bytes 12 to 15 hold the header length as four big-endian bytes: a 93-byte header gives
    // 0000005d.
    EXPECT_EQ(sealed.mid(12, 4), QByteArray::fromHex(QByteArray::number(header.size(), 16).rightJustified(8, '0')));
    EXPECT_EQ(sealed.mid(16, header.size()), header);
    EXPECT_EQ(LibraryCrypto::decrypt(sealed, key()), plaintext);
    // header() reads the header back from the envelope without the key.
    EXPECT_EQ(LibraryCrypto::header(sealed), key().header);

    const QByteArray again = LibraryCrypto::encrypt(plaintext, key());
    EXPECT_NE(again, sealed) << "every encryption takes a fresh nonce";
    EXPECT_EQ(LibraryCrypto::decrypt(again, key()), plaintext);

    // Opening with the password derives the key from the stored header and returns it with the
    // plaintext, equal to the suite's key.
    const auto decrypted = LibraryCrypto::decrypt(sealed, QStringLiteral("hunter2 ünïcode"));
    EXPECT_EQ(decrypted.plaintext, plaintext);
    EXPECT_EQ(decrypted.key, key());
}

// Sealed a piece at a time (the plaintext and the envelope never whole), the envelope is the
// one encrypt() makes but for its fresh nonce and what that decides: same head, same length, and
// it opens to the same plaintext, also split at odd places and with empty pieces.
TEST_F(LibraryCryptoTest, SealingInPiecesMakesTheSameEnvelope)
{
    // 5000 copies of the 27-byte plaintext give 135,000 bytes. That is still below the 1 MiB piece
    // size, so that size sends each text in one piece.
    QByteArray longer;
    for (int i = 0; i < 5000; ++i) {
        longer += plaintext;
    }
    for (const QByteArray& text : {QByteArray(), plaintext, longer}) {
        for (const qsizetype pieceBytes : {qsizetype(1), qsizetype(17), qsizetype(1) << 20}) {
            SCOPED_TRACE(pieceBytes);
            QByteArray sealed;
            int pieces = 0;
            LibraryCrypto::encrypt(
                [&](const ByteSink& sink) {
                    // An empty piece comes first, to show the sealer tolerates it.
                    sink(QByteArrayView());
                    for (qsizetype at = 0; at < text.size(); at += pieceBytes) {
                        // The final piece is shorter when the text doesn't divide evenly.
                        sink(QByteArrayView(text).sliced(at, std::min(pieceBytes, text.size() - at)));
                    }
                },
                key(),
                [&](QByteArrayView piece) {
                    ++pieces;
                    sealed.append(piece);
                });
            const QByteArray whole = LibraryCrypto::encrypt(text, key());
            // head is the magic, the length and the header, everything before the nonce. Only the
            // nonce and what it decides may differ from the whole-envelope result.
            const qsizetype head = whole.size() - text.size() - 28;
            EXPECT_EQ(sealed.size(), whole.size());
            EXPECT_EQ(sealed.first(head), whole.first(head));
            EXPECT_EQ(LibraryCrypto::decrypt(sealed, key()), text);
            // The sink must be called more often than there are full input pieces: at least 28
            // times for 27 one-byte pieces, and at least once for an empty text.
            EXPECT_GT(pieces, text.size() / pieceBytes);
        }
    }
    // A failing source stops the sealing with its own error.
    EXPECT_EQ(errorOf([&] {
        LibraryCrypto::encrypt(
            [](const ByteSink&) { throw LibraryCryptoError::damaged(); }, key(), [](QByteArrayView) {});
    }),
        LibraryCryptoError::damaged().what());
}

TEST_F(LibraryCryptoTest, EveryAlteredByteIsRefusedWithTheErrorOfItsRegion)
{
    const QByteArray sealed = LibraryCrypto::encrypt(plaintext, key());
    const qsizetype headerEnd = 16 + key().header.toJson().size();
    for (qsizetype i = 0; i < sealed.size(); ++i) {
        QByteArray altered = sealed;
        // XOR with 0x20 flips one bit in each byte in turn.
        altered[i] = static_cast<char>(altered[i] ^ 0x20);
        const std::string error = errorOf([&] { LibraryCrypto::decrypt(altered, key()); });
        SCOPED_TRACE(i);
        // A change inside the magic makes the data not encrypted at all. In the length or header
        // JSON either damaged or wrongPassword is accepted, and any later byte must fail the
        // decryption as wrongPassword.
        if (i < 12) {
            EXPECT_EQ(error, "notEncrypted");
        } else if (i < headerEnd) {
            EXPECT_TRUE(error == "damaged" || error == "wrongPassword") << error;
        } else {
            EXPECT_EQ(error, "wrongPassword");
        }
    }
}

TEST_F(LibraryCryptoTest, DecryptingInPlaceOpensTheSameAndRefusesTheSame)
{
    const QByteArray sealed = LibraryCrypto::encrypt(plaintext, key());
    // The constData and size constructor makes a deep copy, so decryptInPlace gets its own buffer
    // and sealed stays intact for later cases.
    QByteArray opened = LibraryCrypto::decryptInPlace(QByteArray(sealed.constData(), sealed.size()), key());
    EXPECT_EQ(opened, plaintext);
    // The room the envelope took stays behind the plaintext, for the JSON reader.
    EXPECT_GE(opened.capacity() - opened.size(), 64);

    // The nonce, the ciphertext and the tag.
    const qsizetype nonce = 16 + key().header.toJson().size();
    for (const qsizetype at : {nonce, sealed.size() - 30, sealed.size() - 1}) {
        QByteArray altered(sealed.constData(), sealed.size());
        // Flipping only the lowest bit is enough to fail authentication.
        altered[at] = static_cast<char>(altered[at] ^ 0x01);
        EXPECT_EQ(errorOf([&] { LibraryCrypto::decryptInPlace(altered, key()); }), "wrongPassword") << at;
    }
    const PasswordKey other = PasswordKey::newKey(QStringLiteral("other"), testIterations);
    // A key derived from another password opens nothing and reports wrongPassword.
    EXPECT_EQ(errorOf([&] { LibraryCrypto::decryptInPlace(sealed, other); }), "wrongPassword");
    // Plain JSON input has no magic, so it is refused as notEncrypted.
    EXPECT_EQ(errorOf([&] { LibraryCrypto::decryptInPlace(plaintext, key()); }), "notEncrypted");
}

TEST_F(LibraryCryptoTest, KeyForAnotherHeaderIsAWrongPasswordWithoutOpening)
{
    const QByteArray sealed = LibraryCrypto::encrypt(plaintext, key());
    PasswordKey otherSalt = key();
    // One changed salt bit, or one more iteration, means the key belongs to a different header
    // than the one stored, and that alone gives wrongPassword.
    otherSalt.header.salt[0] = static_cast<char>(otherSalt.header.salt[0] ^ 1);
    EXPECT_EQ(errorOf([&] { LibraryCrypto::decrypt(sealed, otherSalt); }), "wrongPassword");
    PasswordKey otherCount = key();
    otherCount.header.iterations += 1;
    EXPECT_EQ(errorOf([&] { LibraryCrypto::decrypt(sealed, otherCount); }), "wrongPassword");
}

TEST_F(LibraryCryptoTest, MatchesOnlyItsOwnPassword)
{
    EXPECT_TRUE(key().matches(QStringLiteral("hunter2 ünïcode")));
    // The same text in decomposed form derives the same key.
    EXPECT_TRUE(key().matches(QStringLiteral("hunter2 ünïcode").normalized(QString::NormalizationForm_D)));
    EXPECT_FALSE(key().matches(QStringLiteral("hunter2 unicode")));
    // An empty password doesn't match.
    EXPECT_FALSE(key().matches(QString()));
    PasswordKey invalid = key();
    // Once the key's header is invalid, here through version 2, matches() is false even for the
    // right password.
    invalid.header.version = 2;
    EXPECT_FALSE(invalid.matches(QStringLiteral("hunter2 ünïcode")));
}

TEST(PasswordKey, NewKeysTakeAFreshSaltAndOnlyBoundedCounts)
{
    const PasswordKey a = PasswordKey::newKey(QStringLiteral("pw"), testIterations);
    const PasswordKey b = PasswordKey::newKey(QStringLiteral("pw"), testIterations);
    // New salts are 16 bytes.
    EXPECT_EQ(a.header.salt.size(), 16);
    EXPECT_TRUE(a.header.isValid());
    EXPECT_NE(a.header.salt, b.header.salt);
    // Two keys from the same password differ because each takes its own salt.
    EXPECT_FALSE(a == b);
    EXPECT_EQ(LibraryCrypto::defaultIterations, 1'000'000);

    // Counts just outside 10,000 to 10,000,000 are refused with damaged rather than derived.
    EXPECT_EQ(errorOf([] { PasswordKey::newKey(QStringLiteral("pw"), 9'999); }), "damaged");
    EXPECT_EQ(errorOf([] { PasswordKey::newKey(QStringLiteral("pw"), 10'000'001); }), "damaged");
    PasswordHeader bad = a.header;
    // The KDF name is compared case-sensitively.
    bad.kdf = QStringLiteral("pbkdf2-hmac-sha256");
    EXPECT_EQ(errorOf([&] { PasswordKey::derive(QStringLiteral("pw"), bad); }), "damaged");
    // Deriving again from the same password and header reproduces the key exactly.
    EXPECT_EQ(PasswordKey::derive(QStringLiteral("pw"), a.header), a);
}

TEST(PasswordKey, Pbkdf2MatchesAPublishedVector)
{
    // RFC 7914, section 11: PBKDF2-HMAC-SHA256("passwd", "salt", 1), first 32 bytes.
    const SymmetricKey key = PasswordKey::pbkdf2(QStringLiteral("passwd"), "salt", 1);
    // Compares the first 32 derived bytes as hex with the published value.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(key.bytes().data()), 32).toHex(),
        "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc");
}

TEST(PasswordHeader, ValidityBounds)
{
    struct Case {
        std::int64_t version;
        const char* kdf;
        std::int64_t iterations;
        qsizetype saltSize;
        bool valid;
    };
    const Case cases[] = {
        {3, "PBKDF2-HMAC-SHA256", 10'000, 16, true},
        {3, "PBKDF2-HMAC-SHA256", 10'000'000, 64, true},
        {3, "PBKDF2-HMAC-SHA256", 9'999, 16, false},
        {3, "PBKDF2-HMAC-SHA256", 10'000'001, 16, false},
        {3, "PBKDF2-HMAC-SHA256", 10'000, 15, false},
        {3, "PBKDF2-HMAC-SHA256", 10'000, 65, false},
        {2, "PBKDF2-HMAC-SHA256", 10'000, 16, false},
        {4, "PBKDF2-HMAC-SHA256", 10'000, 16, false},
        {3, "pbkdf2-hmac-sha256", 10'000, 16, false},
        {3, "", 10'000, 16, false},
    };
    for (const Case& c : cases) {
        const PasswordHeader header {c.version, QString::fromLatin1(c.kdf), c.iterations, QByteArray(c.saltSize, 'x')};
        EXPECT_EQ(header.isValid(), c.valid) << c.version << " " << c.kdf << " " << c.iterations << " " << c.saltSize;
    }
}

TEST(PasswordHeader, JsonRoundTripKeepsEveryField)
{
    // Bytes whose Base64 holds slashes and pluses.
    const PasswordHeader header {
        3, PasswordHeader::pbkdf2, 1'000'000, QByteArray::fromBase64("//+/+/8AAQID//+/+/8AAQID")};
    // Each / in the Base64 salt is written as \/ while + stays as is. fromJson undoes this and
    // yields an equal header.
    const QByteArray json = header.toJson();
    EXPECT_EQ(json,
        "{\"iterations\":1000000,\"kdf\":\"PBKDF2-HMAC-SHA256\",\"salt\":\"\\/\\/+\\/+\\/8AAQID\\/\\/+\\/+\\/"
        "8AAQID\",\"version\":3}");
    EXPECT_EQ(PasswordHeader::fromJson(json), header);
}

TEST(CryptoJson, Base64IsStrict)
{
    // Only the standard alphabet is accepted, padded to a multiple of four, with no whitespace and
    // no data after padding. An empty text decodes to empty bytes.
    const std::pair<const char*, std::optional<QByteArray>> cases[] = {
        {"", QByteArray()},
        {"QQ==", QByteArray("A")},
        {"QUI=", QByteArray("AB")},
        {"QUJD", QByteArray("ABC")},
        {"+/+/", QByteArray::fromHex("fbffbf")},
        {"QQ", std::nullopt},
        {"QQ=", std::nullopt},
        {"Q===", std::nullopt},
        {"QQ==QQ==", std::nullopt},
        {"QU I", std::nullopt},
        {"QU\nI", std::nullopt},
        {"-_-_", std::nullopt},
    };
    for (const auto& [text, bytes] : cases) {
        EXPECT_EQ(CryptoJson::decodeBase64(text), bytes) << text;
    }
}

TEST(LibraryCrypto, FormatNeedsTheWholeMagic)
{
    // Detection needs the whole magic including its version digit: a prefix alone reads as
    // plaintext. Bytes after a complete magic are ignored.
    EXPECT_EQ(LibraryCrypto::format(QByteArray()), LibraryCrypto::Format::plaintext);
    EXPECT_EQ(LibraryCrypto::format("{"), LibraryCrypto::Format::plaintext);
    EXPECT_EQ(LibraryCrypto::format("TOBARU-ENC-"), LibraryCrypto::Format::plaintext);
    EXPECT_EQ(LibraryCrypto::format("QUORVANEENC"), LibraryCrypto::Format::plaintext);
    EXPECT_EQ(LibraryCrypto::format("TOBARU-ENC-3"), LibraryCrypto::Format::password);
    EXPECT_EQ(LibraryCrypto::format("QUORVANEENC1"), LibraryCrypto::Format::legacyV1);
    EXPECT_EQ(LibraryCrypto::format("QUORVANEENC2xyz"), LibraryCrypto::Format::legacyV2);
}

TEST(LibraryCryptoError, MessagesNameTheKeyring)
{
    // Both access-denied codes give the same message. A keychain error without detail says
    // "unknown."
    const std::pair<LibraryCryptoError, QString> cases[] = {
        {LibraryCryptoError::legacyKeyUnavailable(QStringLiteral("Gone.")), QStringLiteral("Gone.")},
        {LibraryCryptoError::keychain(LibraryCryptoError::keyringAccessDenied, QStringLiteral("locked")),
            QStringLiteral("Access to Tobaru’s item in your keyring was denied.")},
        {LibraryCryptoError::keychain(LibraryCryptoError::keyringAccessDeniedByUser),
            QStringLiteral("Access to Tobaru’s item in your keyring was denied.")},
        {LibraryCryptoError::keychain(7, QStringLiteral("Something broke.")),
            QStringLiteral("Keyring error 7: Something broke.")},
        {LibraryCryptoError::keychain(7), QStringLiteral("Keyring error 7: unknown.")},
        {LibraryCryptoError::keychain(LibraryCryptoError::keyringNoService),
            QStringLiteral("Keyring error 5: No keyring service (Secret Service) is running.")},
        {LibraryCryptoError::keychain(LibraryCryptoError::keyringUnreadableItem),
            QStringLiteral("Keyring error 100: The saved item isn’t in the expected form.")},
        {LibraryCryptoError::encryptionFailed(), QStringLiteral("The data couldn’t be encrypted.")},
        {LibraryCryptoError::notEncrypted(), QStringLiteral("The file isn’t encrypted.")},
        {LibraryCryptoError::damaged(), QStringLiteral("The file’s encryption header is damaged.")},
        {LibraryCryptoError::wrongPassword(), QStringLiteral("That password is incorrect.")},
        {LibraryCryptoError::passwordRequired(), QStringLiteral("This file is protected with a password.")},
    };
    for (const auto& [error, message] : cases) {
        EXPECT_EQ(error.message(), message);
    }
    // Equality compares the code and the detail, so identical keychain errors are equal and
    // different codes or kinds are not.
    EXPECT_EQ(
        LibraryCryptoError::keychain(7, QStringLiteral("a")), LibraryCryptoError::keychain(7, QStringLiteral("a")));
    EXPECT_FALSE(LibraryCryptoError::keychain(7) == LibraryCryptoError::keychain(8));
    EXPECT_FALSE(LibraryCryptoError::damaged() == LibraryCryptoError::wrongPassword());
}

TEST(SymmetricKey, OnlyAesSizes)
{
    // Only 16, 24 and 32 bytes make a key. Every other size, including zero, yields nothing.
    for (int size : {0, 1, 15, 17, 23, 25, 31, 33, 64}) {
        EXPECT_FALSE(SymmetricKey::fromBytes(QByteArray(size, 'k'))) << size;
    }
    for (int size : {16, 24, 32}) {
        const auto key = SymmetricKey::fromBytes(QByteArray(size, 'k'));
        ASSERT_TRUE(key) << size;
        EXPECT_EQ(key->size(), static_cast<std::size_t>(size));
    }
    // Keys of the same size but different bytes are unequal.
    EXPECT_FALSE(*SymmetricKey::fromBytes(QByteArray(16, 'k')) == *SymmetricKey::fromBytes(QByteArray(16, 'j')));
}
