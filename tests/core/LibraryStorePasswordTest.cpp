/*
 * Drives LibraryStore's password operations (unlock, set, remove and change the password,
 * remembering it in the keyring, opening older files, retrying, starting over) across the store's
 * access states. start() builds a fresh store in one of five states, observe() snapshots
 * everything a call could change, and the table test checks for each operation and state whether
 * it does nothing, refuses with the password message, or acts. cryptoFailure and run reduce both
 * asynchronous and synchronous calls to a finished QFuture and its error. The remaining tests
 * cover wrong passwords, keyring failures, damaged files, refusal of a second operation while one
 * runs, and saves that race a change of key.
 */
#include "LibraryStoreFixture.h"

#include "index/LibraryIndex.h"
#include "model/LibraryDecodingError.h"
#include "store/StoreError.h"

#include <mutex>

using namespace tobaru;
using namespace tobaru::storetest;

namespace
{

using State = LibraryStore::AccessState;

const QString newPassword = QStringLiteral("new secret");
const QString passphrase = QStringLiteral("recovery words");

// The error case of a failed operation, or none when it succeeded.
std::optional<LibraryCryptoError::Case> cryptoFailure(QFuture<void> future)
{
    // outcomeOf yields the future's stored exception, or null when it succeeded.
    const std::exception_ptr error = outcomeOf(std::move(future));
    if (!error) {
        return std::nullopt;
    }
    try {
        std::rethrow_exception(error);
    } catch (const LibraryCryptoError& e) {
        return e.errorCase();
    } catch (...) {
        // Any other error type marks the test failed. The function then returns nullopt, which on
        // its own would look the same as success.
        ADD_FAILURE() << "not a LibraryCryptoError: " << LibraryStore::errorMessage(error).toStdString();
    }
    return std::nullopt;
}

// The promise is started and then finished within this call, with any exception stored, so the
// returned future is already done. That lets synchronous store methods share the table with
// methods that return futures.
QFuture<void> run(const std::function<void()>& synchronous)
{
    QPromise<void> promise;
    promise.start();
    try {
        synchronous();
    } catch (...) {
        promise.setException(std::current_exception());
    }
    promise.finish();
    return promise.future();
}

// A key item that comes back after a while.
class SwitchableLegacyKeyStore : public LegacyKeyStore
{
public:
    // Guarded by a mutex because the test thread sets the key while the store may be loading it
    // from another thread.
    std::optional<SymmetricKey> loadKey() override
    {
        std::lock_guard guard(m_lock);
        return m_key;
    }
    void setKey(std::optional<SymmetricKey> key)
    {
        std::lock_guard guard(m_lock);
        m_key = std::move(key);
    }

private:
    std::mutex m_lock;
    std::optional<SymmetricKey> m_key;
};

// The real writer, slowed down, to keep a save in flight.
class SlowWriter : public OwnerOnlyFileWriter
{
public:
    // Sleeps 300 ms before the real write, so a debounced save is still writing when the test
    // changes the key.
    void writeOwnerOnlyInPieces(const QString& path, const ByteSource& source) const override
    {
        QThread::msleep(300);
        OwnerOnlyFileWriter::writeOwnerOnlyInPieces(path, source);
    }
};

} // namespace

class LibraryStorePasswords : public LibraryStoreTest
{
public:
    enum class Start { openPlain, openProtected, locked, needsPassword, legacyUnavailable };

