/*
 * Exercises the store's backup paths: the bytes and names of manual and automatic backups,
 * owner-only modes, when an automatic backup is due and how the folder is pruned, decoding backups
 * with a held key or a typed password, converting older backups, sealing plain ones in place, and
 * refusing unsuitable backup files. Stores come from the base class's makeStore, usually through
 * openProtectedStore or openPlainStore, and the pinned clock makes backup names predictable.
 * Failures are compared as user-facing text through outcome, which turns any thrown exception into
 * the store's message. Futures are waited on before their result is read.
 */
#include "core/FullDiskWriter.h"
#include "core/KilledWriter.h"
#include "core/LibraryStoreFixture.h"
#include "support/LibraryGenerator.h"

#include "store/AutoBackup.h"
#include "store/StoreBackups.h"
#include "store/StoreError.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QThreadPool>

#include <atomic>
#include <cerrno>
#include <map>

#include <sys/stat.h>
#include <unistd.h>

using namespace tobaru;
using namespace tobaru::storetest;

namespace
{

// Reads a file under the fixtures directory whole. A file that won't open fails the current test,
// naming the file, and yields an empty array rather than throwing.
QByteArray fixture(const QString& name)
{
    QFile file(QStringLiteral(TOBARU_FIXTURES_DIR "/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

// The key and passphrase of the older-layout backups under tests/fixtures/backups.
SymmetricKey fixtureLegacyKey()
{
    // Decodes the manifest's keyHex string from hex into raw key bytes. The result of fromBytes is
    // dereferenced without a check, so the manifest must hold bytes it accepts.
    const QJsonObject manifest = QJsonDocument::fromJson(fixture(QStringLiteral("backups/manifest.json"))).object();
    return *SymmetricKey::fromBytes(QByteArray::fromHex(manifest.value(u"keyHex").toString().toLatin1()));
}

// Opens the v2 slot fixture in DecodingWithATypedPassword. The v1 fixture still refuses it,
// because v1 needs the keyring key.
const QString fixturePassphrase = QStringLiteral("older recovery words");

// What the window does with an automatic backup that is due, here and now: writes it and prunes
// the folder to the policy's keep; answers the time it is named for, or none when none was due.
std::optional<Instant> backUpIfDue(const LibraryStore& store, const AutoBackupPolicy& policy, const QString& folder,
    std::optional<Instant> lastBackup, Instant now)
{
    // A job exists only when dueAutoBackup finds one due, so nothing is written or pruned
    // otherwise.
    const std::optional<BackupJob> job = store.dueAutoBackup(policy, folder, lastBackup, now);
    if (!job) {
        return std::nullopt;
    }
    // Pruning runs after the write, so the new backup counts toward keep. With keep two over three
    // older files, the newest older file and the new one remain.
    job->writeAndPrune(policy.keep);
    return job->at;
}

// Every successful decode in the decode tests must equal this library.
Library fixtureLibrary()
{
    return LibraryStore::decode(fixture(QStringLiteral("library/all-entities.json")));
}

// What a decoder did: the library, or the user-facing text of its failure.
struct Outcome {
    // Empty when the decoder threw; error is filled instead.
    std::optional<Library> library;
    // Empty on success, so tables can use an empty expected error to mean success.
    QString error;
};

// Catches every exception type and maps it through LibraryStore::errorMessage. Tests therefore
// compare failures by the message a user would see, not by exception class. Tests that only check
// a side effect return an empty Library from the lambda.
Outcome outcome(const std::function<Library()>& decode)
{
    try {
        return {decode(), {}};
    } catch (...) {
        return {std::nullopt, LibraryStore::errorMessage(std::current_exception())};
    }
}

// Waits with waitUntil before reading the result. QFuture::result rethrows a stored exception,
// which outcome then turns into text.
Outcome awaited(QFuture<Library> future)
{
    EXPECT_TRUE(waitUntil([&future] { return future.isFinished(); }));
    return outcome([&future] { return future.result(); });
}

// Compared verbatim, curly apostrophe included, so any change to the store's wording breaks these
// expectations.
const QString newerVersionText = QStringLiteral("This file was created by a newer version of Tobaru.");
const QString v1KeyMissingText
    = QStringLiteral("This backup was made by an earlier version, and the keyring key it needs isn’t available.");

class LibraryStoreBackupsTest : public LibraryStoreTest
{
protected:
    // Nested two levels under home, so the write test can check that both the folder and its
    // parent are created 0700.
    QString backupsFolder() const { return home.filePath(QStringLiteral("elsewhere/Backups")); }

    // An open store protected by `password`, holding the sample library.
    LibraryStore& openProtectedStore()
    {
        // setPassword must succeed (outcomeOf answers nullptr) and leave the store open. Callers
        // rely on it holding a key for sealed backups.
        LibraryStore& s = makeStore();
        s.replaceLibrary(sampleLibrary());
        EXPECT_EQ(outcomeOf(s.setPassword(password, false)), nullptr);
        EXPECT_TRUE(s.accessState().is(LibraryStore::AccessState::Case::open));
        return s;
    }

    // An open store kept plain by choice.
    LibraryStore& openPlainStore()
    {
        LibraryStore& s = makeStore();
        s.replaceLibrary(sampleLibrary());
        // Opening without a key is why canMakeProtectedBackups is false for this store.
        EXPECT_EQ(outcomeOf(s.useNoPassword()), nullptr);
        EXPECT_TRUE(s.accessState().is(LibraryStore::AccessState::Case::open));
        return s;
    }

    QStringList backupNames(const QString& folder) const
    {
        // Files only, hidden ones included, sorted by name. Backup names carry a fixed-layout
        // timestamp, so name order is also time order here.
        return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
};

} // namespace

TEST_F(LibraryStoreBackupsTest, BackupDataIsPlainJsonOrTheCurrentEnvelope)
{
    LibraryStore& plain = openPlainStore();
    // Asking this store for a protected backup ends in passwordRequired. Both the backup and its
    // decode run inside the lambda.
    EXPECT_FALSE(plain.canMakeProtectedBackups());
    EXPECT_EQ(backupBytes(plain, false), LibraryStore::encode(plain.library()));
    EXPECT_EQ(outcome([&] { return LibraryStore::decode(backupBytes(plain, true)); }).error,
        LibraryCryptoError::passwordRequired().message());

    LibraryStore& sealed = openProtectedStore();
    EXPECT_TRUE(sealed.canMakeProtectedBackups());
    const QByteArray data = backupBytes(sealed, true);
    EXPECT_EQ(LibraryCrypto::format(data), LibraryCrypto::Format::password);
    // Sealed under the data file's own header, so it opens with the library's password.
    EXPECT_EQ(LibraryCrypto::header(data), LibraryCrypto::header(readDataFile()));
    // Decrypting with the password gives the library's JSON encoding byte for byte.
    EXPECT_EQ(LibraryCrypto::decrypt(data, password).plaintext, LibraryStore::encode(sealed.library()));
    // Protection is chosen per call: the sealed store still writes plain JSON when not asked to
    // protect.
    EXPECT_EQ(backupBytes(sealed, false), LibraryStore::encode(sealed.library()));
}

TEST_F(LibraryStoreBackupsTest, WriteBackupIsOwnerOnlyNamedForItsSecondAndOnlyWhileOpen)
{
    LibraryStore& s = openProtectedStore();
    const QString folder = backupsFolder();
    // writeBackup answers the path it wrote. The name is taken from the time it is given, to the
    // second.
    const QString path = s.writeBackup(folder, true, pinnedNow);
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("Tobaru Backup 2026-03-01 12-00-00.tobaru"));
    // Owner-only: the file is 0600, and the backups folder and its parent are created 0700.
    EXPECT_EQ(modeOf(path), 0600);
    EXPECT_EQ(modeOf(folder), 0700);
    EXPECT_EQ(modeOf(QFileInfo(folder).path()), 0700);
    EXPECT_EQ(LibraryStore::decode(LibraryCrypto::decrypt(readFile(path), password).plaintext), s.library());

    // The same second again replaces the file.
    s.mutate(QStringLiteral("Edit"), [](Library& library) { addEntry(library, QStringLiteral("Later")); });
    // Half a second later is still the same second, so the same path is overwritten instead of a
    // second file being added. The file now holds the edited library, unsealed.
    EXPECT_EQ(s.writeBackup(folder, false, pinnedNow.addingMicroseconds(500'000)), path);
    EXPECT_EQ(backupNames(folder).size(), 1);
    EXPECT_EQ(LibraryStore::decode(readFile(path)), s.library());

    // A folder the user chose that isn't there is reported, never made.
    const QString gone = home.filePath(QStringLiteral("unmounted/Drive"));
    const Outcome missing = outcome([&] {
        // With the fourth argument false, a missing folder is reported with its path. The check
        // after shows not even its parent was made.
        s.writeBackup(gone, false, pinnedNow, false);
        return Library();
    });
    EXPECT_TRUE(missing.error.contains(gone)) << missing.error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(gone).path()));

    // Not open: refused, nothing written.
    writeDataFile(encryptedFile(sampleLibrary(), password));
    LibraryStore& locked = makeStore();
    ASSERT_TRUE(locked.accessState().is(LibraryStore::AccessState::Case::locked));
    const QString lockedFolder = home.filePath(QStringLiteral("locked"));
    EXPECT_EQ(outcome([&] {
        locked.writeBackup(lockedFolder, false, pinnedNow);
        return Library();
    }).error,
        LibraryCryptoError::passwordRequired().message());
    // The refusal comes before any folder is created.
    EXPECT_FALSE(QFileInfo::exists(lockedFolder));
}

// A backup file is written a piece at a time, and holds the very bytes of the whole encoding:
// plain, the library JSON; sealed, the envelope of it under the data file's header. A backup job
// writes the library as it was when the job was made, whatever the store did since.
TEST_F(LibraryStoreBackupsTest, BackupFilesHoldTheWholeEncodingOfTheLibraryAsItWasTaken)
{
    // Six thousand transactions push the JSON past 2 << 20 bytes (2 MiB), enough that the writer
    // must emit more than one piece.
    LibraryGeneratorOptions options;
    options.transactions = 6000;
    options.securities = 2;
    options.pricePointsPerSecurity = 50;
    const Library large = LibraryGenerator::generate(options);
    const QString folder = backupsFolder();

    LibraryStore& plain = openPlainStore();
    plain.replaceLibrary(large);
    ASSERT_GT(LibraryStore::encode(large).size(), 2 << 20) << "more than one piece";
    EXPECT_EQ(readFile(plain.writeBackup(folder, false, pinnedNow)), LibraryStore::encode(large));

    // The job is made before the edit and written after it. It must still write the library as it
    // was when made, under a name one second later.
    const BackupJob job = plain.backupJob(folder, false, pinnedNow.addingSeconds(1));
    plain.mutate(QStringLiteral("Edit"), [](Library& library) {
        library.transactions.mutableAt(0).payee = QStringLiteral("Changed after the backup fell due");
        addEntry(library, QStringLiteral("Later"));
    });
    ASSERT_NE(plain.library(), large);
    EXPECT_EQ(readFile(job.write()), LibraryStore::encode(large));
    // Writing the same job again reuses its name, built from the time the job was made.
    EXPECT_EQ(QFileInfo(job.write()).fileName(), QStringLiteral("Tobaru Backup 2026-03-01 12-00-01.tobaru"));
    // Protection asked for without a key is refused when the job is made.
    EXPECT_EQ(outcome([&] {
        // Protection without a key fails when the job is made, not when it is written.
        plain.backupJob(folder, true, pinnedNow);
        return Library();
    }).error,
        LibraryCryptoError::passwordRequired().message());

    LibraryStore& sealed = openProtectedStore();
    sealed.replaceLibrary(large);
    const QByteArray file = readFile(sealed.writeBackup(folder, true, pinnedNow));
    const QByteArray whole = backupBytes(sealed, true);
    // head is the total size less the plaintext length and AesGcm::overhead. Only those leading
    // bytes are compared with a separate backupBytes call; the rest is checked by decrypting.
    const qsizetype head = whole.size() - LibraryStore::encode(large).size() - AesGcm::overhead;
    EXPECT_EQ(file.size(), whole.size());
    EXPECT_EQ(file.first(head), whole.first(head));
    EXPECT_EQ(LibraryCrypto::decrypt(file, password).plaintext, LibraryStore::encode(large));
}

TEST_F(LibraryStoreBackupsTest, AutomaticBackupOnlyWhenEnabledOpenAndDue)
{
    // The checks below show this policy on, due once 86 400 seconds have passed since the last
    // backup, and keeping two.
    const AutoBackupPolicy policy(true, 1, 2, true);
    const QString folder = backupsFolder();

    // Every access state but open writes nothing and prunes nothing.
    QDir().mkpath(folder);
    // These names sort before any backup the pinned clock makes, so pruning to two keeps only the
    // last of them.
    const QStringList old = {QStringLiteral("Tobaru Backup 2020-01-01 00-00-00.tobaru"),
        QStringLiteral("Tobaru Backup 2020-01-02 00-00-00.tobaru"),
        QStringLiteral("Tobaru Backup 2020-01-03 00-00-00.tobaru")};
    for (const QString& name : old) {
        writeFile(QDir(folder).filePath(name), "{}");
    }
    struct State {
        const char* name;
        std::function<void()> prepare;
        LibraryStore::AccessState::Case expected;
    };
    // Each case leaves a fresh store outside the open state: no data file for needsPassword, an
    // encrypted one for locked, a v1 file under an unknown key for legacyUnavailable. The data
    // file is removed after each case, so the next one starts clean.
    const std::vector<State> states = {
        {"needsPassword", [] {}, LibraryStore::AccessState::Case::needsPassword},
        {"locked", [&] { writeDataFile(encryptedFile(sampleLibrary(), password)); },
            LibraryStore::AccessState::Case::locked},
        {"legacyUnavailable", [&] { writeDataFile(legacyV1File("{}", keyOf('k'))); },
            LibraryStore::AccessState::Case::legacyUnavailable},
    };
    for (const State& state : states) {
        state.prepare();
        LibraryStore& s = makeStore();
        ASSERT_TRUE(s.accessState().is(state.expected)) << state.name;
        // No last backup means due by time, so only the access state holds the backup back.
        EXPECT_EQ(backUpIfDue(s, policy, folder, std::nullopt, pinnedNow), std::nullopt) << state.name;
        EXPECT_EQ(backupNames(folder), old) << state.name;
        QFile::remove(dataPath());
    }

    // Open without a password: off, or not yet due, writes nothing.
    LibraryStore& s = openPlainStore();
    EXPECT_EQ(backUpIfDue(s, AutoBackupPolicy(false, 1, 2, true), folder, std::nullopt, pinnedNow), std::nullopt);
    // 86 399 seconds is one second short of due. The next check, at exactly 86 400, is due.
    EXPECT_EQ(backUpIfDue(s, policy, folder, pinnedNow.addingSeconds(-86'399), pinnedNow), std::nullopt);
    EXPECT_EQ(backupNames(folder), old);

    // Due: a plain backup (no key to seal it with), then the folder pruned to two.
    EXPECT_EQ(backUpIfDue(s, policy, folder, pinnedNow.addingSeconds(-86'400), pinnedNow), pinnedNow);
    // The new name sorts after the three older ones, and pruning cut those to the newest.
    EXPECT_EQ(backupNames(folder), (QStringList {old[2], QStringLiteral("Tobaru Backup 2026-03-01 12-00-00.tobaru")}));
    EXPECT_EQ(LibraryStore::decode(readFile(QDir(folder).filePath(backupNames(folder).last()))), s.library());

    // With a key and protection asked for: sealed.
    LibraryStore& sealed = openProtectedStore();
    // A minute later gives the sealed backup its own name instead of overwriting the plain one.
    const Instant later = pinnedNow.addingSeconds(60);
    EXPECT_EQ(backUpIfDue(sealed, policy, folder, std::nullopt, later), later);
    // The newest backup comes first here: after pruning, the folder holds the plain backup and
    // this later sealed one, and the first entry is the sealed one.
    const QString newest = AutoBackup::backups(folder, Calendar::utc()).constFirst();
    EXPECT_EQ(LibraryCrypto::format(readFile(newest)), LibraryCrypto::Format::password);
    EXPECT_EQ(sealed.decodeBackup(readFile(newest)), sealed.library());
}

TEST_F(LibraryStoreBackupsTest, FailedAutomaticBackupThrowsAndPrunesNothing)
{
    const QString folder = backupsFolder();
    QDir().mkpath(folder);
    for (const QString& day : {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03")}) {
        writeFile(QDir(folder).filePath(QStringLiteral("Tobaru Backup 2020-01-%1 00-00-00.tobaru").arg(day)), "{}");
    }
    // A plain data file kept plain by choice lets the store open without a password. The full-disk
    // writer then makes the backup write fail.
    setUnencryptedByChoice(true);
    writeDataFile(LibraryStore::encode(sampleLibrary()));
    Setup setup;
    setup.writer = std::make_shared<FullDiskWriter>();
    LibraryStore& s = makeStore(setup);
    ASSERT_TRUE(s.accessState().is(LibraryStore::AccessState::Case::open));
    const Outcome failed = outcome([&] {
        // This policy keeps one, so a successful pass would leave a single file. Three files
        // afterwards shows pruning never ran.
        backUpIfDue(s, AutoBackupPolicy(true, 1, 1, false), folder, std::nullopt, pinnedNow);
        return Library();
    });
    // The writer's failure reaches the caller with the system's error text inside the message.
    EXPECT_TRUE(failed.error.contains(QStringLiteral("No space left on device"))) << failed.error.toStdString();
    EXPECT_EQ(backupNames(folder).size(), 3);
}

TEST_F(LibraryStoreBackupsTest, DecodingWithWhatTheStoreHolds)
{
    const Library library = fixtureLibrary();
    const QByteArray json = LibraryStore::encode(library);
    const PasswordKey current = PasswordKey::newKey(password, testIterations);
    const PasswordKey earlier = PasswordKey::newKey(password, testIterations);
    // A current-key envelope with one header byte past the magic overwritten. With the store's key
    // it answers passwordRequired, not a decode error.
    QByteArray unreadableHeader = LibraryCrypto::encrypt(json, current);
    unreadableHeader[LibraryCrypto::magic.size() + 4] = '[';
    // noKey holds no legacy key. keyring holds the fixture's key, for the v1 case that must find
    // it there.
    InMemoryLegacyKeyStore noKey;
    InMemoryLegacyKeyStore keyring(fixtureLegacyKey());

    struct Case {
        const char* name;
        QByteArray data;
        // Key the store holds for current envelopes, if any.
        std::optional<PasswordKey> cipher;
        // Legacy key the store already holds, tried alongside legacyKeys.
        std::optional<SymmetricKey> heldLegacyKey;
        LegacyKeyStore* legacyKeys;
        // Expected message; empty means success, and the library must then equal the fixture.
        QString error;
    };
    const QString required = LibraryCryptoError::passwordRequired().message();
    // Data that a typed password could open but the held key can't answers passwordRequired, so
    // the caller can prompt. v1 and slotless v2 backups whose keyring key is unavailable answer
    // v1KeyMissingText instead. The "v1, no key" case holds a current key to show it doesn't count
    // for them.
    const std::vector<Case> cases = {
        {"plain", json, std::nullopt, std::nullopt, &noKey, {}},
        {"current key", LibraryCrypto::encrypt(json, current), current, std::nullopt, &noKey, {}},
        // Same password, other salt: a backup from before a password change goes to the prompt.
        {"earlier key", LibraryCrypto::encrypt(json, earlier), current, std::nullopt, &noKey, required},
        {"no key", LibraryCrypto::encrypt(json, current), std::nullopt, std::nullopt, &noKey, required},
        {"unreadable header", unreadableHeader, current, std::nullopt, &noKey, required},
        {"v1, key held", fixture(QStringLiteral("backups/older-v1.quorvane")), std::nullopt, fixtureLegacyKey(), &noKey,
            {}},
        {"v1, key in the keyring", fixture(QStringLiteral("backups/older-v1.quorvane")), std::nullopt, std::nullopt,
            &keyring, {}},
        {"v1, no key", fixture(QStringLiteral("backups/older-v1.quorvane")), current, std::nullopt, &noKey,
            v1KeyMissingText},
        {"v1, another key", fixture(QStringLiteral("backups/older-v1.quorvane")), std::nullopt, keyOf('x'), &noKey,
            v1KeyMissingText},
        {"v2 with a passphrase, no key", fixture(QStringLiteral("backups/older-v2-slot.quorvane")), std::nullopt,
            std::nullopt, &noKey, required},
        {"v2 with a passphrase, key held", fixture(QStringLiteral("backups/older-v2-slot.quorvane")), std::nullopt,
            fixtureLegacyKey(), &noKey, {}},
        {"v2 without a passphrase, no key", fixture(QStringLiteral("backups/older-v2-no-slot.quorvane")), std::nullopt,
            std::nullopt, &noKey, v1KeyMissingText},
        {"newer version", fixture(QStringLiteral("backups/newer-version.tobaru")), std::nullopt, std::nullopt, &noKey,
            newerVersionText},
    };
    for (const Case& c : cases) {
        const Outcome got
            = outcome([&] { return StoreBackups::decodeBackup(c.data, c.cipher, c.heldLegacyKey, *c.legacyKeys); });
        EXPECT_EQ(got.error, c.error) << c.name;
        if (c.error.isEmpty()) {
            EXPECT_EQ(got.library, library) << c.name;
        }
    }
    // Not a library at all: the decoder's own description.
    const Outcome notJson = outcome([] {
        InMemoryLegacyKeyStore none;
        return StoreBackups::decodeBackup("not json", std::nullopt, std::nullopt, none);
    });
    EXPECT_FALSE(notJson.library);
    EXPECT_FALSE(notJson.error.isEmpty());
}

TEST_F(LibraryStoreBackupsTest, StoreDecodesItsOwnBackupsUntilThePasswordChanges)
{
    LibraryStore& s = openProtectedStore();
    const QByteArray backup = backupBytes(s, true);
    // Right after sealing, the store's own key opens the backup.
    EXPECT_EQ(s.decodeBackup(backup), s.library());

    // Changing the password gives the store a new key, so the old backup now needs the old
    // password typed.
    ASSERT_EQ(outcomeOf(s.changePassword(password, QStringLiteral("new password"))), nullptr);
    EXPECT_EQ(outcome([&] { return s.decodeBackup(backup); }).error, LibraryCryptoError::passwordRequired().message());
    QThreadPool pool;
    // Typed passwords are tried on the pool and answer a future. The old password opens the old
    // backup; the new one is wrong for it.
    EXPECT_EQ(awaited(s.decodeBackup(backup, password, pool)).library, s.library());
    EXPECT_EQ(awaited(s.decodeBackup(backup, QStringLiteral("new password"), pool)).error,
        LibraryCryptoError::wrongPassword().message());
    // The store kept its new key.
    EXPECT_EQ(s.decodeBackup(backupBytes(s, true)), s.library());
}

TEST_F(LibraryStoreBackupsTest, DecodingWithATypedPassword)
{
    const Library library = fixtureLibrary();
    const QByteArray json = LibraryStore::encode(library);
    struct Case {
        const char* name;
        QByteArray data;
        QString password;
        QString error;
    };
    // Unlike decoding with a held key, a typed password can't open v1, which needs the keyring
    // key. It does open a v2 backup through its passphrase slot.
    const std::vector<Case> cases = {
        {"plain ignores the password", json, QStringLiteral("anything"), {}},
        {"envelope", encryptedFile(library, password), password, {}},
        {"envelope, wrong password", encryptedFile(library, password), QStringLiteral("nope"),
            LibraryCryptoError::wrongPassword().message()},
        // Checked before any key is derived.
        {"iterations out of range", fixture(QStringLiteral("crypto/envelope-iterations-9999.bin")), password,
            LibraryCryptoError::damaged().message()},
        {"v1", fixture(QStringLiteral("backups/older-v1.quorvane")), fixturePassphrase,
            QStringLiteral("This backup needs the keyring key from an earlier version.")},
        {"v2 with its passphrase", fixture(QStringLiteral("backups/older-v2-slot.quorvane")), fixturePassphrase, {}},
        {"v2, wrong passphrase", fixture(QStringLiteral("backups/older-v2-slot.quorvane")), QStringLiteral("nope"),
            LibraryCryptoError::wrongPassword().message()},
        {"newer version", fixture(QStringLiteral("backups/newer-version.tobaru")), password, newerVersionText},
    };
    QThreadPool pool;
    for (const Case& c : cases) {
        // Every case, success or failure, goes through the future, so errors are checked as
        // awaited text.
        const Outcome got = awaited(StoreBackups::decodeWithPassword(c.data, c.password, pool));
        EXPECT_EQ(got.error, c.error) << c.name;
        if (c.error.isEmpty()) {
            EXPECT_EQ(got.library, library) << c.name;
        }
    }
}

TEST_F(LibraryStoreBackupsTest, ConvertingOlderBackupsRewritesOnlyWhatItShould)
{
    // convertOldBackups is given the data file's path and finds this Backups folder beside it.
    const QString folder = QDir(dataFolder()).filePath(QStringLiteral("Backups"));
    QDir().mkpath(folder);
    const QDir dir(folder);
    const Library library = fixtureLibrary();
    const QByteArray json = LibraryStore::encode(library);
    // Already in the current envelope, but under another password, so it must be left as it is.
    const QByteArray sealedEarlier = encryptedFile(library, QStringLiteral("earlier"));
    // Only lower-case .quorvane names are candidates: the capitals file and the current-name
    // .tobaru file hold plain JSON yet are never rewritten. Newer, junk and sealed files can't be
    // converted at all.
    const std::map<QString, QByteArray> files = {
        {QStringLiteral("plain.quorvane"), json},
        {QStringLiteral("v1.quorvane"), fixture(QStringLiteral("backups/older-v1.quorvane"))},
        {QStringLiteral("v2.quorvane"), fixture(QStringLiteral("backups/older-v2-slot.quorvane"))},
        {QStringLiteral("sealed.quorvane"), sealedEarlier},
        {QStringLiteral("newer.quorvane"), fixture(QStringLiteral("backups/newer-version.tobaru"))},
        {QStringLiteral("junk.quorvane"), QByteArrayLiteral("not json")},
        {QStringLiteral("capitals.QUORVANE"), json},
        {QStringLiteral("Tobaru Backup 2026-01-01 00-00-00.tobaru"), json},
    };
    const auto reset = [&] {
        for (const auto& [name, bytes] : files) {
            writeFile(dir.filePath(name), bytes);
        }
    };
    const PasswordKey key = PasswordKey::newKey(QStringLiteral("new"), testIterations);
    const OwnerOnlyFileWriter writer;
    // Reports whether a file changed from what reset wrote. Any changed file must decrypt with the
    // new key to the fixture library and be 0600.
    const auto converted = [&](const QString& name) {
        const QString path = dir.filePath(name);
        const QByteArray now = readFile(path);
        if (now == files.at(name)) {
            return false;
        }
        EXPECT_EQ(LibraryStore::decode(LibraryCrypto::decrypt(now, key)), library) << name.toStdString();
        EXPECT_EQ(modeOf(path), 0600) << name.toStdString();
        return true;
    };

    // Without the older key, only plain JSON is converted.
    reset();
    // Without the legacy key, the v1 and v2 files are skipped and only plain JSON is rewritten.
    StoreBackups::convertOldBackups(dataPath(), std::nullopt, key, writer);
    for (const auto& [name, bytes] : files) {
        EXPECT_EQ(converted(name), name == QStringLiteral("plain.quorvane")) << name.toStdString();
    }
    // With it, the older layouts too.
    reset();
    StoreBackups::convertOldBackups(dataPath(), fixtureLegacyKey(), key, writer);
    const QStringList expected
        = {QStringLiteral("plain.quorvane"), QStringLiteral("v1.quorvane"), QStringLiteral("v2.quorvane")};
    for (const auto& [name, bytes] : files) {
        EXPECT_EQ(converted(name), expected.contains(name)) << name.toStdString();
    }
    // No folder at all: nothing to do, nothing thrown.
    StoreBackups::convertOldBackups(
        home.filePath(QStringLiteral("nowhere/Library.quorvane")), std::nullopt, key, writer);
}

TEST_F(LibraryStoreBackupsTest, SettingAPasswordConvertsOlderBackupsBesideTheLibrary)
{
    // A library opened from an older layout with its keyring key holds that key for the conversion.
    writeDataFile(legacyV1File(LibraryStore::encode(sampleLibrary()), fixtureLegacyKey()));
    const QString folder = QDir(dataFolder()).filePath(QStringLiteral("Backups"));
    QDir().mkpath(folder);
    const QString older = QDir(folder).filePath(QStringLiteral("old.quorvane"));
    writeFile(older, fixture(QStringLiteral("backups/older-v1.quorvane")));
    Setup setup;
    // With the legacy key in its setup, the store reads the v1 data file into needsPassword.
    // setPassword then uses that same key to convert the v1 backup beside it.
    setup.legacyKey = fixtureLegacyKey();
    LibraryStore& s = makeStore(setup);
    ASSERT_TRUE(s.accessState().is(LibraryStore::AccessState::Case::needsPassword));
    ASSERT_EQ(outcomeOf(s.setPassword(password, false)), nullptr);
    // The converted backup decrypts with the new password to the library the v1 fixture holds.
    EXPECT_EQ(LibraryStore::decode(LibraryCrypto::decrypt(readFile(older), password).plaintext), fixtureLibrary());
    // Now in the current envelope under the library's key, so the store opens it itself.
    EXPECT_EQ(s.decodeBackup(readFile(older)), fixtureLibrary());
}

TEST_F(LibraryStoreBackupsTest, ReadingABackupRefusesWhatIsNotARegularFileOrTooLarge)
{
    const QString regular = home.filePath(QStringLiteral("backup.tobaru"));
    writeFile(regular, "{}");
    EXPECT_EQ(StoreBackups::readBackupFile(regular), QByteArrayLiteral("{}"));

    const QString pipe = home.filePath(QStringLiteral("pipe.tobaru"));
    // Opening a FIFO for reading blocks until a writer appears, so it has to be refused by its
    // file type.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString large = home.filePath(QStringLiteral("large.tobaru"));
    writeFile(large, {});
    // Sparse: the size is refused before a byte is read.
    ASSERT_EQ(::truncate(QFile::encodeName(large).constData(), StoreBackups::maxBackupSize), 0);

    struct Case {
        QString path;
        QString detail;
    };
    // home.path() stands for a directory. A missing path reports the system's own text.
    for (const Case& c : {Case {pipe, QStringLiteral("isn’t a regular file")},
             Case {home.path(), QStringLiteral("isn’t a regular file")},
             Case {large, QStringLiteral("larger than 200 MB")},
             Case {home.filePath(QStringLiteral("missing.tobaru")), QStringLiteral("No such file")}}) {
        const Outcome got = outcome([&] {
            StoreBackups::readBackupFile(c.path);
            return Library();
        });
        EXPECT_TRUE(got.error.contains(c.detail)) << got.error.toStdString();
    }
}

// Sealing a folder's plain automatic backups under the library's key, in place. Backups the user
// named, files that aren't a library and backups already sealed are left as they are. A kill at
// any step leaves every backup whole, plain or sealed, and the pass counts the ones it left plain
// and names the one that isn't a library; a pass asked to stop stops before its next backup.
TEST_F(LibraryStoreBackupsTest, SealingPlainAutomaticBackupsKeepsEveryBackupWhole)
{
    // Automatic backup name for the given number of days before pinnedNow, in the clock's
    // calendar.
    const auto named
        = [this](int day) { return AutoBackup::fileName(pinnedNow.addingSeconds(-86'400 * day), clock.calendar()); };
    // Each library gets a distinct entry, so every sealed backup can be matched to its own
    // library.
    std::map<QString, Library> automatic;
    for (int day = 1; day <= 3; ++day) {
        Library library = sampleLibrary();
        addEntry(library, QStringLiteral("Backed up on day %1").arg(day));
        automatic.emplace(named(day), library);
    }
    // Files the pass must not touch: a manual backup name, a name the user chose, an automatic
    // backup already sealed under another password, an automatic one that isn't a library, and an
    // automatic-style name whose hour field is 24.
    const std::map<QString, QByteArray> leftAlone = {
        {AutoBackup::manualFileName(pinnedNow, clock.calendar()), LibraryStore::encode(sampleLibrary())},
        {QStringLiteral("Budget.tobaru"), LibraryStore::encode(sampleLibrary())},
        {named(4), encryptedFile(sampleLibrary(), QStringLiteral("earlier"))},
        {named(5), QByteArrayLiteral("not a library")},
        {QStringLiteral("Tobaru Backup 2026-02-01 24-00-00.tobaru"), LibraryStore::encode(sampleLibrary())},
    };
    const QString folder = home.filePath(QStringLiteral("drive"));
    // Recreates the folder from scratch, so every kill point starts from the same files.
    const auto plant = [&] {
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        for (const auto& [name, library] : automatic) {
            writeFile(QDir(folder).filePath(name), LibraryStore::encode(library));
        }
        for (const auto& [name, bytes] : leftAlone) {
            writeFile(QDir(folder).filePath(name), bytes);
        }
    };
    // A store with the library's key, writing through `writer`.
    const auto storeWithKey = [this](std::shared_ptr<const FileWriter> writer) -> LibraryStore& {
        settings->clear();
        setUnencryptedByChoice(true);
        writeDataFile(LibraryStore::encode(sampleLibrary()));
        LibraryStore& s = makeStore({.writer = std::move(writer)});
        EXPECT_EQ(outcomeOf(s.setPassword(password, false)), nullptr);
        return s;
    };

    // Killed at the first, second, … system call on a backup, until one pass is never killed.
    for (int killAt = 1;; ++killAt) {
        SCOPED_TRACE(killAt);
        plant();
        auto writer = std::make_shared<KilledWriter>(folder, killAt);
        LibraryStore& s = storeWithKey(writer);
        // plainBackupSealing answers a callable, checked as true here, that runs one pass. Its
        // argument is a stop check, empty here, so this pass never stops early.
        const LibraryStore::BackupSealing seal = s.plainBackupSealing(folder);
        ASSERT_TRUE(seal);
        const StoreBackups::Sealing pass = seal({});

        for (const auto& [name, bytes] : leftAlone) {
            EXPECT_EQ(readFile(QDir(folder).filePath(name)), bytes) << name.toStdString();
        }
        QStringList sealed;
        for (const auto& [name, library] : automatic) {
            const QString path = QDir(folder).filePath(name);
            const QByteArray now = readFile(path);
            // A backup still plain is allowed only when the writer was killed, and it must still
            // decode whole to its own library.
            if (LibraryCrypto::format(now) == LibraryCrypto::Format::plaintext) {
                EXPECT_TRUE(writer->killed()) << name.toStdString() << " is still plain";
                EXPECT_EQ(LibraryStore::decode(now), library) << name.toStdString();
                continue;
            }
            sealed.append(path);
            EXPECT_EQ(LibraryStore::decode(LibraryCrypto::decrypt(now, password).plaintext), library)
                << name.toStdString();
            // Sealed under the library's key, so the store decodes it without a password.
            EXPECT_EQ(s.decodeBackup(now), library) << "opens with the library's own key";
            EXPECT_EQ(modeOf(path), 0600);
        }
        // The automatic map iterates in name order within one folder, so the sealed list is
        // already sorted. The pass's own list, once sorted, must match it exactly.
        QStringList told = pass.sealed;
        told.sort();
        EXPECT_EQ(told, sealed);
        // The one that isn't a library is named apart: no later pass can open it.
        const QList<StoreBackups::Unopenable> unopenable
            = {{QDir(folder).filePath(named(5)), StoreBackups::Unopenable::Cause::damaged}};
        EXPECT_EQ(pass.unopenable, unopenable);
        // unsealed counts automatic backups left plain: three minus those found sealed, so zero
        // after the pass that isn't killed.
        EXPECT_EQ(pass.unsealed, 3 - sealed.size());
        // failure is set exactly when the writer was killed.
        EXPECT_EQ(pass.failure != nullptr, writer->killed());
        EXPECT_FALSE(pass.stopped);
        if (!writer->killed()) {
            break;
        }
        ASSERT_LT(killAt, 100) << "the sealing never ends";
    }

    // Asked to stop once the newest is sealed: the others are left for the next pass.
    plant();
    LibraryStore& s = storeWithKey({});
    const QString newest = QDir(folder).filePath(named(1));
    // The stop check turns true once the newest file is sealed. The pass reports one sealed, which
    // shows it sealed the newest first, and zero unsealed; the other two stay plain for the next
    // pass.
    const StoreBackups::Sealing stopped = s.plainBackupSealing(folder)(
        [&newest] { return LibraryCrypto::format(readFile(newest)) == LibraryCrypto::Format::password; });
    EXPECT_TRUE(stopped.stopped);
    EXPECT_EQ(stopped.sealed.size(), 1);
    EXPECT_EQ(stopped.unsealed, 0);
}
