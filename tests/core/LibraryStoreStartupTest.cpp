/*
 * Starts a LibraryStore against many prepared data folders and checks what it reports and what it
 * leaves on disk. The table-driven first test clears the store, the folder and the settings before
 * each case. It then lets the case's prepare function write files and fill a Setup, and builds the
 * store through makeStore. It compares the access state, the held library, the password flags and
 * the error, then checks whether the file was left byte for byte or moved to a set-aside name.
 * Later tests cover due reminders, repeated set-asides, files that can't be moved, message
 * punctuation, and files that can't be read whole.
 */
#include "LibraryStoreFixture.h"

#include "index/LibraryIndex.h"
#include "store/LibraryFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tobaru;
using namespace tobaru::storetest;

namespace
{

using State = LibraryStore::AccessState;

// The name the first damaged file is moved to; later set-asides with the same numeric part gain a
// -2 or -3 suffix, as the set-aside test below expects.
const QString setAsideName = QStringLiteral("Library.damaged-1772366400.quorvane");
// Expected reason when an older-layout file needs a keyring key that the Setup didn't supply.
const QString missingKey = QStringLiteral("The keyring key that earlier versions used for this file is missing.");

// `reason` without its full stop: the message's own follows it.
QString damaged(const QString& reason)
{
    // For example, damaged("X") gives "Couldn’t open your data file: X. The damaged file was set
    // aside next to the original."
    return QStringLiteral("Couldn’t open your data file: ") + reason
        + QStringLiteral(". The damaged file was set aside next to the original.");
}

// Which library the store should hold after start-up: an empty CHF library, the sample, or the
// sample with version 0.
enum class Held { newLibrary, sample, sampleVersion0 };

// One row of the start-up table; the fields after held have defaults so short rows can stop early,
// but rows are positional, so this field order must be kept.
struct StartCase {
    const char* name;
    // Puts the data folder in place and says how the store is made.
    std::function<void(LibraryStoreTest::Setup&)> prepare;
    // Compared whole with ==, so the reason text and the flags of a legacyUnavailable state must
    // match too.
    State state;
    bool isNew;
    Held held;
    bool usesPassword = false;
    bool isPasswordSaved = false;
    // The exact message; for a failure of the JSON itself only its frame is fixed.
    std::optional<QString> error = std::nullopt;
    // When true, error is ignored and only the damaged-message frame is checked, because the
    // decoder's own sentence inside it isn't fixed.
    bool errorIsDamaged = false;
    // When true, the original path must be gone and setAsideName must hold its old bytes; when
    // false, the file must be unchanged and no other file may exist.
    bool setAside = false;
};

} // namespace

using LibraryStoreStartup = LibraryStoreTest;

