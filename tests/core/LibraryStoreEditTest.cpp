/*
 * Exercises how an open library store applies edits, undo and redo, whole replacements and saves.
 * Each test builds a store through the fixture, usually opened plain with the plain-by-choice
 * setting. It then drives the store through mutate, replaceLibrary, the undo manager or saveNow,
 * and checks the signals counted, the undo names, the library in memory and the bytes in the data
 * file. Saves are scheduled LibraryStore::saveDelayMilliseconds after a change, so tests run the
 * event loop with spin or waitUntil before they count writes. FaultyWriter wraps the real
 * owner-only writer and makes one chosen step fail with a set errno, so tests can check what the
 * store leaves behind.
 */
#include "LibraryStoreFixture.h"

#include "index/LibraryIndex.h"
#include "ops/LibraryOperations.h"

#include <functional>

#include <cerrno>
#include <unistd.h>

using namespace tobaru;
using namespace tobaru::storetest;

namespace
{

using State = LibraryStore::AccessState;

// The real writer with a fault at one step: a disk that fills after a few bytes, a flush or a
// rename that fails.
class FaultyWriter : public OwnerOnlyFileWriter
{
public:
    // Which step fails. Each overridden hook reads it, and none passes every step through to the
    // real writer.
    enum class Fault { none, diskFull, syncFails, renameFails };

    // Resets the chunk count at the start of each file write, so a disk-full fault allows two good
    // chunks per save rather than two over the writer's whole life.
    void writeOwnerOnlyInPieces(const QString& path, const ByteSource& source) const override
    {
        m_chunks = 0;
        OwnerOnlyFileWriter::writeOwnerOnlyInPieces(path, source);
    }

    // Set by the test after the store has opened, and set back to none before the next save.
    std::atomic<Fault> fault = Fault::none;

protected:
    ssize_t writeSome(int fd, const char* data, std::size_t size) const override
    {
        // With diskFull, the first two calls succeed and the third fails with ENOSPC; a 100-byte
        // encoding would get 32 bytes out before failing.
        if (fault == Fault::diskFull && ++m_chunks > 2) {
            errno = ENOSPC;
            return -1;
        }
        // Capping every call at 16 bytes makes even a small library take several calls, so the
        // writer's loop over partial writes is always exercised.
        return OwnerOnlyFileWriter::writeSome(fd, data, std::min<std::size_t>(size, 16));
    }
    int syncFile(int fd) const override
    {
        // EIO here is expected to reach the store's message as "Input/output error".
        if (fault == Fault::syncFails) {
            errno = EIO;
            return -1;
        }
        return OwnerOnlyFileWriter::syncFile(fd);
    }
    int renameIntoPlace(const char* from, const char* to) const override
    {
        // EACCES here is expected to reach the store's message as "Permission denied", with the
        // old data file still in place.
        if (fault == Fault::renameFails) {
            errno = EACCES;
            return -1;
        }
        return OwnerOnlyFileWriter::renameIntoPlace(from, to);
    }

private:
    // Counts writeSome calls in the current file write; mutable because every hook is const.
    mutable std::atomic<int> m_chunks = 0;
};

} // namespace

// Adds to the shared fixture a store opened over the sample library without a password.
class LibraryStoreEdits : public LibraryStoreTest
{
public:
    // An open library kept plain by choice, written through `writer`.
    LibraryStore& openPlain(std::shared_ptr<const FileWriter> writer = nullptr)
    {
        writeDataFile(LibraryStore::encode(sampleLibrary()));
        // Both the plain file and this setting are needed: a plain file without the choice opens
        // as needsPassword.
        setUnencryptedByChoice(true);
        LibraryStore& s = makeStore({.writer = std::move(writer)});
        // EXPECT rather than ASSERT, since an ASSERT can't return from a function that returns a
        // reference; a store that isn't open makes the test fail later.
        EXPECT_EQ(s.accessState(), State::open());
        return s;
    }
};

