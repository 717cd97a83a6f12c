#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace tobaru
{

// What the manual backup and restore actions ask of the user: the open and save panels, the
// restore confirmation, the password prompt and the error alert. The window uses DialogBackupPanels;
// tests answer in place of the user. Each call is modal and returns the user's answer.
class BackupPanels
{
public:
    virtual ~BackupPanels() = default;

    // The window the panels of the action now starting belong to, the one it was asked from;
    // null: the window the panels were made for.
    virtual void setWindow(QWidget* /*window*/) { }

    // The open panel titled "Restore from Backup", offering one backup (".tobaru", an older
    // ".quorvane" one) or JSON file. None when cancelled.
    virtual std::optional<QString> chooseBackupToRestore() = 0;
    // "Replace your current data with this backup?"; true only for "Restore".
    virtual bool confirmRestore() = 0;
    // "Enter the Backup’s Password" with `message` beneath; none for Cancel or an empty entry.
    virtual std::optional<QString> askPassword(const QString& message) = 0;

    struct BackupDestination {
        QString path;
        bool passwordProtected = false;
    };
    // The save panel of a manual backup, suggesting `suggestedName`, with the checkbox "Protect
    // with my data-file password": checked and enabled when `canProtect`, else unchecked and
    // disabled. None when cancelled.
    virtual std::optional<BackupDestination> chooseBackupDestination(const QString& suggestedName, bool canProtect) = 0;
    // The error alert of a manual backup that couldn't be written.
    virtual void showError(const QString& message) = 0;
    // A manual backup was written at `path`, chosen in chooseBackupDestination.
    virtual void backupWritten(const QString& /*path*/) { }
};

} // namespace tobaru