TEST_F(LibraryStoreStartup, DataFileDecidesTheAccessState)
{
    // version0 and version2 bracket what the store accepts: version 0 still opens, while version 2
    // is rejected as written by a newer program.
    const Library sample = sampleLibrary();
    const QByteArray plain = LibraryStore::encode(sample);
    Library version0 = sample;
    version0.version = 0;
    Library version2 = sample;
    version2.version = 2;

    using Prepare = std::function<void(Setup&)>;
    // Each helper returns a Prepare that captures its arguments by value, so the bytes stay alive
    // when the table runs the function later in the loop.
    const auto write = [this](QByteArray bytes) -> Prepare { return [this, bytes](Setup&) { writeDataFile(bytes); }; };
    const auto plainByChoice = [this](QByteArray bytes) -> Prepare {
        return [this, bytes](Setup&) {
            writeDataFile(bytes);
            // Without this choice a plain file opens as needsPassword rather than open, as the
            // next two rows show.
            setUnencryptedByChoice(true);
        };
    };
    const auto remembering = [this](QByteArray bytes, QString remembered) -> Prepare {
        return [this, bytes, remembered](Setup& setup) {
            writeDataFile(bytes);
            // makeStore hands the remembered password to the store, which tries it at start-up.
            setup.remembered = remembered;
        };
    };
    const auto withLegacyKey = [this](QByteArray bytes, char fill) -> Prepare {
        return [this, bytes, fill](Setup& setup) {
            writeDataFile(bytes);
            // The legacy key is derived from one character: 'k' matches the key the files were
            // made with, while 'x' gives the different-key state.
            setup.legacyKey = keyOf(fill);
        };
    };
    // Made with the fixture password, so remembering that password opens it and remembering
    // "wrong" leaves it locked with isPasswordSaved still true.
    const QByteArray encrypted = encryptedFile(sample, password);
    const QByteArray legacyV2 = legacyV2File(plain, keyOf('k'), QStringLiteral("recovery words"));

    // Fields go in order name, prepare, state, isNew, held, usesPassword, isPasswordSaved, error,
    // errorIsDamaged, setAside; for example, the zero-bytes row sets the last two, so an empty
    // file gets a damaged message and is moved away.
    const std::vector<StartCase> cases = {
        {"no file", [](Setup&) {}, State::needsPassword(), true, Held::newLibrary},
        {"zero bytes", write({}), State::needsPassword(), true, Held::newLibrary, false, false, std::nullopt, true,
            true},
        {"plain, kept plain by choice", plainByChoice(plain), State::open(), false, Held::sample},
        {"plain without the choice", write(plain), State::needsPassword(), false, Held::sample},
        {"version 0", plainByChoice(LibraryStore::encode(version0)), State::open(), false, Held::sampleVersion0},
        {"version 2", plainByChoice(LibraryStore::encode(version2)), State::needsPassword(), true, Held::newLibrary,
            false, false, damaged(QStringLiteral("This file was created by a newer version of Tobaru")), false, true},
        {"encrypted, nothing remembered", write(encrypted), State::locked(), false, Held::newLibrary},
        {"encrypted, a wrong password remembered", remembering(encrypted, QStringLiteral("wrong")), State::locked(),
            false, Held::newLibrary, false, true},
        {"encrypted, its password remembered", remembering(encrypted, password), State::open(), false, Held::sample,
            true, true},
        {"encrypted but not a library",
            remembering(LibraryCrypto::encrypt("not json", PasswordKey::newKey(password, testIterations)), password),
            State::needsPassword(), true, Held::newLibrary, false, true, std::nullopt, true, true},
        {"first older layout with its key", withLegacyKey(legacyV1File(plain, keyOf('k')), 'k'), State::needsPassword(),
            false, Held::sample},
        {"first older layout without a key", write(legacyV1File(plain, keyOf('k'))),
            State::legacyUnavailable(missingKey, false, true), false, Held::newLibrary},
        {"second older layout with a passphrase slot, no key", write(legacyV2),
            State::legacyUnavailable(missingKey, true, true), false, Held::newLibrary},
        {"second older layout under another key", withLegacyKey(legacyV2, 'x'),
            State::legacyUnavailable(LegacyCrypto::differentKeyMessage(), true, true), false, Held::newLibrary},
        {"a folder in the file's place", [this](Setup&) { QDir().mkpath(dataPath()); },
            State::legacyUnavailable(
                QStringLiteral(
                    "Your data file couldn’t be read: “Library.quorvane” couldn’t be read (it isn’t a regular file)."),
                false),
            false, Held::newLibrary},
    };

    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Dropping the store before removing the folder and clearing settings keeps one case's
        // files and choices from leaking into the next.
        store.reset();
        QDir(dataFolder()).removeRecursively();
        settings->clear();
        Setup setup;
        c.prepare(setup);
        // Snapshot taken before start-up; it proves either that the file was untouched or that the
        // set-aside copy holds exactly these bytes.
        const QByteArray before = readDataFile();

        LibraryStore& s = makeStore(setup);
        EXPECT_EQ(s.accessState(), c.state);
        EXPECT_EQ(s.isNewLibrary(), c.isNew);
        EXPECT_EQ(s.usesPassword(), c.usesPassword);
        EXPECT_EQ(s.isPasswordSaved(), c.isPasswordSaved);
        switch (c.held) {
        case Held::newLibrary:
            EXPECT_EQ(s.library(), Library(QStringLiteral("CHF")));
            break;
        case Held::sample:
            EXPECT_EQ(s.library(), sample);
            break;
        case Held::sampleVersion0:
            EXPECT_EQ(s.library(), version0);
            break;
        }
        // The index must be built from the same library the store holds, whatever the state.
        EXPECT_EQ(s.index()->library(), s.library());

        // Damaged messages embed the decoder's own sentence, so only the fixed opening and closing
        // are checked.
        if (c.errorIsDamaged) {
            ASSERT_TRUE(s.lastError().has_value());
            EXPECT_TRUE(s.lastError()->startsWith(QStringLiteral("Couldn’t open your data file: ")));
            EXPECT_TRUE(
                s.lastError()->endsWith(QStringLiteral(". The damaged file was set aside next to the original.")));
        } else {
            EXPECT_EQ(s.lastError(), c.error);
        }
        if (c.setAside) {
            // After a set-aside the original path is empty and the moved file is the only other
            // entry in the folder.
            EXPECT_FALSE(QFileInfo::exists(dataPath()));
            EXPECT_EQ(otherFiles(), QStringList {setAsideName});
            QFile aside(QDir(dataFolder()).filePath(setAsideName));
            ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
            EXPECT_EQ(aside.readAll(), before);
        } else {
            // Nothing is written at start-up.
            EXPECT_EQ(readDataFile(), before);
            EXPECT_TRUE(otherFiles().isEmpty()) << otherFiles().join(u' ').toStdString();
        }

        // The first save of an open library replaces the file with an owner-only one.
        if (c.state == State::open()) {
            // saveNow writes at once instead of waiting for the delayed save, so the file mode can
            // be checked straight after; 0600 means owner read and write only.
            s.saveNow();
            EXPECT_EQ(s.lastError(), std::nullopt);
            EXPECT_EQ(modeOf(dataPath()), 0600);
        }
    }
}