// A mutation whose result equals the library before it registers no undo step, fires no signal,
// keeps the same index and schedules no save.
TEST_F(LibraryStoreEdits, BodyThatChangesNothingRegistersNothing)
{
    auto writer = std::make_shared<CountingFileWriter>();
    LibraryStore& s = openPlain(writer);
    const auto library = countSignals(s, &LibraryStore::libraryChanged);
    const auto index = countSignals(s, &LibraryStore::indexChanged);
    // Compared after the edit to show that the index was not rebuilt.
    const auto indexBefore = s.index();

    s.mutate(QStringLiteral("Edit Transaction"), [](Library& l) {
        // Writes back an equal copy, so the edit goes through the replace path but leaves the
        // library equal.
        Transaction same = l.transactions[0];
        l.transactions.replace(0, same);
    });

    EXPECT_EQ(*library, 0);
    EXPECT_EQ(*index, 0);
    EXPECT_EQ(s.index(), indexBefore);
    EXPECT_FALSE(undo.canUndo());
    // Waits past the save delay with some margin, so any scheduled save would have shown up as a
    // write.
    spin(LibraryStore::saveDelayMilliseconds + 200);
    EXPECT_EQ(writer->writes(), 0);
}

TEST_F(LibraryStoreEdits, UndoAndRedoRestoreWholeSnapshotsUnderTheActionName)
{
    auto writer = std::make_shared<CountingFileWriter>();
    LibraryStore& s = openPlain(writer);
    const Library first = s.library();
    s.mutate(QStringLiteral("New Transaction"), [](Library& l) { addEntry(l, QStringLiteral("Baker")); });
    const Library second = s.library();
    s.mutate(QStringLiteral("Edit Transaction"),
        [](Library& l) { l.transactions.modify(0, [](Transaction& t) { t.memo = QStringLiteral("weekly shop"); }); });
    const Library third = s.library();
    // The ASSERT_NE checks make sure each edit changed something, since an unchanged edit would
    // register no undo step.
    ASSERT_NE(first, second);
    ASSERT_NE(second, third);

    // Counted only from here, so the four rebuilds expected later are the two undos and the two
    // redos.
    const auto index = countSignals(s, &LibraryStore::indexChanged);
    // Checks the library the index was built from as well, so the index must follow every undo and
    // redo.
    const auto expect = [&](const Library& library, const QString& undoName, const QString& redoName) {
        EXPECT_EQ(s.library(), library);
        EXPECT_EQ(s.index()->library(), library);
        EXPECT_EQ(undo.undoActionName(), undoName);
        EXPECT_EQ(undo.redoActionName(), redoName);
    };
    expect(third, QStringLiteral("Edit Transaction"), QString());
    undo.undo();
    expect(second, QStringLiteral("New Transaction"), QStringLiteral("Edit Transaction"));
    undo.undo();
    expect(first, QString(), QStringLiteral("New Transaction"));
    undo.redo();
    expect(second, QStringLiteral("New Transaction"), QStringLiteral("Edit Transaction"));
    undo.redo();
    expect(third, QStringLiteral("Edit Transaction"), QString());
    // Two undos and two redos rebuild the index once each.
    EXPECT_EQ(*index, 4);

    // Each step scheduled a save; the last one wrote the library as it now stands.
    undo.undo();
    // Waits for the first write and then a little longer, so a second write would be caught.
    ASSERT_TRUE(waitUntil([&] { return writer->writes() > 0; }));
    spin(100);
    EXPECT_EQ(writer->writes(), 1);
    // The file holds second, the library after this undo.
    EXPECT_EQ(LibraryStore::decode(readDataFile()), second);

    // A new change drops what could be redone.
    s.mutate(QStringLiteral("Delete Transaction"), [](Library& l) { l.transactions.erase(0); });
    EXPECT_FALSE(undo.canRedo());
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Delete Transaction"));
}

