/*
 * Holds the helpers behind the Backups tab: they turn controller and store values into display
 * text, and they carry out the tab's two own actions. They keep no state. Each text result depends
 * only on its arguments, and the two actions act only on the controller they are passed.
 */
#include "BackupSettingsRules.h"

#include "backup/BackupController.h"
#include "kit/Formatting.h"
#include "store/LibraryStore.h"

namespace tobaru
{

namespace
{

// Date-time skeleton in Unicode pattern letters: year, abbreviated month, day, and the locale's
// preferred hour with two-digit minutes. Both backup dates use it.
constexpr QStringView dateTimeSkeleton = u"yMMMdjmm";

} // namespace

QString BackupSettingsRules::intervalText(int days)
{
    return days == 1 ? QStringLiteral("Day") : QStringLiteral("%1 Days").arg(days);
}

QString BackupSettingsRules::keepText(int keep)
{
    return keep == 1 ? QStringLiteral("Latest Backup") : QStringLiteral("Latest %1 Backups").arg(keep);
}

BackupSettingsRules::Note BackupSettingsRules::note(bool passwordProtected, bool usesPassword)
{
    // Being unprotected outranks having no password: passwordProtected false gives unprotected
    // whatever usesPassword is.
    if (!passwordProtected) {
        return Note::unprotected;
    }
    return usesPassword ? Note::none : Note::noPassword;
}

QString BackupSettingsRules::noteText(Note note)
{
    switch (note) {
    case Note::none:
        return {};
    case Note::noPassword:
        return QStringLiteral("Your data file has no password, so backups are saved unprotected. Set a password in "
                              "Settings ▸ Security to protect them.");
    case Note::unprotected:
        return QStringLiteral(
            "Unprotected backups are plain files. Anyone who gets a copy can read your financial data.");
    }
    // Reached only for a value outside the three enumerators.
    return {};
}

QString BackupSettingsRules::noteSymbol(Note note)
{
    switch (note) {
    case Note::none:
        return {};
    case Note::noPassword:
        return QStringLiteral("info.circle");
    case Note::unprotected:
        return QStringLiteral("exclamationmark.triangle.fill");
    }
    return {};
}

QString BackupSettingsRules::automaticFooter()
{
    return QStringLiteral("Password-protected backups use your data-file password at the time of the backup. Tobaru "
                          "checks hourly while it’s open.");
}

QString BackupSettingsRules::folderText(const std::optional<QString>& customFolder)
{
    return customFolder.value_or(QStringLiteral("Default (beside the data file)"));
}

QString BackupSettingsRules::lastBackupText(
    const std::optional<Instant>& last, const Formatting& formatting, const Calendar& calendar)
{
    return last ? formatting.date(*last, calendar, dateTimeSkeleton) : QStringLiteral("Never");
}

std::optional<QString> BackupSettingsRules::nextBackupText(
    const std::optional<Instant>& next, Instant now, const Formatting& formatting, const Calendar& calendar)
{
    if (!next) {
        return std::nullopt;
    }
    // A due time equal to now already counts as passed; for example, next 09:00 and now 09:00 give
    // the "next checks" text rather than a date.
    if (*next <= now) {
        return QStringLiteral("When Tobaru next checks");
    }
    return formatting.date(*next, calendar, dateTimeSkeleton);
}

bool BackupSettingsRules::isOpen(const LibraryStore& store)
{
    return store.accessState().is(LibraryStore::AccessState::Case::open);
}

void BackupSettingsRules::useDefaultFolder(BackupController& backups)
{
    // Both the stored folder entry and the controller's own value are cleared, so neither is left
    // holding the old custom folder.
    backups.defaults().remove(BackupController::folderKey);
    backups.setCustomFolder(std::nullopt);
}

void BackupSettingsRules::backUpNow(BackupController& backups, const LibraryStore& store)
{
    if (isOpen(store)) {
        backups.backUpNow();
    }
}

} // namespace tobaru
