#include "LibraryStore.h"

#include "InMemoryLegacyKeyStore.h"
#include "InMemoryPasswordStore.h"
#include "LegacyCrypto.h"
#include "LibraryCryptoError.h"
#include "LibraryFiles.h"
#include "OwnerOnlyFileWriter.h"
#include "SaveQueue.h"
#include "StoreBackups.h"
#include "StoreError.h"
#include "index/LibraryIndex.h"
#include "model/AmountRangeError.h"
#include "model/LibraryDecodingError.h"
#include "model/LibraryJson.h"
#include "ops/LibraryOperations.h"
#include "ops/SampleLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPromise>
#include <QThreadPool>

#include <new>
#include <utility>

namespace tobaru
{

namespace
{

QFuture<void> finishedFuture()
{
    QPromise<void> promise;
    promise.start();
    promise.finish();
    return promise.future();
}

QFuture<void> failedFuture(const std::exception_ptr& error)
{
    QPromise<void> promise;
    promise.start();
    promise.setException(error);
    promise.finish();
    return promise.future();
}

template <typename Error> QFuture<void> failedFuture(const Error& error)
{
    return failedFuture(std::make_exception_ptr(error));
}

// Why a load failed for a reason that says nothing about the file, which is then kept as it is.
QString unreadableReason(const std::exception& error)
{
    if (dynamic_cast<const std::bad_alloc*>(&error)) {
        return QStringLiteral("Your data file couldn’t be read: there isn’t enough memory to open it.");
    }
    return QStringLiteral("Your data file couldn’t be read: ") + QString::fromUtf8(error.what());
}

// The decoder's message is a sentence of its own; the damaged-file messages go on after it, so
// its full stop gives way to theirs.
QString withoutFullStop(const QString& sentence)
{
    return sentence.endsWith(u'.') ? sentence.chopped(1) : sentence;
}

// The data file is a link that couldn't be followed to a file: the place it leads to is named in
// full, since that is where the library is.
QString linkUnreadableReason(const QString& path, const StoreError& error)
{
    const QString target = LibraryFiles::writtenPath(path);
    const QFileInfo info(target);
    if (!info.exists()) {
        return QStringLiteral("Your data file is a link to “%1”, and nothing is there. If it is on a drive or in a "
                              "folder that isn’t connected, connect it and try again.")
            .arg(target);
    }
    if (info.isDir()) {
        return QStringLiteral("Your data file is a link to “%1”, which is a folder, not a data file.").arg(target);
    }
    return QStringLiteral("Your data file is a link to “%1”, which couldn’t be read (%2).").arg(target, error.detail());
}

QString damagedMessage(const QString& decodingMessage)
{
    return QStringLiteral("Couldn’t open your data file: ") + withoutFullStop(decodingMessage)
        + QStringLiteral(". The damaged file was set aside next to the original.");
}

} // namespace

// --- Creating and loading ------------------------------------------------------------------

LibraryStore::LibraryStore(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , m_filePath(std::move(dependencies.filePath))
    , m_passwordStore(std::move(dependencies.passwordStore))
    , m_legacyKeys(std::move(dependencies.legacyKeys))
    , m_defaults(dependencies.defaults)
    , m_clock(dependencies.clock)
    , m_kdfIterations(dependencies.kdfIterations)
    , m_newLibraryCurrency(std::move(dependencies.newLibraryCurrency))
    , m_locale(dependencies.locale)
    , m_fileWriter(
          dependencies.fileWriter ? std::move(dependencies.fileWriter) : std::make_shared<const OwnerOnlyFileWriter>())
    , m_saveTimer(this)
    , m_saves(std::make_unique<SaveQueue>())
    , m_keyWork(std::make_unique<QThreadPool>())
{
    Q_ASSERT(m_passwordStore && m_legacyKeys && m_defaults && m_clock);
    m_keyWork->setMaxThreadCount(1);
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setTimerType(Qt::PreciseTimer);
    m_saveTimer.setInterval(saveDelayMilliseconds);
    connect(&m_saveTimer, &QTimer::timeout, this, &LibraryStore::saveInBackground);

    // A save or backup killed midway leaves its temporary file; a plain library's is a whole
    // unencrypted copy, so none may outlive the next start.
    if (m_filePath) {
        const QFileInfo file(*m_filePath);
        const QFileInfo written(LibraryFiles::writtenPath(*m_filePath));
        // Saves write beside the file a link leads to; a plain file's folder is looked in once.
        // (QFileInfo's == would take a link for its target: the paths themselves are compared.)
        const bool linked = written.absoluteFilePath() != file.absoluteFilePath();
        for (const QFileInfo& folder : linked ? QList<QFileInfo> {file, written} : QList<QFileInfo> {file}) {
            OwnerOnlyFileWriter::removeLeftovers(
                folder.path(), [name = folder.fileName()](QStringView target) { return target == name; });
        }
        StoreBackups::removeLeftovers(file.dir().filePath(StoreBackups::backupsFolderName));
    }
    // Nobody listens yet, so the setters below notify no one. Whatever goes wrong here ends in a
    // state the window can show: the program must start, whatever the file holds.
    bool passwordSaved = false;
    try {
        LoadOutcome outcome = loadSafely();
        passwordSaved = outcome.passwordSaved;
        adoptOutcome(std::move(outcome), true);
    } catch (const std::exception& error) {
        // Entering reminders or indexing ran out of memory: keep off the file, with nothing
        // loaded.
        adoptOutcome(unreadableOutcome(unreadableReason(error)), false);
    }
    // What the keyring said while the file was opened: a plain or new library doesn't wait for
    // the keyring (a service that may first have to be started) before its window shows.
    setPasswordSaved(passwordSaved);
}

LibraryStore::~LibraryStore()
{
    m_keyWork->waitForDone();
    m_keyWorkHandedOver.waitForFinished();
    m_saves->waitForIdle();
}

QString LibraryStore::defaultFilePath(const QString& dataHome)
{
    return dataHome + QStringLiteral("/Quorvane/Library.quorvane");
}

std::unique_ptr<LibraryStore> LibraryStore::preview(QSettings& defaults, const Clock& clock)
{
    Dependencies dependencies;
    dependencies.passwordStore = std::make_unique<InMemoryPasswordStore>();
    dependencies.legacyKeys = std::make_unique<InMemoryLegacyKeyStore>();
    dependencies.defaults = &defaults;
    dependencies.clock = &clock;
    auto store = std::make_unique<LibraryStore>(std::move(dependencies));
    store->apply(SampleLibrary::make(clock.now(), QStringLiteral("CAD"), clock.calendar()));
    store->setAccessState(AccessState::open());
    return store;
}

LibraryStore::LoadOutcome LibraryStore::unreadableOutcome(const QString& reason)
{
    LoadOutcome outcome;
    outcome.state = AccessState::legacyUnavailable(reason, false);
    return outcome;
}

LibraryStore::LoadOutcome LibraryStore::loadSafely() const
{
    try {
        return load(m_filePath, *m_passwordStore, *m_legacyKeys, unencryptedByChoice(), m_clock->now());
    } catch (const std::exception& error) {
        return unreadableOutcome(unreadableReason(error));
    }
}

LibraryStore::LoadOutcome LibraryStore::load(const std::optional<QString>& filePath, PasswordStore& passwordStore,
    LegacyKeyStore& legacyKeys, bool unencryptedByChoice, Instant now)
{
    LoadOutcome outcome;
    // A link that leads nowhere is a library elsewhere (a drive not mounted), not a missing one.
    const bool linked = filePath && LibraryFiles::isLink(*filePath);
    if (!filePath || (!linked && !LibraryFiles::exists(*filePath))) {
        outcome.state = AccessState::needsPassword();
        outcome.isNew = true;
        return outcome;
    }
    const QString& path = *filePath;
    QByteArray data;
    try {
        data = LibraryFiles::read(path);
    } catch (const StoreError& error) {
        if (linked) {
            return unreadableOutcome(linkUnreadableReason(path, error));
        }
        return unreadableOutcome(QStringLiteral("Your data file couldn’t be read: ") + error.message());
    }

    // Decodes what was opened, giving its buffer back as it goes; a document that doesn't decode
    // is a damaged file. Anything else going wrong here (memory) says nothing about the file,
    // which is then left alone.
    const auto decoded = [&path, now](QByteArray&& json, LoadOutcome opened) {
        try {
            opened.library = LibraryJson::decode(std::move(json));
            return opened;
        } catch (const LibraryDecodingError& error) {
            return damagedOutcome(path, error.message(), now);
        } catch (const std::exception& error) {
            return unreadableOutcome(unreadableReason(error));
        }
    };

    switch (LibraryCrypto::format(data)) {
    case LibraryCrypto::Format::password: {
        // Every way of not getting at the plaintext leaves the file locked, silently: the
        // password screen asks.
        outcome.state = AccessState::locked();
        std::optional<PasswordKey> key;
        QByteArray plaintext;
        try {
            const std::optional<QString> password = passwordStore.load();
            if (!password) {
                return outcome;
            }
            outcome.passwordSaved = true;
            key = PasswordKey::derive(*password, LibraryCrypto::header(data));
            // Decrypted where the sealed bytes lie, so the library's bytes are never held twice.
            plaintext = LibraryCrypto::decryptInPlace(std::exchange(data, {}), *key);
        } catch (const std::exception&) {
            // A keyring that failed to give what it holds may still hold it.
            outcome.passwordSaved = outcome.passwordSaved || passwordStore.exists();
            return outcome;
        }
        LoadOutcome opened;
        opened.state = AccessState::open();
        opened.cipher = std::move(key);
        LoadOutcome result = decoded(std::exchange(plaintext, {}), std::move(opened));
        result.passwordSaved = true;
        return result;
    }
    case LibraryCrypto::Format::legacyV1:
    case LibraryCrypto::Format::legacyV2: {
        QString reason;
        try {
            const std::optional<SymmetricKey> key = legacyKeys.loadKey();
            if (!key) {
                throw LibraryCryptoError::legacyKeyUnavailable(
                    QStringLiteral("The keyring key that earlier versions used for this file is missing."));
            }
            LoadOutcome opened;
            opened.state = AccessState::needsPassword();
            opened.legacyKey = key;
            QByteArray json = LegacyCrypto::decrypt(data, *key);
            data = QByteArray();
            return decoded(std::move(json), std::move(opened));
        } catch (const LibraryCryptoError& error) {
            reason = error.message();
        } catch (const std::exception& error) {
            reason = QString::fromUtf8(error.what());
        }
        outcome.state = AccessState::legacyUnavailable(reason, LegacyCrypto::hasRecoveryPassphrase(data), true);
        return outcome;
    }
    case LibraryCrypto::Format::plaintext:
        break;
    }
    LoadOutcome opened;
    opened.state = unencryptedByChoice ? AccessState::open() : AccessState::needsPassword();
    return decoded(std::move(data), std::move(opened));
}

LibraryStore::LoadOutcome LibraryStore::damagedOutcome(
    const QString& filePath, const QString& decodingMessage, Instant now)
{
    LoadOutcome outcome;
    try {
        LibraryFiles::setAside(filePath, now);
    } catch (const StoreError& error) {
        // A fresh library here would be saved over the damaged file at the first chance: stay
        // where nothing is written to it, and say why.
        outcome.state = AccessState::legacyUnavailable(
            QStringLiteral("Your data file couldn’t be opened, and it couldn’t be set aside: ") + error.message(),
            false);
        outcome.error = QStringLiteral("Couldn’t open your data file: ") + withoutFullStop(decodingMessage)
            + QStringLiteral(". It couldn’t be set aside either, so nothing will be saved over it: ") + error.message();
        return outcome;
    }
    outcome.state = AccessState::needsPassword();
    outcome.isNew = true;
    outcome.error = damagedMessage(decodingMessage);
    return outcome;
}

void LibraryStore::adoptOutcome(LoadOutcome outcome, bool enterReminders)
{
    Library library = outcome.library ? std::move(*outcome.library) : newLibrary();
    if (enterReminders) {
        LibraryOperations::processAutoEnter(library, m_clock->now(), m_clock->calendar());
    }
    installReplacement(std::move(library));
    adoptState(outcome);
}

void LibraryStore::adoptState(LoadOutcome& outcome)
{
    setLastError(std::move(outcome.error));
    setAccessState(std::move(outcome.state));
    setNewLibrary(outcome.isNew);
    setCipher(std::move(outcome.cipher));
    m_legacyKey = std::move(outcome.legacyKey);
}

Library LibraryStore::newLibrary() const
{
    return Library(m_newLibraryCurrency);
}

bool LibraryStore::unencryptedByChoice() const
{
    return m_defaults->value(unencryptedKey, false).toBool();
}

void LibraryStore::setUnencryptedByChoice(bool value)
{
    m_defaults->setValue(unencryptedKey, value);
    // The choice goes with a file just written; it must not wait for the settings' own flush.
    m_defaults->sync();
}

// --- Edits, undo and saving -----------------------------------------------------------------

LibraryStore::IndexedLibrary LibraryStore::indexed(
    Library library, Instant now, const Calendar& calendar, const QLocale& locale, const LibraryIndex* previous)
{
    auto held = std::make_shared<const Library>(std::move(library));
    auto index = std::make_shared<const LibraryIndex>(*held, now, calendar, locale, previous);
    return {std::move(held), std::move(index)};
}

void LibraryStore::install(Library library)
{
    install(indexed(std::move(library), m_clock->now(), m_clock->calendar(), m_locale, m_index.get()));
}

void LibraryStore::install(IndexedLibrary library)
{
    m_library = std::move(library.library);
    m_index = std::move(library.index);
    emit libraryChanged();
    emit indexChanged();
}

void LibraryStore::apply(Library library)
{
    install(std::move(library));
    scheduleSave();
}

bool LibraryStore::mutate(const QString& actionName, const std::function<void(Library&)>& body)
{
    Library edited = *m_library;
    try {
        body(edited);
        LibraryJson::checkStorable(edited, *m_library);
    } catch (const AmountRangeError& error) {
        // Kept out here, since once in the library it would make every later save fail.
        setLastError(QStringLiteral("Couldn’t make that change: ") + error.message());
        return false;
    }
    if (edited == *m_library) {
        return false;
    }
    Library old = *m_library;
    apply(std::move(edited));
    registerUndo(std::move(old), actionName);
    return true;
}

void LibraryStore::replaceLibrary(Library library, const std::optional<QString>& actionName)
{
    Library old = *m_library;
    apply(std::move(library));
    emit libraryReplaced();
    if (actionName) {
        registerUndo(std::move(old), *actionName, true);
    }
}

Library LibraryStore::exchange(Library snapshot, bool whole)
{
    Library current = *m_library;
    apply(std::move(snapshot));
    if (whole) {
        emit libraryReplaced();
    }
    return current;
}

void LibraryStore::registerUndo(Library snapshot, const QString& actionName, bool whole)
{
    if (m_undoManager) {
        m_undoManager->registerStep(LibraryUndoStep(this, std::move(snapshot), actionName, whole));
    }
}

void LibraryStore::removeAllUndoSteps()
{
    if (m_undoManager) {
        m_undoManager->removeAllSteps();
    }
}

void LibraryStore::clearError()
{
    setLastError(std::nullopt);
}

void LibraryStore::scheduleSave()
{
    if (m_filePath) {
        m_saveTimer.start();
    }
}

std::optional<LibraryStore::SaveSnapshot> LibraryStore::saveSnapshot() const
{
    if (!m_filePath || !m_accessState.is(AccessState::Case::open)) {
        return std::nullopt;
    }
    if (!m_cipher && !unencryptedByChoice()) {
        return std::nullopt;
    }
    return SaveSnapshot {m_library, m_cipher};
}

void LibraryStore::writeLibraryFile(
    const FileWriter& writer, const QString& path, const Library& library, const std::optional<PasswordKey>& cipher)
{
    // A backup holds the very bytes of the data file.
    writer.writeOwnerOnlyInPieces(
        path, [&](const ByteSink& sink) { StoreBackups::writeBackupData(library, cipher, sink); });
}

void LibraryStore::saveInBackground()
{
    // A password operation writes the file itself, on its worker: this save follows once it has
    // ended, under whatever key it left in force.
    if (m_busy) {
        m_saveHeld = true;
        return;
    }
    std::optional<SaveSnapshot> snapshot = saveSnapshot();
    if (!snapshot) {
        return;
    }
    // The snapshot's library is the copy taken at install, which later edits leave alone (they
    // copy before they write): the worker reads a library that stays put.
    m_saves->submit([this, snapshot = std::move(*snapshot), path = *m_filePath, writer = m_fileWriter] {
        try {
            writeLibraryFile(*writer, path, *snapshot.library, snapshot.cipher);
        } catch (...) {
            QMetaObject::invokeMethod(
                this, [this, message = errorMessage(std::current_exception())] { saveFailed(message); },
                Qt::QueuedConnection);
        }
    });
}

void LibraryStore::saveFailed(const QString& message)
{
    setLastError(QStringLiteral("Couldn’t save: ") + message);
}

void LibraryStore::saveNow()
{
    m_saveTimer.stop();
    if (!m_filePath) {
        return;
    }
    // What waits is older than what is written here; a password operation's own write lands
    // first, and its ending (the new key taken, the keyring told) runs before this write, which
    // would otherwise go out under the key the operation has just replaced.
    if (m_busy) {
        m_keyWork->waitForDone();
        m_keyWorkHandedOver.waitForFinished();
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    }
    m_saves->cancelWaiting();
    m_saves->waitForIdle();
    if (const std::optional<SaveSnapshot> snapshot = saveSnapshot()) {
        try {
            writeLibraryFile(*m_fileWriter, *m_filePath, *snapshot->library, snapshot->cipher);
        } catch (...) {
            saveFailed(errorMessage(std::current_exception()));
        }
    }
}

void LibraryStore::settleSaves()
{
    m_saves->waitForIdle();
}

LibraryStore::FileWrite LibraryStore::fileWrite() const
{
    if (!m_filePath) {
        return [](const std::optional<PasswordKey>&) {};
    }
    return [saves = m_saves.get(), writer = m_fileWriter, path = *m_filePath, library = m_library](
               const std::optional<PasswordKey>& cipher) {
        // A save already handed over lands first; later ones wait for the operation to end.
        saves->waitForIdle();
        writeLibraryFile(*writer, path, *library, cipher);
    };
}

QByteArray LibraryStore::encode(const Library& library)
{
    return LibraryJson::encode(library);
}

Library LibraryStore::decode(const QByteArray& data)
{
    return LibraryJson::decode(data);
}

QString LibraryStore::errorMessage(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const LibraryCryptoError& e) {
        return e.message();
    } catch (const LibraryDecodingError& e) {
        return e.message();
    } catch (const StoreError& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("An unknown error occurred.");
    }
}

// --- Password operations --------------------------------------------------------------------

QFuture<bool> LibraryStore::checkPassword(const QString& password) const
{
    if (!m_accessState.is(AccessState::Case::open) || !m_cipher) {
        return QtFuture::makeReadyFuture(false);
    }
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    QFuture<bool> future = promise->future();
    m_keyWork->start([promise, key = *m_cipher, password] {
        promise->addResult(key.matches(password));
        promise->finish();
    });
    return future;
}

template <typename Result>
QFuture<void> LibraryStore::runKeyWork(
    std::function<Result()> work, std::function<void(Result)> finish, QThreadPool* pool)
{
    if (m_busy) {
        return failedFuture(StoreError::busy());
    }
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> future = promise->future();
    setBusy(true);
    // Ends once the work has handed its result to this thread, so that going away (or writing
    // the file at once) can wait for it on any pool.
    auto handedOver = std::make_shared<QPromise<void>>();
    handedOver->start();
    m_keyWorkHandedOver = handedOver->future();
    (pool ? pool : m_keyWork.get())
        ->start([this, promise, handedOver, work = std::move(work), finish = std::move(finish)] {
            std::optional<Result> result;
            std::exception_ptr error;
            try {
                result.emplace(work());
            } catch (...) {
                error = std::current_exception();
            }
            QMetaObject::invokeMethod(
                this,
                [this, promise, finish, result = std::move(result), error]() mutable {
                    // Still busy while finishing: the keyring may run a nested event loop, in which
                    // another operation must not start.
                    try {
                        if (error) {
                            std::rethrow_exception(error);
                        }
                        finish(std::move(*result));
                    } catch (...) {
                        promise->setException(std::current_exception());
                    }
                    setBusy(false);
                    promise->finish();
                },
                Qt::QueuedConnection);
            handedOver->finish();
        });
    return future;
}

template <typename Result>
QFuture<void> LibraryStore::runKeyWorkOnFile(
    std::function<Result(QByteArray)> work, std::function<void(Result)> finish, QThreadPool* pool)
{
    // A large file takes a while to read: not on this thread either.
    return runKeyWork<Result>([path = *m_filePath, work = std::move(work)] { return work(LibraryFiles::read(path)); },
        std::move(finish), pool);
}

void LibraryStore::rememberPassword(const std::optional<QString>& password)
{
    try {
        if (password) {
            m_passwordStore->save(*password);
        } else {
            m_passwordStore->remove();
        }
    } catch (...) {
        // The operation itself succeeded and the file is written: only the keyring is at fault.
        const QString message = errorMessage(std::current_exception());
        setKeyringProblem(password
                ? QStringLiteral("Your data is saved and encrypted, but your password couldn’t be saved in the "
                                 "keyring, so Tobaru will ask for it when it opens. ")
                    + message
                : QStringLiteral("Your password couldn’t be removed from the keyring. ") + message);
    }
    setPasswordSaved(m_passwordStore->exists());
}

QFuture<void> LibraryStore::unlock(const QString& password, bool remember, QThreadPool* pool)
{
    if (!m_accessState.is(AccessState::Case::locked) || !m_filePath) {
        return finishedFuture();
    }
    struct Unlocked {
        std::optional<PasswordKey> key;
        std::optional<IndexedLibrary> library;
        // The file decrypted but didn't decode: it is set aside, and this is the fresh start.
        std::optional<LoadOutcome> damaged;
        std::exception_ptr decodingError;
    };
    return runKeyWorkOnFile<Unlocked>(
        [password, path = *m_filePath, now = m_clock->now(), calendar = m_clock->calendar(), locale = m_locale](
            QByteArray data) {
            Unlocked unlocked;
            PasswordKey key = PasswordKey::derive(password, LibraryCrypto::header(data));
            // Decrypted where the sealed bytes lie, so the library's bytes are never held twice.
            QByteArray plaintext = LibraryCrypto::decryptInPlace(std::exchange(data, {}), key);
            Library library;
            try {
                library = LibraryJson::decode(std::exchange(plaintext, {}));
            } catch (const LibraryDecodingError& error) {
                unlocked.damaged = damagedOutcome(path, error.message(), now);
                unlocked.decodingError = std::current_exception();
                return unlocked;
            }
            LibraryOperations::processAutoEnter(library, now, calendar);
            unlocked.library = indexed(std::move(library), now, calendar, locale, nullptr);
            unlocked.key = std::move(key);
            return unlocked;
        },
        // The keyring answers on this thread: its jobs run where the keyring was first used.
        [this, password, remember](Unlocked unlocked) {
            if (unlocked.damaged) {
                // As a damaged file at start-up: a fresh start under the message.
                adoptOutcome(std::move(*unlocked.damaged), true);
                removeAllUndoSteps();
                std::rethrow_exception(unlocked.decodingError);
            }
            setCipher(std::move(unlocked.key));
            installReplacement(std::move(*unlocked.library));
            setAccessState(AccessState::open());
            setLastError(std::nullopt);
            removeAllUndoSteps();
            rememberPassword(remember ? std::optional(password) : std::nullopt);
        },
        pool);
}

QFuture<void> LibraryStore::setPassword(const QString& password, bool remember)
{
    const bool acts = m_accessState.is(AccessState::Case::needsPassword)
        || (m_accessState.is(AccessState::Case::open) && !m_cipher);
    if (!acts) {
        return finishedFuture();
    }
    if (password.isEmpty()) {
        return failedFuture(LibraryCryptoError::passwordRequired());
    }
    const std::int64_t iterations = m_kdfIterations;
    // The library as it is now is written under the new key; edits made meanwhile are saved
    // under it once the operation ends.
    return runKeyWork<PasswordKey>(
        [password, iterations, write = fileWrite(), filePath = m_filePath, legacyKey = m_legacyKey,
            writer = m_fileWriter] {
            PasswordKey key = PasswordKey::newKey(password, iterations);
            write(key);
            if (filePath) {
                StoreBackups::convertOldBackups(*filePath, legacyKey, key, *writer);
            }
            return key;
        },
        [this, password, remember](PasswordKey key) {
            setCipher(std::move(key));
            m_legacyKey.reset();
            setUnencryptedByChoice(false);
            setAccessState(AccessState::open());
            setNewLibrary(false);
            rememberPassword(remember ? std::optional(password) : std::nullopt);
        });
}

QFuture<void> LibraryStore::useNoPassword()
{
    if (!m_accessState.is(AccessState::Case::needsPassword)) {
        return finishedFuture();
    }
    // No key to derive, but a large library takes seconds to write.
    return runKeyWork<bool>(
        [write = fileWrite()] {
            write(std::nullopt);
            return true;
        },
        [this](bool) {
            setUnencryptedByChoice(true);
            setAccessState(AccessState::open());
            setNewLibrary(false);
            rememberPassword(std::nullopt);
        });
}

QFuture<void> LibraryStore::removePassword(const QString& current)
{
    if (!m_accessState.is(AccessState::Case::open) || !m_cipher) {
        return finishedFuture();
    }
    return runKeyWork<bool>(
        [key = *m_cipher, current, write = fileWrite()] {
            if (!key.matches(current)) {
                throw LibraryCryptoError::wrongPassword();
            }
            write(std::nullopt);
            return true;
        },
        [this](bool) {
            setCipher(std::nullopt);
            setUnencryptedByChoice(true);
            rememberPassword(std::nullopt);
        });
}

QFuture<void> LibraryStore::changePassword(const QString& current, const QString& newPassword)
{
    if (!m_accessState.is(AccessState::Case::open) || !m_cipher || newPassword.isEmpty()) {
        return failedFuture(LibraryCryptoError::passwordRequired());
    }
    const std::int64_t iterations = m_kdfIterations;
    return runKeyWork<PasswordKey>(
        [key = *m_cipher, current, newPassword, iterations, write = fileWrite()] {
            if (!key.matches(current)) {
                throw LibraryCryptoError::wrongPassword();
            }
            PasswordKey changed = PasswordKey::newKey(newPassword, iterations);
            write(changed);
            return changed;
        },
        [this, newPassword](PasswordKey key) {
            // From here the file is under the new key: a keyring problem below is the store's
            // message, not a failed change.
            setCipher(std::move(key));
            if (m_isPasswordSaved) {
                rememberPassword(newPassword);
            }
        });
}

QFuture<void> LibraryStore::setRemembersPassword(bool remember, const std::optional<QString>& password)
{
    if (remember) {
        if (!m_cipher || !password) {
            return failedFuture(LibraryCryptoError::passwordRequired());
        }
        // No key is ever made for an empty password, so it can only be a wrong one.
        if (password->isEmpty()) {
            return failedFuture(LibraryCryptoError::wrongPassword());
        }
        return runKeyWork<bool>([key = *m_cipher, password = *password] { return key.matches(password); },
            [this, password = *password](bool matches) {
                if (!matches) {
                    throw LibraryCryptoError::wrongPassword();
                }
                m_passwordStore->save(password);
                setPasswordSaved(m_passwordStore->exists());
            });
    }
    if (m_busy) {
        return failedFuture(StoreError::busy());
    }
    try {
        m_passwordStore->remove();
    } catch (...) {
        return failedFuture(std::current_exception());
    }
    setPasswordSaved(m_passwordStore->exists());
    return finishedFuture();
}

void LibraryStore::retryLoading()
{
    if (m_busy) {
        return;
    }
    // Edits not yet written would be lost to the library read back.
    if (m_saveTimer.isActive()) {
        saveNow();
    }
    settleSaves();
    LoadOutcome outcome = loadSafely();
    adoptState(outcome);
    if (outcome.library) {
        try {
            installReplacement(std::move(*outcome.library));
        } catch (const std::exception& error) {
            // Indexing ran out of memory: the library read back isn't shown, so nothing may
            // write over the file.
            LoadOutcome unread = unreadableOutcome(unreadableReason(error));
            adoptState(unread);
        }
        removeAllUndoSteps();
    }
}

QFuture<void> LibraryStore::openLegacy(const QString& recoveryPassphrase)
{
    if (!m_accessState.is(AccessState::Case::legacyUnavailable) || !m_accessState.recoverable || !m_filePath) {
        return finishedFuture();
    }
    return runKeyWorkOnFile<IndexedLibrary>(
        [recoveryPassphrase, now = m_clock->now(), calendar = m_clock->calendar(), locale = m_locale](QByteArray data) {
            QByteArray plaintext = LegacyCrypto::decrypt(data, recoveryPassphrase);
            data = QByteArray();
            return indexed(LibraryJson::decode(std::exchange(plaintext, {})), now, calendar, locale, nullptr);
        },
        [this](IndexedLibrary library) {
            installReplacement(std::move(library));
            setAccessState(AccessState::needsPassword());
            setLastError(std::nullopt);
            removeAllUndoSteps();
        });
}

void LibraryStore::startOver()
{
    if (m_busy) {
        return;
    }
    if (m_filePath) {
        m_saveTimer.stop();
        settleSaves();
        try {
            LibraryFiles::setAside(*m_filePath, m_clock->now());
        } catch (const StoreError& error) {
            setLastError(QStringLiteral("Couldn’t start over: ") + error.message()
                + QStringLiteral(" Your data file was left as it is."));
            return;
        }
    }
    setCipher(std::nullopt);
    m_legacyKey.reset();
    installReplacement(newLibrary());
    setAccessState(AccessState::needsPassword());
    setNewLibrary(true);
    removeAllUndoSteps();
}

// --- Observed fields ------------------------------------------------------------------------

void LibraryStore::clearKeyringProblem()
{
    setKeyringProblem(std::nullopt);
}

void LibraryStore::setKeyringProblem(std::optional<QString> problem)
{
    if (m_keyringProblem != problem) {
        m_keyringProblem = std::move(problem);
        emit keyringProblemChanged();
    }
}

void LibraryStore::setLastError(std::optional<QString> error)
{
    if (m_lastError != error) {
        m_lastError = std::move(error);
        emit lastErrorChanged();
    }
}

void LibraryStore::setAccessState(AccessState state)
{
    if (m_accessState != state) {
        m_accessState = std::move(state);
        emit accessStateChanged();
    }
}

void LibraryStore::setNewLibrary(bool value)
{
    if (m_isNewLibrary != value) {
        m_isNewLibrary = value;
        emit isNewLibraryChanged();
    }
}

void LibraryStore::setPasswordSaved(bool value)
{
    if (m_isPasswordSaved != value) {
        m_isPasswordSaved = value;
        emit isPasswordSavedChanged();
    }
}

void LibraryStore::setCipher(std::optional<PasswordKey> cipher)
{
    const bool had = m_cipher.has_value();
    m_cipher = std::move(cipher);
    m_currentKey->set(m_cipher);
    if (had != m_cipher.has_value()) {
        emit usesPasswordChanged();
    }
}

void LibraryStore::setBusy(bool value)
{
    if (m_busy != value) {
        m_busy = value;
        emit busyChanged();
    }
    if (!m_busy && std::exchange(m_saveHeld, false)) {
        saveInBackground();
    }
}

} // namespace tobaru