// A replacement is always applied and saved, but it joins the undo history only when it is given
// an action name.
TEST_F(LibraryStoreEdits, ReplacementAppliesWholeAndIsUndoableOnlyWhenNamed)
{
    auto writer = std::make_shared<CountingFileWriter>();
    LibraryStore& s = openPlain(writer);
    const Library original = s.library();
    const auto index = countSignals(s, &LibraryStore::indexChanged);

    // Even an equal library is applied and saved.
    s.replaceLibrary(original);
    // One rebuild, and no undo step because the replacement has no name.
    EXPECT_EQ(*index, 1);
    EXPECT_FALSE(undo.canUndo());
    // The equal library is still written once.
    ASSERT_TRUE(waitUntil([&] { return writer->writes() == 1; }));

    s.mutate(QStringLiteral("New Transaction"), [](Library& l) { addEntry(l, QStringLiteral("Baker")); });
    s.replaceLibrary(Library(QStringLiteral("USD")));
    // The unnamed replacement leaves the earlier named edit as the step to undo.
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("New Transaction"));

    s.replaceLibrary(sampleLibrary(), QStringLiteral("Restore Backup"));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Restore Backup"));
    undo.undo();
    EXPECT_EQ(s.library(), Library(QStringLiteral("USD")));
    // This undoes the "New Transaction" edit, which restores the snapshot from before it; the
    // unnamed USD replacement made since then leaves the history.
    undo.undo();
    EXPECT_EQ(s.library(), original);
    // Redo goes back to what the undo replaced.
    undo.redo();
    // Not the original plus Baker: the redo restores USD, which was current when the undo ran.
    EXPECT_EQ(s.library(), Library(QStringLiteral("USD")));
}

// Undoing or redoing a replacement replaces the library whole again, and says so; undoing an edit
// of it is an edit.
TEST_F(LibraryStoreEdits, UndoAndRedoOfAReplacementTellTheLibraryWasReplaced)
{
    LibraryStore& s = openPlain();
    const Library original = s.library();
    Library replacement = original;
    replacement.currencyCode = QStringLiteral("USD");
    // libraryReplaced is counted apart from indexChanged and must fire only for whole
    // replacements.
    const auto replaced = countSignals(s, &LibraryStore::libraryReplaced);
    s.replaceLibrary(replacement, QStringLiteral("Load Sample Data"));
    EXPECT_EQ(*replaced, 1);
    s.mutate(QStringLiteral("New Transaction"), [](Library& l) { addEntry(l, QStringLiteral("Baker")); });
    undo.undo();
    undo.redo();
    EXPECT_EQ(*replaced, 1) << "after the undo and redo of an edit";
    // The first undo removes the edit and the second removes the replacement, which fires
    // libraryReplaced a second time.
    undo.undo();
    undo.undo();
    EXPECT_EQ(s.library(), original);
    EXPECT_EQ(*replaced, 2) << "after the undo of the replacement";
    undo.redo();
    EXPECT_EQ(s.library(), replacement);
    EXPECT_EQ(*replaced, 3) << "after its redo";
}

TEST_F(LibraryStoreEdits, EditsWithoutAnUndoManagerAreAppliedAndSaved)
{
    LibraryStore& s = openPlain();
    // With no undo manager attached, the edit still applies, and the fixture's manager must stay
    // empty.
    s.setUndoManager(nullptr);
    s.mutate(QStringLiteral("New Transaction"), [](Library& l) { addEntry(l, QStringLiteral("Baker")); });
    EXPECT_FALSE(undo.canUndo());
    // Without undo support, saveNow still writes the edited library.
    s.saveNow();
    EXPECT_EQ(LibraryStore::decode(readDataFile()), s.library());
}

