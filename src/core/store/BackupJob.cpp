#include "BackupJob.h"

#include "AutoBackup.h"
#include "StoreBackups.h"

namespace tobaru
{

QString BackupJob::write() const
{
    return StoreBackups::writeBackup(
        folder, [this](const ByteSink& sink) { StoreBackups::writeBackupData(*library, cipher, sink); }, at, calendar,
        *writer, createFolder);
}

QString BackupJob::writeAndPrune(int keep) const
{
    const QString written = write();
    AutoBackup::prune(folder, keep, calendar, written);
    return written;
}

} // namespace tobaru