    LibraryStore& start(Start start) { return this->start(start, Setup()); }
    LibraryStore& start(Start start, Setup setup)
    {
        // The old store goes first, so it is no longer around while its folder and settings are
        // cleared.
        store.reset();
        QDir(dataFolder()).removeRecursively();
        settings->clear();
        const Library sample = sampleLibrary();
        switch (start) {
        case Start::openPlain:
            writeDataFile(LibraryStore::encode(sample));
            setUnencryptedByChoice(true);
            break;
        case Start::openProtected:
            writeDataFile(encryptedFile(sample, password));
            // The remembered password matches the file, so the store opens it without asking.
            setup.remembered = password;
            break;
        case Start::locked:
            // A remembered password that no longer opens the file.
            writeDataFile(encryptedFile(sample, password));
            // The file is sealed with the test password, but the keyring hands back "stale", so
            // the store stays locked.
            setup.remembered = QStringLiteral("stale");
            break;
        case Start::needsPassword:
            // No file is written: a missing data file is what gives the needsPassword state.
            break;
        case Start::legacyUnavailable:
            // An older-format file whose key can only be recovered with the passphrase, since the
            // fixture's legacy key store does not supply keyOf('k') here.
            writeDataFile(legacyV2File(LibraryStore::encode(sample), keyOf('k'), passphrase));
            break;
        }
        LibraryStore& s = makeStore(std::move(setup));
        // Indexed by the Start value, so this array, the Start enum and each row's effects columns
        // must keep the same order.
        const State::Case expected[] = {State::Case::open, State::Case::open, State::Case::locked,
            State::Case::needsPassword, State::Case::legacyUnavailable};
        EXPECT_EQ(s.accessState().state, expected[int(start)]);
        return s;
    }

    // Holds every state an operation could touch, down to the file's bytes and the remembered
    // password. The defaulted == lets a "nothing happened" case compare before and after in one
    // step.
    struct Observed {
        State state;
        bool usesPassword;
        bool isPasswordSaved;
        bool isNewLibrary;
        std::optional<QString> lastError;
        Library library;
        QByteArray file;
        bool unencrypted;
        std::optional<QString> remembered;
        friend bool operator==(const Observed&, const Observed&) = default;
    };
    Observed observe() const
    {
        return {store->accessState(), store->usesPassword(), store->isPasswordSaved(), store->isNewLibrary(),
            store->lastError(), store->library(), readDataFile(), unencryptedByChoice(), passwords->load()};
    }
};