TEST_F(LibraryStoreEdits, ChangesInQuickSuccessionAreWrittenOnceAfterTheLast)
{
    auto writer = std::make_shared<CountingFileWriter>();
    LibraryStore& s = openPlain(writer);
    QElapsedTimer sinceLast;
    for (int edit = 1; edit <= 3; ++edit) {
        s.mutate(QStringLiteral("Edit Transaction"), [edit](Library& l) {
            l.transactions.modify(0, [edit](Transaction& t) { t.memo = QString::number(edit); });
        });
        // The timer restarts after each edit, so in the end it measures from the third.
        sinceLast.start();
        if (edit < 3) {
            // Edits 100 ms apart; the test expects all three to fold into one save.
            spin(100);
        }
    }
    ASSERT_TRUE(waitUntil([&] { return writer->writes() > 0; }));
    // The first write comes no sooner than the delay after the last edit, so each edit pushed the
    // pending save back rather than the delay running from the first.
    EXPECT_GE(sinceLast.elapsed(), LibraryStore::saveDelayMilliseconds);
    spin(LibraryStore::saveDelayMilliseconds + 100);
    // No second write follows the first.
    EXPECT_EQ(writer->writes(), 1);
    EXPECT_EQ(LibraryStore::decode(readDataFile()).transactions[0].memo, QStringLiteral("3"));
    // Written a piece at a time, the file holds the whole encoding byte for byte.
    EXPECT_EQ(readDataFile(), LibraryStore::encode(s.library()));
    // 0600 means only the owner can read or write the data file.
    EXPECT_EQ(modeOf(dataPath()), 0600);
}

