// The backup members of LibraryStore; the work itself is StoreBackups'.

#include "LibraryStore.h"

#include "AutoBackup.h"
#include "LibraryCryptoError.h"
#include "StoreBackups.h"

namespace tobaru
{

ByteSource LibraryStore::backupSource(bool passwordProtected) const
{
    if (passwordProtected && !m_cipher) {
        throw LibraryCryptoError::passwordRequired();
    }
    return [library = m_library, cipher = passwordProtected ? m_cipher : std::nullopt](
               const ByteSink& sink) { StoreBackups::writeBackupData(*library, cipher, sink); };
}

BackupJob LibraryStore::backupJob(const QString& folder, bool passwordProtected, Instant now, bool createFolder) const
{
    if (!m_accessState.is(AccessState::Case::open) || (passwordProtected && !m_cipher)) {
        throw LibraryCryptoError::passwordRequired();
    }
    return BackupJob {m_library, passwordProtected ? m_cipher : std::nullopt, m_fileWriter, folder, now,
        m_clock->calendar(), createFolder};
}

QString LibraryStore::writeBackup(const QString& folder, bool passwordProtected, Instant now, bool createFolder)
{
    return backupJob(folder, passwordProtected, now, createFolder).write();
}

std::optional<BackupJob> LibraryStore::dueAutoBackup(const AutoBackupPolicy& policy, const QString& folder,
    std::optional<Instant> lastBackup, Instant now, bool createFolder) const
{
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

QFuture<Library> LibraryStore::decodeBackup(const QByteArray& data, const QString& password, QThreadPool& pool) const
{
    return StoreBackups::decodeWithPassword(data, password, pool);
}

} // namespace tobaru
