/*
 * Writes one backup file through StoreBackups, plain or sealed, and can prune the folder after it.
 */
#include "BackupJob.h"

#include "AutoBackup.h"
#include "StoreBackups.h"

namespace tobaru
{

QString BackupJob::write() const
{
    const auto writeUnder = [this](const std::optional<PasswordKey>& key) {
        return StoreBackups::writeBackup(
            folder, [this, &key](const ByteSink& sink) { StoreBackups::writeBackupData(*library, key, sink); }, at,
            calendar, *writer, createFolder);
    };
    if (!cipher) {
        return writeUnder(std::nullopt);
    }
    QString written;
    // While the store holds a key, withKey reruns the write whenever that key changed meanwhile.
    // With no current key, the job's own cipher seals the backup.
    if (!currentKey || !currentKey->withKey([&](const PasswordKey& key) { written = writeUnder(key); })) {
        written = writeUnder(cipher);
    }
    return written;
}

QString BackupJob::writeAndPrune(int keep) const
{
    const QString written = write();
    // Reached only if write() returned, so a thrown write prunes nothing. The new path is passed
    // along so it is never removed.
    AutoBackup::prune(folder, keep, calendar, written);
    return written;
}

} // namespace tobaru