TEST_F(LibraryStoreEdits, NothingIsWrittenWhileTheLibraryIsNotOpen)
{
    struct Case {
        const char* name;
        QByteArray file;
        State::Case state;
    };
    // Each case is a store that does not reach the open state: no file, a plain file without the
    // plain choice, an encrypted file with no remembered password, and an old-layout file with no
    // key available.
    const std::vector<Case> cases = {
        {"no file yet", {}, State::Case::needsPassword},
        {"plain without the choice", LibraryStore::encode(sampleLibrary()), State::Case::needsPassword},
        {"locked", encryptedFile(sampleLibrary(), password), State::Case::locked},
        {"older layout without its key", legacyV1File(LibraryStore::encode(sampleLibrary()), keyOf('k')),
            State::Case::legacyUnavailable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no store and an empty data folder, so no file from the case before
        // carries over.
        store.reset();
        QDir(dataFolder()).removeRecursively();
        // A null file leaves the folder empty.
        if (!c.file.isNull()) {
            writeDataFile(c.file);
        }
        auto writer = std::make_shared<CountingFileWriter>();
        LibraryStore& s = makeStore({.writer = writer});
        ASSERT_EQ(s.accessState().state, c.state);
        s.mutate(QStringLiteral("New Account"), [](Library& l) { l.currencyCode = QStringLiteral("USD"); });
        // The edit still applies in memory and can be undone; only the saving is held back.
        EXPECT_EQ(s.library().currencyCode, QStringLiteral("USD"));
        EXPECT_TRUE(undo.canUndo());
        s.saveNow();
        spin(LibraryStore::saveDelayMilliseconds + 100);
        EXPECT_EQ(writer->writes(), 0);
        // In the no-file case both sides are empty, which also shows that no file was created.
        EXPECT_EQ(readDataFile(), c.file);
        // Holding the save back is not reported as an error.
        EXPECT_EQ(s.lastError(), std::nullopt);
    }

    // Open without a key while the plain choice has been taken back: silently nothing.
    auto writer = std::make_shared<CountingFileWriter>();
    LibraryStore& s = openPlain(writer);
    // The store is already open plain; withdrawing the setting means the next save finds neither
    // the choice nor a key.
    setUnencryptedByChoice(false);
    s.mutate(QStringLiteral("New Account"), [](Library& l) { l.currencyCode = QStringLiteral("USD"); });
    s.saveNow();
    spin(LibraryStore::saveDelayMilliseconds + 100);
    EXPECT_EQ(writer->writes(), 0);
    EXPECT_EQ(s.lastError(), std::nullopt);
}

TEST_F(LibraryStoreEdits, FailingWriteKeepsTheOldFileAndSaysWhy)
{
    struct Case {
        FaultyWriter::Fault fault;
        const char* detail;
    };
    // Each fault is paired with the text the test expects for its errno.
    const std::vector<Case> cases = {
        {FaultyWriter::Fault::diskFull, "No space left on device"},
        {FaultyWriter::Fault::syncFails, "Input/output error"},
        {FaultyWriter::Fault::renameFails, "Permission denied"},
    };
    for (const Case& c : cases) {
        // Each fault is tried both through the delayed save and through saveNow.
        for (const bool inBackground : {false, true}) {
            SCOPED_TRACE(::testing::Message() << c.detail << (inBackground ? " (background)" : " (save now)"));
            // A fresh store and folder for each run, so the file and the error from the run before
            // don't carry over.
            store.reset();
            QDir(dataFolder()).removeRecursively();
            auto writer = std::make_shared<FaultyWriter>();
            LibraryStore& s = openPlain(writer);
            const QByteArray before = readDataFile();
            // Set only after the store has opened, so only the save of the edit below meets the
            // fault.
            writer->fault = c.fault;

            s.mutate(QStringLiteral("New Transaction"), [](Library& l) { addEntry(l, QStringLiteral("Baker")); });
            if (inBackground) {
                // A background save reports only through lastError, so the test waits for the
                // error to be set.
                ASSERT_TRUE(waitUntil([&] { return s.lastError().has_value(); }));
            } else {
                s.saveNow();
            }
            EXPECT_EQ(s.lastError(),
                QStringLiteral("Couldn’t save: “Library.quorvane” couldn’t be written (%1).")
                    .arg(QString::fromUtf8(c.detail)));
            // The data file keeps its old bytes, and no partial or leftover file remains beside
            // it.
            EXPECT_EQ(readDataFile(), before);
            EXPECT_TRUE(otherFiles().isEmpty()) << otherFiles().join(u' ').toStdString();
            // The edit stays in memory: the sample's one entry plus Baker makes two.
            EXPECT_EQ(s.library().transactions.size(), 2u);

            // The message stays through a later save that works, until it is cleared.
            writer->fault = FaultyWriter::Fault::none;
            // A second edit, with Butcher, gives the save that works something new to write.
            s.mutate(QStringLiteral("New Transaction"), [](Library& l) { addEntry(l, QStringLiteral("Butcher")); });
            s.saveNow();
            EXPECT_EQ(LibraryStore::decode(readDataFile()), s.library());
            // A successful save does not clear the earlier message; only clearError does.
            EXPECT_TRUE(s.lastError().has_value());
            s.clearError();
            EXPECT_EQ(s.lastError(), std::nullopt);
        }
    }
}

TEST_F(LibraryStoreEdits, FirstWriteCreatesOwnerOnlyFoldersAndFile)
{
    // An existing folder is left as it is; the ones the write creates are owner-only.
    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("share")));
    // share is created under the umask 022 set in SetUp, so it starts as 0755.
    ASSERT_EQ(modeOf(home.filePath(QStringLiteral("share"))), 0755);
    const QString path = home.filePath(QStringLiteral("share/Quorvane/Tobaru/Library.quorvane"));
    LibraryStore& s = makeStore({.path = path});
    // With no data file yet, the store starts out asking for a password.
    ASSERT_EQ(s.accessState(), State::needsPassword());
    // useNoPassword writes the first file; outcomeOf returns null when it succeeded.
    EXPECT_EQ(outcomeOf(s.useNoPassword()), nullptr);
    EXPECT_EQ(modeOf(home.filePath(QStringLiteral("share"))), 0755);
    EXPECT_EQ(modeOf(home.filePath(QStringLiteral("share/Quorvane"))), 0700);
    EXPECT_EQ(modeOf(home.filePath(QStringLiteral("share/Quorvane/Tobaru"))), 0700);
    EXPECT_EQ(modeOf(path), 0600);
    // Counting hidden files too, only the data file is left in its folder.
    EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(LibraryStoreEdits, SaveNowWritesAtOnceAndCancelsThePendingSave)
{
    auto writer = std::make_shared<CountingFileWriter>();
    LibraryStore& s = openPlain(writer);
    s.mutate(QStringLiteral("New Transaction"), [](Library& l) { addEntry(l, QStringLiteral("Baker")); });
    s.saveNow();
    // The write happens at once, before the event loop has run.
    EXPECT_EQ(writer->writes(), 1);
    EXPECT_EQ(LibraryStore::decode(readDataFile()), s.library());
    // The save that was pending never runs on its own afterwards.
    spin(LibraryStore::saveDelayMilliseconds + 200);
    EXPECT_EQ(writer->writes(), 1);
}

