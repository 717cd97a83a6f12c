#pragma once

#include "backup/BackupPanels.h"

#include <QPointer>

#include <functional>

class QWidget;

namespace tobaru
{

// The backup and restore panels as window-modal Qt dialogs over the main window. Both file
// panels open in the backup folder (the default "Backups" or the one chosen in Settings), or,
// while it doesn't exist yet, in the nearest folder above it that does.
class DialogBackupPanels : public BackupPanels
{
public:
    DialogBackupPanels(QWidget* parent, std::function<QString()> backupFolder);

    // Where a panel for `folder` opens: the folder itself, else its nearest existing parent.
    static QString startFolder(const QString& folder);

    std::optional<QString> chooseBackupToRestore() override;
    bool confirmRestore() override;
    std::optional<QString> askPassword(const QString& message) override;
    std::optional<BackupDestination> chooseBackupDestination(const QString& suggestedName, bool canProtect) override;
    void showError(const QString& message) override;

private:
    QPointer<QWidget> m_parent;
    std::function<QString()> m_backupFolder;
};

} // namespace tobaru