TEST_F(LibraryStorePasswords, EachOperationActsOnlyInItsStates)
{
    // nothing: succeeds and changes nothing. required: fails with the password message and changes
    // nothing. acts: succeeds, and the row's check verifies the result.
    enum Effect { nothing, acts, required };
    struct Row {
        const char* name;
        std::function<QFuture<void>(LibraryStore&)> operation;
        // open without a key, open with one, locked, needsPassword, legacyUnavailable
        std::array<Effect, 5> effects;
        // What acting leaves; the store, and the state it started in.
        std::function<void(LibraryStorePasswords&, Start)> check;
    };
    const auto file = [](LibraryStorePasswords& t) { return t.readDataFile(); };
    const std::vector<Row> rows = {
        {"unlock", [](LibraryStore& s) { return s.unlock(password, false); },
            {nothing, nothing, acts, nothing, nothing},
            [](LibraryStorePasswords& t, Start) {
                // Unlock acts only from locked, where the remembered password was stale and the
                // right one now opens the sample library.
                EXPECT_EQ(t.store->accessState(), State::open());
                EXPECT_TRUE(t.store->usesPassword());
                EXPECT_EQ(t.store->library(), sampleLibrary());
            }},
        {"setPassword", [](LibraryStore& s) { return s.setPassword(newPassword, true); },
            {acts, nothing, nothing, acts, nothing},
            [](LibraryStorePasswords& t, Start) {
                EXPECT_EQ(t.store->accessState(), State::open());
                EXPECT_TRUE(t.store->usesPassword());
                EXPECT_FALSE(t.store->isNewLibrary());
                EXPECT_FALSE(t.unencryptedByChoice());
                EXPECT_EQ(t.passwords->load(), newPassword);
                EXPECT_EQ(t.decryptedDataFile(newPassword), t.store->library());
                // The rewritten file is decrypted with the new password and is readable by its
                // owner only.
                EXPECT_EQ(modeOf(t.dataPath()), 0600);
            }},
        {"useNoPassword", [](LibraryStore& s) { return s.useNoPassword(); }, {nothing, nothing, nothing, acts, nothing},
            [file](LibraryStorePasswords& t, Start) {
                EXPECT_EQ(t.store->accessState(), State::open());
                EXPECT_FALSE(t.store->usesPassword());
                EXPECT_TRUE(t.unencryptedByChoice());
                EXPECT_EQ(LibraryStore::decode(file(t)), t.store->library());
            }},
        {"removePassword", [](LibraryStore& s) { return s.removePassword(password); },
            {nothing, acts, nothing, nothing, nothing},
            [file](LibraryStorePasswords& t, Start) {
                EXPECT_EQ(t.store->accessState(), State::open());
                EXPECT_FALSE(t.store->usesPassword());
                EXPECT_FALSE(t.store->isPasswordSaved());
                EXPECT_TRUE(t.unencryptedByChoice());
                // The plain file holds the sample library, since removePassword acts only from the
                // open protected start, where the library is unedited.
                EXPECT_EQ(LibraryStore::decode(file(t)), sampleLibrary());
            }},
        {"changePassword", [](LibraryStore& s) { return s.changePassword(password, newPassword); },
            {required, acts, required, required, required},
            [](LibraryStorePasswords& t, Start) {
                EXPECT_TRUE(t.store->usesPassword());
                EXPECT_EQ(t.passwords->load(), newPassword);
                EXPECT_EQ(t.decryptedDataFile(newPassword), sampleLibrary());
            }},
        {"setRemembersPassword on", [](LibraryStore& s) { return s.setRemembersPassword(true, password); },
            {required, acts, required, required, required},
            [](LibraryStorePasswords& t, Start) {
                EXPECT_TRUE(t.store->isPasswordSaved());
                EXPECT_EQ(t.passwords->load(), password);
            }},
        {"setRemembersPassword off", [](LibraryStore& s) { return s.setRemembersPassword(false, std::nullopt); },
            {acts, acts, acts, acts, acts},
            [](LibraryStorePasswords& t, Start) {
                EXPECT_FALSE(t.store->isPasswordSaved());
                EXPECT_EQ(t.passwords->load(), std::nullopt);
            }},
        {"retryLoading", [](LibraryStore& s) { return run([&s] { s.retryLoading(); }); },
            {acts, acts, acts, acts, acts},
            [](LibraryStorePasswords& t, Start from) {
                const State::Case expected[] = {State::Case::open, State::Case::open, State::Case::locked,
                    State::Case::needsPassword, State::Case::legacyUnavailable};
                // Retrying reloads the same file, so the store comes back to the state it started
                // in.
                EXPECT_EQ(t.store->accessState().state, expected[int(from)]);
            }},
        {"openLegacy", [](LibraryStore& s) { return s.openLegacy(passphrase); },
            {nothing, nothing, nothing, nothing, acts},
            [](LibraryStorePasswords& t, Start) {
                // The recovered library has no password of its own yet, so it lands in
                // needsPassword rather than open.
                EXPECT_EQ(t.store->accessState(), State::needsPassword());
                EXPECT_EQ(t.store->library(), sampleLibrary());
                EXPECT_EQ(t.store->lastError(), std::nullopt);
            }},
        {"startOver", [](LibraryStore& s) { return run([&s] { s.startOver(); }); }, {acts, acts, acts, acts, acts},
            [](LibraryStorePasswords& t, Start from) {
                EXPECT_EQ(t.store->accessState(), State::needsPassword());
                EXPECT_TRUE(t.store->isNewLibrary());
                EXPECT_FALSE(t.store->usesPassword());
                EXPECT_EQ(t.store->library(), Library(QStringLiteral("CHF")));
                EXPECT_FALSE(QFileInfo::exists(t.dataPath()));
                // Every start except needsPassword had a data file, and starting over leaves that
                // file behind as one other file in the folder, which no longer holds a data file
                // of its own.
                EXPECT_EQ(t.otherFiles().size(), from == Start::needsPassword ? 0 : 1);
            }},
    };

    const Start starts[]
        = {Start::openPlain, Start::openProtected, Start::locked, Start::needsPassword, Start::legacyUnavailable};
    // Ten rows times five starts gives fifty cases, each on a freshly built store.
    for (const Row& row : rows) {
        for (const Start from : starts) {
            SCOPED_TRACE(::testing::Message() << row.name << " from state " << int(from));
            LibraryStore& s = start(from);
            const Observed before = observe();
            const std::exception_ptr error = outcomeOf(row.operation(s));
            switch (row.effects[int(from)]) {
            case nothing:
                EXPECT_EQ(error, nullptr);
                EXPECT_TRUE(observe() == before);
                break;
            case required:
                ASSERT_NE(error, nullptr);
                EXPECT_EQ(LibraryStore::errorMessage(error), QStringLiteral("This file is protected with a password."));
                EXPECT_TRUE(observe() == before);
                break;
            case acts:
                EXPECT_EQ(error, nullptr) << LibraryStore::errorMessage(error).toStdString();
                row.check(*this, from);
                break;
            }
            // Whatever the outcome, no operation may leave the store marked busy.
            EXPECT_FALSE(s.isBusy());
        }
    }
}