TEST_F(LibraryStoreEdits, PendingSaveDoesNothingOnceTheStoreIsGone)
{
    auto writer = std::make_shared<CountingFileWriter>();
    LibraryStore& s = openPlain(writer);
    const QByteArray before = readDataFile();
    s.mutate(QStringLiteral("New Transaction"), [](Library& l) { addEntry(l, QStringLiteral("Baker")); });
    // The store is destroyed while a save is still pending; the wait that follows shows that save
    // never runs.
    store.reset();
    spin(LibraryStore::saveDelayMilliseconds + 200);
    EXPECT_EQ(writer->writes(), 0);
    EXPECT_EQ(readDataFile(), before);
}

TEST_F(LibraryStoreEdits, EncryptedSavesStayUnderTheKeyTheFileWasOpenedWith)
{
    writeDataFile(encryptedFile(sampleLibrary(), password));
    // Taken from the file the test wrote, to compare with the header after the store's own save.
    const PasswordHeader header = LibraryCrypto::header(readDataFile());
    // The remembered password lets the store open the encrypted file without asking.
    LibraryStore& s = makeStore({.remembered = password});
    ASSERT_EQ(s.accessState(), State::open());
    s.mutate(QStringLiteral("New Transaction"), [](Library& l) { addEntry(l, QStringLiteral("Baker")); });
    // Waits until the file decrypts, with the same password, to the edited library.
    ASSERT_TRUE(waitUntil([&] { return decryptedDataFile(password) == s.library(); }));
    EXPECT_EQ(LibraryCrypto::header(readDataFile()), header);
    EXPECT_EQ(modeOf(dataPath()), 0600);
}

