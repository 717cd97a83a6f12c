/*
 * Tests BackupActions against a real LibraryStore from the fixture, with fake panels that record
 * each prompt and replay queued answers, and with window callbacks that collect alerts and count
 * dashboard openings. Each test opens a store, writes a backup file into the home directory, runs
 * restore or back up to its end by waiting on the returned future, then checks the library, the
 * prompts, the alerts and the undo stack. The actions are rebuilt for every run and dropped in
 * TearDown before the base fixture tears down the store they were built over.
 */
#include "FakeBackupPanels.h"
#include "core/FullDiskWriter.h"
#include "core/LibraryStoreFixture.h"

#include "backup/BackupActions.h"
#include "frame/AppState.h"
#include "model/LibraryDecodingError.h"
#include "store/AutoBackup.h"
#include "store/StoreBackups.h"
#include "store/StoreError.h"

#include <sys/stat.h>
#include <unistd.h>

using namespace tobaru;
using namespace tobaru::storetest;

namespace
{

// What the backups hold: not the library the store has open.
const Library& otherLibrary()
{
    // Built once on first use: the sample library with one more entry and a JPY currency, so any
    // restore that took effect shows as inequality with sampleLibrary().
    static const Library library = [] {
        Library other = sampleLibrary();
        addEntry(other, QStringLiteral("From the backup"));
        other.currencyCode = QStringLiteral("JPY");
        return other;
    }();
    return library;
}

class BackupActionsTest : public LibraryStoreTest
{
protected:
    // The actions go first, while the store they were made over still exists.
    void TearDown() override
    {
        actions.reset();
        LibraryStoreTest::TearDown();
    }

    // The sample library, open under `password`.
    LibraryStore& openStore()
    {
        // Writes the sample library sealed under `password`, then unlocks with it; a null outcome
        // means the unlock succeeded.
        writeDataFile(encryptedFile(sampleLibrary(), password));
        LibraryStore& s = makeStore();
        EXPECT_EQ(outcomeOf(s.unlock(password, false)), nullptr);
        return s;
    }

    // Replaces any earlier actions, so each run starts from fresh state; alerts are appended to
    // `alerts` and every dashboard opening adds one to `dashboards`. A null writer is passed
    // through as is.
    BackupActions& makeActions(std::shared_ptr<const FileWriter> writer = nullptr)
    {
        actions = std::make_unique<BackupActions>(*store, std::make_unique<FakePanels>(panels), clock,
            BackupActions::Window {
                [this](const QString& message) { alerts.append(message); }, [this] { ++dashboards; }, &appState},
            std::move(writer));
        return *actions;
    }

    QString backupFile(const QByteArray& bytes, const QString& name = QStringLiteral("chosen.tobaru"))
    {
        // Written as given: empty bytes leave an empty file, which the too-large case then grows
        // with truncate.
        const QString path = home.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }

    // Runs the Back Up… action to its end; whether a backup was written.
    bool backUp(std::shared_ptr<const FileWriter> writer = nullptr)
    {
        QFuture<bool> done = makeActions(std::move(writer)).backUp();
        // If the future never finishes within waitUntil, this reports false rather than blocking
        // on result().
        EXPECT_TRUE(waitUntil([&done] { return done.isFinished(); }));
        return done.isFinished() && done.result();
    }

    // Runs a restore of `path` to its end.
    void restore(const QString& path)
    {
        // The path the fake restore panel hands back as the user's choice.
        panels->restoreAnswer = path;
        QFuture<void> done = makeActions().restore();
        ASSERT_TRUE(waitUntil([&done] { return done.isFinished(); }));
    }

    void expectUnchanged()
    {
        // What every refused or failed restore must leave: the sample library, no dashboard shown
        // and nothing on the undo stack.
        EXPECT_EQ(store->library(), sampleLibrary());
        EXPECT_EQ(dashboards, 0);
        EXPECT_FALSE(undo.canUndo());
    }

    // Shared so the test keeps reading and setting answers after FakePanels is handed to the
    // actions.
    std::shared_ptr<PanelLog> panels = std::make_shared<PanelLog>();
    QStringList alerts;
    int dashboards = 0;
    AppState appState {false};
    std::unique_ptr<BackupActions> actions;
};

} // namespace