TEST_F(LibraryStorePasswords, UnlockOpensWithTheRightPasswordOnly)
{
    writeDataFile(encryptedFile(libraryWithDueReminder(), password));
    const QByteArray file = readDataFile();
    LibraryStore& s = makeStore();
    s.mutate(QStringLiteral("New Account"), [](Library& l) { l.currencyCode = QStringLiteral("USD"); });
    ASSERT_TRUE(undo.canUndo());
    // The edit's save is dropped while locked: saveNow writes nothing then.
    s.saveNow();

    // A wrong password with remembering asked for saves nothing to the keyring and leaves the
    // store locked.
    EXPECT_EQ(cryptoFailure(s.unlock(QStringLiteral("wrong"), true)), LibraryCryptoError::Case::wrongPassword);
    EXPECT_EQ(s.accessState(), State::locked());
    EXPECT_FALSE(s.isPasswordSaved());

    EXPECT_EQ(cryptoFailure(s.unlock(password, true)), std::nullopt);
    EXPECT_EQ(s.accessState(), State::open());
    EXPECT_TRUE(s.usesPassword());
    EXPECT_TRUE(s.isPasswordSaved());
    EXPECT_EQ(passwords->load(), password);
    EXPECT_FALSE(undo.canUndo());
    // The due reminder is entered, and reaches the file only with the next save.
    EXPECT_EQ(s.library().transactions.size(), 2u);
    EXPECT_EQ(s.index()->library(), s.library());
    // Waiting past the save delay shows that entering the due reminder does not by itself write
    // the file.
    spin(LibraryStore::saveDelayMilliseconds + 100);
    EXPECT_EQ(readDataFile(), file);
    s.saveNow();
    EXPECT_EQ(decryptedDataFile(password), s.library());
    // Under the header the file already had: no second derivation.
    EXPECT_EQ(LibraryCrypto::header(readDataFile()), LibraryCrypto::header(file));
}

TEST_F(LibraryStorePasswords, UnlockWithoutRememberingForgetsTheSavedPassword)
{
    writeDataFile(encryptedFile(sampleLibrary(), password));
    // A stale remembered password still counts as saved until an unlock without remembering clears
    // it.
    LibraryStore& s = makeStore({.remembered = QStringLiteral("stale")});
    ASSERT_TRUE(s.isPasswordSaved());
    EXPECT_EQ(cryptoFailure(s.unlock(password, false)), std::nullopt);
    EXPECT_FALSE(s.isPasswordSaved());
    EXPECT_EQ(passwords->load(), std::nullopt);
}

