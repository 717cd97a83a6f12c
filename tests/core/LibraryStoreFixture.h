/*
 * Shared ground for the library store tests: sample libraries, builders for data files in each
 * storage layout, helpers that drive the Qt event loop, and a fixture that builds a store over a
 * temporary home. LibraryStoreTest::SetUp sets the umask and a settings file. makeStore then gives
 * the store an in-memory keyring, a legacy key store, the settings, a fixed clock, a low
 * key-derivation count and an optional writer, and attaches the undo manager. Tests read and write
 * the data file directly beside the store, and TearDown destroys the store before putting the
 * umask back.
 */
#pragma once

#include "support/CountingFileWriter.h"
#include "support/FixedClock.h"

#include "store/AesGcm.h"
#include "store/HeaderFraming.h"
#include "store/InMemoryLegacyKeyStore.h"
#include "store/InMemoryPasswordStore.h"
#include "store/LegacyCrypto.h"
#include "store/LibraryCrypto.h"
#include "store/LibraryCryptoError.h"
#include "store/LibraryStore.h"
#include "store/OwnerOnlyFileWriter.h"
#include "store/PlainUndoManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <sys/stat.h>

namespace tobaru::storetest
{

// Tests derive keys with the smallest count a file may carry.
constexpr std::int64_t testIterations = 10'000;
// The password every encrypted test file is built with.
inline const QString password = QStringLiteral("correct horse");

// 2026-03-01 12:00:00 UTC.
constexpr Instant pinnedNow = Instant::fromSeconds(1772366400);

inline Decimal amount(const char* text)
{
    // Dereferences the parse result without a check, so callers must pass text that parses.
    return *Decimal::parse(std::string_view(text));
}

// One account with one entry.
inline Library sampleLibrary()
{
    Library library(QStringLiteral("EUR"));
    // Fixed ids keep the sample the same on every call, so two samples compare equal.
    const QUuid account = QUuid::fromString(QStringLiteral("{5b0c9f3e-7d41-4a8e-9a57-2f6c1e0d8b11}"));
    library.accounts.push_back(Account {.id = account,
        .name = QStringLiteral("Chequing"),
        .openingBalance = amount("100.00"),
        .openingDate = Instant::fromSeconds(1767225600)});
    library.transactions.push_back(
        Transaction {.id = QUuid::fromString(QStringLiteral("{0f8e1c2d-3b4a-4c5d-8e6f-7a8b9c0d1e2f}")),
            .accountID = account,
            .date = Instant::fromSeconds(1769904000),
            .payee = QStringLiteral("Grocer"),
            .amount = amount("-42.10")});
    return library;
}

// The sample library with an automatic monthly reminder that fell due on 2026-02-15.
inline Library libraryWithDueReminder()
{
    Library library = sampleLibrary();
    library.scheduled.push_back(ScheduledTransaction {.id = QUuid::createUuid(),
        .payee = QStringLiteral("Rent"),
        .accountID = library.accounts[0].id,
        .amount = amount("-900.00"),
        .frequency = Frequency::monthly,
        .nextDate = Instant::fromSeconds(1771113600),
        .autoEnter = true});
    return library;
}

// One more entry, so every call changes the library.
inline void addEntry(Library& library, const QString& payee)
{
    // Copies the first entry, so the library must already hold one; the fresh id keeps the copy
    // distinct.
    Transaction entry = library.transactions[0];
    entry.id = QUuid::createUuid();
    entry.payee = payee;
    library.transactions.push_back(entry);
}

inline QByteArray encryptedFile(const Library& library, const QString& withPassword)
{
    // Encodes the library, then encrypts it under a key derived from the password with the test
    // iteration count.
    return LibraryCrypto::encrypt(LibraryStore::encode(library), PasswordKey::newKey(withPassword, testIterations));
}

inline SymmetricKey keyOf(char fill)
{
    // A 32-byte key with every byte set to fill; the dereference assumes fromBytes accepts 32
    // bytes.
    return *SymmetricKey::fromBytes(QByteArray(32, fill));
}

inline QByteArray legacyV1File(QByteArrayView json, const SymmetricKey& key)
{
    QByteArray out = LegacyCrypto::magicV1.toByteArray();
    // The magic both starts the file and is passed to seal as its authenticated data.
    EXPECT_TRUE(AesGcm::seal(key, json, LegacyCrypto::magicV1, out));
    return out;
}

// A second-layout file whose header carries a recovery-passphrase slot for the data key.
inline QByteArray legacyV2File(QByteArrayView json, const SymmetricKey& key, const QString& passphrase)
{
    // A fixed salt makes the file the same on every run.
    const QByteArray salt(16, '\x21');
    QByteArray wrapped;
    // Wraps the data key under a key derived from the passphrase, bound to the slot context.
    EXPECT_TRUE(AesGcm::seal(PasswordKey::pbkdf2(passphrase, salt, testIterations),
        QByteArrayView(reinterpret_cast<const char*>(key.bytes().data()), qsizetype(key.size())),
        LegacyCrypto::slotContext, wrapped));
    // Hand-built JSON with the KDF name, its iterations, which must match testIterations, and the
    // base64 salt and wrapped key.
    const QByteArray header
        = QByteArrayLiteral(R"({"passphrase":{"iterations":10000,"kdf":"PBKDF2-HMAC-SHA256","salt":")")
        + salt.toBase64() + QByteArrayLiteral(R"(","wrappedKey":")") + wrapped.toBase64() + QByteArrayLiteral("\"}}");
    QByteArray out = LegacyCrypto::magicV2.toByteArray();
    // A length prefix lets a reader find where the header ends.
    HeaderFraming::appendLength(out, std::uint32_t(header.size()));
    out += header;
    // The magic, the length and the header are all authenticated, so a changed header makes
    // decryption fail.
    const QByteArray authenticated = out;
    EXPECT_TRUE(AesGcm::seal(key, json, authenticated, out));
    return out;
}

// What a backup of the store's library holds, gathered from the pieces the store hands over.
inline QByteArray backupBytes(const LibraryStore& store, bool passwordProtected)
{
    QByteArray bytes;
    // backupSource returns a function that hands the backup to a sink piece by piece; the pieces
    // are joined here.
    store.backupSource(passwordProtected)([&bytes](QByteArrayView piece) { bytes.append(piece); });
    return bytes;
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // An ASSERT in a void helper stops only the helper; the calling test carries on, marked
    // failed.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file reads as an empty array, which tests compare against.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline int modeOf(const QString& path)
{
    struct stat info {
    };
    // Keeps only the permission bits, so a file made 0600 reads back as 0600; -1 when stat fails.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// Runs the event loop until `done` holds or `milliseconds` pass.
inline bool waitUntil(const std::function<bool()>& done, int milliseconds = 20'000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > milliseconds) {
            return false;
        }
        // Each pass runs pending events for up to 10 ms, so timers and queued signals can fire,
        // then sleeps for 1 ms.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

inline void spin(int milliseconds)
{
    // A condition that never holds makes waitUntil run the event loop for the whole time.
    waitUntil([] { return false; }, milliseconds);
}

// Waits for an operation; answers its failure, or null when it succeeded.
inline std::exception_ptr outcomeOf(QFuture<void> future)
{
    // Runs the event loop until the future finishes, so work that ends through queued events can
    // complete; waitForFinished then rethrows any stored exception.
    EXPECT_TRUE(waitUntil([&future] { return future.isFinished(); }));
    try {
        future.waitForFinished();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

// How often a store signal has fired since the call.
inline std::shared_ptr<int> countSignals(LibraryStore& store, void (LibraryStore::*signal)())
{
    auto count = std::make_shared<int>(0);
    // The store is also the context object, so the connection ends with the store, while the
    // shared counter lives on for the test to read.
    QObject::connect(&store, signal, &store, [count] { ++*count; });
    return count;
}

inline QString failureText(QFuture<void> future)
{
    const std::exception_ptr error = outcomeOf(std::move(future));
    // Empty text when the operation succeeded.
    return error ? LibraryStore::errorMessage(error) : QString();
}

// A keyring that refuses to save or remove.
class FailingPasswordStore : public InMemoryPasswordStore
{
public:
    using InMemoryPasswordStore::InMemoryPasswordStore;
    void save(const QString&) override { throw LibraryCryptoError::keychain(LibraryCryptoError::keyringNoService); }
    void remove() override { throw LibraryCryptoError::keychain(LibraryCryptoError::keyringNoService); }
};

// How a test store is made.
struct StoreSetup {
    // A password the keyring already holds when the store starts.
    std::optional<QString> remembered {};
    // A key for old-layout files, placed in the legacy key store.
    std::optional<SymmetricKey> legacyKey {};
    std::shared_ptr<const FileWriter> writer {};
    // Swaps in a keyring whose save and remove always throw.
    bool failingKeyring = false;
    // Where the data file is; dataPath() unless given.
    std::optional<QString> path {};
};

// A temporary home with a data folder, settings and a pinned clock, and the store made over them.
class LibraryStoreTest : public ::testing::Test
{
public:
    using Setup = StoreSetup;

    void SetUp() override
    {
        // With 022, new files and folders default to 0644 and 0755, so any owner-only mode a test
        // sees was set by the store.
        m_oldMask = ::umask(022);
        ASSERT_TRUE(home.isValid());
        settings = std::make_unique<QSettings>(home.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    }

    void TearDown() override
    {
        store.reset();
        ::umask(m_oldMask);
    }

    // The data file path the store computes for this home.
    QString dataPath() const { return LibraryStore::defaultFilePath(home.path()); }
    QString dataFolder() const { return QFileInfo(dataPath()).path(); }

    // Puts a data file in place the way an earlier run might have left it.
    void writeDataFile(const QByteArray& bytes)
    {
        // A fresh home has no data folder, so it is created first.
        QDir().mkpath(dataFolder());
        QFile file(dataPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    QByteArray readDataFile() const
    {
        QFile file(dataPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The data file as the envelope code reads it back with `withPassword`.
    Library decryptedDataFile(const QString& withPassword) const
    {
        // Decrypts the file with the given password and decodes the plaintext as a library.
        return LibraryStore::decode(LibraryCrypto::decrypt(readDataFile(), withPassword).plaintext);
    }

    void setUnencryptedByChoice(bool value) { settings->setValue(LibraryStore::unencryptedKey, value); }
    // Reads as false when the setting was never written.
    bool unencryptedByChoice() const { return settings->value(LibraryStore::unencryptedKey, false).toBool(); }

    // Files in the data folder other than the data file.
    QStringList otherFiles() const
    {
        // Hidden entries count too, so a file left over from a failed write shows up.
        QStringList names = QDir(dataFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        names.removeAll(QFileInfo(dataPath()).fileName());
        return names;
    }

    LibraryStore& makeStore() { return makeStore(Setup()); }
    LibraryStore& makeStore(Setup setup)
    {
        // Destroys the old store before a new one is built over the same file.
        store.reset();
        std::unique_ptr<InMemoryPasswordStore> passwordStore = setup.failingKeyring
            ? std::make_unique<FailingPasswordStore>(setup.remembered)
            : std::make_unique<InMemoryPasswordStore>(setup.remembered);
        // A raw pointer so tests can inspect the keyring after the store takes ownership of it.
        passwords = passwordStore.get();
        LibraryStore::Dependencies dependencies;
        dependencies.filePath = setup.path ? *setup.path : dataPath();
        dependencies.passwordStore = std::move(passwordStore);
        dependencies.legacyKeys = std::make_unique<InMemoryLegacyKeyStore>(setup.legacyKey);
        dependencies.defaults = settings.get();
        dependencies.clock = &clock;
        // The small test count keeps key derivation fast.
        dependencies.kdfIterations = testIterations;
        // A currency unlike the sample's EUR and the preview's CAD, so a newly made library is
        // easy to tell apart.
        dependencies.newLibraryCurrency = QStringLiteral("CHF");
        dependencies.fileWriter = std::move(setup.writer);
        store = std::make_unique<LibraryStore>(std::move(dependencies));
        // Every store starts attached to the fixture's undo manager; a test detaches it with
        // setUndoManager(nullptr).
        store->setUndoManager(&undo);
        return *store;
    }

    QTemporaryDir home;
    std::unique_ptr<QSettings> settings;
    // Every store made here reads this clock, fixed at pinnedNow.
    FixedClock clock {pinnedNow};
    PlainUndoManager undo;
    std::unique_ptr<LibraryStore> store;
    InMemoryPasswordStore* passwords = nullptr;

private:
    mode_t m_oldMask = 022;
};

} // namespace tobaru::storetest