TEST_F(LibraryStoreEdits, StoreWithoutAFileHoldsTheSampleAndNeverSaves)
{
    // preview builds a store with no file path, holding the sample library.
    const auto preview = LibraryStore::preview(*settings, clock);
    EXPECT_EQ(preview->accessState(), State::open());
    EXPECT_EQ(preview->filePath(), std::nullopt);
    EXPECT_FALSE(preview->library().accounts.isEmpty());
    EXPECT_EQ(preview->library().currencyCode, QStringLiteral("CAD"));
    EXPECT_EQ(preview->index()->library(), preview->library());
    preview->mutate(QStringLiteral("New Transaction"), [](Library& l) { addEntry(l, QStringLiteral("Baker")); });
    preview->saveNow();
    // The store's timer child stays idle after both the edit and saveNow.
    EXPECT_EQ(preview->findChild<QTimer*>()->isActive(), false);
    EXPECT_EQ(preview->lastError(), std::nullopt);
    // Nothing at all was written in the temporary home.
    EXPECT_TRUE(QDir(home.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

TEST_F(LibraryStoreEdits, NoEditCanLeaveAnAmountTheFileCantHold)
{
    LibraryStore& s = openPlain();
    const Decimal huge = amount("1.8e1000");
    const Decimal half = amount("9e999");
    // huge and tiny lie outside the range the file can hold; half is half of huge, so it fits
    // alone but two halves sum to huge.
    const Decimal tiny = amount("1e-1001");
    // Every place an amount enters the library, and sums of amounts that each fit.
    const std::pair<const char*, std::function<void(Library&)>> edits[] = {
        {"entry amount", [&](Library& l) { l.transactions.modify(0, [&](Transaction& t) { t.amount = huge; }); }},
        {"too small", [&](Library& l) { l.transactions.modify(0, [&](Transaction& t) { t.amount = tiny; }); }},
        {"split sum",
            [&](Library& l) {
                Transaction split = l.transactions[0];
                split.splits = {Split {.id = QUuid::createUuid(), .amount = half},
                    Split {.id = QUuid::createUuid(), .amount = half}};
                LibraryOperations::upsert(l, split);
            }},
        {"new entry",
            [&](Library& l) {
                addEntry(l, QStringLiteral("Big"));
                l.transactions.modify(l.transactions.size() - 1, [&](Transaction& t) { t.amount = -huge; });
            }},
        {"opening balance", [&](Library& l) { l.accounts.modify(0, [&](Account& a) { a.openingBalance = huge; }); }},
        {"credit limit", [&](Library& l) { l.accounts.modify(0, [&](Account& a) { a.creditLimit = huge; }); }},
        {"budget", [&](Library& l) { l.budget.insert(QUuid::createUuid(), huge); }},
        {"goal", [&](Library& l) { l.goals.push_back(SavingsGoal {.id = QUuid::createUuid(), .saved = half + half}); }},
        {"reminder",
            [&](Library& l) {
                l.scheduled.push_back(ScheduledTransaction {.id = QUuid::createUuid(), .amount = huge});
            }},
        {"entered reminder",
            [&](Library& l) {
                l.scheduled.push_back(ScheduledTransaction {.id = QUuid::createUuid(),
                    .accountID = l.accounts[0].id,
                    .amount = amount("1"),
                    .frequency = Frequency::monthly,
                    .nextDate = pinnedNow});
                LibraryOperations::enterScheduled(l, l.scheduled[0].id, huge, std::nullopt, Calendar::utc());
            }},
        {"statement import",
            [&](Library& l) {
                const ImportedTransaction line {
                    .id = QUuid::createUuid(), .date = pinnedNow, .payee = QStringLiteral("A"), .amount = huge};
                LibraryOperations::importTransactions(l, {&line, 1}, l.accounts[0].id, pinnedNow, Calendar::utc());
            }},
    };
    const Library original = s.library();
    for (const auto& [name, edit] : edits) {
        s.clearError();
        // For each edit, mutate returns false and leaves the library as it was.
        EXPECT_FALSE(s.mutate(QStringLiteral("Edit"), edit)) << name;
        EXPECT_EQ(s.library(), original) << name;
        EXPECT_EQ(s.lastError(),
            QStringLiteral("Couldn’t make that change: An amount is outside the range Tobaru can store."))
            << name;
    }
    // Rejected edits leave no undo step.
    EXPECT_FALSE(undo.canUndo());
    // The largest amount that fits goes through, and is saved.
    s.clearError();
    EXPECT_TRUE(s.mutate(QStringLiteral("Edit Transaction"),
        [](Library& l) { l.transactions.modify(0, [](Transaction& t) { t.amount = amount("-999999999999.99"); }); }));
    s.saveNow();
    EXPECT_EQ(s.lastError(), std::nullopt);
    // The amount is written and read back unchanged.
    EXPECT_EQ(LibraryStore::decode(readDataFile()).transactions[0].amount, amount("-999999999999.99"));

    // A whole replacement is not an edit; the writer still refuses to save what it can't read back.
    const QByteArray saved = readDataFile();
    Library damaged = s.library();
    damaged.transactions.modify(0, [&](Transaction& t) { t.amount = huge; });
    // replaceLibrary accepts the damaged library; the amount is checked only when it is saved.
    s.replaceLibrary(damaged);
    s.saveNow();
    EXPECT_EQ(s.lastError(), QStringLiteral("Couldn’t save: An amount is outside the range Tobaru can store."));
    // The file keeps its last good bytes, and no leftover file is left beside it.
    EXPECT_EQ(readDataFile(), saved);
    EXPECT_TRUE(otherFiles().isEmpty()) << otherFiles().join(u' ').toStdString();
}