TEST_F(LibraryStorePasswords, UnlockedFileThatDoesNotDecodeStartsAsADamagedFile)
{
    // Encrypts bytes that are not a complete encoding, so decryption succeeds and decoding fails.
    writeDataFile(LibraryCrypto::encrypt("[1, 2", PasswordKey::newKey(password, testIterations)));
    const QByteArray file = readDataFile();
    LibraryStore& s = makeStore();
    ASSERT_EQ(s.accessState(), State::locked());

    const std::exception_ptr error = outcomeOf(s.unlock(password, true));
    ASSERT_NE(error, nullptr);
    EXPECT_THROW(std::rethrow_exception(error), LibraryDecodingError);
    // The undecodable file is treated as damaged: the store starts a new library that needs a
    // password.
    EXPECT_EQ(s.accessState(), State::needsPassword());
    EXPECT_TRUE(s.isNewLibrary());
    EXPECT_FALSE(s.usesPassword());
    ASSERT_TRUE(s.lastError().has_value());
    EXPECT_TRUE(s.lastError()->startsWith(QStringLiteral("Couldn’t open your data file: ")));
    EXPECT_FALSE(QFileInfo::exists(dataPath()));
    // The damaged file is moved aside, under a name carrying the fixture clock's reading, with its
    // bytes unchanged.
    QFile aside(QDir(dataFolder()).filePath(QStringLiteral("Library.damaged-1772366400.quorvane")));
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), file);
}

TEST_F(LibraryStorePasswords, EmptyNewPasswordsAreRefused)
{
    LibraryStore& s = start(Start::needsPassword);
    // An empty new password is refused before anything is written, so no data file appears.
    EXPECT_EQ(cryptoFailure(s.setPassword(QString(), true)), LibraryCryptoError::Case::passwordRequired);
    EXPECT_EQ(s.accessState(), State::needsPassword());
    EXPECT_FALSE(QFileInfo::exists(dataPath()));

    start(Start::openProtected);
    const QByteArray file = readDataFile();
    EXPECT_EQ(cryptoFailure(store->changePassword(password, QString())), LibraryCryptoError::Case::passwordRequired);
    EXPECT_EQ(readDataFile(), file);
}

TEST_F(LibraryStorePasswords, AWrongCurrentPasswordLeavesFileAndKeyAlone)
{
    for (const bool removing : {true, false}) {
        SCOPED_TRACE(removing ? "remove" : "change");
        LibraryStore& s = start(Start::openProtected);
        const QByteArray file = readDataFile();
        // Both calls check the current password first, so a wrong one changes neither the file nor
        // the keyring.
        const auto future = removing ? s.removePassword(QStringLiteral("wrong"))
                                     : s.changePassword(QStringLiteral("wrong"), newPassword);
        EXPECT_EQ(cryptoFailure(future), LibraryCryptoError::Case::wrongPassword);
        EXPECT_EQ(readDataFile(), file);
        EXPECT_TRUE(s.usesPassword());
        EXPECT_EQ(passwords->load(), password);
        s.mutate(QStringLiteral("New Transaction"), [](Library& l) { addEntry(l, QStringLiteral("Baker")); });
        s.saveNow();
        // The key the store holds still matches the old password, so later saves stay readable
        // with it.
        EXPECT_EQ(decryptedDataFile(password), s.library());
    }
}

TEST_F(LibraryStorePasswords, ChangedPasswordHasANewSaltAndOnlyItOpensTheFile)
{
    for (const bool remembered : {true, false}) {
        SCOPED_TRACE(remembered ? "remembered" : "not remembered");
        LibraryStore& s = start(Start::openProtected);
        if (!remembered) {
            // Turns remembering off first, so the change must not put the new password into the
            // keyring.
            ASSERT_EQ(outcomeOf(s.setRemembersPassword(false, std::nullopt)), nullptr);
        }
        const PasswordHeader before = LibraryCrypto::header(readDataFile());
        ASSERT_EQ(cryptoFailure(s.changePassword(password, newPassword)), std::nullopt);
        const QByteArray file = readDataFile();
        // Changing the password derives a fresh salt, so the header differs and the old password
        // no longer opens the file.
        EXPECT_NE(LibraryCrypto::header(file).salt, before.salt);
        EXPECT_THROW(LibraryCrypto::decrypt(file, password), LibraryCryptoError);
        EXPECT_EQ(decryptedDataFile(newPassword), sampleLibrary());
        EXPECT_EQ(s.isPasswordSaved(), remembered);
        EXPECT_EQ(passwords->load(), remembered ? std::optional(newPassword) : std::nullopt);
        EXPECT_EQ(s.lastError(), std::nullopt);
        // Later saves use the new key.
        s.mutate(QStringLiteral("New Transaction"), [](Library& l) { addEntry(l, QStringLiteral("Baker")); });
        s.saveNow();
        EXPECT_EQ(decryptedDataFile(newPassword), s.library());
    }
}

