// The backup members of LibraryStore; the work itself is StoreBackups'.

#include "LibraryStore.h"

#include "AutoBackup.h"
#include "LibraryCryptoError.h"
#include "StoreBackups.h"

#include <QPromise>
#include <QThreadPool>

#include <memory>

namespace tobaru
{

namespace
{

// `work` on a thread of `pool`; the future carries its result or what it threw.
template <typename Result> QFuture<Result> runOn(QThreadPool& pool, std::function<Result()> work)
{
    // The promise is shared so it outlives this call: the pool task keeps it alive until it has
    // finished.
    auto promise = std::make_shared<QPromise<Result>>();
    // Started before the future is handed out, so the caller never sees a future that has not
    // begun.
    promise->start();
    QFuture<Result> future = promise->future();
    pool.start([promise, work = std::move(work)] {
        try {
            promise->addResult(work());
        } catch (...) {
            // The exception is stored in the future, so a later result() on it rethrows what
            // `work` threw.
            promise->setException(std::current_exception());
        }
        // Reached after either branch, so anyone waiting on the future is released on success and
        // on failure alike.
        promise->finish();
    });
    return future;
}

} // namespace

ByteSource LibraryStore::backupSource(bool passwordProtected) const
{
    // Asking for protection with no cipher held throws rather than quietly giving an unprotected
    // source.
    if (passwordProtected && !m_cipher) {
        throw LibraryCryptoError::passwordRequired();
    }
    // The cipher is captured only when protection is asked for; otherwise the writer gets
    // std::nullopt.
    return [library = m_library, cipher = passwordProtected ? m_cipher : std::nullopt](
               const ByteSink& sink) { StoreBackups::writeBackupData(*library, cipher, sink); };
}

BackupJob LibraryStore::backupJob(const QString& folder, bool passwordProtected, Instant now, bool createFolder) const
{
    // Both a store that is not open and a missing cipher for a protected job raise the same
    // passwordRequired error.
    if (!m_accessState.is(AccessState::Case::open) || (passwordProtected && !m_cipher)) {
        throw LibraryCryptoError::passwordRequired();
    }
    // Without protection, both the cipher and the current key are left out of the job.
    return BackupJob {m_library, passwordProtected ? m_cipher : std::nullopt,
        passwordProtected ? m_currentKey : nullptr, m_fileWriter, folder, now, m_clock->calendar(), createFolder};
}

QString LibraryStore::writeBackup(const QString& folder, bool passwordProtected, Instant now, bool createFolder)
{
    return backupJob(folder, passwordProtected, now, createFolder).write();
}

std::optional<BackupJob> LibraryStore::dueAutoBackup(const AutoBackupPolicy& policy, const QString& folder,
    std::optional<Instant> lastBackup, Instant now, bool createFolder) const
{
    // Unlike backupJob, a disabled policy or a store that is not open gives "nothing due" here
    // instead of throwing.
    if (!policy.enabled || !m_accessState.is(AccessState::Case::open)) {
        return std::nullopt;
    }
    if (!AutoBackup::isDue(lastBackup, policy.intervalDays, now, m_clock->calendar())) {
        return std::nullopt;
    }
    // A library kept without a password gets plain backups even when protection is asked for.
    return backupJob(folder, policy.passwordProtected && canMakeProtectedBackups(), now, createFolder);
}

Library LibraryStore::decodeBackup(QByteArrayView data) const
{
    return StoreBackups::decodeBackup(data, m_cipher, m_legacyKey, *m_legacyKeys);
}

LibraryStore::BackupSealing LibraryStore::plainBackupSealing(const QString& folder) const
{
    // With no cipher there is nothing to seal with, so an empty sealing comes back.
    if (!m_cipher) {
        return {};
    }
    // Everything is captured by value, so the sealing can run after this call and away from the
    // store; `stop` is passed on to each pass.
    return [folder, key = m_currentKey, calendar = m_clock->calendar(), writer = m_fileWriter, filePath = m_filePath](
               const std::function<bool()>& stop) {
        StoreBackups::Sealing outcome = StoreBackups::sealPlainAutoBackups(folder, *key, calendar, *writer, stop);
        // Older backups beside the library file are sealed only when the store has a file path and
        // the first pass was not stopped.
        if (filePath && !outcome.stopped) {
            outcome.add(StoreBackups::sealPlainOlderBackups(*filePath, *key, *writer, stop));
        }
        return outcome;
    };
}

QFuture<Library> LibraryStore::decodeBackup(QByteArray data, QThreadPool& pool)
{
    auto promise = std::make_shared<QPromise<Library>>();
    promise->start();
    QFuture<Library> future = promise->future();
    runOn<std::optional<Library>>(pool, [data, cipher = m_cipher, legacyKey = m_legacyKey] {
        return StoreBackups::decodeBackupWithHeldKeys(data, cipher, legacyKey);
    }).then(this, [this, promise, data, &pool](QFuture<std::optional<Library>> held) {
        try {
            // result() rethrows any error from the first stage, which the catch below passes on to
            // the caller's future.
            if (std::optional<Library> library = held.result()) {
                promise->addResult(std::move(*library));
                promise->finish();
                return;
            }
        } catch (...) {
            promise->setException(std::current_exception());
            promise->finish();
            return;
        }
        // An older layout and no older key held: the keyring is asked here, on its thread, and
        // the backup opened with its key back on the pool.
        std::optional<SymmetricKey> key;
        try {
            // A keyring error is swallowed: `key` stays empty, and decodeOlderBackup is called
            // without a key.
            key = m_legacyKeys->loadKey();
        } catch (const LibraryCryptoError&) {
        }
        pool.start([promise, data, key] {
            try {
                promise->addResult(StoreBackups::decodeOlderBackup(data, key));
            } catch (...) {
                promise->setException(std::current_exception());
            }
            promise->finish();
        });
    });
    return future;
}

QFuture<Library> LibraryStore::decodeBackup(const QByteArray& data, const QString& password, QThreadPool& pool) const
{
    // The held cipher and keys play no part here; only the password is given.
    return StoreBackups::decodeWithPassword(data, password, pool);
}

} // namespace tobaru
