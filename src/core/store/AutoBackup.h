#pragma once

#include "money/Calendar.h"
#include "money/Instant.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tobaru
{

// What every backup file has in common: its name, where it ranks among the others in its
// folder, when the next automatic one is due, and the pruning of old ones. Stateless; no
// operation here throws or reports.
class AutoBackup
{
public:
    AutoBackup() = delete;

    static inline const QString filePrefix = QStringLiteral("Tobaru Backup ");
    static inline const QString fileExtension = QStringLiteral("tobaru");

    // "Tobaru Backup yyyy-MM-dd HH-mm-ss.tobaru", the stamp in the calendar's wall time.
    static QString fileName(Instant at, const Calendar& calendar);

    // The name the Back Up… panel proposes for a backup the user saves by hand at `at`: "Tobaru
    // Manual Backup yyyy-MM-dd HH-mm-ss.tobaru". It is not a backup name of the automatic ones, so
    // a folder that later receives them never prunes it.
    static QString manualFileName(Instant at, const Calendar& calendar);

    // The instant a backup file name stands for, when the whole name is one that fileName
    // writes; in a repeated hour the first occurrence is taken.
    static std::optional<Instant> stampOfFileName(const QString& name, const Calendar& calendar);

    // Whether pruning may ever remove a backup of that name: only names fileName writes, so a
    // backup the user named goes only when the user removes it.
    static bool isPrunable(const QString& name);
    // Whether `name` is exactly one that fileName writes in `calendar`: what pruning removes and
    // what setting a password seals.
    static bool isAutomaticName(const QString& name, const Calendar& calendar);

    static bool isDue(std::optional<Instant> last, int intervalDays, Instant now, const Calendar& calendar);

    // The regular files directly inside `folder` whose names begin with the prefix and end in
    // ".tobaru" (both case-sensitive), as absolute paths, newest first. Folders and symbolic
    // links named like backups are not backups. Files rank by the stamp in their names;
    // a name without one ranks by its modification time. An unlistable folder has none.
    static QStringList backups(const QString& folder, const Calendar& calendar);

    // Deletes every backup of `folder` after the newest max(keep, 1), but only regular files
    // under a name fileName writes (isAutomaticName), and never `justWritten` (the file the same
    // operation wrote). Returns the entries it tried to delete, in list order.
    static QStringList prune(
        const QString& folder, int keep, const Calendar& calendar, const QString& justWritten = QString());
};

} // namespace tobaru