TEST_F(LibraryStorePasswords, KeyringFailureAfterTheFileIsReKeyedIsOnlyReported)
{
    writeDataFile(encryptedFile(sampleLibrary(), password));
    LibraryStore& s = makeStore({.remembered = password, .failingKeyring = true});
    ASSERT_EQ(s.accessState(), State::open());
    ASSERT_TRUE(s.isPasswordSaved());

    // The change succeeds even though the keyring fails, because the file is already rewritten
    // under the new key when the keyring refuses.
    EXPECT_EQ(cryptoFailure(s.changePassword(password, newPassword)), std::nullopt);
    EXPECT_EQ(decryptedDataFile(newPassword), sampleLibrary());
    EXPECT_TRUE(s.usesPassword());
    // Not a problem with the data file: a keyring note that says the data is safe.
    EXPECT_EQ(s.lastError(), std::nullopt);
    ASSERT_TRUE(s.keyringProblem().has_value());
    EXPECT_TRUE(s.keyringProblem()->startsWith(QStringLiteral("Your data is saved and encrypted, but your password "
                                                              "couldn’t be saved in the keyring")));
    EXPECT_TRUE(s.keyringProblem()->contains(QStringLiteral("No keyring service")));
    s.clearKeyringProblem();
    EXPECT_EQ(s.keyringProblem(), std::nullopt);

    // Turning remembering off throws the keyring's failure instead.
    EXPECT_EQ(cryptoFailure(s.setRemembersPassword(false, std::nullopt)), LibraryCryptoError::Case::keychain);
}

TEST_F(LibraryStorePasswords, AKeyringThatCannotRememberTheFirstPasswordLeavesTheFileWrittenAndSaysSo)
{
    LibraryStore& s = makeStore({.failingKeyring = true});
    ASSERT_EQ(s.accessState(), State::needsPassword());
    // Setting the first password succeeds and the file is written encrypted, although the keyring
    // could not store the password.
    EXPECT_EQ(outcomeOf(s.setPassword(password, true)), nullptr);
    EXPECT_EQ(s.accessState(), State::open());
    EXPECT_EQ(decryptedDataFile(password), s.library());
    EXPECT_EQ(s.lastError(), std::nullopt);
    ASSERT_TRUE(s.keyringProblem().has_value());
    EXPECT_TRUE(s.keyringProblem()->contains(QStringLiteral("Tobaru will ask for it when it opens")));
    // Since the keyring stored nothing, the remember choice reads as off.
    EXPECT_FALSE(s.isPasswordSaved()) << "the remember choice reads off";
}

TEST_F(LibraryStorePasswords, RememberingChecksThePasswordFirst)
{
    LibraryStore& s = start(Start::openProtected);
    ASSERT_EQ(outcomeOf(s.setRemembersPassword(false, std::nullopt)), nullptr);
    // Turning remembering off twice succeeds both times; the second call changes nothing.
    ASSERT_EQ(outcomeOf(s.setRemembersPassword(false, std::nullopt)), nullptr);
    EXPECT_EQ(
        cryptoFailure(s.setRemembersPassword(true, QStringLiteral("wrong"))), LibraryCryptoError::Case::wrongPassword);
    // An empty string is checked against the file like any other password and fails as wrong,
    // while nullopt fails as no password given.
    EXPECT_EQ(cryptoFailure(s.setRemembersPassword(true, QString())), LibraryCryptoError::Case::wrongPassword);
    EXPECT_EQ(cryptoFailure(s.setRemembersPassword(true, std::nullopt)), LibraryCryptoError::Case::passwordRequired);
    EXPECT_FALSE(s.isPasswordSaved());
    EXPECT_EQ(cryptoFailure(s.setRemembersPassword(true, password)), std::nullopt);
    EXPECT_TRUE(s.isPasswordSaved());
}