// A due reminder is entered in memory both when the store is open and when it needs a password,
// and the file is left as it was.
TEST_F(LibraryStoreStartup, DueRemindersAreEnteredInEveryStateAndNothingIsWritten)
{
    const Library withReminder = libraryWithDueReminder();
    struct Case {
        const char* name;
        QByteArray file;
        std::optional<QString> remembered;
        State state;
    };
    const std::vector<Case> cases = {
        {"open", encryptedFile(withReminder, password), password, State::open()},
        {"needing a password", LibraryStore::encode(withReminder), std::nullopt, State::needsPassword()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeDataFile(c.file);
        LibraryStore& s = makeStore({.remembered = c.remembered});
        EXPECT_EQ(s.accessState(), c.state);
        // The entered reminder adds exactly one transaction at the end, and its schedule moves on
        // past pinnedNow.
        ASSERT_EQ(s.library().transactions.size(), withReminder.transactions.size() + 1);
        EXPECT_EQ(s.library().transactions.back().payee, QStringLiteral("Rent"));
        EXPECT_GT(s.library().scheduled[0].nextDate, pinnedNow);
        EXPECT_NE(s.index()->transactionByID(s.library().transactions.back().id), nullptr);
        // Waits one save delay plus a margin, so any save that had been queued would already have
        // run.
        spin(LibraryStore::saveDelayMilliseconds + 200);
        // The file still holds the bytes written before start-up, so entering reminders saved
        // nothing.
        EXPECT_EQ(readDataFile(), c.file);
    }
}

// Three damaged starts must each keep their own set-aside file; the second and third names add -2
// and -3 after the same numeric part.
TEST_F(LibraryStoreStartup, DamagedFilesSetAsideTheSameSecondNeverReplaceEachOther)
{
    for (int run = 1; run <= 3; ++run) {
        const QByteArray bytes = "damaged run " + QByteArray::number(run);
        writeDataFile(bytes);
        LibraryStore& s = makeStore();
        EXPECT_EQ(s.accessState(), State::needsPassword());
        // Each damaged file leaves the store with a new library that needs a password, as in the
        // zero-bytes row of the start-up table.
        EXPECT_TRUE(s.isNewLibrary());
    }
    const QStringList expected = {setAsideName, QStringLiteral("Library.damaged-1772366400-2.quorvane"),
        QStringLiteral("Library.damaged-1772366400-3.quorvane")};
    QStringList found = otherFiles();
    // Both lists are sorted so the comparison doesn't depend on the order in which otherFiles
    // lists names.
    found.sort();
    QStringList sortedExpected = expected;
    sortedExpected.sort();
    EXPECT_EQ(found, sortedExpected);
    // expected[run - 1] pairs each name with the run that made it, so the suffix numbering must
    // follow the order of the set-asides.
    for (int run = 1; run <= 3; ++run) {
        QFile aside(QDir(dataFolder()).filePath(expected[run - 1]));
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
        EXPECT_EQ(aside.readAll(), "damaged run " + QByteArray::number(run));
    }
}

// When a damaged file can't be renamed, the store enters a legacyUnavailable state that can't be
// recovered, and no user action may overwrite the file.
TEST_F(LibraryStoreStartup, DamagedFileThatCannotBeSetAsideIsNeverWrittenOver)
{
    // A name so long that the set-aside name is longer than the file system allows.
    const QString longPath = dataFolder() + u'/' + QString(240, u'L') + QStringLiteral(".quorvane");
    QDir().mkpath(dataFolder());
    QFile file(longPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{ damaged");
    file.close();
    setUnencryptedByChoice(true);

    LibraryStore& s = makeStore({.path = longPath});
    EXPECT_EQ(s.accessState().state, State::Case::legacyUnavailable);
    EXPECT_FALSE(s.accessState().recoverable);
    EXPECT_FALSE(s.isNewLibrary());
    ASSERT_TRUE(s.lastError().has_value());
    EXPECT_TRUE(s.lastError()->contains(QStringLiteral("couldn’t be set aside"))) << s.lastError()->toStdString();
    // The set-aside failure carries the system's own error text, here the one for a name that is
    // too long.
    EXPECT_TRUE(s.lastError()->contains(QStringLiteral("File name too long")));

    // Nothing the user can do from here writes over it.
    s.mutate(QStringLiteral("Edit Library"), [](Library& library) { library.currencyCode = QStringLiteral("USD"); });
    s.saveNow();
    s.useNoPassword();
    EXPECT_EQ(outcomeOf(s.setPassword(password, false)), nullptr);
    s.startOver();
    EXPECT_EQ(s.accessState().state, State::Case::legacyUnavailable);
    // Starting over must also fail and say so, instead of replacing the file it couldn't move.
    EXPECT_TRUE(s.lastError()->startsWith(QStringLiteral("Couldn’t start over: ")));
    spin(LibraryStore::saveDelayMilliseconds + 200);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "{ damaged");
    // Hidden files are counted too, so a leftover temporary file from any write would make the
    // count exceed one.
    EXPECT_EQ(QDir(dataFolder()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// The decoder's sentence and the store's are joined into one message, read with one full stop
// each, however the file was found to be damaged.
TEST_F(LibraryStoreStartup, DamagedFileMessagesEndEachSentenceOnce)
{
    // version 2 gives the newer-version reason, and longPath makes setting aside fail, so both
    // branches of the message are built.
    Library newer = sampleLibrary();
    newer.version = 2;
    const QString longPath = dataFolder() + u'/' + QString(240, u'L') + QStringLiteral(".quorvane");
    struct Case {
        const char* name;
        QByteArray file;
        std::optional<QString> remembered = std::nullopt;
        // Where the data file is: a name too long to set aside beside itself.
        bool unmovable = false;
        // Opened by typing the password rather than a remembered one.
        bool unlocked = false;
    };
    const std::vector<Case> cases = {
        {"malformed document", "{ damaged"},
        {"a newer version", LibraryStore::encode(newer)},
        {"decrypted with the remembered password, not a library",
            LibraryCrypto::encrypt("[1, 2", PasswordKey::newKey(password, testIterations)), password},
        {"decrypted with a typed password, not a library",
            LibraryCrypto::encrypt("[1, 2", PasswordKey::newKey(password, testIterations)), std::nullopt, false, true},
        {"a newer version that can't be set aside", LibraryStore::encode(newer), std::nullopt, true},
        {"malformed and can't be set aside", "{ damaged", std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.reset();
        QDir(dataFolder()).removeRecursively();
        setUnencryptedByChoice(true);
        // Unmovable cases write to the long path, so the message is the set-aside failure and not
        // the usual closing sentence.
        const QString path = c.unmovable ? longPath : dataPath();
        QDir().mkpath(dataFolder());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.file);
        file.close();

        LibraryStore& s = makeStore({.remembered = c.remembered, .path = path});
        if (c.unlocked) {
            ASSERT_EQ(s.accessState(), State::locked());
            // Typing the password goes through unlock rather than start-up, another place where
            // the damaged message is built.
            outcomeOf(s.unlock(password, false));
        }
        ASSERT_TRUE(s.lastError().has_value());
        const QString message = *s.lastError();
        EXPECT_TRUE(message.startsWith(QStringLiteral("Couldn’t open your data file: "))) << message.toStdString();
        // The message ends with one full stop and never with two, whether they stand together or
        // are split by a space where the sentences meet.
        EXPECT_TRUE(message.endsWith(u'.')) << message.toStdString();
        EXPECT_FALSE(message.contains(QStringLiteral(".."))) << message.toStdString();
        EXPECT_FALSE(message.contains(QStringLiteral(". ."))) << message.toStdString();
        if (c.file == LibraryStore::encode(newer)) {
            // The decoder's sentence is followed by its own full stop and a space, e.g. "…a newer
            // version of Tobaru. The damaged file…".
            EXPECT_TRUE(message.contains(QStringLiteral("a newer version of Tobaru. ")));
        }
    }
}

// Files that can't be read in one go are reported without the store waiting on them, and neither a
// retry nor a save changes them.
TEST_F(LibraryStoreStartup, WhatCantBeReadWholeIsKeptAsItIsWithoutWaiting)
{
    const QByteArray path = QFile::encodeName(dataPath());
    // Returns a prepare function; capturing path by reference holds because the cases are used
    // only within this test.
    const auto sparseFile = [&path](qint64 size) {
        return [&path, size] {
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ASSERT_GE(fd, 0);
            // Sparse: nothing but the size is on disk.
            EXPECT_EQ(::ftruncate(fd, size), 0);
            ::close(fd);
        };
    };
    // detail is the reason in parentheses, and linkedTo, when set, switches the expected text to
    // the link wording.
    const struct {
        const char* name;
        std::function<void()> prepare;
        const char* detail;
        // A link names where it leads.
        const char* linkedTo = nullptr;
    } cases[] = {
        // A reader that waited for a writer here would hold the program before its window.
        {"a pipe", [&path] { ASSERT_EQ(::mkfifo(path.constData(), 0600), 0); }, "it isn’t a regular file"},
        {"a link to a device", [&path] { ASSERT_EQ(::symlink("/dev/zero", path.constData()), 0); },
            "it isn’t a regular file", "/dev/zero"},
        {"one byte over the limit", sparseFile(LibraryFiles::maxFileSize + 1), "it is too large to open"},
        {"far more than memory holds", sparseFile(qint64(1) << 40), "it is too large to open"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store.reset();
        QDir(dataFolder()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(dataFolder()));
        setUnencryptedByChoice(true);
        c.prepare();
        // lstat looks at the link itself, not at its target, so a replaced link or file would show
        // up.
        struct stat before {
        };
        ASSERT_EQ(::lstat(path.constData(), &before), 0);

        LibraryStore& s = makeStore();
        // For example, the device-link case expects "Your data file is a link to “/dev/zero”,
        // which couldn’t be read (it isn’t a regular file)."
        const State unreadable = State::legacyUnavailable(c.linkedTo
                ? QStringLiteral("Your data file is a link to “%1”, which couldn’t be read (%2).")
                      .arg(QString::fromUtf8(c.linkedTo), QString::fromUtf8(c.detail))
                : QStringLiteral("Your data file couldn’t be read: “Library.quorvane” couldn’t be read (%1).")
                      .arg(QString::fromUtf8(c.detail)),
            false);
        EXPECT_EQ(s.accessState(), unreadable);
        EXPECT_EQ(s.library(), Library(QStringLiteral("CHF")));
        // Retrying must reach the same state, again without opening the pipe in a way that waits.
        s.retryLoading();
        EXPECT_EQ(s.accessState(), unreadable);
        s.saveNow();

        struct stat after {
        };
        ASSERT_EQ(::lstat(path.constData(), &after), 0);
        // The same mode, size and inode show that the entry was neither rewritten nor replaced by
        // a rename.
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_size, before.st_size);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_TRUE(otherFiles().isEmpty()) << otherFiles().join(u' ').toStdString();
    }
}
