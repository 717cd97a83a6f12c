#pragma once

#include "money/Calendar.h"
#include "money/Instant.h"

#include <QString>

#include <optional>

namespace tobaru
{

class BackupController;
class Formatting;
class LibraryStore;

// What the Backups tab shows and does, apart from its widgets: the wording of the interval,
// the number kept, the protection note, the folder and the dates, and the two actions it adds
// to the backup controller's own.
class BackupSettingsRules
{
public:
    BackupSettingsRules() = delete;

    static constexpr int minIntervalDays = 1;
    static constexpr int maxIntervalDays = 90;
    static constexpr int minKeep = 1;
    static constexpr int maxKeep = 100;

    // "Day" for 1, else "7 Days".
    static QString intervalText(int days);
    // "Latest Backup" for 1, else "Latest 10 Backups".
    static QString keepText(int keep);

    // The line under the protection choice.
    enum class Note {
        none,
        // Protection is chosen but there is no password to protect with.
        noPassword,
        // Backups are written as plain files.
        unprotected,
    };
    static Note note(bool passwordProtected, bool usesPassword);
    static QString noteText(Note note);
    static QString noteSymbol(Note note);

    static QString automaticFooter();
    // The chosen folder's path, else the default folder's description.
    static QString folderText(const std::optional<QString>& customFolder);
    // The last backup in the locale's short date and time, or "Never".
    static QString lastBackupText(
        const std::optional<Instant>& last, const Formatting& formatting, const Calendar& calendar);
    // None while automatic backups are off (the row goes away); "When Tobaru next checks" once
    // the date has come; else the date as for the last backup.
    static std::optional<QString> nextBackupText(
        const std::optional<Instant>& next, Instant now, const Formatting& formatting, const Calendar& calendar);
    // The automatic-backup section and "Back Up Now" act only while the library is open.
    static bool isOpen(const LibraryStore& store);

    // "Use Default": forgets the chosen folder, so backups go beside the data file again.
    static void useDefaultFolder(BackupController& backups);
    // "Back Up Now": a backup into the backup folder, written on the controller's worker, only
    // while the library is open.
    static void backUpNow(BackupController& backups, const LibraryStore& store);
};

} // namespace tobaru
