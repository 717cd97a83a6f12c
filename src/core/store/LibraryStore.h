#pragma once

#include "AutoBackupPolicy.h"
#include "BackupJob.h"
#include "CurrentKey.h"
#include "FileWriter.h"
#include "LegacyKeyStore.h"
#include "LibraryCrypto.h"
#include "LibraryUndoManager.h"
#include "PasswordKey.h"
#include "PasswordStore.h"
#include "StoreBackups.h"
#include "SymmetricKey.h"
#include "model/Library.h"
#include "money/Clock.h"

#include <QByteArray>
#include <QFuture>
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QSettings>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QThreadPool;

namespace tobaru
{

class LibraryIndex;
class SaveQueue;

// The one owner of the library while the program runs. It finds and reads the data file when it
// is made and decides the access state; every edit goes through it (with undo) and reaches the
// file 0.4 seconds after the last change, encrypted under the password key or, when the user
// chose no password, as plain JSON; and it carries every operation that changes how the file is
// protected.
//
// Lives on one thread (the window's). Saves are encoded and written on a worker from a snapshot,
// one after another; key derivation for the password operations runs on another worker, and only
// one password operation runs at a time. Every property has a change signal that fires only when
// the value really changes; `libraryChanged` and `indexChanged` fire whenever a library is applied.
class LibraryStore : public QObject
{
    Q_OBJECT

public:
    // Whether the library can be used, and if not, why.
    struct AccessState {
        enum class Case {
            // Readable and editable; saves write the data file.
            open,
            // The data file is encrypted and no remembered password opened it. The library in
            // memory is a new empty one until unlock() replaces it.
            locked,
            // The library in memory has no password key and the user hasn't chosen to keep it
            // plain: a new library, a plain data file, or an older encrypted file opened with
            // its keyring key.
            needsPassword,
            // The data file can't be read, or it is in an older encrypted layout whose key is
            // missing or doesn't open it. `recoverable`: a recovery passphrase may still open it.
            legacyUnavailable,
        };

        Case state = Case::needsPassword;
        QString reason;
        bool recoverable = false;
        // legacyUnavailable because an older encrypted file couldn't be decrypted, rather than
        // a file that couldn't be read or set aside at all.
        bool undecryptable = false;

        static AccessState open() { return {Case::open, {}, false}; }
        static AccessState locked() { return {Case::locked, {}, false}; }
        static AccessState needsPassword() { return {Case::needsPassword, {}, false}; }
        static AccessState legacyUnavailable(QString reason, bool recoverable, bool undecryptable = false)
        {
            return {Case::legacyUnavailable, std::move(reason), recoverable, undecryptable};
        }

        bool is(Case c) const { return state == c; }
        friend bool operator==(const AccessState&, const AccessState&) = default;
    };

    // What the store is made over. The application passes the default data file, the keyring
    // stores, its QSettings and the system clock; tests pass temporary folders, in-memory stores
    // and a pinned clock.
    struct Dependencies {
        // The data file; none for a store kept only in memory, which never reads or writes.
        std::optional<QString> filePath;
        std::unique_ptr<PasswordStore> passwordStore;
        std::unique_ptr<LegacyKeyStore> legacyKeys;
        // Holds "dataFileUnencrypted"; must outlive the store.
        QSettings* defaults = nullptr;
        // Must outlive the store.
        const Clock* clock = nullptr;
        // PBKDF2 iterations of every new password key. Files carry their own count.
        std::int64_t kdfIterations = LibraryCrypto::defaultIterations;
        // The currency of a new library: the system locale's, else "CAD"
        // (Library::defaultCurrencyCode of the locale's name).
        QString newLibraryCurrency = QStringLiteral("CAD");
        // Orders names in the index (the system locale in the application).
        QLocale locale;
        // Null: files are written with OwnerOnlyFileWriter.
        std::shared_ptr<const FileWriter> fileWriter;
    };

    // The settings key that is true when the user chose to keep the data file unencrypted.
    static inline const QString unencryptedKey = QStringLiteral("dataFileUnencrypted");
    // The pause after the last change before the library is saved.
    static constexpr int saveDelayMilliseconds = 400;