TEST_F(BackupActionsTest, RestoringAPlainOrCurrentBackupAsksNoPasswordAndCanBeUndone)
{
    LibraryStore& s = openStore();
    // Sealed with the key recovered from the current data file, so this backup opens under the
    // current password without asking for it.
    const QByteArray sealedNow = LibraryCrypto::encrypt(
        LibraryStore::encode(otherLibrary()), [&] { return LibraryCrypto::decrypt(readDataFile(), password).key; }());
    // Two passes: a plain encoding, then the same library sealed under the current key; each is
    // undone before the next.
    for (const QByteArray& bytes : {LibraryStore::encode(otherLibrary()), sealedNow}) {
        restore(backupFile(bytes));
        EXPECT_EQ(s.library(), otherLibrary());
        EXPECT_EQ(dashboards, 1);
        EXPECT_TRUE(panels->passwordMessages.isEmpty());
        EXPECT_TRUE(alerts.isEmpty()) << alerts.join(u'\n').toStdString();
        ASSERT_TRUE(undo.canUndo());
        EXPECT_EQ(undo.undoActionName(), BackupActions::restoreActionName);
        undo.undo();
        EXPECT_EQ(s.library(), sampleLibrary());
        // Reset so the next pass again expects exactly one dashboard.
        dashboards = 0;
    }
}

TEST_F(BackupActionsTest, ABackupUnderAnEarlierPasswordGetsFivePrompts)
{
    openStore();
    const QString path = backupFile(encryptedFile(otherLibrary(), QStringLiteral("earlier")));

    // Wrong, then right.
    panels->passwordAnswers = {QStringLiteral("wrong"), QStringLiteral("earlier")};
    restore(path);
    EXPECT_EQ(panels->passwordMessages,
        (QStringList {BackupActions::firstPasswordMessage(), BackupActions::retryPasswordMessage()}));
    EXPECT_EQ(store->library(), otherLibrary());
    EXPECT_EQ(dashboards, 1);
    EXPECT_TRUE(alerts.isEmpty());
    undo.undo();

    // Five wrong: the alert, and no sixth prompt.
    panels->passwordMessages.clear();
    dashboards = 0;
    // Six answers queued but only five may be asked for, so a sixth prompt would show as a sixth
    // message.
    panels->passwordAnswers.assign(6, QStringLiteral("wrong"));
    restore(path);
    EXPECT_EQ(panels->passwordMessages.size(), 5);
    EXPECT_EQ(panels->passwordMessages.first(),
        QStringLiteral("This backup was made with a different password than your current one."));
    EXPECT_EQ(panels->passwordMessages.last(), QStringLiteral("That password is incorrect. Try again."));
    EXPECT_EQ(alerts, QStringList {QStringLiteral("That backup couldn’t be opened. That password is incorrect.")});
    EXPECT_EQ(store->library(), sampleLibrary());
    EXPECT_EQ(dashboards, 0);

    // Cancelled (an empty entry counts as cancel): nothing happens.
    alerts.clear();
    panels->passwordMessages.clear();
    // A null answer stands for a cancelled prompt, which ends the restore after one prompt with no
    // alert.
    panels->passwordAnswers = {std::nullopt};
    restore(path);
    EXPECT_EQ(panels->passwordMessages.size(), 1);
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_EQ(store->library(), sampleLibrary());
}

TEST_F(BackupActionsTest, RestoreFailuresAndTheirMessages)
{
    openStore();
    QByteArray damagedHeader = encryptedFile(otherLibrary(), QStringLiteral("earlier"));
    // Overwrites one byte a few bytes past the magic, so the header no longer parses; one password
    // is still asked before the damage is reported.
    damagedHeader[LibraryCrypto::magic.size() + 4] = '[';
    const QString large = backupFile({}, QStringLiteral("large.tobaru"));
    // Extends the empty file to exactly maxBackupSize bytes, which the restore refuses as not a
    // valid backup without prompting.
    ASSERT_EQ(::truncate(QFile::encodeName(large).constData(), StoreBackups::maxBackupSize), 0);
    const QString pipe = home.filePath(QStringLiteral("pipe.tobaru"));
    // A FIFO has no writer here, so any read of it would block the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString notJson = backupFile("not a backup", QStringLiteral("notes.tobaru"));
    QString decoderText;
    // Taken from the decoder itself so the expected alert carries the very text the restore will
    // show.
    try {
        LibraryStore::decode("not a backup");
    } catch (const LibraryDecodingError& error) {
        decoderText = error.message();
    }

    struct Case {
        const char* name;
        QString path;
        std::deque<std::optional<QString>> passwords;
        int prompts;
        QString alert;
    };
    const QString opened = QStringLiteral("That backup couldn’t be opened. ");
    const QString invalid = QStringLiteral("That file isn’t a valid Tobaru backup. (");
    const std::vector<Case> cases = {
        {"oldest layout without its key",
            backupFile(legacyV1File(LibraryStore::encode(otherLibrary()), keyOf('o')), QStringLiteral("old.quorvane")),
            {}, 0,
            opened
                + QStringLiteral(
                    "This backup was made by an earlier version, and the keyring key it needs isn’t available.")},
        {"damaged header", backupFile(damagedHeader, QStringLiteral("damaged.tobaru")), {QStringLiteral("any")}, 1,
            opened + LibraryCryptoError::damaged().message()},
        {"not json", notJson, {}, 0, invalid + decoderText + u')'},
        {"too large", large, {}, 0, invalid},
        {"a pipe", pipe, {}, 0, invalid},
        {"missing", home.filePath(QStringLiteral("gone.tobaru")), {}, 0, invalid},
    };
    for (const Case& c : cases) {
        alerts.clear();
        panels->passwordMessages.clear();
        panels->passwordAnswers = c.passwords;
        restore(c.path);
        EXPECT_EQ(panels->passwordMessages.size(), c.prompts) << c.name;
        ASSERT_EQ(alerts.size(), 1) << c.name;
        EXPECT_TRUE(alerts[0].startsWith(c.alert)) << c.name << ": " << alerts[0].toStdString();
        // Expected alerts ending in "(" are prefixes only, since what follows varies; the others
        // must match whole.
        if (!c.alert.endsWith(u'(')) {
            EXPECT_EQ(alerts[0], c.alert) << c.name;
        }
        expectUnchanged();
    }
    EXPECT_FALSE(decoderText.isEmpty());
}