TEST_F(LibraryStorePasswords, NoPasswordWritesPlainAndForgetsASavedPassword)
{
    LibraryStore& s = start(Start::needsPassword, {.remembered = password});
    // A file not sealed with a password doesn't ask the keyring when it opens.
    EXPECT_FALSE(s.isPasswordSaved());
    ASSERT_TRUE(passwords->exists());
    ASSERT_EQ(outcomeOf(s.useNoPassword()), nullptr);
    EXPECT_EQ(LibraryStore::decode(readDataFile()), s.library());
    EXPECT_TRUE(unencryptedByChoice());
    EXPECT_FALSE(s.isPasswordSaved());
    EXPECT_FALSE(passwords->exists()) << "the saved password is forgotten";
    EXPECT_EQ(modeOf(dataPath()), 0600);
    // The plain file is owner-only, and its folder gets mode 0700.
    EXPECT_EQ(modeOf(dataFolder()), 0700);
}

TEST_F(LibraryStorePasswords, RemovedPasswordLeavesAPlainFile)
{
    LibraryStore& s = start(Start::openProtected);
    ASSERT_EQ(cryptoFailure(s.removePassword(password)), std::nullopt);
    s.mutate(QStringLiteral("New Transaction"), [](Library& l) { addEntry(l, QStringLiteral("Baker")); });
    s.saveNow();
    // The next save after removing the password still writes plain text, so the removal lasts
    // beyond the one rewrite.
    EXPECT_EQ(LibraryCrypto::format(readDataFile()), LibraryCrypto::Format::plaintext);
    EXPECT_EQ(LibraryStore::decode(readDataFile()), s.library());
}

TEST_F(LibraryStorePasswords, OlderFileOpensWithItsRecoveryPassphrase)
{
    LibraryStore& s = start(Start::legacyUnavailable);
    ASSERT_TRUE(s.accessState().recoverable);
    const State before = s.accessState();
    EXPECT_EQ(cryptoFailure(s.openLegacy(QStringLiteral("wrong words"))), LibraryCryptoError::Case::wrongPassword);
    EXPECT_EQ(s.accessState(), before);
    EXPECT_EQ(s.library(), Library(QStringLiteral("CHF")));

    // An edit to the empty stand-in must not be undoable over the library that replaces it.
    s.mutate(QStringLiteral("Edit Library"), [](Library& l) { l.currencyCode = QStringLiteral("USD"); });
    EXPECT_EQ(cryptoFailure(s.openLegacy(passphrase)), std::nullopt);
    EXPECT_EQ(s.accessState(), State::needsPassword());
    EXPECT_EQ(s.library(), sampleLibrary());
    EXPECT_FALSE(s.usesPassword());
    EXPECT_FALSE(undo.canUndo());

    // The gate then offers a password for it.
    EXPECT_EQ(cryptoFailure(s.setPassword(newPassword, false)), std::nullopt);
    EXPECT_EQ(decryptedDataFile(newPassword), sampleLibrary());
}