    // Loads at once (a remembered password's key derivation included), enters due automatic
    // reminders into whatever library it then holds, and builds the index. Never fails: every
    // problem becomes an access state and, where the user must hear of it, `lastError`. Saves
    // nothing.
    explicit LibraryStore(Dependencies dependencies, QObject* parent = nullptr);
    // Waits for a save being written and for key work in progress; neither saves nor runs a
    // pending debounced save.
    ~LibraryStore() override;

    // A store without a data file holding the sample library, open: for showing the screens
    // without a user's library. It never reads or writes a file. `defaults` and `clock` must
    // outlive it.
    static std::unique_ptr<LibraryStore> preview(QSettings& defaults, const Clock& clock);

    // The data file's default place, given the folder that holds the user's data
    // ($XDG_DATA_HOME): "Quorvane/Library.quorvane" inside it.
    static QString defaultFilePath(const QString& dataHome);

    // --- State -----------------------------------------------------------------------------

    // The library held now, also while it isn't open (the loaded one or a new empty one).
    const Library& library() const { return *m_library; }
    // The index of library(), rebuilt whole after every change. Shared and immutable, so a view
    // may keep it while it draws.
    std::shared_ptr<const LibraryIndex> index() const { return m_index; }
    // The last load or save problem, for the "Problem with your data file" alert.
    const std::optional<QString>& lastError() const { return m_lastError; }
    // The keyring failed to remember (or forget) the password while a password operation that
    // succeeded asked it to. The data file is not concerned; the message says what happened.
    const std::optional<QString>& keyringProblem() const { return m_keyringProblem; }
    void clearKeyringProblem();
    const AccessState& accessState() const { return m_accessState; }
    // The library in memory was made fresh: no data file, a damaged one set aside, or a start
    // over. The gate shows the welcome screen rather than the offer to protect existing data.
    bool isNewLibrary() const { return m_isNewLibrary; }
    // A remembered password is stored.
    bool isPasswordSaved() const { return m_isPasswordSaved; }
    // The library is protected by a password key.
    bool usesPassword() const { return m_cipher.has_value(); }
    // A password operation is waiting for its key work; another one is refused meanwhile.
    bool isBusy() const { return m_busy; }

    const std::optional<QString>& filePath() const { return m_filePath; }
    // The currency a new library starts in.
    const QString& newLibraryCurrency() const { return m_newLibraryCurrency; }
    PasswordStore& passwordStore() const { return *m_passwordStore; }
    LegacyKeyStore& legacyKeys() const { return *m_legacyKeys; }
    std::int64_t kdfIterations() const { return m_kdfIterations; }
    void setKdfIterations(std::int64_t iterations) { m_kdfIterations = iterations; }

    // The window hands over its undo stack; the store holds it weakly. None: edits are applied
    // and saved, and nothing can be undone.
    LibraryUndoManager* undoManager() const { return m_undoManager; }
    void setUndoManager(LibraryUndoManager* undoManager) { m_undoManager = undoManager; }

    // --- Edits -----------------------------------------------------------------------------

    // Runs `body` on a copy of the library. When the copy differs, it becomes the library (index
    // rebuilt, save scheduled) and one undo step titled `actionName` ("Edit Transaction") is
    // registered that restores the whole previous library. When it doesn't, nothing happens.
    // Accepted in every access state; only an open library reaches the file.
    // An edit that would leave an amount the file can't hold (AmountRangeError from `body`, or
    // found in what it added or changed) is refused: nothing changes and lastError says why.
    // Returns whether the library changed.
    bool mutate(const QString& actionName, const std::function<void(Library&)>& body);
    // Applies `library` whole, without comparing (index rebuilt, save scheduled), and registers an
    // undo step only when given an action name.
    void replaceLibrary(Library library, const std::optional<QString>& actionName = std::nullopt);
    void clearError();
    // Writes at once and returns when the file is written (or the write failed into lastError):
    // for quitting. Writes only while open, encrypted under the key, or plain when the user
    // chose no password; otherwise it writes nothing and says nothing.
    void saveNow();

    // --- Password operations -----------------------------------------------------------------
    //
    // Each acts only in the access states listed; elsewhere it returns at once (an already
    // finished future) and changes nothing. Asynchronous ones run their key work off this thread
    // and finish their future back on it, after the store has changed; a failure is the future's
    // exception (LibraryCryptoError, LibraryDecodingError or StoreError, see errorMessage()) and
    // leaves the store as it was. The data file a password operation writes is written on its
    // worker too, with the library as it was when the operation began: a large library takes
    // seconds to write, and the window goes on meanwhile. Saves of edits made meanwhile wait
    // for the operation to end and are then made under the key it left in force. While one
    // waits for its key work, every other password operation is refused: the asynchronous ones
    // with StoreError busy, retryLoading and startOver by doing nothing.