TEST_F(BackupActionsTest, NothingIsReadUntilTheUserConfirms)
{
    openStore();
    // Reading a pipe would wait for a writer: declining must return without touching it.
    const QString pipe = home.filePath(QStringLiteral("pipe.tobaru"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // Declining the confirmation must end the restore before the pipe is opened; one confirmation
    // is recorded.
    panels->confirmAnswer = false;
    restore(pipe);
    EXPECT_EQ(panels->confirmations, 1);

    // A cancelled panel asks nothing more.
    panels->restoreAnswer = std::nullopt;
    // With no file chosen the future is already finished when returned, and no confirmation is
    // asked.
    QFuture<void> done = makeActions().restore();
    EXPECT_TRUE(done.isFinished());
    EXPECT_EQ(panels->confirmations, 1);
    EXPECT_TRUE(alerts.isEmpty());
    expectUnchanged();
}

TEST_F(BackupActionsTest, ManualBackupWithAndWithoutProtection)
{
    // A library kept without a password: the checkbox is off and disabled, the file plain and 0600.
    setUnencryptedByChoice(true);
    writeDataFile(LibraryStore::encode(sampleLibrary()));
    makeStore();
    const QString plainPath = home.filePath(QStringLiteral("manual.tobaru"));
    panels->destinationAnswer = BackupPanels::BackupDestination {plainPath, false};
    EXPECT_TRUE(backUp());
    EXPECT_EQ(panels->canProtect, false);
    // The suggested name is derived from the pinned time and the clock's calendar.
    EXPECT_EQ(panels->suggestedName, AutoBackup::manualFileName(pinnedNow, clock.calendar()));
    EXPECT_EQ(modeOf(plainPath), 0600);
    QFile plain(plainPath);
    ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
    // Written a piece at a time: the whole encoding, byte for byte.
    EXPECT_EQ(plain.readAll(), LibraryStore::encode(sampleLibrary()));

    // With a password and the box left checked: sealed, and it restores without a prompt.
    LibraryStore& s = openStore();
    const QString sealedPath = home.filePath(QStringLiteral("sealed.tobaru"));
    panels->destinationAnswer = BackupPanels::BackupDestination {sealedPath, true};
    EXPECT_TRUE(backUp());
    EXPECT_EQ(panels->canProtect, true);
    QFile sealed(sealedPath);
    ASSERT_TRUE(sealed.open(QIODevice::ReadOnly));
    const QByteArray sealedBytes = sealed.readAll();
    EXPECT_EQ(LibraryCrypto::format(sealedBytes), LibraryCrypto::Format::password);
    EXPECT_EQ(LibraryStore::decode(LibraryCrypto::decrypt(sealedBytes, password).plaintext), s.library());

    // Cancelled: nothing; a failed write: the error alert.
    panels->destinationAnswer = std::nullopt;
    EXPECT_FALSE(backUp());
    EXPECT_TRUE(panels->errors.isEmpty());
    panels->destinationAnswer = BackupPanels::BackupDestination {home.filePath(QStringLiteral("full.tobaru")), true};
    // A writer that fails as a full disk: backUp reports false, the panel shows the system's
    // message once, and no partial file is left at the destination.
    EXPECT_FALSE(backUp(std::make_shared<FullDiskWriter>()));
    ASSERT_EQ(panels->errors.size(), 1);
    EXPECT_TRUE(panels->errors[0].contains(QStringLiteral("No space left on device")));
    EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral("full.tobaru"))));
}