TEST_F(LibraryStorePasswords, RetryingAfterTheOlderKeyComesBackOpensTheFile)
{
    writeDataFile(legacyV1File(LibraryStore::encode(sampleLibrary()), keyOf('k')));
    // The store is built by hand so that it can be given a legacy key store that starts without a
    // key and that the test can fill in later.
    auto keys = std::make_unique<SwitchableLegacyKeyStore>();
    SwitchableLegacyKeyStore* keyStore = keys.get();
    LibraryStore::Dependencies dependencies;
    dependencies.filePath = dataPath();
    dependencies.passwordStore = std::make_unique<InMemoryPasswordStore>();
    dependencies.legacyKeys = std::move(keys);
    dependencies.defaults = settings.get();
    dependencies.clock = &clock;
    dependencies.kdfIterations = testIterations;
    store = std::make_unique<LibraryStore>(std::move(dependencies));
    store->setUndoManager(&undo);
    LibraryStore& s = *store;
    ASSERT_EQ(s.accessState().state, State::Case::legacyUnavailable);
    // With no key and no passphrase header, the file is not recoverable and can only be retried.
    EXPECT_FALSE(s.accessState().recoverable);

    keyStore->setKey(keyOf('k'));
    s.mutate(QStringLiteral("New Account"), [](Library& l) { l.currencyCode = QStringLiteral("USD"); });
    s.retryLoading();
    EXPECT_EQ(s.accessState(), State::needsPassword());
    EXPECT_EQ(s.library(), sampleLibrary());
    EXPECT_FALSE(s.isNewLibrary());
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(LibraryStorePasswords, OnlyOnePasswordOperationRunsAtATime)
{
    LibraryStore& s = start(Start::needsPassword);
    QFuture<void> first = s.setPassword(password, false);
    // The store reports busy as soon as setPassword is called, while the key is still being
    // derived.
    ASSERT_TRUE(s.isBusy());

    // Everything else is refused while the key is derived; edits go on.
    const auto busy = [](QFuture<void> future) {
        const std::exception_ptr error = outcomeOf(std::move(future));
        try {
            if (error) {
                std::rethrow_exception(error);
            }
        } catch (const StoreError& e) {
            return e.errorCase() == StoreError::Case::busy;
        } catch (...) {
        }
        return false;
    };
    EXPECT_TRUE(busy(s.setPassword(newPassword, false)));
    EXPECT_TRUE(busy(s.useNoPassword()));
    // startOver and retryLoading return nothing to check here. The open state and the saved edit
    // afterwards show that neither one changed the store.
    s.startOver();
    s.retryLoading();
    s.mutate(QStringLiteral("Edit Library"), [](Library& l) { l.currencyCode = QStringLiteral("USD"); });

    EXPECT_EQ(outcomeOf(first), nullptr);
    EXPECT_FALSE(s.isBusy());
    EXPECT_EQ(s.accessState(), State::open());
    EXPECT_FALSE(unencryptedByChoice());
    // The edit made meanwhile reaches the file once the operation has ended, under the first
    // password.
    EXPECT_TRUE(waitUntil([this] { return decryptedDataFile(password).currencyCode == QStringLiteral("USD"); }));

    EXPECT_EQ(outcomeOf(s.changePassword(password, newPassword)), nullptr);
    EXPECT_EQ(decryptedDataFile(newPassword), s.library());
}

TEST_F(LibraryStorePasswords, SaveInFlightNeverLandsOverARekeyedFile)
{
    writeDataFile(encryptedFile(sampleLibrary(), password));
    LibraryStore& s = makeStore({.remembered = password, .writer = std::make_shared<SlowWriter>()});
    ASSERT_EQ(s.accessState(), State::open());
    s.mutate(QStringLiteral("New Transaction"), [](Library& l) { addEntry(l, QStringLiteral("Baker")); });
    // Let the debounced save start its slow write, then change the password.
    spin(LibraryStore::saveDelayMilliseconds + 50);
    ASSERT_EQ(cryptoFailure(s.changePassword(password, newPassword)), std::nullopt);
    // Waits long enough for the slow write to finish. The file must then decrypt with the new
    // password, so the older save did not land over the re-keyed file.
    spin(LibraryStore::saveDelayMilliseconds + 400);
    EXPECT_EQ(decryptedDataFile(newPassword), s.library());
}

// A save asked for while a password change is still running (quitting, logging out) waits for
// it and writes under the new key, which the keyring remembers: file and keyring agree.
TEST_F(LibraryStorePasswords, ASaveAskedForDuringAPasswordChangeUsesTheNewKey)
{
    LibraryStore& s = start(Start::openProtected);
    s.mutate(QStringLiteral("New Transaction"), [](Library& l) { addEntry(l, QStringLiteral("Baker")); });
    QFuture<void> change = s.changePassword(password, newPassword);
    // saveNow is called while the change is still running, and it waits for the change before
    // writing.
    s.saveNow();
    EXPECT_EQ(decryptedDataFile(newPassword), s.library());
    EXPECT_EQ(passwords->load(), std::optional(newPassword));
    EXPECT_EQ(cryptoFailure(std::move(change)), std::nullopt);
    EXPECT_FALSE(s.isBusy());
}
