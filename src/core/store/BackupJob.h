#pragma once

#include "CurrentKey.h"
#include "FileWriter.h"
#include "PasswordKey.h"
#include "model/Library.h"
#include "money/Calendar.h"
#include "money/Instant.h"

#include <QString>

#include <memory>
#include <optional>

namespace tobaru
{

// One backup file to write, with everything it needs taken from the store when it was made: the
// library as it was then (held shared; edits made later build new libraries and leave it
// alone), the key to seal it under, and the writer. So it can be written on any thread, also
// while the store goes on changing or after it is gone.
struct BackupJob {
    std::shared_ptr<const Library> library;
    // None: plain JSON.
    std::optional<PasswordKey> cipher;
    // The store's key, when sealed: a password changed before or while the backup is written
    // seals it under the new key. `cipher` serves when the password was removed meanwhile.
    std::shared_ptr<const CurrentKey> currentKey;
    std::shared_ptr<const FileWriter> writer;
    QString folder;
    // The backup is named for this instant in `calendar`'s wall time.
    Instant at;
    Calendar calendar;
    // A missing folder is created 0700 only when set (StoreBackups::writeBackup).
    bool createFolder = true;

    // Writes the backup, encoded and sealed a piece at a time straight into the file, and
    // answers its path. Throws as StoreBackups::writeBackup, or AmountRangeError; a failed
    // write leaves no file under the backup's name.
    QString write() const;
    // write(), then removes the backups after the newest max(keep, 1) (never the new one).
    // Nothing is removed when the write fails.
    QString writeAndPrune(int keep) const;
};

} // namespace tobaru
