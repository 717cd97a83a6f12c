#pragma once

#include "frame/Screen.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace tobaru
{

class BackupController;
class Clock;
class LibraryStore;
class PathLabel;
class NoteLabel;
class SettingsSection;
class WordedSpinBox;

// The "Backups" tab: a view over the backup controller. Every control writes one of the
// controller's settings, which stores it; the tab adds the wording, the folder choice, the
// last and next backup and "Back Up Now". Problems show in the main window's "Backup problem"
// alert; the tab shows only what stays true until it is mended: automatic backups still
// unencrypted.
class BackupSettings : public Screen
{
    Q_OBJECT
public:
    BackupSettings(LibraryStore* store, BackupController* backups, const Clock* clock, QWidget* parent = nullptr);

    SettingsSection* automaticSection() const { return m_automatic; }
    SettingsSection* locationSection() const { return m_location; }
    QCheckBox* enabledToggle() const { return m_enabled; }
    WordedSpinBox* intervalStepper() const { return m_interval; }
    WordedSpinBox* keepStepper() const { return m_keep; }
    QComboBox* protectionPicker() const { return m_protection; }
    NoteLabel* note() const { return m_note; }
    PathLabel* folderLabel() const { return m_folder; }
    QPushButton* chooseFolderButton() const { return m_chooseFolder; }
    QPushButton* useDefaultButton() const { return m_useDefault; }
    QPushButton* showFolderButton() const { return m_showFolder; }
    QLabel* lastBackupLabel() const { return m_lastBackup; }
    // Null-free; hidden while automatic backups are off.
    QLabel* nextBackupLabel() const { return m_nextBackup; }
    bool isNextBackupShown() const;
    QPushButton* backUpNowButton() const { return m_backUpNow; }
    // Hidden while every automatic backup that should be is encrypted.
    NoteLabel* unsealedNote() const { return m_unsealed; }

protected:
    void refresh() override;
    void showEvent(QShowEvent* event) override;

private:
    LibraryStore* m_store;
    BackupController* m_backups;
    const Clock* m_clock;
    SettingsSection* m_automatic;
    SettingsSection* m_location;
    SettingsSection* m_status;
    QCheckBox* m_enabled;
    WordedSpinBox* m_interval;
    WordedSpinBox* m_keep;
    QComboBox* m_protection;
    NoteLabel* m_note;
    PathLabel* m_folder;
    QPushButton* m_chooseFolder;
    QPushButton* m_useDefault;
    QPushButton* m_showFolder;
    QLabel* m_lastBackup;
    QLabel* m_nextBackup;
    QPushButton* m_backUpNow;
    NoteLabel* m_unsealed;
};

} // namespace tobaru
