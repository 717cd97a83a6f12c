// The backup members of LibraryStore; the work itself is StoreBackups'.

#include "LibraryStore.h"

#include "AutoBackup.h"
#include "LibraryCryptoError.h"
#include "StoreBackups.h"

namespace tobaru
{

QByteArray LibraryStore::backupData(bool passwordProtected) const
{
    return StoreBackups::backupData(*m_library, m_cipher, passwordProtected);
}

QString LibraryStore::writeBackup(const QString& folder, bool passwordProtected, Instant now, bool createFolder)
{
    if (!m_accessState.is(AccessState::Case::open)) {
        throw LibraryCryptoError::passwordRequired();
    }
    return StoreBackups::writeBackup(
        folder, backupData(passwordProtected), now, m_clock->calendar(), *m_fileWriter, createFolder);
}

std::optional<Instant> LibraryStore::performAutoBackupIfDue(const AutoBackupPolicy& policy, const QString& folder,
    std::optional<Instant> lastBackup, Instant now, bool createFolder)
{
    if (!policy.enabled || !m_accessState.is(AccessState::Case::open)) {
        return std::nullopt;
    }
    const Calendar calendar = m_clock->calendar();
    if (!AutoBackup::isDue(lastBackup, policy.intervalDays, now, calendar)) {
        return std::nullopt;
    }
    // A library kept without a password gets plain backups even when protection is asked for.
    const QString written
        = writeBackup(folder, policy.passwordProtected && canMakeProtectedBackups(), now, createFolder);
    AutoBackup::prune(folder, policy.keep, calendar, written);
    return now;
}

Library LibraryStore::decodeBackup(QByteArrayView data) const
{
    return StoreBackups::decodeBackup(data, m_cipher, m_legacyKey, *m_legacyKeys);
}

QFuture<Library> LibraryStore::decodeBackup(const QByteArray& data, const QString& password) const
{
    return StoreBackups::decodeWithPassword(data, password);
}

} // namespace tobaru