    // locked: decrypts with the password and opens the library (due reminders entered, undo
    // history cleared, nothing written), and remembers the password or forgets a remembered one.
    // All but the install of the finished library and its index (and the keyring's answer) runs
    // off this thread: a large library takes seconds to read, decode, complete and index. It runs
    // on `pool` when given (the window's work pool), else on the key worker.
    // A file that decrypts but doesn't decode is set aside and the store starts as with a damaged
    // file; the future then fails with the decoding error.
    QFuture<void> unlock(const QString& password, bool remember, QThreadPool* pool = nullptr);
    // needsPassword, or open without a key: protects the library with a new password, writes it
    // encrypted, and opens it; older backups beside the library are re-encrypted under the new
    // key on the same worker. The plain automatic backups are not this operation's: whoever
    // keeps them seals them once the key is held (plainBackupSealing).
    QFuture<void> setPassword(const QString& password, bool remember);
    // needsPassword: keeps the library plain by choice, writes it, and opens it.
    QFuture<void> useNoPassword();
    // open with a key: after checking `current`, writes the library plain and drops the key.
    QFuture<void> removePassword(const QString& current);
    // open with a key: after checking `current`, re-encrypts the file under a new key (new
    // salt). Elsewhere, and for an empty new password, fails with passwordRequired.
    QFuture<void> changePassword(const QString& current, const QString& newPassword);
    // open with a key: whether `password` is the data file's password, found off this thread
    // (a full key derivation). Elsewhere false at once. Changes nothing, and runs beside the
    // other operations: it only reads the key it was given.
    QFuture<bool> checkPassword(const QString& password) const;
    // Turning on needs the key and the right password; turning off works in every state.
    // Keyring failures are the future's, not lastError's.
    QFuture<void> setRemembersPassword(bool remember, const std::optional<QString>& password);
    // Every state: loads the data file again as at start-up (no reminders entered). A save still
    // waiting for its pause is written first, so no edit is lost to the file read back.
    void retryLoading();
    // legacyUnavailable and recoverable: opens an older file with its recovery passphrase into
    // needsPassword (undo history cleared).
    QFuture<void> openLegacy(const QString& recoveryPassphrase);
    // Every state: sets the data file aside and starts a new empty library in needsPassword. When
    // the file can't be set aside, the store stays as it is and lastError says why.
    void startOver();

    // --- Coding ----------------------------------------------------------------------------

    // The library document as the data file holds it. Throws AmountRangeError for an amount the
    // file couldn't hold.
    static QByteArray encode(const Library& library);
    // Throws LibraryDecodingError, also for a library of a newer version.
    static Library decode(const QByteArray& data);
    // The user-facing text of a failure of any store operation.
    static QString errorMessage(const std::exception_ptr& error);

signals:
    void libraryChanged();
    // The library was replaced whole rather than edited: read from the file again, started over,
    // handed in through replaceLibrary(), or such a replacement undone or redone. Follows its
    // libraryChanged().
    void libraryReplaced();
    void indexChanged();
    void lastErrorChanged();
    void keyringProblemChanged();
    void accessStateChanged();
    void isNewLibraryChanged();
    void isPasswordSavedChanged();
    void usesPasswordChanged();
    void busyChanged();

private:
    friend class LibraryUndoStep;

    struct LoadOutcome {
        std::optional<Library> library;
        AccessState state = AccessState::needsPassword();
        bool isNew = false;
        std::optional<PasswordKey> cipher;
        std::optional<SymmetricKey> legacyKey;
        std::optional<QString> error;
        // The keyring held a password for the file (asked only for a file sealed with one).
        bool passwordSaved = false;
    };

