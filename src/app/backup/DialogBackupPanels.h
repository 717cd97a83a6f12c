#pragma once

#include "backup/BackupPanels.h"

#include <QPointer>

#include <functional>

class QWidget;

namespace tobaru
{

class Preferences;

// The backup and restore panels as window-modal Qt dialogs over the window their action was
// asked from, the main window unless told otherwise. The restore panel opens in the automatic
// backups' folder (the default "Backups" or the one chosen in Settings), or, while it doesn't
// exist yet, in the nearest folder above it that does.
//
// A manual backup is the user's to keep, and the automatic backups' folder keeps only the newest
// few of the files named like backups: its panel opens in the folder of the last manual backup,
// else the home folder, never there; one saved there anyway is first confirmed, saying so.
class DialogBackupPanels : public BackupPanels
{
public:
    // The automatic backups' folder and how many backups stay there.
    struct AutomaticBackups {
        std::function<QString()> folder;
        std::function<int()> keep;
    };

    static constexpr const char* manualFolderKey = "manualBackupFolder";

    // `preferences` (may be null: nothing remembered) must outlive the panels.
    DialogBackupPanels(QWidget* parent, AutomaticBackups automatic, Preferences* preferences = nullptr);

    // Where a panel for `folder` opens: the folder itself, else its nearest existing parent.
    static QString startFolder(const QString& folder);

    void setWindow(QWidget* window) override;
    std::optional<QString> chooseBackupToRestore() override;
    bool confirmRestore() override;
    std::optional<QString> askPassword(const QString& message) override;
    std::optional<BackupDestination> chooseBackupDestination(const QString& suggestedName, bool canProtect) override;
    void showError(const QString& message) override;
    void backupWritten(const QString& path) override;

    // Whether a file at `path` is one the pruning of the automatic backups in `automaticFolder`
    // may remove.
    static bool isRotated(const QString& path, const QString& automaticFolder);
    // The text of the confirmation asked before a manual backup goes where the automatic ones are
    // pruned to `keep`.
    static QString rotationWarning(int keep);

private:
    // The parent of the next panel.
    QWidget* window() const;
    QString automaticFolder() const;
    // Where the manual backup's panel opens.
    QString manualStartFolder() const;
    // True to save at `path` anyway.
    bool confirmRotatedFolder() const;

    QPointer<QWidget> m_parent;
    QPointer<QWidget> m_window;
    AutomaticBackups m_automatic;
    Preferences* m_preferences;
};

} // namespace tobaru