    static LoadOutcome load(const std::optional<QString>& filePath, PasswordStore& passwordStore,
        LegacyKeyStore& legacyKeys, bool unencryptedByChoice, Instant now);
    // load() over the store's own file and keys; a failure that escapes it (memory, a keyring
    // that throws what it shouldn't) becomes the unreadable state, the file kept as it is.
    LoadOutcome loadSafely() const;
    // The file can't be read, for `reason`: nothing is written to it.
    static LoadOutcome unreadableOutcome(const QString& reason);
    // A file whose content doesn't decode: set aside, then a fresh start, or, when it can't be
    // moved, kept out of every state that would write over it.
    static LoadOutcome damagedOutcome(const QString& filePath, const QString& decodingMessage, Instant now);

    bool unencryptedByChoice() const;
    void setUnencryptedByChoice(bool value);
    Library newLibrary() const;
    // A library and its index, made together on whatever thread the work runs on.
    struct IndexedLibrary {
        std::shared_ptr<const Library> library;
        std::shared_ptr<const LibraryIndex> index;
    };
    // `previous` lends its register order to the new index: an edit is placed, not sorted again.
    static IndexedLibrary indexed(
        Library library, Instant now, const Calendar& calendar, const QLocale& locale, const LibraryIndex* previous);
    // Sets the library and rebuilds the index, without scheduling a save.
    void install(Library library);
    // Sets a library indexed elsewhere, without scheduling a save.
    void install(IndexedLibrary library);
    // install(), for a library that takes the place of the one held whole (read again, unlocked,
    // started over) rather than an edit of it: tells libraryReplaced().
    template <typename Whole> void installReplacement(Whole library)
    {
        install(std::move(library));
        emit libraryReplaced();
    }
    void apply(Library library);
    // Applies `snapshot` for an undo step and answers the library it replaced; the step of a
    // replacement (`whole`) replaces it again, and tells libraryReplaced().
    Library exchange(Library snapshot, bool whole);
    void registerUndo(Library snapshot, const QString& actionName, bool whole = false);
    void removeAllUndoSteps();
    void scheduleSave();
    // What a save writes: the library and the key it is sealed under (none: plain JSON).
    struct SaveSnapshot {
        std::shared_ptr<const Library> library;
        std::optional<PasswordKey> cipher;
    };
    // What a save writes now, or none when the rules say nothing is to be written.
    std::optional<SaveSnapshot> saveSnapshot() const;
    // Writes `library` to `path`, sealed under `cipher` (none: plain JSON), encoded and sealed a
    // piece at a time so the document is never held whole.
    static void writeLibraryFile(const FileWriter& writer, const QString& path, const Library& library,
        const std::optional<PasswordKey>& cipher);
    // Hands the current library to the save worker, or writes nothing when the rules say so.
    void saveInBackground();
    void saveFailed(const QString& message);
    // Lets every write already handed to the worker land, so that what follows reads or writes
    // the file alone.
    void settleSaves();
    // Writes the library held now to the data file, sealed under the key it is given (none:
    // plain JSON), when called on a password operation's worker; nothing for a store without a
    // file.
    using FileWrite = std::function<void(const std::optional<PasswordKey>& cipher)>;
    FileWrite fileWrite() const;
    void rememberPassword(const std::optional<QString>& password);
    void adoptOutcome(LoadOutcome outcome, bool enterReminders);
    // Takes everything of `outcome` but its library.
    void adoptState(LoadOutcome& outcome);

    void setLastError(std::optional<QString> error);
    void setKeyringProblem(std::optional<QString> problem);
    void setAccessState(AccessState state);
    void setNewLibrary(bool value);
    void setPasswordSaved(bool value);
    void setCipher(std::optional<PasswordKey> cipher);
    void setBusy(bool value);

    // Runs `work` on the key worker, then `finish` with its result back on this thread; the
    // future fails with whatever either throws, or at once while another operation runs.
    // `pool`: where the work runs instead of the key worker.
    template <typename Result>
    QFuture<void> runKeyWork(
        std::function<Result()> work, std::function<void(Result)> finish, QThreadPool* pool = nullptr);
    // The same over the data file's bytes, read on the key worker too.
    template <typename Result>
    QFuture<void> runKeyWorkOnFile(
        std::function<Result(QByteArray)> work, std::function<void(Result)> finish, QThreadPool* pool = nullptr);

    std::optional<QString> m_filePath;
    std::unique_ptr<PasswordStore> m_passwordStore;
    std::unique_ptr<LegacyKeyStore> m_legacyKeys;
    QSettings* m_defaults;
    const Clock* m_clock;
    std::int64_t m_kdfIterations;
    QString m_newLibraryCurrency;
    QLocale m_locale;
    std::shared_ptr<const FileWriter> m_fileWriter;

    // Never null. Held shared so a save takes the library by one reference when its debounce
    // timer fires: copying a large library touches every chunk's count, each on a page of its
    // own, and by then those pages have gone cold (the window's thread could wait on them for
    // over 100 ms).
    std::shared_ptr<const Library> m_library = std::make_shared<const Library>();
    std::shared_ptr<const LibraryIndex> m_index;
    std::optional<QString> m_lastError;
    std::optional<QString> m_keyringProblem;
    AccessState m_accessState;
    bool m_isNewLibrary = false;
    bool m_isPasswordSaved = false;
    bool m_busy = false;
    // A save came due while a password operation ran; it is made when the operation ends.
    bool m_saveHeld = false;
    std::optional<PasswordKey> m_cipher;
    // m_cipher, for the backups written and sealed on other threads.
    std::shared_ptr<CurrentKey> m_currentKey = std::make_shared<CurrentKey>();
    // The key an older-layout file was opened with at load; converts old backups when a
    // password is set.
    std::optional<SymmetricKey> m_legacyKey;
    QPointer<LibraryUndoManager> m_undoManager;
    QTimer m_saveTimer;

    std::unique_ptr<SaveQueue> m_saves;
    std::unique_ptr<QThreadPool> m_keyWork;
    // The last password operation's work has handed its result back, whichever pool it ran on.
    QFuture<void> m_keyWorkHandedOver;

    // --- Backups (LibraryStoreBackups.cpp) ---------------------------------------------------
    //
    // Making and reading backup files. None of these changes the store: a decoded backup becomes
    // the library only through replaceLibrary(). Failures throw LibraryCryptoError,
    // LibraryDecodingError or StoreError.
public:
    // A password key is held, so a backup can be sealed under it.
    bool canMakeProtectedBackups() const { return m_cipher.has_value(); }
    // One pass sealing the plain automatic backups in `folder`, and the plain backups of earlier
    // versions beside the data file, each under the key held when it is written
    // (StoreBackups::sealPlainAutoBackups and sealPlainOlderBackups, asking `stop` before each
    // backup), to run on any thread; none without a key.
    using BackupSealing = std::function<StoreBackups::Sealing(const std::function<bool()>& stop)>;
    BackupSealing plainBackupSealing(const QString& folder) const;
    // The library JSON, plain, or sealed under the current password key, handed over a piece at a
    // time from the library as it is now (later edits don't reach them), for writing without
    // holding them whole; passwordRequired at once when protection is asked for without a key.
    ByteSource backupSource(bool passwordProtected) const;
    // The backup of the library as it is now, named for `now`, into `folder`, ready to be written
    // on any thread, a protected one under the key held when it is written; only while open, and
    // protected only with a key (passwordRequired otherwise).
    // A missing folder is created 0700 only when `createFolder`: a folder the user chose may be a
    // drive that isn't mounted.
    BackupJob backupJob(const QString& folder, bool passwordProtected, Instant now, bool createFolder = true) const;
    // backupJob(…).write() here and now: answers the path written.
    QString writeBackup(const QString& folder, bool passwordProtected, Instant now, bool createFolder = true);
    // While open and with the policy on, the automatic backup that is due after `lastBackup`
    // (protected when the policy asks and a key is held); otherwise none.
    std::optional<BackupJob> dueAutoBackup(const AutoBackupPolicy& policy, const QString& folder,
        std::optional<Instant> lastBackup, Instant now, bool createFolder = true) const;
    // Decodes a backup with the keys the store holds; passwordRequired when it needs a typed
    // password.
    Library decodeBackup(QByteArrayView data) const;
    // decodeBackup(data) on a thread of `pool` (the window's work pool), with the keys held now. Only
    // a backup in an older layout that no held key opens comes back here, to ask the keyring.
    QFuture<Library> decodeBackup(QByteArray data, QThreadPool& pool);
    // Decodes a backup with a typed password, on a thread of `pool` (the window's work pool).
    // The store's keys are untouched and the password is not kept.
    QFuture<Library> decodeBackup(const QByteArray& data, const QString& password, QThreadPool& pool) const;
};

} // namespace tobaru
